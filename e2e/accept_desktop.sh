#!/bin/bash
# Acceptance: the desktop right after start-up, with no illustration: menu
# bar, both window frames and titles, the page and image areas of both
# windows as the default views map them, the toolbox and the live palette.
source "$(dirname "$0")/lib.sh" "$@"

# The pointer is parked on the desktop at the bottom so that its
# exclusive-or cursor covers none of the pixels checked below.
run_kst desk <<'EOF'
move 634 474
shot start.png
quit
EOF
expect_status 0 "start-up script"

# Menu bar: rows 0-15 black-role colour 0 over the whole width; the titles'
# first cells are blanks (" File ", " Options", " Window ", " Modify  ").
expect_rect start.png 0 0 7 15 0
expect_rect start.png 48 0 79 15 0
expect_rect start.png 160 0 175 15 0
expect_rect start.png 240 0 263 15 0
expect_rect start.png 0 0 639 0 0
expect_count_at_least start.png 8 0 15 15 15 10 "letter F of File at x 8"
expect_count_at_least start.png 80 0 87 15 15 10 "letter O of Options at x 80"
expect_count_at_least start.png 176 0 183 15 15 10 "letter W of Window at x 176"
expect_count_at_least start.png 264 0 271 15 15 10 "letter M of Modify at x 264"

# Draw window (current): outer (271, 24) 362 x 448, title bar in colour 14,
# frame lines in 14, drawing area from (272, 40).
expect_rect start.png 271 24 632 24 14
expect_rect start.png 272 39 631 39 14
expect_rect start.png 272 471 631 471 14
expect_rect start.png 271 24 271 471 14
expect_rect start.png 632 24 632 471 14
expect_rect start.png 272 25 286 38 14
expect_rect start.png 320 25 631 38 14
expect_count_at_least start.png 287 25 318 38 1 20 "Draw title letters in colour 1 on the active bar"
n=$(python3 "$E2E/pngpix.py" count "$WORK/start.png" 287 25 318 38 1)
m=$(python3 "$E2E/pngpix.py" count "$WORK/start.png" 287 25 318 38 14)
if [ $((n + m)) -eq $((32 * 14)) ]; then pass; else fail "Draw title band holds colours other than 1 and 14"; fi
# Image (0,0)-(640,480) pt at zoom 0, origin (-20,-20) pt: drawing-area
# pixel (20, 20) on; filled with colour 0, clipped by the area; the page is
# not filled in a Draw window, so the margin keeps the window fill 1.
expect_pixels start.png 292 60 0 291 60 1 292 59 1 291 59 1
expect_rect start.png 292 60 631 470 0
expect_rect start.png 272 40 291 470 1
expect_rect start.png 272 40 631 59 1

# Final window (not current): outer (7, 96) 258 x 376, bar colour 1, frame 14.
expect_rect start.png 7 96 264 96 14
expect_rect start.png 8 111 263 111 14
expect_rect start.png 8 471 263 471 14
expect_rect start.png 7 96 7 471 14
expect_rect start.png 264 96 264 471 14
expect_rect start.png 8 97 22 110 1
expect_rect start.png 64 97 263 110 1
expect_count_at_least start.png 23 97 62 110 14 20 "Final title letters in colour 14 on the inactive bar"
n=$(python3 "$E2E/pngpix.py" count "$WORK/start.png" 23 97 62 110 1)
m=$(python3 "$E2E/pngpix.py" count "$WORK/start.png" 23 97 62 110 14)
if [ $((n + m)) -eq $((40 * 14)) ]; then pass; else fail "Final title band holds colours other than 1 and 14"; fi
# Zoom -2, origin (-200, -90) pt: the page (corner (-76, -66) pt, 792 x 612)
# maps to area pixels (31, 6)-(229, 159), filled with colour 0; the image to
# (50, 22)-(210, 142), filled with colour 15. Area origin (8, 112).
expect_pixels start.png 39 118 0 38 118 1 39 117 1 58 134 15 57 134 0 58 133 0
expect_rect start.png 39 118 236 133 0
expect_rect start.png 58 134 217 253 15
expect_rect start.png 8 112 37 470 1
expect_rect start.png 239 112 263 470 1
expect_rect start.png 8 273 263 470 1
expect_rect start.png 8 112 263 116 1

# Toolbox at (8, 31), 250 x 55: body colour 15 (SpotColor), title band rows
# 32-47 colour 0, lines in 14 on the top row, row 48, bottom row and edges.
expect_rect start.png 8 31 257 31 14
expect_rect start.png 9 48 256 48 14
expect_rect start.png 9 85 256 85 14
expect_rect start.png 8 31 8 85 14
expect_rect start.png 257 31 257 85 14
expect_rect start.png 9 49 12 51 15
expect_rect start.png 150 32 256 47 0
expect_rect start.png 9 32 15 47 0
expect_count_at_least start.png 16 33 71 47 0 1 "Toolbar band"
n=$(python3 "$E2E/pngpix.py" count "$WORK/start.png" 16 33 71 47 0)
if [ "$n" -lt $((56 * 15)) ]; then pass; else fail "the word Toolbar is not drawn at (16, 33)"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/start.png" 80 33 127 46 0)
if [ "$n" -lt $((48 * 14)) ]; then pass; else fail "no free-memory figure left of x 120"; fi
# Tool buttons: 16 x 16 at (13 + 18 i, 52); button 0 is selected (its icon
# area inverted: the arrow's clear pixels show 1 ^ 15 = 14). The pan button
# keeps the inactive fill 1 where its icon is clear (row 0 is empty).
expect_pixels start.png 14 52 14 28 52 14 31 52 1 46 52 1 49 52 1 145 52 1
# Palette boxes 9 x 11 at (13 + 11 i, 71) in the SpotColor box order.
order=(2 13 3 12 4 11 5 10 6 9 7 8 15 1 0 14)
args=()
for i in $(seq 0 15); do args+=($((17 + 11 * i)) 76 "${order[$i]}"); done
expect_pixels start.png "${args[@]}"
# Indicators: fill 17 x 15 at (195, 52) in slot 6, stroke 17 x 7 at (195, 69) in slot 2.
expect_rect start.png 197 54 209 64 6
expect_rect start.png 197 70 209 74 2

# Live palette: the default spot palette reduced to 6 bits (x 4 in the PNG).
check_palette() {
    local shot=$1 slot=$2 want=$3 got
    got=$(python3 "$E2E/pngpix.py" palette "$WORK/$shot" "$slot")
    if [ "$got" = "$want" ]; then pass; else fail "$shot palette slot $slot is '$got', expected '$want'"; fi
}
check_palette start.png 0 "96 96 96"
check_palette start.png 1 "160 160 160"
check_palette start.png 2 "104 184 68"
check_palette start.png 9 "252 168 88"
check_palette start.png 13 "140 36 8"
check_palette start.png 14 "0 0 0"
check_palette start.png 15 "240 240 240"

finish
