# Palette boxes and the colour pick, as a user clicks them: a left click sets
# the fill colour, a right click (or Ctrl) the stroke colour, a left Shift
# click the background colour alone; the two indicators and the marker of
# the last clicked box follow. The pick (button "Mt") takes the colour of a
# pixel clicked on the screen.
source "$(dirname "$0")/lib.sh" "$@"

FILL="203 59"     # inside the fill indicator
STROKE="203 72"   # inside the stroke indicator
AWAY="500 300"    # the Draw window, away from the toolbox

run_kst palette <<SCRIPT
move $AWAY
shot start.png
# box 3 shows slot 12
control 23
move $AWAY
shot fill.png
# box 5 shows slot 11
control 25 right
move $AWAY
shot stroke.png
# box 7 shows slot 10; Ctrl acts as the right button
control 27 left ctrl
move $AWAY
shot ctrl.png
# box 1: the background alone, the indicators stay
control 21 left shift
move $AWAY
shot shift.png
# pick the white of the Final window's image area for the fill
control 61
click 136 200
move $AWAY
shot pick_fill.png
# pick the dark page area of the Final window for the stroke
control 61 right
click 43 122
move $AWAY
shot pick_stroke.png
SCRIPT
expect_status 0 "palette clicks"

expect_pixels start.png $FILL 6 $STROKE 2
expect_pixels fill.png $FILL 12 $STROKE 2
expect_pixels stroke.png $FILL 12 $STROKE 11
expect_pixels ctrl.png $FILL 12 $STROKE 10
expect_pixels shift.png $FILL 12 $STROKE 10
# The marker: the ring just outside the last clicked box is inverted
# (white 15 becomes 0); box 8 is marked at start.
expect_pixels start.png 100 70 0 45 70 15
expect_pixels fill.png 100 70 15 45 70 0
expect_pixels shift.png 23 70 0 45 70 15
expect_pixels pick_fill.png $FILL 15 $STROKE 10
expect_pixels pick_stroke.png $FILL 15 $STROKE 0
# After a pick the select tool is back: the arrow's tip lies on the pointer.
expect_pixels pick_stroke.png 500 300 15

finish
