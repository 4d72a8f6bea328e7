#!/bin/bash
# Separations as a user makes them: load an illustration with a black and a
# red rectangle, choose File > Output > SpotSeps, CONTINUE and SAVE in the
# output options, then ProcessSeps likewise. One file per plate; when
# Ghostscript is installed each plate renders without an error and a spot
# plate inks only its own colour.
source "$(dirname "$0")/lib.sh" "$@"

# Custom 640 x 480 point image, landscape on Letter; rectangle (20, 20) -
# (120, 90) filled in slot 14 and rectangle (200, 200) - (300, 300) in slot 2.
write_kst seps.kst <<'PY'
def filled(x0, y0, x1, y1, slot):
    return rect(x0, y0, x1, y1, [(176, bytes([slot]) + bytes(11)), (2, b'')])
settings = bytearray(280)
settings[7] = 2
settings[8:24] = struct.pack('<4i', 640, 480, 792, 612)
img = header(settings) + node(0x04, True)
img += node_at(0x09, 0, 1, False) + filled(20, 20, 120, 90, 14)
img += node(0x02, False) + filled(200, 200, 300, 300, 2)
img += END
PY

output_item() {
    printf 'move 20 5\npress left\nmove 20 104\nmove 150 104\nmove 150 %s\nrelease left\n' "$1"
}

run_kst seps <<SCRIPT
move 20 5
press left
move 20 56
move 150 56
release left
type seps.kst
control 120
control 988
$(output_item 152)
control 210
control 270
control 999
$(output_item 136)
control 230
control 270
control 999
quit
SCRIPT
expect_status 0 "writing spot and process separations"
if [ -s "$WORK/seps.err" ]; then fail "stderr: $(head -c 300 "$WORK/seps.err")"; fi

for f in spotse16.ps spotse01.ps procesCY.ps procesMA.ps procesYE.ps procesBL.ps; do
    if [ -s "$WORK/$f" ]; then pass; else fail "$f was not written"; fi
done
if [ -e "$WORK/spotsep.ps" ] || [ -e "$WORK/process.ps" ]; then fail "the unsplit name was written"; else pass; fi
if grep -q "/targcol  14  def" "$WORK/spotse16.ps" 2>/dev/null; then pass; else fail "spotse16.ps lacks targcol 14"; fi
if grep -q "/targcol  2  def" "$WORK/spotse01.ps" 2>/dev/null; then pass; else fail "spotse01.ps lacks targcol 2"; fi

if command -v gs >/dev/null 2>&1; then
    # ink FILE X Y: the gray at (X, Y) points from the top left of the
    # Letter page, or gs-error.
    ink() {
        (cd "$WORK" && gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -dGraphicsAlphaBits=1 \
            -g612x792 -dFIXEDMEDIA -sOutputFile="$1.pgm" "$1" >"$1.log" 2>&1) || { echo gs-failed; return; }
        if grep -q Error "$WORK/$1.log"; then echo gs-error; return; fi
        python3 - "$WORK/$1.pgm" "$2" "$3" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
rows = d[len(d) - 612 * 792:]
print(rows[int(sys.argv[3]) * 612 + int(sys.argv[2])])
PY
    }
    expect_equal() { if [ "$1" = "$2" ]; then pass; else fail "$3: got $1, expected $2"; fi; }
    # Landscape: image point (x, y) prints at (66 + y, 716 - x).
    expect_equal "$(ink spotse16.ps $((66 + 55)) $((716 - 70)))" 0 "slot 14 plate inks its rectangle"
    expect_equal "$(ink spotse16.ps $((66 + 250)) $((716 - 250)))" 255 "slot 14 plate leaves slot 2 blank"
    expect_equal "$(ink spotse01.ps $((66 + 250)) $((716 - 250)))" 0 "slot 2 plate inks its rectangle"
    expect_equal "$(ink spotse01.ps $((66 + 55)) $((716 - 70)))" 255 "slot 2 plate leaves slot 14 blank"
    for f in procesCY.ps procesMA.ps procesYE.ps procesBL.ps; do
        r=$(ink "$f" 300 300)
        case "$r" in gs-*) fail "$f: $r" ;; *) pass ;; esac
    done
fi

finish
