# Start-up on the headless screen: the desktop the program draws (window
# frames and titles, the Final window's page and image areas, the Draw
# window's image area), then moving, clicking and keys as a user would.
source "$(dirname "$0")/lib.sh" "$@"

run_kst desktop <<'SCRIPT'
# start-up desktop, the pointer parked over the toolbox, away from the
# pixels checked below
move 150 60
shot start.png
# into the Draw window's image area: the exclusive-or cursor shows there
move 400 200
shot moved.png
# the arrow keys step the pointer 16 pixels in the Draw window (zoom 0)
key Right
shot right.png
# a click in the Final window makes it current: the titles swap colours
click 100 300
shot final.png
# in the Final window (zoom -2) an arrow step is 4 pixels
move 100 300
key Left
shot final_left.png
# a click on the desktop changes nothing
move 268 300
shot before_desktop_click.png
click 268 300
shot after_desktop_click.png
move 150 60
# space over the Draw window clicks it: the Draw window is current again
move 500 300
key Space
shot draw_again.png
quit
SCRIPT
expect_status 0 "desktop run"

# Draw window (outer 362 x 448 at (271, 24)): active title bar in slot 14,
# frame lines, drawing area in slot 1 with the image area (slot 0) from
# drawing-area pixel (20, 20) on.
expect_pixels start.png 271 24 14  632 24 14  271 471 14  632 471 14  400 39 14  400 471 14
expect_rect start.png 272 25 286 38 14
expect_rect start.png 319 25 631 38 14
expect_count_at_least start.png 287 25 318 38 1 20 "Draw title letters"
expect_rect start.png 272 40 631 59 1
expect_rect start.png 272 60 291 470 1
expect_rect start.png 292 60 631 470 0
# Final window (outer 258 x 376 at (7, 96)): inactive title bar in slot 1,
# page area in slot 0 and image area in slot 15 at zoom -2.
expect_pixels start.png 7 96 14  264 96 14  7 471 14  264 471 14  100 111 14
expect_rect start.png 8 97 22 110 1
expect_count_at_least start.png 23 97 62 110 14 20 "Final title letters"
expect_rect start.png 8 112 263 117 1
expect_rect start.png 39 118 237 133 0
expect_rect start.png 39 255 237 271 0
expect_rect start.png 58 134 218 254 15
expect_rect start.png 8 272 263 470 1
# The desktop between and around the windows.
expect_rect start.png 265 96 270 479 1
expect_rect start.png 633 16 639 479 1
expect_rect start.png 0 472 639 479 1

# The cursor is drawn with exclusive-or at the pointer: its top-left pixel
# turns the image area's slot 0 into 15.
expect_pixels start.png 400 200 0
expect_pixels moved.png 400 200 15
expect_pixels right.png 416 200 15  400 200 0

# Activation: the Final title becomes the active one, the Draw title the
# inactive one; contents are not redrawn.
expect_rect final.png 8 97 22 110 14
expect_rect final.png 272 25 286 38 1
expect_count_at_least final.png 287 25 318 38 14 20 "Draw title letters, inactive"
expect_count_at_least final.png 23 97 62 110 1 20 "Final title letters, active"
expect_rect final.png 58 134 218 254 15
expect_pixels final_left.png 96 300 14  100 300 1

expect_same before_desktop_click.png after_desktop_click.png "a click on the desktop"
expect_rect draw_again.png 272 25 286 38 14
expect_rect draw_again.png 8 97 22 110 1

finish
