# Point editing with the mouse: the point tool adds an anchor on a line, the
# select tool drags it, a right click selects it and Modify > Points > Split
# cuts the path there, its cut end moved off by 6 points (1536 units).
source "$(dirname "$0")/lib.sh" "$@"

run_kst points <<'SCRIPT'
control 3
click 320 100
click 480 100
click 480 260
move 600 460
shot plotted.png
control 4
click 400 100
move 600 460
shot added.png
control 0
move 400 100
press left
move 400 130
move 400 160
release left
move 600 460
shot dragged.png
click 400 160 right
move 264 5
press left
move 270 56
move 350 56
move 400 56
move 400 72
release left
move 600 460
shot split.png
quit
SCRIPT
expect_status 0 "point editing runs"

# expect_lit SHOT X0 Y0 X1 Y1 WHAT: some outline pixel (slot 15) in the box.
expect_lit() { expect_count_at_least "$1" "$2" "$3" "$4" "$5" 15 1 "$6"; }
# expect_dark SHOT X0 Y0 X1 Y1 WHAT: none in the box.
expect_dark() {
    local n
    n=$(python3 "$E2E/pngpix.py" count "$WORK/$1" "$2" "$3" "$4" "$5" 15)
    if [ "$n" = 0 ]; then pass; else fail "$6: $n outline pixels"; fi
}

expect_lit plotted.png 359 99 361 101 "the first line"
expect_lit plotted.png 479 179 481 181 "the second line"
# The new anchor's jewel stands on the line.
n_before=$(python3 "$E2E/pngpix.py" count "$WORK/plotted.png" 395 95 405 105 15)
n_after=$(python3 "$E2E/pngpix.py" count "$WORK/added.png" 395 95 405 105 15)
if [ "$n_after" != "$n_before" ]; then pass; else fail "no jewel at the added anchor"; fi
# Dragged to (400, 160): the line now bends down there.
expect_dark dragged.png 355 97 365 103 "the old first line"
expect_lit dragged.png 359 129 361 131 "the line to the dragged anchor"
expect_lit dragged.png 439 129 441 131 "the line from the dragged anchor"
# Split: the first part now ends 6 pixels further, at (406, 166); the second
# path still starts at (400, 160).
expect_lit split.png 404 164 407 167 "the moved cut end"
expect_lit split.png 439 129 441 131 "the second path"
expect_lit split.png 359 129 361 131 "the first path"

finish
