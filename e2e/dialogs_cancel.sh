# Cancel puts a dialog's contents back: a name typed into the requester and
# then cancelled is gone when the requester opens again, and the screen
# under the dialog is restored exactly. The About screen stays until a
# mouse button or the space bar.
source "$(dirname "$0")/lib.sh" "$@"

run_kst cancel <<SCRIPT
move 150 60
shot desktop.png
# File > Save > Illustration
$(menu_pick 20 72 150)
move 150 60
shot first.png
type changed.kst
key Left
key Backspace
move 150 60
shot edited.png
control 121
move 150 60
shot cancelled.png
$(menu_pick 20 72 150)
move 150 60
shot again.png
control 121
# File > About, a key that is not the space bar, then the space bar
$(menu_pick 20 24)
shot about.png
key a
shot about_still.png
key Space
move 150 60
shot back.png
quit
SCRIPT
expect_status 0 "cancel run"

expect_differ first.png edited.png "typing changed the field"
expect_same desktop.png cancelled.png "screen after Cancel"
expect_same first.png again.png "the requester after Cancel, default name highlighted"

# About: black screen with the return line at row 22 (y 352) on slot 14.
expect_count_at_least about.png 0 352 367 367 14 1000 "return line"
expect_rect about.png 0 400 639 479 0
expect_same about.png about_still.png "a key other than space keeps the About screen"
expect_rect back.png 265 96 270 479 1

finish
