# Pointer constraints under Alt: Options > Restrict > Gridsnap pulls the
# pointer onto the 8-point grid, SetValues with a distance of 16 points onto
# a coarser one; XYaxis leaves the pointer alone while no point has been
# picked, and once a point is picked with Ctrl+click pulls the pointer onto
# its horizontal or vertical line. Positions are compared through
# the cursor drawn on the screen shots.
source "$(dirname "$0")/lib.sh" "$@"

# One open path (40, 40), (140, 40), (140, 100) loaded through File > Open.
write_kst line.kst <<'PY'
img = HEADER + node_at(0x04, 0x04, 0, True) + node_at(0x01, 0x01, 0, False)
img += chain([(40, 40), (140, 40), (140, 100)], (40, 40, 140, 100), [(1, b'')])
img += END
PY

# The Draw window maps world point (x, y) to screen pixel (292 + x, 60 + y):
# screen (329, 105) is world (37, 45), which snaps to (40, 48) on the
# 8-point grid (screen (332, 108)) and to (32, 48) on the 16-point grid
# (screen (324, 108)).
restrict() {  # SUBY: Options > Restrict > SetValues 56, XYaxis 72, Gridsnap 88
    printf 'move 120 5\npress left\nmove 120 56\nmove 208 56\nmove 208 %s\nrelease left\n' "$1"
}

{
    restrict 88
    printf 'move 329 105 alt\nshot snap8.png\n'
    printf 'move 332 108\nshot at8.png\n'
    printf 'move 329 105\nshot free.png\n'
    restrict 56
    printf 'shot dialog.png\n'
    # The field takes the new distance; SAVE closes the dialog.
    printf 'control 325\nkey Backspace\nkey Backspace\nkey Backspace\ntype 16\ncontrol 320\n'
    printf 'move 329 105 alt\nshot snap16.png\n'
    printf 'move 324 108\nshot at16.png\n'
    # XYaxis with no point made or picked yet.
    restrict 72
    printf 'move 329 105 alt\nshot xy.png\n'
    printf 'move 300 300\nmove 329 105\nshot xyfree.png\n'
    # File > Open; Ctrl+click on the path's start (screen (332, 100)). Alt at
    # screen (400, 110) is further from it in x than in y: the pointer goes
    # to (400, 100); at (340, 180) it goes to (332, 180).
    printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\ntype line.kst\ncontrol 120\n'
    printf 'click 332 100 left ctrl\n'
    printf 'move 400 110 alt\nshot xyx.png\nmove 400 100\nshot atx.png\nmove 400 110\nshot offx.png\n'
    printf 'move 340 180 alt\nshot xyy.png\nmove 332 180\nshot aty.png\n'
    printf 'quit\n'
} | run_kst grid
expect_status 0 "constraining"

expect_same xyx.png atx.png "XYaxis onto the point's horizontal line"
expect_differ xyx.png offx.png "Alt moves the pointer onto the line"
expect_same xyy.png aty.png "XYaxis onto the point's vertical line"
expect_same snap8.png at8.png "Gridsnap at 8 points"
expect_differ snap8.png free.png "Alt moves the pointer onto the grid"
expect_differ dialog.png free.png "SetValues opens the Restrict dialog"
expect_same snap16.png at16.png "Gridsnap at 16 points after SAVE"
expect_same xy.png xyfree.png "XYaxis without a reference point"
finish
