#!/bin/bash
# Acceptance: the dialogs reached from the menus. The file requester's
# rectangle, frame, field and highlight; the typing rules of a file-name
# field; Cancel restoring the text; the notice and question boxes with their
# wrapped texts; New and Quit confirmations; the About screen.
source "$(dirname "$0")/lib.sh" "$@"

# File ▸ Open ▸ Illustration (item 2, sub-item 0) and File ▸ Save ▸
# Illustration (item 3, sub-item 0).
OPEN_ILL=$'move 40 8\npress left\nmove 30 56\nmove 150 56\nrelease left\nmove 634 474'
SAVE_ILL=$'move 40 8\npress left\nmove 30 72\nmove 150 72\nrelease left\nmove 634 474'

run_kst req <<EOF
$OPEN_ILL
shot open.png
type ab*c d
move 634 474
shot typed.png
control 121
$OPEN_ILL
shot reopened.png
control 121
$SAVE_ILL
shot save.png
quit
EOF
expect_status 0 "file requester script"
# Requester (120, 184) 392 x 104 in colour 15, frame in 0 at x 122 and 509,
# y 186 and 285, title rules at y 197 and 200 (left of the buttons).
expect_rect open.png 123 186 508 186 0
expect_rect open.png 123 285 508 285 0
expect_rect open.png 122 186 122 285 0
expect_rect open.png 509 186 509 285 0
expect_rect open.png 123 197 151 197 0
expect_rect open.png 123 200 151 200 0
expect_rect open.png 296 197 397 197 0
expect_rect open.png 296 200 397 200 0
expect_rect open.png 120 184 121 287 15
expect_rect open.png 510 184 511 287 15
expect_rect open.png 120 184 511 185 15
expect_rect open.png 120 286 511 287 15
# Field 324 x 20 at (174, 222), fill 1; the 40 cells from (176, 224) are
# blanked (colour 0) and "sample1.kst" (11 cells) is highlighted.
expect_pixels open.png 174 222 1 497 241 1 175 230 1 496 230 1
expect_rect open.png 176 240 495 241 1
expect_rect open.png 264 224 495 239 0
expect_count_at_least open.png 176 224 263 239 15 900 "highlight over sample1.kst"
# The label "Load ILLUSTRATION" at (152, 192) and "File:" left of the field.
expect_count_at_least open.png 152 192 287 207 0 100 "requester title"
expect_count_at_least open.png 124 222 173 241 0 20 "File: label"
# "ab*c d": blank and "*" are refused in a file name; the first key replaced
# the whole text. Four cells hold text, the caret (8 x 3 at y 242) is at 4.
expect_rect typed.png 208 224 495 239 0
expect_rect typed.png 208 242 215 244 0
expect_pixels typed.png 207 243 15 216 243 15
expect_same open.png reopened.png "requester reopened after Cancel"
expect_differ open.png save.png "Save requester differs from Load (title and button)"
a=$(python3 "$E2E/pngpix.py" count "$WORK/save.png" 176 224 263 239 15)
if [ "$a" -ge 900 ]; then pass; else fail "save requester does not highlight sample1.kst"; fi

# Typing rules compared with the text typed directly.
run_kst ref1 <<EOF
$OPEN_ILL
type abcd
move 634 474
shot ref.png
control 121
$OPEN_ILL
type abc
key Left
key Left
key x
move 634 474
shot ins.png
control 121
$OPEN_ILL
type axbc
key Left
key Left
move 634 474
shot ins_ref.png
control 121
$OPEN_ILL
type aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab
type Z
move 634 474
shot full.png
control 121
$OPEN_ILL
type aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaZ
move 634 474
shot full_ref.png
control 121
$OPEN_ILL
type a/b
move 634 474
shot slash.png
control 121
$OPEN_ILL
type abc
key Left
key Left
key Delete
move 634 474
shot del.png
control 121
$OPEN_ILL
type ac
key Left
move 634 474
shot del_ref.png
control 121
$OPEN_ILL
key Backspace
move 634 474
shot fresh_bs.png
control 121
$OPEN_ILL
type sample1.ks
move 634 474
shot fresh_bs_ref.png
control 121
$OPEN_ILL
key Left
type X
move 634 474
shot fresh_left.png
control 121
$OPEN_ILL
type sample1.ksXt
key Left
move 634 474
shot fresh_left_ref.png
quit
EOF
expect_status 0 "typing script"
expect_same typed.png ref.png "refused characters in a file-name field"
expect_same ins.png ins_ref.png "insertion at the caret after Left Left"
expect_same full.png full_ref.png "a full field overwrites at the caret"
expect_rect slash.png 200 224 495 239 0
expect_count_at_least slash.png 184 224 191 239 15 4 "'/' accepted in a file name"
expect_same del.png del_ref.png "Delete removes the character at the caret"
expect_same fresh_bs.png fresh_bs_ref.png "Backspace right after activation deletes the last character"
expect_same fresh_left.png fresh_left_ref.png "Left right after activation keeps the text"

# LOAD of a missing file: the notice opens over the requester, which stays
# open (its frame shows again after O.K.).
run_kst missing <<EOF
$OPEN_ILL
type nothere.kst
control 120
move 634 474
shot missing.png
control 999
move 634 474
shot still.png
quit
EOF
expect_status 0 "missing file script"
expect_rect missing.png 171 170 468 170 0
expect_rect missing.png 123 285 167 285 0
expect_rect missing.png 472 285 508 285 0
expect_rect still.png 123 186 508 186 0
expect_rect still.png 122 186 122 285 0
expect_rect still.png 170 210 170 280 15

# Output without an illustration: the notice box (168, 168) 304 x 128 with
# "Unable to SAVE, no illustration is present." wrapped after "is" (35
# characters a line) from (184, 208); O.K. closes it.
run_kst notice <<'EOF'
move 634 474
shot before.png
move 40 8
press left
move 30 104
move 150 104
release left
move 634 474
shot notice.png
control 999
move 634 474
shot closed.png
quit
EOF
expect_status 0 "notice script"
expect_rect notice.png 171 170 468 170 0
expect_rect notice.png 171 293 468 293 0
expect_rect notice.png 170 170 170 293 0
expect_rect notice.png 469 170 469 293 0
expect_rect notice.png 168 168 169 295 15
expect_rect notice.png 470 168 471 295 15
expect_count_at_least notice.png 184 208 191 223 0 8 "U of Unable at (184, 208)"
expect_count_at_least notice.png 448 208 455 223 0 4 "s of 'is' ending line 1"
expect_rect notice.png 456 208 466 223 15
expect_count_at_least notice.png 184 224 247 239 0 40 "line 2 'present.'"
expect_rect notice.png 248 224 466 239 15
expect_rect notice.png 172 240 466 290 15
expect_same before.png closed.png "screen after O.K."

# New with an illustration asks in the question box (152, 168) 336 x 96;
# "Continue" discards the drawing and selects the plot tool. Quit with an
# illustration asks too; "Continue" ends the run with status 0. The
# illustration is a file holding one open path of one line.
python3 - "$WORK/line.kst" <<'PY'
import struct, sys
settings = bytearray(280)
settings[2] = 10
struct.pack_into('<4i', settings, 8, 640, 480, 792, 612)
settings[24:36] = b'TestDocument'
settings[164:168] = b'self'
struct.pack_into('<6i', settings, 240, 0, 4000, 8000, 4000, 4000, 4000)
def node(entry, group):
    # entry flags, then the 14-byte node: flags, spare, next, child, ops
    return bytes([entry, 4 if group else 0, 0]) + struct.pack('<3i', 0, int(group), int(not group))
def op(kind, payload, more):
    return bytes([kind]) + struct.pack('<i', int(more)) + bytes([kind, 0]) + payload
data = b'K' + bytes([1]) + bytes(settings)
data += node(0x04, True) + node(0x01, False)
data += op(100, struct.pack('<6i', 2 * 60 * 256, 2 * 60 * 256, 0, 0, 0, 0), True)
data += op(101, struct.pack('<2i', 2 * 200 * 256, 2 * 150 * 256), False)
data += bytes([0x10]) + bytes(20)
open(sys.argv[1], 'wb').write(data)
PY
LOAD_LINE=$'move 40 8\npress left\nmove 30 56\nmove 150 56\nrelease left\ntype line.kst\ncontrol 120\nmove 634 474'

run_kst question <<EOF
$LOAD_LINE
shot drawn.png
move 40 8
press left
move 30 40
release left
move 634 474
shot question.png
control 988
move 634 474
shot discarded.png
$LOAD_LINE
move 40 8
press left
move 30 136
release left
move 634 474
shot quitq.png
control 988
shot never.png
EOF
expect_status 0 "question script"
expect_rect question.png 155 170 484 170 0
expect_rect question.png 155 261 484 261 0
expect_rect question.png 154 170 154 261 0
expect_rect question.png 485 170 485 261 0
expect_rect question.png 152 168 153 263 15
expect_rect question.png 486 168 487 263 15
# "Do you still need to SAVE this current" (38 cells from x 168), then
# "illustration?" (13 cells) on the next row.
expect_count_at_least question.png 168 208 175 223 0 8 "D of Do at (168, 208)"
expect_count_at_least question.png 464 208 471 223 0 4 "t ending line 1 at x 464"
expect_rect question.png 472 208 483 223 15
expect_count_at_least question.png 168 224 271 239 0 40 "line 2 'illustration?'"
expect_rect question.png 272 224 483 239 15
# Buttons sized from their labels: "SAVE" 4 x 8 + 4 = 36, "Continue" 8 x 8 + 2 = 66.
expect_pixels question.png 166 174 1 201 174 1 202 174 15 165 174 15 279 175 1 344 175 1 345 175 15 278 175 15
expect_count_at_least question.png 166 174 201 189 0 10 "SAVE button"
expect_count_at_least question.png 279 175 344 190 0 10 "Continue button"
# The loaded line runs from (60, 60) to (200, 150) points, inside the image
# area of the Draw window.
n=$(python3 "$E2E/pngpix.py" count "$WORK/drawn.png" 292 60 631 470 0)
if [ "$n" -lt $((340 * 411 - 50)) ]; then pass; else fail "the loaded line is not drawn"; fi
expect_rect discarded.png 292 60 610 450 0
# Plot tool button 3 selected (its clear icon corner inverted), select button not.
expect_pixels discarded.png 67 52 14 13 53 1
expect_rect quitq.png 155 170 484 170 0
if [ ! -f "$WORK/never.png" ]; then pass; else fail "Quit ▸ Continue did not end the program"; fi

# About: the screen in colour 0, the return line at (0, 352), no cursor;
# a key other than space keeps it; space redraws the desktop.
run_kst about <<EOF
move 634 474
shot desk.png
$(open_about)
shot about.png
key a
shot about_a.png
key Space
move 600 400
move 634 474
shot back.png
quit
EOF
expect_status 0 "about script"
expect_rect about.png 0 400 639 479 0
expect_count_at_least about.png 8 352 375 367 15 60 "return line at (0, 352)"
expect_rect about.png 368 352 639 367 0
expect_same about.png about_a.png "a key other than space on the About screen"
expect_same desk.png back.png "desktop after space on the About screen"
# File ▸ Quit without an illustration ends at once with status 0, deletes
# the bitmap layer's temporary file and writes the About text on the
# console.
touch "$WORK/tempimg.tmp"
run_kst quit <<'EOF'
move 40 8
press left
move 30 136
release left
shot never.png
EOF
expect_status 0 "quit script"
if [ ! -f "$WORK/never.png" ]; then pass; else fail "File ▸ Quit did not end the program"; fi
if [ ! -f "$WORK/tempimg.tmp" ]; then pass; else fail "tempimg.tmp left after Quit"; fi
if [ -s "$WORK/quit.out" ]; then pass; else fail "no About text on the console at Quit"; fi
# Each requester highlights its own default name, whose length the edge of
# the highlight shows on the cells' blank top row (y 224): "sample1.kst" 11,
# "nupart.kst" 10, "bitmap.pcx" 10, "image.pcx" 9, "scan.tif " 9 (with its
# blank). ITEM-Y SUB-Y LENGTH for File ▸ Open, Save and BitmapConvert.
for row in "56 56 11" "56 72 10" "56 88 10" "72 72 11" "72 88 10" "72 104 9" "72 120 9" "88 88 9"; do
    set -- $row
    run_kst "req_$1_$2" <<EOF
move 40 8
press left
move 30 $1
move 150 $2
release left
move 634 474
shot req_$1_$2.png
EOF
    expect_pixels "req_$1_$2.png" 176 224 15 $((175 + 8 * $3)) 224 15 $((176 + 8 * $3)) 224 0 495 224 0
done
# While a dialog is open, presses outside it go to the dialog: the menu
# bar opens no menu and a tool button chooses no tool.
run_kst modal <<EOF
$OPEN_ILL
shot req.png
click 40 8
move 634 474
shot bar.png
click 39 60
move 634 474
shot tool.png
control 121
move 634 474
shot closed.png
EOF
expect_status 0 "dialog routing script"
expect_same req.png bar.png "menu bar press while the requester is open"
expect_same req.png tool.png "tool button press while the requester is open"
expect_pixels closed.png 14 52 14 31 52 1
# File ▸ New without an illustration asks nothing and selects the plot tool.
run_kst newempty <<'EOF'
move 40 8
press left
move 30 40
release left
move 634 474
shot new.png
EOF
expect_status 0 "new without illustration script"
expect_pixels new.png 67 52 14 14 52 1 480 230 0 400 176 0
# Two notices in a row append to the open box: a bitmap name without
# ".pcx" gives "File does NOT have '.pcx'  extension." (broken at the last
# blank within 36 characters: "File does NOT have '.pcx' " / "extension.")
# and then "Unable to FIND pcx file." on the third row.
run_kst append <<'EOF'
move 40 8
press left
move 30 56
move 150 88
release left
type abc
control 120
move 634 474
shot append.png
EOF
expect_status 0 "appended notice script"
expect_count_at_least append.png 376 208 383 223 0 2 "the closing quote of '.pcx' at x 376"
expect_rect append.png 384 208 466 223 15
expect_count_at_least append.png 256 224 263 239 0 2 "the full stop of 'extension.' at x 256"
expect_rect append.png 264 224 466 239 15
expect_count_at_least append.png 368 240 375 255 0 2 "the full stop of line 3 at x 368"
expect_rect append.png 376 240 466 255 15
expect_rect append.png 172 256 466 290 15
# Quit ▸ SAVE opens the save requester with the name typed last; saving
# then quits (status 0) and leaves the file written.
run_kst quitsave <<EOF
$LOAD_LINE
move 40 8
press left
move 30 136
release left
control 989
move 634 474
shot saverq.png
type kept.kst
control 120
shot never2.png
EOF
expect_status 0 "quit and save script"
expect_pixels saverq.png 176 224 15 239 224 15 240 224 0
if [ ! -f "$WORK/never2.png" ]; then pass; else fail "saving after Quit ▸ SAVE did not end the program"; fi
if [ -s "$WORK/kept.kst" ] && [ "$(head -c 1 "$WORK/kept.kst")" = K ]; then pass; else fail "kept.kst was not written"; fi
finish
