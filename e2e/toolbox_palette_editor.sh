# Options > Toolbar > ChngPaltColor on the last clicked palette box: the
# editor opens on a colour box, dragging its red slider changes the screen
# colour at once, SAVE keeps it. On a system gray and in GrayScale the editor
# refuses with a notice and does not open.
source "$(dirname "$0")/lib.sh" "$@"

# Options ▸ item 3 " Toolbar" (y 64-79) ▸ sub-item 0 " ChngPaltColor".
open_editor="move 100 8
press left
move 100 72
move 200 72
release left"
# Options ▸ " BuildMode" ▸ "  GrayScale".
grayscale="move 100 8
press left
move 100 88
move 200 88
move 200 104
release left"

pal() { python3 "$E2E/pngpix.py" palette "$WORK/$1" "$2"; }
expect_palette() {
    local got
    got=$(pal "$1" "$2")
    if [ "$got" = "$3" ]; then pass; else fail "$1 slot $2: palette $got, expected $3"; fi
}

# Box 4 shows slot 4 (230, 6, 73). The red slider (83) lies at (181, 264),
# 76 x 8, in the dialog at (160, 168); 8 pixels to the left take
# 8 x 65536 / 70 units off its 230 x 256.
run_kst editor <<SCRIPT
control 24
$open_editor
move 500 300
shot open.png
move 219 268
press left
move 211 268
release left
shot moved.png
control 82
move 500 300
shot saved.png
SCRIPT
expect_status 0 "editing slot 4"
expect_palette open.png 4 "228 4 72"
expect_palette moved.png 4 "200 4 72"
expect_palette saved.png 4 "200 4 72"
# The dialog covers its rectangle while open and is gone after SAVE.
n=$(python3 "$E2E/pngpix.py" diff "$WORK/open.png" "$WORK/saved.png")
if [ "$n" -gt 1000 ]; then pass; else fail "the editor did not show: $n pixels differ"; fi
# The fill indicator (slot 4) shows the new colour through the palette.
expect_pixels saved.png 203 59 4

# On the black box (15, a system gray) the notice box opens instead; once it
# is answered no slider is there to click.
run_kst system_gray <<SCRIPT
control 35
$open_editor
control 999
control 83
SCRIPT
expect_status 3 "the editor refused on a system gray"
expect_text system_gray.err "control 83" "no editor on a system gray"

run_kst in_grayscale <<SCRIPT
$grayscale
control 24
$open_editor
control 999
control 83
SCRIPT
expect_status 3 "the editor refused in GrayScale"
expect_text in_grayscale.err "control 83" "no editor in GrayScale"

# The same colour box in SpotColor opens it (the refusals above are not the
# script's doing).
run_kst colour_box <<SCRIPT
control 24
$open_editor
control 83
control 81
SCRIPT
expect_status 0 "the editor opens on a colour box"

finish
