# The transforms as a user meets them: a line picked with a right click is
# moved with Modify > Transforms > Move (press, drag, press); then a Clone
# follows the mouse to a click 60 pixels lower and RepeatTrans lays the next
# copy another 60 pixels down; Mirror about a line below it adds a reflected
# copy; Rotate with a quarter turn of the pointer stands the line upright;
# Scale with the right end pulled half-way to the centre halves it in place.
source "$(dirname "$0")/lib.sh" "$@"

# A root group with one stroked line (100, 100)-(300, 100), on screen from
# (392, 160) to (592, 160).
write_kst one.kst <<'PY'
img = HEADER + node(0x04, True) + node(0x01, False) + line(100, 100, 300, 100) + END
PY

OPEN=$(menu_pick 20 56 150 56)
MOVE=$(menu_pick 270 40 400 40)
CLONE=$(menu_pick 270 40 400 56)
REPEAT=$(menu_pick 270 40 400 136)
ROTATE=$(menu_pick 270 40 400 88)
MIRROR=$(menu_pick 270 40 400 120)
SCALE=$(menu_pick 270 40 400 72)
# Each run starts the same: one.kst loaded, the arrow tool, and a right
# click on the line picks it.
PICK_LINE="$OPEN
type one.kst
control 120
move 150 450
click 20 57
click 450 160 right"

run_kst move <<SCRIPT
$PICK_LINE
$MOVE
click 450 160
move 450 200
move 450 220
shot dragging.png
click 450 220
move 150 450
shot moved.png
quit
SCRIPT
expect_status 0 "move run"

run_kst clone <<SCRIPT
$PICK_LINE
$CLONE
move 300 300
click 492 220
$REPEAT
move 150 450
shot repeated.png
quit
SCRIPT
expect_status 0 "clone run"

run_kst mirror <<SCRIPT
$PICK_LINE
$MIRROR
click 492 200
move 150 450
shot mirrored.png
quit
SCRIPT
expect_status 0 "mirror run"

run_kst rotate <<SCRIPT
$PICK_LINE
$ROTATE
click 492 160
move 492 100
move 552 160
click 552 160
move 150 450
shot rotated.png
quit
SCRIPT
expect_status 0 "rotate run"

run_kst scale <<SCRIPT
$PICK_LINE
$SCALE
click 592 160
move 570 160
move 542 160
click 542 160
move 150 450
shot scaled.png
quit
SCRIPT
expect_status 0 "scale run"

# While dragging the preview is at the pointer and the line's own outline is
# off the screen.
expect_line dragging.png 220 1
expect_line dragging.png 160 0
expect_line moved.png 220 1
expect_line moved.png 160 0
# The original stays, the clone sits where the click put its centre, the
# repeat continues the step.
expect_line repeated.png 160 1
expect_line repeated.png 220 1
expect_line repeated.png 280 1
expect_line repeated.png 340 0
# The reflection about screen row 200 lies on row 240; the line stays.
expect_line mirrored.png 160 1
expect_line mirrored.png 240 1
expect_line mirrored.png 200 0
# Upright through its centre: a column at x 492 from row 60 to 260, and the
# row it lay on is empty beside it.
# 3 columns of 161 pixels: a drawn line leaves at most 2 of background.
expect_background rotated.png 491 80 493 240 -le 322 "rotated.png: no upright line at x 492"
expect_background rotated.png 400 159 480 161 -eq 243 "rotated.png: the line still lies on row 160"
# Halved about its centre (screen x 492): from about 442 to 542 on row 160,
# nothing left of the ends beyond.
expect_background scaled.png 450 159 535 161 -le 172 "scaled.png: no line between x 450 and 535"
expect_background scaled.png 400 159 430 161 -eq 93 "scaled.png: the left end was not drawn in"
expect_background scaled.png 555 159 590 161 -eq 108 "scaled.png: the right end was not drawn in"
finish
