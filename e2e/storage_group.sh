# Group and Ungroup from the Modify menu, and the refusals of the Storage
# commands, checked in the files the program writes: three lines; the upper
# two picked with right clicks and grouped (the group moves to the top of
# the paint order); one of them picked again, SelectParent climbs to the
# group, Ungroup puts its children back in its place. Copy with nothing
# selected, Group of one object, Paste with an empty Storage and Copy in the
# Final window are refused with a notice.
source "$(dirname "$0")/lib.sh" "$@"

# A root group with three stroked lines at world y = 100, 200, 300 (screen
# rows 160, 260, 360 from x 392 to 592).
write_kst three.kst <<'PY'
img = HEADER + node(0x04, True)
img += node(0x09, False) + line(100, 100, 300, 100) + node(0x0A, False) + line(100, 200, 300, 200)
img += node(0x02, False) + line(100, 300, 300, 300)
img += END
PY

OPEN=$(menu_park 20 56 150 56)
SAVE=$(menu_park 20 72 150 72)
SELECT_PARENT=$(menu_park 270 24 400 24)
GROUP=$(menu_park 270 24 400 56)
UNGROUP=$(menu_park 270 24 400 72)
COPY=$(menu_park 270 72 400 72)
PASTE_FRONT=$(menu_park 270 88 400 88)

# save NAME: File > Save > Illustration under NAME.
save() {
    echo "$SAVE"
    echo "type $1"
    echo "control 120"
    echo "move 150 450"
}

run_kst group <<SCRIPT
$OPEN
type three.kst
control 120
move 150 450
$COPY
shot copy_nothing.png
control 999
click 450 160 right
$GROUP
shot group_one.png
control 999
$PASTE_FRONT
shot paste_empty.png
control 999
click 450 260 right
$GROUP
$(save grouped.kst)
click 450 160 right
$SELECT_PARENT
$UNGROUP
shot ungrouped.png
control 999
$(save ungrouped.kst)
# the Final window is current after a click in it: Copy is refused there
click 130 300
$COPY
shot final_copy.png
control 999
quit
SCRIPT
expect_status 0 "group run"

# entries FILE: the entry-flag bytes of the file's node entries, in order.
entries() {
    python3 - "$WORK/$1" <<'PY'
import sys
b = open(sys.argv[1], 'rb').read()
sizes = {1: 6, 2: 6, 100: 30, 101: 14, 102: 30, 172: 18, 173: 10, 174: 8, 175: 18, 176: 18}
i, out = 282, []
while b[i] != 0x10:
    flags = b[i]
    out.append('%02x' % flags)
    ops = int.from_bytes(b[i + 11:i + 15], 'little')
    i += 15
    while not flags & 4 and ops:
        t = b[i]
        ops = int.from_bytes(b[i + 1:i + 5], 'little')
        i += 1 + sizes[t]
print(' '.join(out))
PY
}

# A message box came up for the refusals (its frame over the Draw window).
expect_rect copy_nothing.png 176 245 460 285 15
expect_rect group_one.png 176 245 460 285 15
expect_rect paste_empty.png 176 245 460 285 15
expect_rect final_copy.png 176 245 460 285 15

# Grouped: the lowest line first, then the new group of the other two.
got=$(entries grouped.kst)
if [ "$got" = "04 09 06 09 02" ]; then pass; else fail "grouped.kst entries: $got"; fi
# Ungrouped: the two lines take the group's place, after the lowest one.
got=$(entries ungrouped.kst)
if [ "$got" = "04 09 0a 02" ]; then pass; else fail "ungrouped.kst entries: $got"; fi
if [ "$(stat -c %s "$WORK/ungrouped.kst")" = "$(stat -c %s "$WORK/three.kst")" ]; then pass; else fail "ungrouped.kst has another size"; fi

finish
