# Shared helpers of the end-to-end scripts. A script sources it with the two
# arguments the test runner passes (the program, this folder):
#
#   source "$(dirname "$0")/lib.sh" "$@"
#
# It sets KST (the program), E2E (this folder) and WORK (a fresh scratch
# folder, removed at exit, where the program runs), and counts checks: every
# expect_* (and each check queued for run_checks) adds a pass or a failure;
# `finish` prints the tally and exits 1 when any check failed.

set -u

if [ $# -lt 2 ]; then
    echo "usage: $0 PATH-TO-KESTRANA E2E-FOLDER" >&2
    exit 2
fi
KST=$(realpath "$1")
E2E=$(realpath "$2")
# Exported for the scripts' Python, which imports kstfile.py from here.
export E2E
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PASSED=0
FAILED=0
STATUS=0

pass() { PASSED=$((PASSED + 1)); }
fail() {
    FAILED=$((FAILED + 1))
    echo "FAIL: $*"
}

# run_kst NAME: runs the script read from standard input as NAME.txt in WORK;
# sets STATUS; the program's output goes to WORK/NAME.out and WORK/NAME.err.
run_kst() {
    local name=$1
    cat >"$WORK/$name.txt"
    (cd "$WORK" && timeout 120 "$KST" --headless --script "$name.txt" >"$name.out" 2>"$name.err")
    STATUS=$?
}

# run_raw NAME ARGS...: runs the program with the given arguments in WORK.
run_raw() {
    local name=$1
    shift
    (cd "$WORK" && timeout 120 "$KST" "$@" >"$name.out" 2>"$name.err" </dev/null)
    STATUS=$?
}

# write_kst FILE: runs the fixture Python read from standard input, with
# struct and kstfile.py's names imported, and writes the bytes it leaves in
# `img` to FILE in WORK.
write_kst() {
    { echo 'import struct, sys'; echo 'from kstfile import *'; cat; echo "open(sys.argv[1], 'wb').write(img)"; } |
        PYTHONPATH="$E2E" python3 - "$WORK/$1"
}

# menu_pick TITLE_X ROW_Y [ITEM_X [SUB_Y]]: the script lines that press on the
# menu title at TITLE_X, drag down to the row at ROW_Y (and across to ITEM_X
# when given, into a sub-menu or the item's own width; then down to the
# sub-item at SUB_Y when given) and release there.
menu_pick() {
    printf 'move %s 5\npress left\nmove %s %s\n' "$1" "$1" "$2"
    if [ $# -ge 3 ]; then printf 'move %s %s\n' "$3" "$2"; fi
    if [ $# -ge 4 ]; then printf 'move %s %s\n' "$3" "$4"; fi
    printf 'release left\n'
}

# open_about: the script lines that choose File > About with the mouse and
# park the pointer in the screen's bottom right corner, (634, 474).
open_about() { printf 'move 40 8\npress left\nmove 30 24\nrelease left\nmove 634 474\n'; }

# rerender_in_final: the script lines that make the Final window current
# with a click, choose Window > WinCommands > ReRender (walking along the
# WinCommands row into its sub-menu) and park the pointer at (600, 460).
rerender_in_final() {
    printf 'click 130 400\nmove 170 5\npress left\nmove 175 24\nmove 250 24\nmove 290 24\nrelease left\n'
    printf 'move 600 460\n'
}

# save_and_new FILE: the script lines of File > Save > Illustration under
# FILE, then File > New keeping the display palette.
save_and_new() {
    menu_pick 20 72 150
    printf 'type %s\ncontrol 120\n' "$1"
    menu_pick 20 40
    printf 'control 988\n'
}

# menu_park TITLE_X ROW_Y [ITEM_X [SUB_Y]]: menu_pick, then the pointer parks
# at (150, 450), over the Draw window and clear of what the scripts draw.
menu_park() {
    menu_pick "$@"
    echo "move 150 450"
}

# expect_status WANT WHAT
expect_status() {
    if [ "$STATUS" -eq "$1" ]; then pass; else fail "$2: exit status $STATUS, expected $1"; fi
}

# pixel SHOT X Y: prints the palette slot (SHOT relative to WORK).
pixel() { python3 "$E2E/pngpix.py" get "$WORK/$1" "$2" "$3"; }

# expect_pngpix COMMAND SHOT ARGS...: one check by `pngpix.py COMMAND` on
# SHOT (relative to WORK); a missing shot fails it.
expect_pngpix() {
    local cmd=$1 shot=$2
    shift 2
    if [ ! -f "$WORK/$shot" ]; then
        fail "$shot was not written"
        return
    fi
    local out
    if out=$(python3 "$E2E/pngpix.py" "$cmd" "$WORK/$shot" "$@"); then pass; else fail "$out"; fi
}

# expect_pixels SHOT X Y SLOT [X Y SLOT ...]
expect_pixels() { expect_pngpix check "$@"; }

# expect_rect SHOT X0 Y0 X1 Y1 SLOT: every pixel of the rectangle has SLOT.
expect_rect() { expect_pngpix rect "$@"; }

# expect_drawn SHOT X Y [X Y ...]: each pixel differs from the empty Draw
# window's background (slot 1); the outline colour is the renderer's choice.
expect_drawn() {
    local shot=$1
    shift
    while [ $# -ge 2 ]; do
        local got
        got=$(pixel "$shot" "$1" "$2" 2>/dev/null) || got=""
        if [ -n "$got" ] && [ "$got" != 1 ]; then pass; else fail "$shot: nothing drawn at ($1, $2)"; fi
        shift 2
    done
}

# expect_background SHOT X0 Y0 X1 Y1 TEST N WHAT: the number n of pixels of
# the empty Draw window's background (slot 1) in the rectangle passes
# `[ n TEST N ]`: -le for an area a line crosses, -eq its whole area for an
# area where nothing is drawn.
expect_background() {
    local n
    if n=$(python3 "$E2E/pngpix.py" count "$WORK/$1" "$2" "$3" "$4" "$5" 1) && [ "$n" "$6" "$7" ]; then
        pass
    else
        fail "$8 ($n)"
    fi
}

# expect_line SHOT Y DRAWN: a line across the Draw window at screen row Y is
# drawn (1) or not (0) along x 420 ... 560: of its 3 rows of 141 pixels a
# drawn line leaves at most 2 rows of background.
expect_line() {
    if [ "$3" = 1 ]; then
        expect_background "$1" 420 $(($2 - 1)) 560 $(($2 + 1)) -le 282 "$1: no line at row $2"
    else
        expect_background "$1" 420 $(($2 - 1)) 560 $(($2 + 1)) -eq 423 "$1: a line is drawn at row $2"
    fi
}

# expect_count_at_least SHOT X0 Y0 X1 Y1 SLOT MIN WHAT
expect_count_at_least() {
    local n
    n=$(python3 "$E2E/pngpix.py" count "$WORK/$1" "$2" "$3" "$4" "$5" "$6") || n=-1
    if [ "$n" -ge "$7" ]; then pass; else fail "$8: $n pixels of slot $6, expected at least $7"; fi
}

# expect_same SHOT1 SHOT2 WHAT / expect_differ SHOT1 SHOT2 WHAT
expect_same() {
    local n
    n=$(python3 "$E2E/pngpix.py" diff "$WORK/$1" "$WORK/$2") || n=-1
    if [ "$n" = 0 ]; then pass; else fail "$3: $n pixels differ"; fi
}
expect_differ() {
    local n
    n=$(python3 "$E2E/pngpix.py" diff "$WORK/$1" "$WORK/$2") || n=0
    if [ "$n" != 0 ]; then pass; else fail "$3: the shots are equal"; fi
}

# expect_text FILE TEXT WHAT: FILE (relative to WORK) contains TEXT literally.
expect_text() {
    if grep -qF -- "$2" "$WORK/$1"; then pass; else fail "$3: '$2' not in $1"; fi
}

# expect_file_equals FILE EXPECTED WHAT: the whole file is EXPECTED (printf
# escapes allowed).
expect_file_equals() {
    if [ "$(cat "$WORK/$1"; echo x)" = "$(printf "$2"; echo x)" ]; then pass; else fail "$3: $1 differs"; fi
}

# check KIND SHOT ARGS...: queues one shot check for run_checks, which runs
# the queue in one pass reading each shot once; the kinds (rect, pix,
# atleast, same, paldiff, samerect) are those of pngpix.py's batch().
CHECKS="$WORK/queued_checks.txt"
: >"$CHECKS"
check() { echo "$*" >>"$CHECKS"; }

# run_checks: runs the queued checks, each a pass or a failure, and empties
# the queue.
run_checks() {
    local out ok bad
    out=$(python3 "$E2E/pngpix.py" batch "$WORK" "$CHECKS")
    echo "$out" | grep -v '^RESULT' || true
    read -r ok bad <<<"$(echo "$out" | sed -n 's/^RESULT //p')"
    PASSED=$((PASSED + ${ok:-0}))
    FAILED=$((FAILED + ${bad:-1}))
    : >"$CHECKS"
}

finish() {
    echo "$(basename "$0" .sh): $PASSED passed, $FAILED failed"
    [ "$FAILED" -eq 0 ]
    exit $?
}
