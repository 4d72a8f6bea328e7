#!/bin/bash
# File > Output as a user does it: load an illustration, choose EPS from the
# Output sub-menu and press CONTINUE; then Color PScript, CONTINUE and SAVE
# in the output options. Both files have CR LF line ends and the expected
# header; when Ghostscript is installed each renders without an error and
# paints the filled rectangle where the page placement puts it.
source "$(dirname "$0")/lib.sh" "$@"

# Custom 640 x 480 point image, landscape on Letter; one black filled
# rectangle (20, 20) - (120, 90) points.
write_kst rect.kst <<'PY'
settings = bytearray(280)
settings[7] = 2      # Letter output
settings[8:24] = struct.pack('<4i', 640, 480, 792, 612)
img = header(settings) + node(0x04, True) + node(0x01, False)
img += rect(20, 20, 120, 90, [(176, bytes([14]) + bytes(11)), (2, b'')])   # fill colour: slot 14, black
img += END
PY

# File > Open > Illustration, then File > Output > (sub-item at Y).
OPEN="
$(menu_pick 20 56 150)
type rect.kst
control 120
control 988
"
output_item() {
    printf 'move 20 5\npress left\nmove 20 104\nmove 150 104\nmove 150 %s\nrelease left\n' "$1"
}

run_kst output <<SCRIPT
$OPEN
$(output_item 168)
control 250
control 999
$(output_item 120)
control 260
control 270
move 300 300
shot saved.png
control 999
quit
SCRIPT
expect_status 0 "writing EPS and colour PostScript"

check_file() {
    local file=$1 first=$2 bbox=$3
    if [ ! -f "$WORK/$file" ]; then
        fail "$file was not written"
        return
    fi
    pass
    local out
    if out=$(python3 - "$WORK/$file" "$first" "$bbox" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
bare = [i for i, c in enumerate(d) if c == 10 and (i == 0 or d[i - 1] != 13)]
assert not bare, 'bare line feed at %d' % bare[0]
lines = d.decode('latin-1').split('\r\n')
assert lines[0] == sys.argv[2], 'first line %r' % lines[0]
assert sys.argv[3] in lines, 'no %r' % sys.argv[3]
PY
    ); then pass; else fail "$file: $out"; fi
}
check_file encap.eps '%!PS-Adobe-2.1 EPSF-2.0 ' '%%BoundingBox: 0 0    640 480 '
check_file color.ps '%!PS-Adobe-2.1 ' '%%BoundingBox: 66 76    546 716 '

if command -v gs >/dev/null 2>&1; then
    # ink FILE PAGE-W PAGE-H X Y: the gray at point (X, Y) from the top left.
    ink() {
        (cd "$WORK" && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -dTextAlphaBits=1 \
            -dGraphicsAlphaBits=1 -g"$2x$3" -dFIXEDMEDIA -sOutputFile="$1.pgm" "$1" >"$1.log" 2>&1) || {
            echo "gs-failed"
            return
        }
        if grep -q Error "$WORK/$1.log"; then echo "gs-error"; return; fi
        python3 - "$WORK/$1.pgm" "$4" "$5" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
parts, i = [], 0
while len(parts) < 4:
    while d[i:i + 1].isspace(): i += 1
    if d[i:i + 1] == b'#':
        while d[i:i + 1] != b'\n': i += 1
        continue
    j = i
    while not d[j:j + 1].isspace(): j += 1
    parts.append(d[i:j]); i = j
i += 1
w = int(parts[1])
print(d[i + int(sys.argv[3]) * w + int(sys.argv[2])])
PY
    }
    expect_equal() { if [ "$1" = "$2" ]; then pass; else fail "$3: got $1, expected $2"; fi; }
    # EPS: 1:1 on a 640 x 480 page; inside and outside the rectangle.
    expect_equal "$(ink encap.eps 640 480 70 55)" 0 "EPS ink inside the rectangle"
    expect_equal "$(ink encap.eps 640 480 200 55)" 255 "EPS paper outside the rectangle"
    # Colour print file, landscape on Letter (612 x 792 portrait page): the
    # image's (x, y) lands at page (66 + y, 76 + x) from the bottom left,
    # that is (66 + y, 792 - 76 - x) from the top left.
    expect_equal "$(ink color.ps 612 792 $((66 + 55)) $((792 - 76 - 70)))" 0 "print ink inside the rectangle"
    expect_equal "$(ink color.ps 612 792 $((66 + 55)) $((792 - 76 - 200)))" 255 "print paper outside the rectangle"
fi

finish
