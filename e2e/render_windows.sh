# An illustration loaded through File > Open is drawn as outlines in the
# Draw window and rendered in the Final window; the Window menu's ReRender,
# RenderScope, Mode, Type and FitInWindow, the Zoom and Pan tools and
# Options > Display > FullRender act on what is shown.
source "$(dirname "$0")/lib.sh" "$@"

# Path A: a rectangle (100, 100)-(300, 250) filled in slot 4, stroked 10
# points wide in slot 14. Path B: a triangle (350, 100), (550, 100),
# (450, 300) filled in slot 7. Colours carry the default palette's values.
write_kst shapes.kst <<'PY'
img = HEADER + node_at(0x04, 0x04, 0, True)
img += node_at(0x01 | 0x08, 0x01, 1, False)
img += rect(100, 100, 300, 250, [(176, colour(4, 230, 6, 73, 80)), (175, colour(14, 0, 0, 1, 1)),
                                 (174, struct.pack('<H', 10 * U)), (173, struct.pack('<HH', 0, 512)),
                                 (2, b''), (1, b'')])
img += node_at(0x02, 0x02, 0, False)
img += chain([(350, 100), (550, 100), (450, 300), (350, 100)], (350, 100, 550, 300),
             [(176, colour(7, 32, 68, 182, 69)), (2, b'')])
img += END
PY

# Menu rows: File > Open is at y 56; the Window menu (x 170) has WinCommands
# at y 24, RenderScope 40, Mode 56, Type 72, each sub-list opening at the
# item's row to the right (x 290); Options (x 100) > Display is at y 120,
# its FullRender at y 136 (x 200).
window_item() {  # ROW SUBROW
    printf 'move 170 5\npress left\nmove 175 %s\nmove 250 %s\nmove 290 %s\nmove 290 %s\nrelease left\n' \
        "$1" "$1" "$1" "$2"
}
rerender() { window_item 24 24; }

{
    printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\ntype shapes.kst\ncontrol 120\n'
    printf 'move 600 460\nshot loaded.png\n'
    # The Final window becomes current; RenderScope LastPath, ReRender.
    printf 'click 130 400\n'
    window_item 40 72
    rerender
    printf 'move 600 460\nshot lastpath.png\n'
    window_item 40 40
    # FitInWindow (zoom -1 for this illustration).
    window_item 24 56
    printf 'move 600 460\nshot fit.png\n'
    # The Zoom tool at the rectangle's inside: zoom 0, centred there.
    printf 'control 2\nclick 73 279\nmove 600 460\nshot zoom.png\n'
    # The Pan tool: the point clicked first moves to the second click.
    printf 'control 1\nclick 136 291\nclick 60 291\nmove 600 460\nshot pan.png\n'
    # Type Draw: outlines in this window; Type Final again.
    window_item 72 72
    rerender
    printf 'move 600 460\nshot typedraw.png\n'
    window_item 72 88
    rerender
    printf 'move 600 460\nshot typefinal.png\n'
    # The Draw window: BitmapOnly shows no outlines, LineOnly shows them.
    printf 'control 0\nclick 450 420\n'
    window_item 56 88
    rerender
    printf 'move 600 460\nshot bitmaponly.png\n'
    window_item 56 72
    rerender
    printf 'move 600 460\nshot lineonly.png\n'
    # FullRender: the illustration at 1:1 on a white screen.
    printf 'move 100 5\npress left\nmove 105 120\nmove 200 120\nmove 200 136\nrelease left\n'
    printf 'shot fullrender.png\nclick 600 460\nmove 600 460\nshot restored.png\nquit\n'
} | run_kst render
expect_status 0 "loading and rendering"

# Draw window (zoom 0, origin (-20, -20) points, drawing area at (272, 40)):
# the rectangle's outline at x 392 is inverted against its inside.
inside=$(pixel loaded.png 490 235)
edge=$(pixel loaded.png 392 235)
if [ "$edge" != "$inside" ]; then pass; else fail "no outline in the Draw window"; fi
# Final window (zoom -2, origin (-200, -90), drawing area at (8, 112)):
# the rectangle filled in 4 with its thin stroke in 14, the triangle in 7.
expect_pixels loaded.png 108 178 4  83 178 14  170 176 7
# LastPath: only the triangle (the last path read) is painted.
expect_pixels lastpath.png 170 176 7
v=$(pixel lastpath.png 108 178)
if [ "$v" != 4 ]; then pass; else fail "LastPath painted the rectangle"; fi
# FitInWindow: zoom -1, origin (69, -159) points.
expect_pixels fit.png 73 279 4  198 274 7
# Zoom in: the clicked point is at the window's centre and the rectangle
# (200 x 150 points, now 200 x 150 pixels) covers it.
expect_rect zoom.png 100 260 170 320 4
# Pan: the centre moved 76 pixels left.
expect_pixels pan.png 60 291 4
# Type Draw: no fill in this window; Type Final: the fill again.
v=$(pixel typedraw.png 60 291)
if [ "$v" != 4 ]; then pass; else fail "Type Draw still paints fills"; fi
expect_pixels typefinal.png 60 291 4
# BitmapOnly: the outline is gone; LineOnly: back.
inside=$(pixel bitmaponly.png 490 235)
expect_pixels bitmaponly.png 392 235 "$inside"
edge=$(pixel lineonly.png 392 235)
if [ "$edge" != "$inside" ]; then pass; else fail "LineOnly shows no outline"; fi
# FullRender: world points are screen pixels on white; the stroke is 10
# pixels wide around x 100.
expect_pixels fullrender.png 200 175 4  450 166 7  20 400 15  600 460 15  100 175 14  96 175 14  104 175 14
expect_pixels fullrender.png 110 175 4
# A click brings the desktop back.
v=$(pixel restored.png 20 400)
if [ "$v" != 15 ]; then pass; else fail "the full display stayed after a click"; fi
finish
