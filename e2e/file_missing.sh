# Loading a file that is not there: the notice box appears over the
# requester with "Unable to FIND file." and the system's error text; O.K.
# leaves the requester open for another name; Cancel closes it.
source "$(dirname "$0")/lib.sh" "$@"

run_kst missing <<SCRIPT
move 150 60
shot desktop.png
$(menu_pick 20 56 150)
type nothere.kst
control 120
move 150 60
shot notice.png
control 999
move 150 60
shot after_ok.png
control 121
move 150 60
shot cancelled.png
quit
SCRIPT
expect_status 0 "missing file run"

# The notice box (304 x 128 at (168, 168)) over the requester: its frame,
# its "  O.K. " button (id 999 at (358, 174)) and two lines of text on rows
# 13 and 14 from column 23 ("Unable to FIND file. No such file" and
# "or directory"), dark letters on the light box.
expect_pixels notice.png 170 250 0  469 250 0  180 280 15  122 250 0
expect_count_at_least notice.png 358 174 417 193 1 40 "O.K. button"
expect_count_at_least notice.png 184 208 439 223 0 300 "first notice line"
expect_count_at_least notice.png 184 224 279 239 0 100 "second notice line"
expect_rect notice.png 184 240 455 287 15
# The wrap: the second line is "or directory", 12 cells long.
expect_rect notice.png 280 224 455 239 15

# After O.K. the requester is back as it was, name and all.
expect_pixels after_ok.png 130 270 15  122 250 0  509 250 0  266 250 15
# The strip of the notice box above the requester shows the desktop again.
for xy in "170 170" "250 172" "300 176" "400 180" "469 183"; do
    set -- $xy
    if [ "$(pixel desktop.png "$1" "$2")" = "$(pixel after_ok.png "$1" "$2")" ]; then pass; else fail "pixel $1 $2 not restored"; fi
done
# Cancel: the desktop as it was before.
expect_same desktop.png cancelled.png "desktop after Cancel"

finish
