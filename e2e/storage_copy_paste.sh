# The Storage as a user meets it: load an illustration of two lines, pick
# the upper one with a right click, Modify > ToStorage > Copy, look at the
# Storage with Window > WinCommands > ShowStorage, go back with ReRender;
# Cut the lower line (it disappears) and Paste it in Back of the upper one
# (it comes back where it was); save the Storage under a name, empty it by
# copying something else, and load the file again.
source "$(dirname "$0")/lib.sh" "$@"

# A root group with two stroked lines: (100, 100)-(300, 100) and
# (100, 200)-(300, 200), on screen from (392, 160) to (592, 160) and from
# (392, 260) to (592, 260).
python3 - "$WORK/two.kst" <<'PY'
import os, struct, sys
sys.path.insert(0, os.environ['E2E'])
from kstfile import HEADER, END, node, op
def line(y):
    return (op(100, struct.pack('<6i', 2 * 100 * 256, 2 * y * 256, 0, 0, 0, 0), True) +
            op(101, struct.pack('<2i', 2 * 300 * 256, 2 * y * 256), True) + op(1, b'', False))
img = HEADER + node(0x04, True)
img += node(0x01 | 0x08, False) + line(100) + node(0x02, False) + line(200)
img += END
open(sys.argv[1], 'wb').write(img)
PY

# menu NAME-X ITEM-Y [SUB-X SUB-Y]: opens a pull-down, walks to an item (and
# into its sub-menu) and releases there.
menu() {
    if [ $# -ge 4 ]; then menu_pick "$1" "$2" "$3" "$4"; else menu_pick "$1" "$2"; fi
    echo "move 150 450"
}
FILE_OPEN_STORAGE=$(menu 20 56 150 72)
FILE_SAVE_STORAGE=$(menu 20 72 150 88)
FILE_OPEN_ILLUSTRATION=$(menu 20 56 150 56)
SHOW_STORAGE=$(menu 190 24 300 40)
RERENDER=$(menu 190 24 300 24)
COPY=$(menu 270 72 400 72)
CUT=$(menu 270 72 400 88)
PASTE_BEHIND=$(menu 270 88 400 104)

run_kst storage <<SCRIPT
$FILE_OPEN_ILLUSTRATION
type two.kst
control 120
move 150 450
shot loaded.png
# the arrow tool, then a right click on the upper line adds it to the
# multiple selection
click 20 57
click 450 160 right
$COPY
$SHOW_STORAGE
shot storage_shown.png
$RERENDER
shot rerendered.png
# the lower line goes to the Storage and out of the illustration
click 450 260 right
$CUT
shot cut.png
# pasted behind the upper line: the lower line is back in its place
click 450 160 right
$PASTE_BEHIND
shot pasted.png
$FILE_SAVE_STORAGE
type parts.kst
control 120
move 150 450
shot saved.png
# the upper line replaces the Storage, then the file brings the lower one back
click 450 160 right
$COPY
$FILE_OPEN_STORAGE
type parts.kst
control 120
move 150 450
shot loaded_notice.png
control 999
$SHOW_STORAGE
shot storage_loaded.png
quit
SCRIPT
expect_status 0 "storage run"

# expect_line SHOT Y DRAWN: the line at screen row Y is drawn (1) or not (0)
# along its middle, judged against the Draw window's empty background.
expect_line() {
    local shot=$1 y=$2 want=$3 n
    n=$(python3 "$E2E/pngpix.py" count "$WORK/$shot" 420 "$((y - 1))" 560 "$((y + 1))" 1)
    # 3 rows of 141 pixels: a drawn line leaves at most 2 rows of background
    if [ "$want" = 1 ]; then
        if [ "$n" -le 282 ]; then pass; else fail "$shot: no line at row $y"; fi
    else
        if [ "$n" -eq 423 ]; then pass; else fail "$shot: a line is drawn at row $y"; fi
    fi
}

expect_line loaded.png 160 1
expect_line loaded.png 260 1
# The Storage holds the upper line only.
expect_line storage_shown.png 160 1
expect_line storage_shown.png 260 0
expect_line rerendered.png 160 1
expect_line rerendered.png 260 1
# Cut: the lower line is gone from the illustration.
expect_line cut.png 160 1
expect_line cut.png 260 0
expect_line pasted.png 260 1
expect_line pasted.png 160 1

# The Storage file: kind 2, the scratch block all zeros, one group of one
# line (group entry, path entry, three ops, end marker, glyph header).
if [ -f "$WORK/parts.kst" ]; then pass; else fail "parts.kst was not written"; fi
if [ "$(head -c 2 "$WORK/parts.kst" | od -An -tx1 | tr -d ' ')" = "4b02" ]; then pass; else fail "parts.kst header"; fi
want=$((2 + 280 + 15 + 15 + 31 + 15 + 7 + 1 + 20))
if [ "$(stat -c %s "$WORK/parts.kst")" = "$want" ]; then pass; else fail "parts.kst has $(stat -c %s "$WORK/parts.kst") bytes, expected $want"; fi
if [ "$(head -c 282 "$WORK/parts.kst" | tail -c 280 | tr -d '\0' | wc -c)" = 0 ]; then pass; else fail "scratch block not zero"; fi

# Loading it said so, and the Storage shows the lower line again.
expect_line storage_loaded.png 260 1
expect_line storage_loaded.png 160 0

finish
