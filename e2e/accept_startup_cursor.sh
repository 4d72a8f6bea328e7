#!/bin/bash
# Acceptance: right after start-up, before any input, the arrow cursor is
# drawn where the desktop redraw put it, (toolbox x + 25, toolbox y + 22) =
# (33, 53), or at the pointer's start position (200, 360); never at the
# screen's corner, where the pointer is not.
source "$(dirname "$0")/lib.sh" "$@"

run_kst start <<'EOF'
shot start.png
key Right
shot moved.png
EOF
expect_status 0 "start-up script"
# The menu bar's corner keeps colour 0 (an arrow there would show 15).
expect_pixels start.png 0 0 0 1 1 0 2 1 0
# The arrow's tip inverts the pan button's clear pixel (33, 53) or the
# Final window's fill at (200, 360): 1 becomes 14.
a=$(pixel start.png 33 53)
b=$(pixel start.png 200 360)
if [ "$a" = 14 ] || [ "$b" = 14 ]; then pass; else fail "no cursor at (33, 53) or (200, 360): $a, $b"; fi
# After the first arrow key the pointer is at (216, 360) and the cursor with it.
expect_pixels moved.png 216 360 14 0 0 0
finish
