#!/bin/bash
# Acceptance: palette boxes, colour indicators, the BuildMode switch and the
# palette editor, as the screen and the live palette of the shots show them.
source "$(dirname "$0")/lib.sh" "$@"

check_palette() { # SHOT SLOT "R G B" (8-bit values of the PNG palette)
    local got
    got=$(python3 "$E2E/pngpix.py" palette "$WORK/$1" "$2")
    if [ "$got" = "$3" ]; then pass; else fail "$1 palette slot $2 is '$got', expected '$3'"; fi
}
check_boxes() { # SHOT SLOT0 ... SLOT15: the centre of each palette box
    local shot=$1 args=() i=0
    shift
    for slot in "$@"; do args+=($((17 + 11 * i)) 76 "$slot"); i=$((i + 1)); done
    expect_pixels "$shot" "${args[@]}"
}
indicators() { # SHOT FILL STROKE
    expect_rect "$1" 197 54 209 64 "$2"
    expect_rect "$1" 197 70 209 74 "$3"
}

# options ROW_Y SUB_Y: the script lines of Options > the item at row ROW_Y >
# its sub-item at row SUB_Y, the pointer parked after it: BuildMode (88) >
# GrayScale (100) or SpotColor (84); 72 > 72 opens the palette editor.
options() { printf 'move 100 8\npress left\nmove 100 %s\nmove 200 %s\nrelease left\nmove 634 474\n' "$1" "$2"; }

# Palette boxes in SpotColor: box 3 (slot 12) for fill with the left
# button, box 5 (slot 11) for stroke with the right button; then GrayScale
# (chosen twice: the second time changes nothing), where box 13 gives gray
# 216, drawn in slot 9; then SpotColor again resets both indicators.
run_kst modes <<EOF
click 50 76
click 72 76 right
move 634 474
shot spot_clicks.png
$(options 88 100)
shot gray.png
$(options 88 100)
shot gray_again.png
click 160 76
move 634 474
shot gray_box13.png
$(options 88 84)
shot spot_back.png
quit
EOF
expect_status 0 "BuildMode script"
indicators spot_clicks.png 12 11
# The last-clicked marker left boxes 8 (slot 6) and 3 (slot 12) whole and
# now frames box 5.
expect_rect spot_clicks.png 101 71 109 81 6
expect_rect spot_clicks.png 46 71 54 81 12
n=$(python3 "$E2E/pngpix.py" count "$WORK/spot_clicks.png" 68 71 76 81 11)
if [ "$n" -lt 99 ]; then pass; else fail "no marker on the last clicked box 5"; fi
# GrayScale: the live palette is the gray ramp by slot level.
check_palette gray.png 14 "8 8 8"
check_palette gray.png 2 "36 36 36"
check_palette gray.png 0 "84 84 84"
check_palette gray.png 1 "180 180 180"
check_palette gray.png 8 "240 240 240"
check_palette gray.png 15 "252 252 252"
# The toolbox body turns colour 0; boxes follow the GrayScale order; the
# switch reselects box 0 for stroke (gray 8: slot 14) and box 8 for fill
# (gray 136: slot 13).
expect_rect gray.png 9 49 12 51 0
expect_rect gray.png 9 82 12 84 0
check_boxes gray.png 14 2 3 4 0 5 6 7 13 12 1 11 10 9 8 15
indicators gray.png 13 14
expect_same gray.png gray_again.png "choosing GrayScale a second time"
indicators gray_box13.png 9 14
check_palette spot_back.png 2 "104 184 68"
check_palette spot_back.png 9 "252 168 88"
check_palette spot_back.png 0 "96 96 96"
check_boxes spot_back.png 2 13 3 12 4 11 5 10 6 9 7 8 15 1 0 14
indicators spot_back.png 6 2
expect_rect spot_back.png 9 49 12 51 15

# Palette editor on box 8 (slot 6, 40 21 127): the dialog at (160, 168)
# 286 x 120, sliders 76 x 8 at (181, 264), (261, 264), (341, 264) in colour
# 14 with 6 x 6 knobs in 15 at the colour's position. Dragging the red
# slider 35 pixels adds 35 x 65536 / 70 = 32768 (red 168), programmed at
# once; cancel puts back the remembered colour.
run_kst editor <<EOF
move 634 474
shot before.png
$(options 72 72)
shot editor.png
move 185 268
press left
move 220 268
release left
move 634 474
shot dragged.png
control 81
move 634 474
shot cancelled.png
quit
EOF
expect_status 0 "palette editor script"
expect_rect editor.png 163 170 442 170 0
expect_rect editor.png 163 285 442 285 0
expect_rect editor.png 162 170 162 285 0
expect_rect editor.png 443 170 443 285 0
expect_rect editor.png 192 265 197 270 15
expect_rect editor.png 181 264 191 271 14
expect_rect editor.png 198 264 256 271 14
expect_rect editor.png 267 265 272 270 15
expect_rect editor.png 261 264 266 271 14
expect_rect editor.png 376 265 381 270 15
expect_rect editor.png 341 264 375 271 14
check_palette editor.png 6 "40 20 124"
check_palette dragged.png 6 "168 20 124"
check_palette cancelled.png 6 "40 20 124"
expect_rect dragged.png 227 265 232 270 15
expect_rect dragged.png 192 265 197 270 14

# " reset " puts the remembered colour back and keeps the dialog; a drag to
# the far right clamps at 65535 (red 255); " SAVE " keeps the new colour.
run_kst editor2 <<'EOF'
move 100 8
press left
move 100 72
move 200 72
release left
move 185 268
press left
move 220 268
release left
control 80
move 634 474
shot reset.png
move 185 268
press left
move 500 268
release left
control 82
move 634 474
shot saved.png
quit
EOF
expect_status 0 "palette editor reset and save script"
check_palette reset.png 6 "40 20 124"
expect_rect reset.png 163 170 442 170 0
expect_rect reset.png 192 265 197 270 15
check_palette saved.png 6 "252 20 124"
expect_same before.png saved.png "screen after SAVE (the palette entry aside)"
expect_same before.png cancelled.png "screen after the palette editor's cancel"

# Refusals of the palette editor: in GrayScale, and for a system-gray box.
# Each shows its notice in the notice box (168, 168) 304 x 128.
notice_frame() {
    expect_rect "$1" 171 170 468 170 0
    expect_rect "$1" 171 293 468 293 0
    expect_rect "$1" 170 170 170 293 0
    expect_rect "$1" 469 170 469 293 0
    expect_rect "$1" 171 181 357 181 0
    expect_rect "$1" 171 184 357 184 0
    expect_rect "$1" 418 181 468 181 0
}
run_kst refuse <<EOF
click 149 76
$(options 72 72)
shot gray_box.png
control 999
move 634 474
shot closed.png
quit
EOF
expect_status 0 "palette editor refusal script"
notice_frame gray_box.png
expect_rect closed.png 180 200 217 253 15
expect_rect closed.png 292 200 460 280 0
check_palette gray_box.png 15 "240 240 240"
finish
