#!/bin/bash
# Acceptance: what the view commands do to the Draw window on an empty
# illustration: the Zoom and Pan tools, FitInWindow and Window ▸ Type ▸
# Final, observed through the image rectangle that each view maps.
source "$(dirname "$0")/lib.sh" "$@"

# Image corner (world 0, 0) expected at screen (X, Y): colour 0 there, the
# window fill 1 left of it and above it.
corner_at() { # SHOT X Y
    expect_pixels "$1" "$2" "$3" 0 $(($2 - 1)) "$3" 1 "$2" $(($3 - 1)) 1 $(($2 + 5)) $(($3 + 5)) 0
}

# Zoom in at screen (392, 160) = world (100, 100) pt: zoom 1 and that point
# in the centre: origin (10, -7) pt, so the image's top edge is at area row
# 14 and its left edge is clipped.
run_kst zoom <<'EOF'
control 2
click 392 160
move 634 474
shot zoom1.png
EOF
expect_status 0 "zoom script"
expect_pixels zoom1.png 272 54 0 272 53 1 631 470 0 400 53 1

# Zooming out with the right button at the window's centre: -1, -2, -3
# each change the view; a fourth step (to -4) is refused.
run_kst zoomout <<'EOF'
control 2
click 452 255 right
click 452 255 right
move 634 474
shot out2.png
click 452 255 right
move 634 474
shot out3.png
click 452 255 right
move 634 474
shot out4.png
EOF
expect_status 0 "zoom-out script"
expect_differ out2.png out3.png "zoom -2 to -3"
expect_same out3.png out4.png "zoom beyond -3"

# Pan: a first click changes nothing; the second moves the point clicked
# first to where the second click was: origin moves by (-100, -100) pt and
# the image corner lands at screen (392, 160).
run_kst pan <<'EOF'
control 1
move 634 474
shot start.png
click 492 260
move 634 474
shot pan1.png
click 592 360
move 634 474
shot pan2.png
EOF
expect_status 0 "pan script"
expect_same start.png pan1.png "a single Pan click"
corner_at pan2.png 392 160

# FitInWindow on an empty illustration: zoom 3, world (0, 0) in the middle
# of the drawing area: screen (452, 255).
run_kst fit <<'EOF'
move 200 8
press left
move 200 24
move 300 56
release left
move 634 474
shot fit.png
EOF
expect_status 0 "fit script"
corner_at fit.png 452 255
expect_rect fit.png 452 255 631 470 0
expect_rect fit.png 272 40 451 470 1

# Window ▸ Type ▸ Final on the Draw window: kind 1, draw mode 3. The page
# now fills the area in colour 0 and the image is filled with colour 15; the
# title reads "Final" (the same glyphs as the Final window's, on the active
# bar).
run_kst type <<'EOF'
move 200 8
press left
move 200 72
move 300 88
release left
move 634 474
shot typed.png
EOF
expect_status 0 "type script"
# The margin is the page's colour 0 but for the page marks the guides draw
# into it (all three guides start on).
expect_count_at_least typed.png 272 40 631 59 0 6400 "page colour above the image"
expect_count_at_least typed.png 272 40 291 470 0 8000 "page colour left of the image"
expect_rect typed.png 292 60 631 470 15
python3 - "$WORK/typed.png" "$E2E" <<'PY' && pass || fail "Draw window's title is not 'Final' in the title glyphs"
import sys
sys.path.insert(0, sys.argv[2])
import pngpix
rows = pngpix.read_png(sys.argv[1])[2]
ok = all((rows[97 + y][23 + x] == 14) == (rows[25 + y][287 + x] == 1)
         for y in range(14) for x in range(40))
sys.exit(0 if ok else 1)
PY
# Activating the Final window with a click swaps the title-bar colours and
# redraws no contents: only the two title bars change.
run_kst activate <<'EOF'
move 150 300
shot before.png
click 150 300
shot after.png
EOF
expect_status 0 "activation script"
expect_rect after.png 8 97 22 110 14
expect_rect after.png 272 25 286 38 1
expect_rect after.png 320 25 631 38 1
expect_count_at_least after.png 287 25 318 38 14 20 "Draw title letters in 14 on the inactive bar"
python3 - "$WORK/before.png" "$WORK/after.png" "$E2E" <<'PY' && pass || fail "activation changed pixels outside the two title bars"
import sys
sys.path.insert(0, sys.argv[3])
import pngpix
a = pngpix.read_png(sys.argv[1])[2]
b = pngpix.read_png(sys.argv[2])[2]
def in_bar(x, y):
    return (25 <= y <= 38 and 272 <= x <= 631) or (97 <= y <= 110 and 8 <= x <= 263)
bad = [(x, y) for y in range(480) for x in range(640) if a[y][x] != b[y][x] and not in_bar(x, y)]
sys.exit(1 if bad else 0)
PY
# Options ▸ Display ▸ FullRender (item 6, sub-item 1) covers the screen; a
# click brings the desktop back with the cursor at the pointer.
run_kst fullrender <<'EOF'
move 634 474
shot desk.png
move 100 8
press left
move 100 120
move 200 136
release left
move 634 474
shot full.png
press left
release left
shot back.png
quit
EOF
expect_status 0 "FullRender script"
expect_differ desk.png full.png "FullRender picture"
expect_same desk.png back.png "desktop and cursor after leaving FullRender"
finish
