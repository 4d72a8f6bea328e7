# File > Open > Illustration and File > Save > Illustration as a user does
# them: open the requester from the menu, type a name over the highlighted
# default, press LOAD or SAVE; the requester closes and the file is read or
# written. The saved file is loaded again.
source "$(dirname "$0")/lib.sh" "$@"

# A root group with one path: moveto (100, 100), lineto (300, 200), stroke.
write_kst one.kst <<'PY'
img = HEADER + node(0x04, True) + node(0x01, False) + line(100, 100, 300, 200) + END
PY

run_kst saveload <<SCRIPT
move 150 60
shot desktop.png
# File > Open > Illustration
$(menu_pick 20 56 150)
move 150 60
shot load_requester.png
# the first key replaces the highlighted "sample1.kst"
type one.kst
move 150 60
shot typed.png
control 120
move 150 60
shot loaded.png
# File > Save > Illustration under a new name
$(menu_pick 20 72 150)
move 150 60
shot save_requester.png
type two.kst
control 120
move 150 60
shot saved.png
# a new illustration, then the saved file loaded again
$(menu_pick 20 40)
control 988
move 150 60
shot emptied.png
$(menu_pick 20 56 150)
type two.kst
control 120
move 150 60
shot reloaded.png
quit
SCRIPT
expect_status 0 "save and load run"

# The requester (392 x 104 at (120, 184)): light inside, dark frame, the
# name field in color_inactive; "sample1.kst" highlighted (inverted cells,
# light background at the top row of the glyphs).
expect_pixels load_requester.png 130 270 15  122 250 0  509 250 0  266 250 15  400 222 1
expect_rect load_requester.png 176 224 263 224 15
# After typing, the highlight is gone: the name cells have the dark text
# background again, and the caret sits under the eighth cell.
expect_rect typed.png 176 224 231 224 0
expect_rect typed.png 232 242 239 244 0
expect_pixels typed.png 231 243 15  240 243 15

# Loaded: the requester is gone (desktop between the windows again) and the
# Draw window shows the path from (392, 160) to (592, 260).
expect_rect loaded.png 265 184 270 288 1
expect_drawn loaded.png 400 164  450 189  492 210  550 239
n=$(python3 "$E2E/pngpix.py" count "$WORK/loaded.png" 392 160 592 260 1)
if [ "$n" -le $((20301 - 190)) ]; then pass; else fail "path pixels: only $((20301 - n)) drawn"; fi

# Saving: the requester showed SAVE, is closed afterwards, the file exists
# and holds the same tree (same size, same magic and kind).
expect_pixels save_requester.png 130 270 15
expect_rect saved.png 265 184 270 288 1
if [ -f "$WORK/two.kst" ]; then pass; else fail "two.kst was not written"; fi
if [ "$(stat -c %s "$WORK/two.kst" 2>/dev/null)" = "$(stat -c %s "$WORK/one.kst")" ]; then pass; else fail "two.kst has another size"; fi
if [ "$(head -c 2 "$WORK/two.kst" | od -An -tx1 | tr -d ' ')" = "4b01" ]; then pass; else fail "two.kst header"; fi

# New emptied the Draw window; loading the saved file draws the path again.
expect_pixels emptied.png 400 164 1  450 189 1  492 210 1  550 239 1
expect_count_at_least emptied.png 392 160 592 260 1 20301 "an empty Draw window"
expect_same loaded.png reloaded.png "the reloaded illustration"

finish
