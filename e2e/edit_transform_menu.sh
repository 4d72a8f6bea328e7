# The transforms as a user meets them: a line picked with a right click is
# moved with Modify > Transforms > Move (press, drag, press); then a Clone
# follows the mouse to a click 60 pixels lower and RepeatTrans lays the next
# copy another 60 pixels down; Mirror about a line below it adds a reflected
# copy; Rotate with a quarter turn of the pointer stands the line upright;
# Scale with the right end pulled half-way to the centre halves it in place.
source "$(dirname "$0")/lib.sh" "$@"

# A root group with one stroked line (100, 100)-(300, 100), on screen from
# (392, 160) to (592, 160).
python3 - "$WORK/one.kst" <<'PY'
import os, struct, sys
sys.path.insert(0, os.environ['E2E'])
from kstfile import HEADER, END, node, op
line = (op(100, struct.pack('<6i', 2 * 100 * 256, 2 * 100 * 256, 0, 0, 0, 0), True) +
        op(101, struct.pack('<2i', 2 * 300 * 256, 2 * 100 * 256), True) + op(1, b'', False))
img = HEADER + node(0x04, True) + node(0x01, False) + line
img += END
open(sys.argv[1], 'wb').write(img)
PY

# menu NAME-X ITEM-Y SUB-X SUB-Y: walks into a sub-menu item and releases.
menu() { menu_pick "$1" "$2" "$3" "$4"; }
OPEN=$(menu 20 56 150 56)
MOVE=$(menu 270 40 400 40)
CLONE=$(menu 270 40 400 56)
REPEAT=$(menu 270 40 400 136)
ROTATE=$(menu 270 40 400 88)
MIRROR=$(menu 270 40 400 120)
SCALE=$(menu 270 40 400 72)

run_kst move <<SCRIPT
$OPEN
type one.kst
control 120
move 150 450
click 20 57
click 450 160 right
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
$OPEN
type one.kst
control 120
move 150 450
click 20 57
click 450 160 right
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
$OPEN
type one.kst
control 120
move 150 450
click 20 57
click 450 160 right
$MIRROR
click 492 200
move 150 450
shot mirrored.png
quit
SCRIPT
expect_status 0 "mirror run"

run_kst rotate <<SCRIPT
$OPEN
type one.kst
control 120
move 150 450
click 20 57
click 450 160 right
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
$OPEN
type one.kst
control 120
move 150 450
click 20 57
click 450 160 right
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

# expect_line SHOT Y DRAWN: the line at screen row Y is drawn (1) or not (0)
# along its middle, judged against the Draw window's empty background.
expect_line() {
    local shot=$1 y=$2 want=$3 n
    n=$(python3 "$E2E/pngpix.py" count "$WORK/$shot" 420 "$((y - 1))" 560 "$((y + 1))" 1)
    if [ "$want" = 1 ]; then
        if [ "$n" -le 282 ]; then pass; else fail "$shot: no line at row $y"; fi
    else
        if [ "$n" -eq 423 ]; then pass; else fail "$shot: a line is drawn at row $y"; fi
    fi
}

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
n=$(python3 "$E2E/pngpix.py" count "$WORK/rotated.png" 491 80 493 240 1)
if [ "$n" -le 322 ]; then pass; else fail "rotated.png: no upright line at x 492 ($n)"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/rotated.png" 400 159 480 161 1)
if [ "$n" -eq 243 ]; then pass; else fail "rotated.png: the line still lies on row 160"; fi
# Halved about its centre (screen x 492): from about 442 to 542 on row 160,
# nothing left of the ends beyond.
n=$(python3 "$E2E/pngpix.py" count "$WORK/scaled.png" 450 159 535 161 1)
if [ "$n" -le 172 ]; then pass; else fail "scaled.png: no line between x 450 and 535 ($n)"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/scaled.png" 400 159 430 161 1)
if [ "$n" -eq 93 ]; then pass; else fail "scaled.png: the left end was not drawn in ($n)"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/scaled.png" 555 159 590 161 1)
if [ "$n" -eq 108 ]; then pass; else fail "scaled.png: the right end was not drawn in ($n)"; fi
finish
