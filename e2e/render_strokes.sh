# Rendering a loaded illustration whose first path has two subpaths (a
# square with a hole, which the fill reports on the notice line) and whose
# later paths must still paint in their own colours in both the Final window
# and FullRender; a thick curve with butt caps and bevel joins keeps its
# stroke centred on the curve.
source "$(dirname "$0")/lib.sh" "$@"

python3 - "$WORK/strokes.kst" <<'PY'
import os, struct, sys
sys.path.insert(0, os.environ['E2E'])
from kstfile import U, HEADER, END, node_at, op, colour, pt
def chain(segs, box, tail):
    ops = []
    for i, s in enumerate(segs):
        if s[0] == 'M':
            extra = struct.pack('<4i', *[v * U for v in box]) if i == 0 else bytes(16)
            ops.append((100, pt(s[1], s[2]) + extra))
        elif s[0] == 'L':
            ops.append((101, pt(s[1], s[2])))
        else:
            ops.append((102, pt(s[5], s[6]) + pt(s[1], s[2]) + pt(s[3], s[4])))
    ops += tail
    return b''.join(op(t, body, i + 1 < len(ops)) for i, (t, body) in enumerate(ops))
def square(x0, y0, x1, y1):
    return [('M', x0, y0), ('L', x1, y0), ('L', x1, y1), ('L', x0, y1), ('L', x0, y0)]
img = HEADER
img += node_at(0x04, 0x04, 0, True)
img += node_at(0x01 | 0x08, 0x01, 1, False)
img += chain(square(40, 40, 200, 200) + square(80, 80, 160, 160), (40, 40, 200, 200),
             [(176, colour(4, 230, 6, 73, 80)), (2, b'')])
img += node_at(0x02 | 0x08, 0x02, 1, False)
img += chain(square(100, 300, 250, 400), (100, 300, 250, 400),
             [(176, colour(7, 32, 68, 182, 69)), (2, b'')])
img += node_at(0x02, 0x02, 0, False)
img += chain([('M', 340, 300), ('C', 340, 140, 500, 140, 500, 300)], (340, 140, 500, 300),
             [(175, colour(14, 0, 0, 1, 1)), (174, struct.pack('<H', 20 * U)),
              (173, struct.pack('<HH', 2, 512)), (1, b'')])
img += END
open(sys.argv[1], 'wb').write(img)
PY

{
    printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\ntype strokes.kst\ncontrol 120\n'
    printf 'move 600 460\nshot loaded.png\n'
    printf 'move 100 5\npress left\nmove 105 120\nmove 200 120\nmove 200 136\nrelease left\n'
    printf 'shot fullrender.png\nquit\n'
} | run_kst strokes
expect_status 0 "loading and rendering"

# Final window (zoom -2, origin (-200, -90) points, drawing area at (8, 112)):
# the ring in 4 around its hole, the later rectangle in 7.
expect_pixels loaded.png 73 164 4  101 222 7
# FullRender at 1:1: the ring, its hole on white, the rectangle in 7.
expect_pixels fullrender.png 60 120 4  120 120 15  175 350 7  20 450 15
# The arch's middle is at (420, 180); its 20-point stroke spans 170 .. 190.
expect_pixels fullrender.png 420 180 14  420 172 14  420 188 14  420 167 15  420 193 15
finish
