# File > Quit as a user meets it: with nothing drawn the program ends at
# once; with an illustration it asks whether to save first. "Continue" ends
# the run, "SAVE" opens the save requester and the program ends once the
# file is saved; cancelling that requester keeps the program and the
# illustration. At the end the About text goes to the console.
source "$(dirname "$0")/lib.sh" "$@"

write_kst one.kst <<'PY'
img = HEADER + node(0x04, True) + node(0x01, False) + line(100, 100, 300, 200) + END
PY

load='move 20 5
press left
move 20 56
move 150 56
release left
type one.kst
control 120'
quit_menu=$(menu_pick 20 136)

# Nothing loaded: no question, the run ends before the shot.
run_kst plain <<SCRIPT
$quit_menu
shot after_quit.png
SCRIPT
expect_status 0 "Quit without an illustration"
if [ ! -f "$WORK/after_quit.png" ]; then pass; else fail "the program went on after Quit"; fi
expect_text plain.out "Kestrana" "the About text on the console at Quit"

# Loaded: the question box (336 x 96 at (152, 168)) with "SAVE" at (166,
# 174) and "Continue" at (279, 175); Continue ends the run.
run_kst ask_continue <<SCRIPT
$load
move 600 450
$quit_menu
shot question.png
control 988
shot after_continue.png
SCRIPT
expect_status 0 "Quit answered Continue"
expect_pixels question.png 154 200 0  485 200 0  160 250 15
expect_count_at_least question.png 166 176 201 191 15 60 "the SAVE button's text"
expect_count_at_least question.png 279 176 344 191 15 100 "the Continue button's text"
expect_count_at_least question.png 168 208 479 223 0 300 "the question's first line"
if [ ! -f "$WORK/after_continue.png" ]; then pass; else fail "the program went on after Continue"; fi

# SAVE, then Cancel in the requester: the program goes on with the
# illustration; SAVE again with a name: saved, then the program ends.
run_kst ask_save <<SCRIPT
$load
move 600 450
shot loaded.png
$quit_menu
control 989
move 600 450
shot save_requester.png
control 121
move 600 450
shot kept.png
$quit_menu
control 989
type kept.kst
control 120
shot after_save.png
SCRIPT
expect_status 0 "Quit answered SAVE"
expect_pixels save_requester.png 130 270 15  122 250 0  509 250 0
expect_same loaded.png kept.png "a cancelled save keeps the program and the illustration"
if [ -f "$WORK/kept.kst" ]; then pass; else fail "kept.kst was not saved before quitting"; fi
if [ ! -f "$WORK/after_save.png" ]; then pass; else fail "the program went on after saving"; fi

# The saved file holds the illustration: loaded again, it looks the same.
run_kst reload <<SCRIPT
$(menu_pick 20 56 150)
type kept.kst
control 120
move 600 450
shot reloaded.png
SCRIPT
expect_status 0 "loading the file saved at Quit"
expect_same loaded.png reloaded.png "the illustration saved at Quit"

finish
