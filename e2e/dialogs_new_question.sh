# File > New with an illustration present asks whether to save first.
# "Continue" discards it at once; "SAVE" opens the save requester and the
# New runs when the illustration has been saved.
source "$(dirname "$0")/lib.sh" "$@"

write_kst one.kst <<'PY'
img = HEADER + node(0x04, True) + node(0x01, False) + line(100, 100, 300, 200) + END
PY

run_kst newq <<SCRIPT
# load one.kst
$(menu_pick 20 56 150)
type one.kst
control 120
move 150 60
shot loaded.png
# File > New: the question
$(menu_pick 20 40)
move 150 60
shot question.png
# a click beside the buttons and a key do not answer it
click 300 240
key x
move 150 60
shot still_asking.png
control 988
move 150 60
shot continued.png
# load again, New, answer SAVE
$(menu_pick 20 56 150)
control 120
$(menu_pick 20 40)
control 989
move 150 60
shot save_requester.png
type kept.kst
control 120
move 150 60
shot saved_and_new.png
quit
SCRIPT
expect_status 0 "New question run"

# The question box (336 x 96 at (152, 168)): frame, the text's first row
# (row 13), "SAVE" at (166, 174) 36 wide and "Continue" at (279, 175) 66
# wide, both in color_inactive around their labels.
expect_pixels question.png 154 220 0  485 220 0  160 250 15
expect_count_at_least question.png 168 208 479 223 0 300 "question text"
expect_pixels question.png 166 175 1  201 175 1  202 180 15  279 176 1  344 176 1  345 180 15
expect_same question.png still_asking.png "the question waits for its buttons"

# Continue: no requester, the Draw window is empty.
expect_rect continued.png 265 160 270 300 1
expect_pixels continued.png 400 164 1  492 210 1

# SAVE: the requester in save mode with the name used last ("one.kst").
expect_pixels save_requester.png 130 270 15  509 250 0
expect_count_at_least save_requester.png 176 224 231 239 15 200 "highlighted one.kst"
# After the save the New ran: file written, requester closed, window empty.
if [ -f "$WORK/kept.kst" ]; then pass; else fail "kept.kst was not written"; fi
expect_rect saved_and_new.png 265 160 270 300 1
expect_pixels saved_and_new.png 400 164 1  492 210 1
expect_drawn loaded.png 400 164  492 210

finish
