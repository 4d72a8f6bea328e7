# Commands chosen with the mouse, checked by what they do: releases that
# choose nothing leave the screen as it was; RenderScope, Mode, Restrict,
# BuildMode and Type move their check marks (and BuildMode the palette);
# Window > Mode of a Final window in SpotColor has no sub-menu and does
# nothing; About covers the screen; Quit ends the run at once.
source "$(dirname "$0")/lib.sh" "$@"

# The checks are queued with check and run in one pass by run_checks.

run_kst commands <<SCRIPT
move 500 300
shot desk.png
# File > Open released on the item, on none of its sub-items: -1
$(menu_pick 40 56)
move 500 300
shot none_open.png
# File > Quit's band at x 100, right of the 96-pixel title width: -1
move 40 5
press left
move 100 136
release left
move 500 300
shot none_width.png
# File > Quit highlighted, then released outside: -1
move 40 5
press left
move 40 136
move 500 300
release left
shot none_outside.png
# Options > Display > FullRender (2241) released over the Final window's
# image, then a click brings the desktop back: no trace of the cursor is left
# where the choice was made.
move 120 5
press left
move 120 120
move 208 120
move 208 136
release left
shot full.png
click 300 300
move 500 300
shot after_full.png
# Options > Display > Rebuild (193) released over the Final window's page
# area: the desktop is drawn again under the pointer, and when the pointer
# moves on, no trace of the cursor is left there.
$(menu_pick 120 120 208)
move 500 300
shot rebuild.png
# Window > RenderScope > LastPath (code 4130), then reopened
move 200 5
press left
move 200 40
move 304 72
release left
move 200 5
press left
move 200 40
shot scope.png
move 500 300
release left
# Window > Mode > LineOnly (2114), then reopened
move 200 5
press left
move 200 56
move 304 72
release left
move 200 5
press left
move 200 56
shot mode.png
move 500 300
release left
# Options > Restrict > Gridsnap (4161), then reopened
move 120 5
press left
move 120 56
move 208 88
release left
move 120 5
press left
move 120 56
shot restrict.png
move 500 300
release left
# Options > BuildMode > GrayScale (2177), then reopened
move 120 5
press left
move 120 88
move 208 104
release left
move 500 300
shot gray.png
move 120 5
press left
move 120 88
shot buildmode.png
move 500 300
release left
# Options > BuildMode > SpotColor (129)
$(menu_pick 120 88 208)
# Window > Type > Final (2146), then reopened
move 200 5
press left
move 200 72
move 304 88
release left
move 200 5
press left
move 200 72
shot type.png
move 500 300
release left
# Window > Mode of a Final window in SpotColor: no sub-menu, no command
move 500 300
shot before_mode.png
move 200 5
press left
move 200 56
shot mode_none.png
release left
move 500 300
shot after_mode.png
# File > About (0), left with a click
$(menu_pick 40 24)
shot about.png
click 500 300
# File > Quit (224): the run ends here
$(menu_pick 40 136)
shot after_quit.png
SCRIPT
expect_status 0 "commands run"

check same none_open.png desk.png
check same none_width.png desk.png
check same none_outside.png desk.png
check rect full.png 0 0 639 479 15
check same after_full.png desk.png
check same rebuild.png desk.png
# Marks: "*" in the cell 8 pixels right of the sub-menu's left edge.
check atleast scope.png 272 64 279 79 15 4
check rect scope.png 272 32 279 47 0
check atleast mode.png 272 64 279 79 15 4
check rect mode.png 272 48 279 63 0
check atleast restrict.png 176 80 183 95 15 4
check rect restrict.png 176 64 183 79 0
check atleast buildmode.png 176 96 183 111 15 4
check rect buildmode.png 176 80 183 95 0
check paldiff gray.png desk.png 6
check atleast type.png 272 80 279 95 15 4
check rect type.png 272 64 279 79 0
# No sub-menu under Mode: where it would stand (x 264 ... 383, y 45 ... 98),
# right of the pull-down, the screen is as before; the release changed
# nothing.
check samerect mode_none.png before_mode.png 288 45 383 98
check same after_mode.png before_mode.png
check rect about.png 0 0 639 15 0
run_checks
if [ -f "$WORK/after_quit.png" ]; then fail "File > Quit did not end the run"; else pass; fi
finish
