# The select tool on an illustration loaded through File > Open: a plain
# click on a path shows square handles on its corners, Ctrl+click and right
# click build the multiple selection with dot handles, a click on empty
# space takes every handle off, Modify > ModCommands > SelectParent and
# SelectChild climb to a path's group and back, and Ctrl+click on a corner
# selects that point.
source "$(dirname "$0")/lib.sh" "$@"

# Root group: rectangles A (40, 40)-(140, 100) and B (200, 40)-(300, 100),
# then a group of C (40, 200)-(100, 260) and D (150, 200)-(250, 260). The
# Draw window maps world point (x, y) to screen pixel (292 + x, 60 + y).
write_kst sel.kst <<'PY'
def stroked_rect(x0, y0, x1, y1):
    return rect(x0, y0, x1, y1, [(1, b'')])
img = HEADER
img += node_at(0x04, 0x04, 0, True)
img += node_at(0x09, 0x01, 1, False) + stroked_rect(40, 40, 140, 100)
img += node_at(0x0A, 0x02, 1, False) + stroked_rect(200, 40, 300, 100)
img += node_at(0x06, 0x06, 0, True)
img += node_at(0x09, 0x01, 1, False) + stroked_rect(40, 200, 100, 260)
img += node_at(0x02, 0x02, 0, False) + stroked_rect(150, 200, 250, 260)
img += END
PY

shot() { printf 'move 600 460\nshot %s\n' "$1"; }

{
    menu_pick 20 56 150 56
    printf 'type sel.kst\ncontrol 120\n'
    shot loaded.png
    printf 'click 382 100\n'
    shot single.png
    printf 'click 542 100 left ctrl\n'
    shot multi1.png
    printf 'click 382 160 right\n'
    shot multi2.png
    printf 'click 470 200\n'
    shot cleared.png
    printf 'click 362 260\n'
    menu_pick 270 24 400 24
    shot parent.png
    menu_pick 270 24 400 40
    shot child.png
    # Ctrl+click on A's first corner selects that point.
    printf 'click 470 200\nclick 332 100 left ctrl\n'
    shot point.png
    printf 'quit\n'
} | run_kst select
expect_status 0 "selecting"

# flipped SHOT X Y / same SHOT X Y: the pixel is inverted against (or equal
# to) the loaded screen.
flipped() {
    local a b
    a=$(pixel loaded.png "$2" "$3")
    b=$(pixel "$1" "$2" "$3")
    if [ "$b" = "$((a ^ 15))" ]; then pass; else fail "$1 ($2, $3): $b, expected $((a ^ 15))"; fi
}
same() {
    local a b
    a=$(pixel loaded.png "$2" "$3")
    b=$(pixel "$1" "$2" "$3")
    if [ "$b" = "$a" ]; then pass; else fail "$1 ($2, $3): $b, expected $a"; fi
}

# Single selection: a 7 x 7 square outline on each corner of A, its centre
# untouched; nothing on B.
flipped single.png 329 97
flipped single.png 335 103
flipped single.png 432 157
flipped single.png 429 163
same single.png 332 100
same single.png 492 100
same single.png 489 97
# Ctrl+click on B: A's handles go, B's corners get one-pixel dots.
same multi1.png 329 97
flipped multi1.png 492 100
flipped multi1.png 592 160
same multi1.png 489 97
# Right click on A adds it with dots.
flipped multi2.png 332 100
same multi2.png 329 97
flipped multi2.png 492 100
# Empty space: every handle is gone.
expect_same loaded.png cleared.png "clicking empty space"
# SelectParent from C: the group (C and D) shown with dots, no squares.
flipped parent.png 332 260
flipped parent.png 442 260
flipped parent.png 542 320
same parent.png 329 257
# SelectChild: back to C alone.
flipped child.png 332 260
same child.png 442 260
same child.png 542 320
# The selected point's marker: a 7 x 7 outline around a filled 5 x 5 square,
# with no handles on the rest of A.
flipped point.png 332 100
flipped point.png 330 102
flipped point.png 329 97
same point.png 328 96
same point.png 432 100
finish
