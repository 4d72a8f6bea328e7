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
write_kst two.kst <<'PY'
img = HEADER + node(0x04, True)
img += node(0x01 | 0x08, False) + line(100, 100, 300, 100) + node(0x02, False) + line(100, 200, 300, 200)
img += END
PY

FILE_OPEN_STORAGE=$(menu_park 20 56 150 72)
FILE_SAVE_STORAGE=$(menu_park 20 72 150 88)
FILE_OPEN_ILLUSTRATION=$(menu_park 20 56 150 56)
SHOW_STORAGE=$(menu_park 190 24 300 40)
RERENDER=$(menu_park 190 24 300 24)
COPY=$(menu_park 270 72 400 72)
CUT=$(menu_park 270 72 400 88)
PASTE_BEHIND=$(menu_park 270 88 400 104)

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
