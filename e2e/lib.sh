# Shared helpers of the end-to-end scripts. A script sources it with the two
# arguments the test runner passes (the program, this folder):
#
#   source "$(dirname "$0")/lib.sh" "$@"
#
# It sets KST (the program), E2E (this folder) and WORK (a fresh scratch
# folder, removed at exit, where the program runs), and counts checks: every
# expect_* adds a pass or a failure; `finish` prints the tally and exits 1
# when any check failed.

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

# expect_status WANT WHAT
expect_status() {
    if [ "$STATUS" -eq "$1" ]; then pass; else fail "$2: exit status $STATUS, expected $1"; fi
}

# pixel SHOT X Y: prints the palette slot (SHOT relative to WORK).
pixel() { python3 "$E2E/pngpix.py" get "$WORK/$1" "$2" "$3"; }

# expect_pixels SHOT X Y SLOT [X Y SLOT ...]
expect_pixels() {
    local shot=$1
    shift
    if [ ! -f "$WORK/$shot" ]; then
        fail "$shot was not written"
        return
    fi
    local out
    if out=$(python3 "$E2E/pngpix.py" check "$WORK/$shot" "$@"); then pass; else fail "$out"; fi
}

# expect_rect SHOT X0 Y0 X1 Y1 SLOT: every pixel of the rectangle has SLOT.
expect_rect() {
    local shot=$1
    shift
    if [ ! -f "$WORK/$shot" ]; then
        fail "$shot was not written"
        return
    fi
    local out
    if out=$(python3 "$E2E/pngpix.py" rect "$WORK/$shot" "$@"); then pass; else fail "$out"; fi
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

finish() {
    echo "$(basename "$0" .sh): $PASSED passed, $FAILED failed"
    [ "$FAILED" -eq 0 ]
    exit $?
}
