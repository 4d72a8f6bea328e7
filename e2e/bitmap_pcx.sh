# Bitmaps as a user works with them: File > BitmapConvert > Tiff2Pcx turns
# a scanned TIFF into a PCX, File > Open > Bitmap shows it under the Draw
# window's outlines, File > Save > Window writes the window as a PCX that
# netpbm reads, a damaged PCX is refused with the layer left on screen, and
# Quit deletes the layer's storage file.
source "$(dirname "$0")/lib.sh" "$@"

# menu ITEM_Y SUB_Y: File > the item at ITEM_Y > the sub-item at SUB_Y.
menu() {  # ITEM-Y SUB-Y of the File menu, then the pointer parks
    menu_pick 20 "$1" 150 "$2"
    echo "move 600 400"
}

# A 64 x 48 gray TIFF, one strip, 8 bits: column c holds the gray 4c, so
# columns 0-15, 16-31, 32-47 and 48-63 fall into the four SpotColor grays.
python3 - "$WORK/scan.tif" <<'PY'
import struct, sys
w, h = 64, 48
data = bytes(4 * (i % w) for i in range(w * h))
entries = [(256, 3, w), (257, 3, h), (258, 3, 8), (259, 3, 1), (262, 3, 1),
           (273, 4, 8), (277, 3, 1), (278, 3, h), (279, 4, len(data))]
ifd = 8 + len(data)
out = b'II' + struct.pack('<HI', 42, ifd) + data
out += struct.pack('<H', len(entries))
for tag, typ, val in entries:
    out += struct.pack('<HHII', tag, typ, 1, val)
out += struct.pack('<I', 0)
open(sys.argv[1], 'wb').write(out)
PY
printf 'PX not a pcx file at all, just some text to make it long enough......................................................................' >"$WORK/bad.pcx"

{
    echo "move 600 400"
    # File > BitmapConvert > Tiff2Pcx, then O.K. on the notice.
    menu 88 88
    echo "type scan.tif"
    echo "control 120"
    echo "move 600 400"
    echo "shot converted.png"
    echo "control 999"
    # File > Open > Bitmap
    menu 56 88
    echo "type scan.pcx"
    echo "control 120"
    echo "move 600 400"
    echo "shot layer.png"
    # File > Save > Window
    menu 72 104
    echo "type win.pcx"
    echo "control 120"
    echo "control 999"
    # A damaged PCX: two notices, then the layer is still shown.
    menu 56 88
    echo "type bad.pcx"
    echo "control 120"
    echo "move 600 400"
    echo "shot refused.png"
    echo "control 999"
    echo "control 121"
    echo "move 600 400"
    echo "shot after_refusal.png"
    # File > Quit (no illustration, so no question)
    printf 'move 20 5\npress left\nmove 20 136\nrelease left\n'
    echo "shot after_quit.png"
} | run_kst bitmaps
expect_status 0 "convert, open, save and refuse run"

if [ -f "$WORK/scan.pcx" ]; then pass; else fail "scan.pcx was not created"; fi
if [ "$(head -c 4 "$WORK/scan.pcx" | od -An -tx1 | tr -d ' ')" = "0a050101" ]; then pass; else fail "scan.pcx header"; fi
expect_differ layer.png converted.png "the layer drawn"

# The Draw window's drawing area starts at (272, 40); its origin (-20, -20)
# snaps to (-16, -20), so the bitmap's first pixel is at (288, 60).
# SpotColor grays: black 14, dark gray 0, light gray 1, white 15.
expect_pixels layer.png 288 60 14  303 60 14  304 60 0  319 107 0  320 60 1  335 80 1  336 60 15  351 107 15
# Outside the bitmap the image area keeps its own colour.
expect_pixels layer.png 352 60 0  300 108 0

# The saved window, read by netpbm: 360 x 431, the bitmap at (16, 20).
if command -v pcxtoppm >/dev/null; then
    if pcxtoppm "$WORK/win.pcx" >"$WORK/win.ppm" 2>/dev/null; then pass; else fail "pcxtoppm refused win.pcx"; fi
    python3 - "$WORK/win.ppm" "$WORK/layer.png" "$E2E/pngpix.py" <<'PY' && pass || fail "win.pcx differs from the window on screen"
import subprocess, sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split())
assert (w, h) == (360, 431), (w, h)
px = parts[3]
# The screen's palette slot at a point, and the saved colour there.
points = [(16, 20), (40, 30), (56, 60), (70, 66), (0, 0), (200, 300)]
args = []
for x, y in points:
    args += [str(272 + x), str(40 + y)]
slots = subprocess.run(['python3', sys.argv[3], 'get', sys.argv[2]] + args, capture_output=True, text=True,
                       check=True).stdout.split()
colours = {}
for (x, y), s in zip(points, slots):
    i = 3 * (y * w + x)
    colours.setdefault(s, set()).add(px[i:i + 3])
# One colour per slot, and different slots different colours.
assert all(len(c) == 1 for c in colours.values()), colours
assert len({next(iter(c)) for c in colours.values()}) == len(colours), colours
PY
fi

# The damaged file: both notices; afterwards the layer is still there.
expect_differ refused.png layer.png "the refusal notices"
expect_same layer.png after_refusal.png "the layer after the refusal"

# Quit deleted the storage file.
if [ ! -e "$WORK/tempimg.tmp" ]; then pass; else fail "tempimg.tmp left after Quit"; fi

finish
