# Options > BuildMode both ways, as a user picks it from the menu: GrayScale
# shows the gray ramp, draws the toolbox dark with its boxes by level and the
# colours by their gray; choosing it again changes nothing; SpotColor brings
# the colours back.
source "$(dirname "$0")/lib.sh" "$@"

# Options at x 72; its fifth item " BuildMode" (y 80-95); the sub-menu
# entries "  SpotColor" and "  GrayScale" to the right of it.
choose() {
    echo "move 100 8"
    echo "press left"
    echo "move 100 88"
    echo "move 200 88"
    echo "move 200 $1"
    echo "release left"
    echo "move 500 300"
}

run_kst buildmode <<SCRIPT
move 500 300
shot spot.png
$(choose 104)
shot gray.png
$(choose 104)
shot gray_again.png
$(choose 88)
shot spot_again.png
SCRIPT
expect_status 0 "switching BuildMode"

pal() { python3 "$E2E/pngpix.py" palette "$WORK/$1" "$2"; }
expect_palette() {
    local got
    got=$(pal "$1" "$2")
    if [ "$got" = "$3" ]; then pass; else fail "$1 slot $2: palette $got, expected $3"; fi
}

# SpotColor at start: white is 240, slot 2 the green 106 186 68 (6-bit).
expect_palette spot.png 15 "240 240 240"
expect_palette spot.png 2 "104 184 68"
expect_palette spot.png 14 "0 0 0"
# GrayScale: the ramp (each value reduced to 6 bits).
expect_palette gray.png 14 "8 8 8"
expect_palette gray.png 2 "36 36 36"
expect_palette gray.png 0 "84 84 84"
expect_palette gray.png 8 "240 240 240"
expect_palette gray.png 15 "252 252 252"
# The toolbox: light in SpotColor, dark in GrayScale; box i shows the slot
# of gray level i; fill (slot 6, gray 136) draws in slot 13, stroke (gray 8)
# in slot 14.
expect_pixels spot.png 198 81 15 203 59 6 203 72 2
expect_pixels gray.png 198 81 0 203 59 13 203 72 14
expect_pixels gray.png 17 76 14 28 76 2 39 76 3 182 76 15
expect_same gray.png gray_again.png "choosing GrayScale twice"
expect_same spot.png spot_again.png "back in SpotColor"

finish
