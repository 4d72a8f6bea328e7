#!/bin/bash
# Acceptance: the pointer and the tools' cursors. Arrow-key steps by window
# zoom, clamping at the screen edges, the space bar as a click, the cursor
# shapes at their hot spots, the tool buttons' icons, the refusal of
# editing tools in the Final window and clicks on the bare desktop.
source "$(dirname "$0")/lib.sh" "$@"

# Arrow keys: 2048 << 1 world units = 16 pixels in the Draw window (zoom
# 0); the select cursor's tip (row 0 = 8000) marks the pointer, exclusive-or
# over the image area's colour 0.
run_kst arrows <<'EOF'
move 400 300
key Right
shot right.png
key Down
shot down.png
move 630 300
key Right
shot clamp_x.png
key Left
shot back_x.png
move 340 5
key Up
shot clamp_y.png
key Down
shot back_y.png
click 150 300
move 100 300
key Right
shot final_step.png
EOF
expect_status 0 "arrow key script"
expect_pixels right.png 416 300 15 400 300 0 417 300 0 417 301 15 418 301 15
expect_pixels down.png 416 316 15 416 300 0 417 317 15
# 646 clamps to 639 (desktop colour 1 inverted to 14); Left then gives 623.
expect_pixels clamp_x.png 639 300 14 630 300 0
expect_pixels back_x.png 623 300 15 639 300 1 630 300 0
# -11 clamps to 0 (menu bar 0 inverted to 15, right of the titles); Down then gives 16.
expect_pixels clamp_y.png 340 0 15 340 5 0 341 1 15
expect_pixels back_y.png 340 16 14 340 0 0
# Final window current (zoom -2): 2048 >> 1 = 1024 units = 4 pixels.
expect_pixels final_step.png 104 300 14 100 300 1 105 301 14

# Cursor shapes after choosing each tool, pointer at (400, 300), checked by
# the rows that tell the shapes apart, placed by their hot spots.
shape_run() { # TOOL-ID NAME
    run_kst "cur$1" <<EOF
control $1
move 400 300
shot $2.png
EOF
    expect_status 0 "cursor script for tool $1"
}
shape_run 1 pan
shape_run 2 zoom
shape_run 3 plot
shape_run 4 point
shape_run 5 ellipse
shape_run 6 rect
shape_run 7 text
# pan (8, 8): row 11 = 3FF8, columns 2-12
expect_rect pan.png 394 303 404 303 15
expect_pixels pan.png 393 303 0 405 303 0 392 292 0 400 300 0
# zoom (8, 8): row 1 = 0380, columns 6-8
expect_rect zoom.png 398 293 400 293 15
expect_pixels zoom.png 397 293 0 401 293 0
# plot (8, 8): row 4 = 0FE0 (the box), row 7 = 3FF8 (the bar)
expect_rect plot.png 396 296 402 296 15
expect_rect plot.png 394 299 404 299 15
expect_pixels plot.png 395 296 0 403 296 0
# point (0, 3): row 3 = FFF8, columns 0-12, on the pointer's row
expect_rect point.png 400 300 412 300 15
expect_pixels point.png 399 300 0 413 300 0 400 297 0
# ellipse (8, 8): row 3 = 03C0, columns 6-9
expect_rect ellipse.png 398 295 401 295 15
expect_pixels ellipse.png 397 295 0 402 295 0
# rectangle (8, 8): row 3 = 7FFE, row 4 = 4002
expect_rect rect.png 393 295 406 295 15
expect_pixels rect.png 392 295 0 407 295 0 393 296 15 394 296 0 406 296 15
# text (8, 12): row 1 = 0E38, row 11 = 03E0
expect_rect text.png 396 289 398 289 15
expect_rect text.png 402 289 404 289 15
expect_rect text.png 399 289 401 289 0
expect_rect text.png 398 299 402 299 15
# The chosen button is inverted; the select button is released.
expect_pixels text.png 139 52 14 14 52 1

# Tool button icons: button 3 shows the plot-continue cross (row 4 holds
# only column 7), button 4 the pen nib (row 3 = FFF8).
run_kst icons <<'EOF'
move 634 474
shot icons.png
EOF
n=$(python3 "$E2E/pngpix.py" count "$WORK/icons.png" 67 56 82 56 1)
if [ "$n" -eq 15 ]; then pass; else fail "plot button icon row 4: $n of 16 pixels keep colour 1, expected 15"; fi
expect_pixels icons.png 73 56 1 75 56 1 98 55 1
n=$(python3 "$E2E/pngpix.py" count "$WORK/icons.png" 69 59 79 59 1)
if [ "$n" -eq 0 ]; then pass; else fail "plot button icon row 7: $n pixels of columns 2-12 keep colour 1"; fi
n=$(python3 "$E2E/pngpix.py" count "$WORK/icons.png" 85 55 97 55 1)
if [ "$n" -eq 0 ]; then pass; else fail "point button icon row 3: $n pixels of columns 0-12 keep colour 1"; fi

# Space bar as a left click on the pan button.
run_kst space <<'EOF'
move 39 60
key Space
move 400 300
shot space.png
EOF
expect_status 0 "space script"
expect_pixels space.png 31 52 14 14 52 1
expect_rect space.png 394 303 404 303 15

# Editing tools in the Final window: the notice "Only attempt this command
# in a DRAW window." (35 characters on the first line, "window." on the
# second); O.K. leaves the window as it was. The select tool's plain click
# shows no notice.
notice_shown() { # SHOT
    expect_rect "$1" 171 170 468 170 0
    expect_rect "$1" 170 170 170 293 0
    expect_rect "$1" 469 170 469 293 0
    expect_count_at_least "$1" 456 208 463 223 0 6 "$1: W of DRAW ending line 1"
    expect_rect "$1" 464 208 466 223 15
    expect_count_at_least "$1" 184 224 239 239 0 30 "$1: line 2 'window.'"
    expect_rect "$1" 240 224 466 239 15
}
run_kst refuse <<'EOF'
click 150 300
move 634 474
shot final.png
control 3
click 100 300
move 634 474
shot r3.png
control 999
control 4
click 100 300
move 634 474
shot r4.png
control 999
control 5
click 100 300
move 634 474
shot r5.png
control 999
control 6
click 100 300
move 634 474
shot r6.png
control 999
control 7
click 100 300
move 634 474
shot r7.png
control 999
control 0
click 100 300
move 634 474
shot after.png
EOF
expect_status 0 "Final window refusal script"
for t in 3 4 5 6 7; do notice_shown "r$t.png"; done
expect_same final.png after.png "Final window after the refused tools and a select click"

# A click on the bare desktop (between the windows) changes nothing.
run_kst desk <<'EOF'
move 268 300
shot before.png
click 268 300
shot after.png
EOF
expect_same before.png after.png "click on the desktop"
# Ctrl+Enter goes straight to the current tool at the pointer: with the
# Zoom tool it zooms like a click there; over the menu bar it opens no menu.
run_kst ctrlenter <<'EOF'
control 2
move 392 160
key Enter ctrl
move 634 474
shot ctrl_enter.png
EOF
run_kst zoomclick <<'EOF'
control 2
click 392 160
move 634 474
shot zoom_click.png
EOF
expect_pixels ctrl_enter.png 272 54 0 272 53 1
expect_same ctrl_enter.png zoom_click.png "Ctrl+Enter and a click with the Zoom tool"
run_kst ctrlbar <<'EOF'
move 40 8
shot bar_before.png
key Enter ctrl
shot bar_after.png
EOF
expect_status 0 "Ctrl+Enter on the menu bar"
expect_same bar_before.png bar_after.png "Ctrl+Enter on the menu bar"
finish
