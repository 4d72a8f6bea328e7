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
# beyond the screen's edges the pointer stops at them
move 1000 1000
shot corner.png
move -5 -5
shot origin.png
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
# the cursor's tip inverts the corner pixel: desktop 1, menu bar 0
expect_pixels corner.png 639 479 14  400 200 0
expect_pixels origin.png 0 0 15  639 479 1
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

# control ID [left|right] [MOD] clicks a toolbox control by its id, and
# modifiers reach the program: a plain click on a palette box sets the fill
# colour (indicator at (195, 52)), a right click or a Ctrl click the stroke
# colour (indicator at (195, 69)). Palette box i lies at (17 + 11 i, 76).
run_kst controls <<'SCRIPT'
control 25
move 150 300
shot fill.png
control 26 ctrl
move 150 300
shot stroke_ctrl.png
control 27 right
move 150 300
shot stroke_right.png
click 105 76 ctrl
move 150 300
shot stroke_click_ctrl.png
SCRIPT
expect_status 0 "controls run"
box() { pixel "$1" $((17 + 11 * $2)) 76; }
expect_pixels fill.png 200 58 "$(box fill.png 5)"
expect_pixels stroke_ctrl.png 200 72 "$(box stroke_ctrl.png 6)"  200 58 "$(box stroke_ctrl.png 5)"
expect_pixels stroke_right.png 200 72 "$(box stroke_right.png 7)"  200 58 "$(box stroke_right.png 5)"
expect_pixels stroke_click_ctrl.png 200 72 "$(box stroke_click_ctrl.png 8)"  200 58 "$(box stroke_click_ctrl.png 5)"

run_kst unknown_control <<'SCRIPT'
control 999
SCRIPT
expect_status 3 "a control that is not shown"
expect_text unknown_control.err "unknown_control.txt:1:" "line number of the control line"

finish
