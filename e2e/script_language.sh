# The headless script language line by line, each line checked by what it
# does on the screen: move (the cursor), press and release, click with either
# button, key, type (a blank is the space bar, a click at the pointer),
# shot, comments, quit, and a control id that is not shown.
source "$(dirname "$0")/lib.sh" "$@"

run_kst language <<'SCRIPT'
# comments and blank lines do nothing

move 400 200
shot move.png
move 400 200 shift
shot move_shift.png
key Down
key Down
key Left
shot keys.png
# press alone activates the Final window; the release follows later
move 100 300
press left
shot pressed.png
release left
# a right click activates the Draw window again
click 450 300 right
shot right_click.png
# typing: letters are ignored without a text field, the blank clicks
move 100 300
type ab c
shot typed.png
click 450 300
# the zoom tool's toolbox button, then a click zooms in around the pointer
click 57 60
click 452 255
move 150 60
shot zoomed.png
quit
move 1 1
not a line of the language
SCRIPT
expect_status 0 "language run"

expect_pixels move.png 400 200 15
expect_pixels move_shift.png 400 200 15
# two steps down and one left, 16 pixels each
expect_pixels keys.png 384 232 15  400 200 0
expect_rect pressed.png 8 97 22 110 14
expect_rect pressed.png 272 25 286 38 1
expect_rect right_click.png 272 25 286 38 14
expect_rect right_click.png 8 97 22 110 1
expect_rect typed.png 8 97 22 110 14
# At zoom 1 around world (40960, 49920) the image fills the whole drawing
# area; at zoom 0 its top-left 20 x 20 pixels were window fill.
expect_rect move.png 272 40 291 59 1
expect_rect zoomed.png 272 40 291 59 0
expect_rect zoomed.png 272 40 631 470 0

run_kst unknown_control <<'SCRIPT'
control 999
SCRIPT
expect_status 3 "a control that is not shown"
expect_text unknown_control.err "unknown_control.txt:1:" "line number of the control line"

finish
