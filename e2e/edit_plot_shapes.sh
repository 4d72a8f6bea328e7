# A path drawn with the plot tool (left clicks lines, a right click a curve),
# a rectangle and an ellipse dragged out with their tools: outlines in the
# Draw window, fills after ReRender in the Final window; then File > Save,
# File > New and File > Open bring the same three paths back.
source "$(dirname "$0")/lib.sh" "$@"

# Menu rows: File (x 20) has New at y 40, Open at 56 and Save at 72, their
# sub-lists at x 150.

run_kst shapes <<SCRIPT
control 3
click 320 100
click 420 100
click 420 180 right
click 320 180
click 320 100
control 6
move 450 250
press left
move 500 290
move 550 330
release left
control 5
move 330 300
press left
move 380 350
move 430 400
release left
move 600 460
shot draw.png
$(rerender_in_final)
shot final.png
$(save_and_new paths.kst)
move 600 460
shot emptied.png
$(menu_pick 20 56 150)
type paths.kst
control 120
$(rerender_in_final)
shot reloaded.png
quit
SCRIPT
expect_status 0 "drawing, saving and loading run"

# expect_outline SHOT INSIDE_X INSIDE_Y X Y [X Y ...]: each point differs
# from the shape's inside (exclusive-or outlines over the image area).
expect_outline() {
    local shot=$1 ix=$2 iy=$3
    shift 3
    local inside
    inside=$(pixel "$shot" "$ix" "$iy")
    while [ $# -ge 2 ]; do
        if [ "$(pixel "$shot" "$1" "$2")" != "$inside" ]; then pass; else fail "$shot: no outline at ($1, $2)"; fi
        shift 2
    done
}

# The plot path: lines along y 100, x 320 and y 180, a straight curve down x 420.
expect_outline draw.png 370 140  370 100  420 140  370 180  320 140
# The rectangle (450, 250)-(550, 330), away from its corners.
expect_outline draw.png 500 290  500 250  550 290  500 330  450 290
# The ellipse in the box (330, 300)-(430, 400) is selected: its jewels sit on
# the anchors, so its outline is checked near the diagonals.
expect_count_at_least draw.png 410 310 420 320 15 1 "ellipse outline, upper right"
expect_count_at_least draw.png 340 380 350 390 15 1 "ellipse outline, lower left"
expect_pixels draw.png 380 350 0

# Final window (zoom -2, world (0, 0) near (58, 136)): each shape is filled
# in the fill colour, slot 6; the image around them stays slot 15.
expect_count_at_least final.png 75 154 79 158 6 25 "plot path fill"
expect_count_at_least final.png 108 190 112 194 6 25 "rectangle fill"
expect_count_at_least final.png 77 206 81 210 6 25 "ellipse fill"
expect_pixels final.png 150 250 15  95 150 15

# The file was written; New empties both windows; loading brings the three
# paths back: the same fills, and the outlines in the Draw window.
if [ -f "$WORK/paths.kst" ]; then pass; else fail "paths.kst was not written"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/emptied.png" 60 140 200 240 6)
if [ "$n" = 0 ]; then pass; else fail "fills left after New: $n pixels"; fi
expect_outline reloaded.png 370 140  370 100  420 140  370 180  320 140
expect_outline reloaded.png 500 290  500 250  550 290  500 330  450 290
expect_outline reloaded.png 380 350  380 300  430 350  380 400  330 350
expect_count_at_least reloaded.png 75 154 79 158 6 25 "reloaded plot path fill"
expect_count_at_least reloaded.png 108 190 112 194 6 25 "reloaded rectangle fill"
expect_count_at_least reloaded.png 77 206 81 210 6 25 "reloaded ellipse fill"
expect_pixels reloaded.png 150 250 15  95 150 15

finish
