# Menus worked from the keyboard: the space bar as the click, alone and with
# the button held over entries that lie on the toolbox and on the windows,
# and the arrow keys walking the pointer through a pull-down and into a
# sub-menu (one arrow step in the Draw window is one 16-pixel row).
source "$(dirname "$0")/lib.sh" "$@"

PARK="move 500 300"

run_kst keys <<SCRIPT
$PARK
shot desk.png
# Space on a title: the pull-down opens and closes at once, no command.
move 40 5
key Space
$PARK
shot space_title.png
# Button held on File, space over File > Open, which lies on the toolbox's
# tool buttons; the release chooses nothing (Open has a sub-menu).
move 40 5
press left
move 40 56
key Space
release left
$PARK
shot space_toolbox.png
# The same over File > Print, which lies on the Final window's title bar;
# the space chooses Print, whose dialog Cancel (391) takes away again.
move 40 5
press left
move 40 120
key Space
release left
control 391
$PARK
shot space_window.png
# Window > Type > "  Final" with the arrow keys: four rows down to Type,
# seven steps right into its sub-menu, one row down to "  Final".
move 200 5
press left
key Down
key Down
key Down
key Down
key Right
key Right
key Right
key Right
key Right
key Right
key Right
key Down
release left
$PARK
shot type_final.png
move 200 5
press left
move 200 72
shot type_marks.png
$PARK
release left
# Options > BuildMode > "  GrayScale" chosen by the space press itself.
move 120 5
press left
move 120 88
move 208 104
key Space
release left
$PARK
shot gray.png
quit
SCRIPT
expect_status 0 "keys run"

expect_same space_title.png desk.png "space on a title"
expect_same space_toolbox.png desk.png "space over an entry on the toolbox"
expect_same space_window.png desk.png "space over an entry on the Final window"
# The Draw window became a Final window: its page (slot 0, color_dark) and
# image (slot 15, color_image_final) are drawn; its title reads "Final".
expect_pixels type_final.png 280 45 0 300 70 15
expect_differ type_final.png space_window.png "Type Final redraws the window"
# The mark moved to "  Final" (the "*" cell at x 272 ... 279, row 80 ... 95).
expect_count_at_least type_marks.png 272 80 279 95 15 4 "mark on Final"
expect_rect type_marks.png 272 64 279 79 0
# GrayScale loads another palette.
if [ "$(python3 "$E2E/pngpix.py" palette "$WORK/gray.png" 6)" != \
     "$(python3 "$E2E/pngpix.py" palette "$WORK/desk.png" 6)" ]; then pass; else fail "GrayScale palette"; fi
finish
