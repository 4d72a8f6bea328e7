#!/bin/bash
# Acceptance: the toolbox title band (free memory, ShowCoords) and the
# colour pick of button 61.
source "$(dirname "$0")/lib.sh" "$@"

no15() { # SHOT X0 X1 WHAT: no colour-15 pixel in columns X0-X1 of rows 32-47
    local n
    n=$(python3 "$E2E/pngpix.py" count "$WORK/$1" "$2" 32 "$3" 47 15)
    if [ "$n" -eq 0 ]; then pass; else fail "$4: $n colour-15 pixels in x $2-$3"; fi
}
some15() { expect_count_at_least "$1" "$2" 32 "$3" 47 15 6 "$4"; }

# Options ▸ Toolbar ▸ ShowCoords: the pointer's page coordinates ("%5ld
# %5ld", points from the page corner at (-76, -66) pt) at (170, 32), i.e.
# from cell x 168. Screen (392, 160) is world (100, 100) pt: "  176   166";
# screen (292, 60) is world (0, 0): "   76    66". Turning it off blanks it.
SHOWCOORDS=$'move 100 8\npress left\nmove 100 72\nmove 200 88'
run_kst coords <<EOF
$SHOWCOORDS
release left
move 392 160
shot c1.png
move 292 60
shot c2.png
$SHOWCOORDS
shot menu.png
release left
move 392 160
shot off.png
EOF
expect_status 0 "ShowCoords script"
no15 c1.png 168 183 "c1 blanks before 176"
some15 c1.png 184 207 "c1 digits 176"
no15 c1.png 208 231 "c1 blanks before 166"
some15 c1.png 232 255 "c1 digits 166"
no15 c2.png 168 191 "c2 blanks before 76"
some15 c2.png 192 207 "c2 digits 76"
no15 c2.png 208 239 "c2 blanks before 66"
some15 c2.png 240 255 "c2 digits 66"
expect_count_at_least menu.png 176 80 183 95 15 4 "ShowCoords check mark"
no15 off.png 168 255 "coordinates after ShowCoords off"

# The free memory ends at x 120 and is followed by the glyph "k" at (120, 31).
run_kst mem <<'EOF'
move 634 474
shot mem.png
EOF
n=$(python3 "$E2E/pngpix.py" count "$WORK/mem.png" 120 32 127 46 0)
if [ "$n" -lt $((8 * 15)) ]; then pass; else fail "no k glyph at (120, 31)"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/mem.png" 112 33 119 46 0)
if [ "$n" -lt $((8 * 14)) ]; then pass; else fail "no digit ending at x 120"; fi

# Colour pick: the role is taken from the press on button 61. Left, then a
# click on the Draw window's image (colour 0): box 14 (slot 0) becomes the
# fill colour; right, then a click on the Final window's image (colour 15):
# box 12 (slot 15) becomes the stroke colour. The select tool comes back.
run_kst pick <<'EOF'
control 61
click 400 300
move 634 474
shot fill.png
control 61 right
click 150 200
move 400 300
shot stroke.png
EOF
expect_status 0 "colour pick script"
expect_rect fill.png 197 54 209 64 0
expect_rect fill.png 197 70 209 74 2
expect_rect stroke.png 197 54 209 64 0
expect_rect stroke.png 197 70 209 74 15
expect_pixels stroke.png 400 300 15 401 300 0 401 301 15 14 52 14
finish
