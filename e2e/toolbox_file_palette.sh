# Loading illustrations whose colours or BuildMode differ from the display's,
# as a user opens them with File > Open > Illustration: the program asks
# whether to change the display; Change takes the file's colours (or its
# BuildMode), Ignore gives the illustration the display's colours. Saving
# afterwards shows what the colour ops hold.
source "$(dirname "$0")/lib.sh" "$@"

# A triangle filled with one setincol op of slot 4 (extra bytes "abcdef").
# make FILE BUILDMODE RED GREEN BLUE GRAY
make() {
    python3 - "$WORK/$1" "$2" "$3" "$4" "$5" "$6" <<'PY'
import os, struct, sys
sys.path.insert(0, os.environ['E2E'])
from kstfile import END, node, op
path, mode, r, g, b, gray = sys.argv[1], *map(int, sys.argv[2:])
settings = bytearray(280)
settings[0] = mode
img = bytes([0x4B, 1]) + bytes(settings) + node(0x04, True) + node(0x01, False)
img += op(100, struct.pack('<6i', 2 * 100 * 256, 2 * 100 * 256, 0, 0, 0, 0), True)
for x, y in ((300, 200), (100, 300), (100, 100)):
    img += op(101, struct.pack('<2i', 2 * x * 256, 2 * y * 256), True)
img += op(176, struct.pack('<H', 4) + bytes([r, g, b, gray]) + b'abcdef', True)
img += op(2, b'', False) + END
open(path, 'wb').write(img)
PY
}
make differs.kst 0 11 22 33 20    # SpotColor, slot 4 not the display's (230, 6, 73)
make matches.kst 0 230 6 73 80    # SpotColor, the display's own colour
make grayscale.kst 1 230 6 73 80  # saved in GrayScale

# colour_of FILE: slot, red, green, blue, gray and the first extra byte of
# the setincol op in a saved file.
colour_of() {
    python3 - "$WORK/$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
at = data.find(b'abcdef')
if at < 6:
    print('none')
else:
    print(data[at - 6] | data[at - 5] << 8, *data[at - 4:at], chr(data[at]))
PY
}
expect_colour() {
    local got
    got=$(colour_of "$1")
    if [ "$got" = "$2" ]; then pass; else fail "$1: colour op $got, expected $2"; fi
}
expect_palette() {
    local got
    got=$(python3 "$E2E/pngpix.py" palette "$WORK/$1" "$2")
    if [ "$got" = "$3" ]; then pass; else fail "$1 slot $2: palette $got, expected $3"; fi
}

# File > Open > Illustration, and File > Save > Illustration, by name.
open_file() {
    printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\nmove 150 60\ntype %s\ncontrol 120\nmove 500 300\n' "$1"
}
save_file() {
    printf 'move 20 5\npress left\nmove 20 72\nmove 150 72\nrelease left\nmove 150 60\ntype %s\ncontrol 120\nmove 500 300\n' "$1"
}
# Options > BuildMode > GrayScale.
grayscale='move 100 8
press left
move 100 88
move 200 88
move 200 104
release left
move 500 300'
CHANGE=989
IGNORE=988

# Change: the display takes the file's colour for slot 4; the op keeps it.
run_kst change <<SCRIPT
$(open_file differs.kst)
shot asked.png
control $CHANGE
move 500 300
shot changed.png
$(save_file change.kst)
SCRIPT
expect_status 0 "Change on a differing palette"
expect_palette asked.png 4 "228 4 72"
expect_palette changed.png 4 "8 20 32"
expect_palette changed.png 6 "40 20 124"
expect_colour change.kst "4 11 22 33 20 a"
# The colours are selected again: fill slot 6 (box 8), stroke slot 2 (box 0).
expect_pixels changed.png 203 59 6 203 72 2

# Ignore: the display keeps its palette; the op takes the display's colour
# and its gray, and keeps its extra bytes.
run_kst ignore <<SCRIPT
$(open_file differs.kst)
control $IGNORE
move 500 300
shot ignored.png
$(save_file ignore.kst)
SCRIPT
expect_status 0 "Ignore on a differing palette"
expect_palette ignored.png 4 "228 4 72"
expect_colour ignore.kst "4 230 6 73 80 a"

# Matching colours and BuildMode: no question is open after the load, so the
# script finds no "Change" button to press.
run_kst matches <<SCRIPT
$(open_file matches.kst)
control $CHANGE
SCRIPT
expect_status 3 "no question for a matching file"
expect_text matches.err "control $CHANGE" "no question for a matching file"

# A GrayScale file: Change switches the display to GrayScale (the ramp, the
# dark toolbox) and no palette question follows.
run_kst to_gray <<SCRIPT
$(open_file grayscale.kst)
control $CHANGE
move 500 300
shot gray.png
control $CHANGE
SCRIPT
expect_status 3 "Change on a GrayScale file asks nothing more"
expect_palette gray.png 14 "8 8 8"
expect_palette gray.png 15 "252 252 252"
expect_pixels gray.png 198 81 0

# Ignore keeps SpotColor; the file's colours match, so nothing more is asked.
run_kst keep_spot <<SCRIPT
$(open_file grayscale.kst)
control $IGNORE
move 500 300
shot spot.png
control $CHANGE
SCRIPT
expect_status 3 "Ignore on a GrayScale file asks nothing more"
expect_palette spot.png 2 "104 184 68"
expect_pixels spot.png 198 81 15

# From GrayScale a SpotColor file with its own colours asks twice: the
# BuildMode, then, once in SpotColor, the palette.
run_kst two_questions <<SCRIPT
$grayscale
$(open_file differs.kst)
control $CHANGE
move 500 300
shot between.png
control $CHANGE
move 500 300
shot both.png
SCRIPT
expect_status 0 "two questions from GrayScale"
expect_palette between.png 15 "240 240 240"
expect_palette both.png 4 "8 20 32"
expect_pixels both.png 198 81 15

finish
