# How the program ends: its exit statuses and console texts for a good run,
# Quit, bad arguments, an unreadable or malformed script, and a display that
# cannot be opened.
source "$(dirname "$0")/lib.sh" "$@"

# The end of the script ends the run with status 0, Quit too.
run_kst end <<'SCRIPT'
move 10 10
SCRIPT
expect_status 0 "end of script"

run_kst quit <<'SCRIPT'
quit
this line is never read
SCRIPT
expect_status 0 "quit"

# A malformed line: status 3 and the line number on standard error.
run_kst bad <<'SCRIPT'
# first a comment
move 10 10
jump 4 5
SCRIPT
expect_status 3 "malformed line"
expect_text bad.err "bad.txt:3:" "line number of the malformed line"

run_raw missing --headless --script no_such_script.txt
expect_status 3 "unreadable script"

# Unknown arguments: a usage line and status 2.
for args in "--bogus" "--headless" "--headless --script" "--script x.txt --headless" "a b c d e"; do
    # shellcheck disable=SC2086
    run_raw usage $args
    expect_status 2 "arguments '$args'"
    expect_text usage.err "usage: kestrana" "usage line for '$args'"
done

# Without a display the window program fails as for a missing video mode,
# and says how to run headless (only when the window backend is built).
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 60 "$KST" >nodisplay.out 2>nodisplay.err </dev/null)
STATUS=$?
if grep -q "built without a window" "$WORK/nodisplay.err"; then
    expect_status 2 "no window backend"
else
    expect_status 2 "no display"
    expect_file_equals nodisplay.out '***CANT set VIDEO_mode... \n   To run without a display: kestrana --headless --script FILE\n' \
        "display failure text"
fi

finish
