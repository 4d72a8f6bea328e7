# File > Print as a user does it: load an illustration, open the print
# dialog from the menu, choose the file port and press PRINT; the Epson
# data in "prtfile.lpt" is decoded and the printed rectangle is where the
# page placement puts it. Then the same to lpt1 with no printer attached:
# a device error, and the program carries on.
source "$(dirname "$0")/lib.sh" "$@"

# Portrait 240 x 320 point image on Letter; one black filled rectangle
# (20, 20) - (120, 90) points.
write_kst rect.kst <<'PY'
settings = bytearray(280)
settings[1] = 1      # portrait
settings[7] = 2      # Letter output
settings[8:24] = struct.pack('<4i', 240, 320, 612, 792)
img = header(settings) + node(0x04, True) + node(0x01, False)
img += rect(20, 20, 120, 90, [(176, bytes(12)), (2, b'')])   # fill colour: gray 0
img += END
PY

OPEN_AND_PRINT="
$(menu_pick 20 56 150)
type rect.kst
control 120
# keep the display palette
control 988
move 40 5
press left
move 40 120
release left
move 300 300
"

run_kst tofile <<SCRIPT
$OPEN_AND_PRINT
shot dialog.png
control 395
control 390
move 300 300
shot printed.png
control 999
quit
SCRIPT
expect_status 0 "printing to the file"
if [ -f "$WORK/prtfile.lpt" ]; then pass; else fail "prtfile.lpt was not written"; fi

# Decodes the Epson passes (ESC @, ESC * m nL nH data CR ESC J 23, ESC @)
# and prints: passes width ink-at-rectangle-centre ink-below-it.
decode() {
    python3 - "$WORK/prtfile.lpt" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
assert d[:2] == b'\x1b@' and d[-2:] == b'\x1b@', 'reset missing'
i, rows, width = 2, [], 0
while i < len(d) - 2:
    assert d[i:i + 2] == b'\x1b*', 'pass header at %d' % i
    n = d[i + 3] + 256 * d[i + 4]
    width = n
    cols = d[i + 5:i + 5 + n]
    for r in range(8):
        rows.append([(c >> (7 - r)) & 1 for c in cols])
    i += 5 + n
    assert d[i:i + 4] == b'\r\x1bJ\x17', 'pass end at %d' % i
    i += 4
# Epson mode 0: 60 x 75 dpi; the page origin is (-168, -227) points and
# printed row 0 is band row 16.
def dot(x, y):
    return rows[int((y + 227) * 75 / 72) - 16][int((x + 168) * 60 / 72)]
print(len(rows) // 8, width, dot(70, 55), dot(70, 150), dot(10, 55))
PY
}
decode >"$WORK/decoded.txt" 2>&1
expect_text decoded.txt "96 480 1 0 0" "decoded Epson page"
if [ "$(pixel printed.png 300 300)" != "" ]; then pass; else fail "no screenshot after printing"; fi

# The "PostScript Color" entry hands the job to the PostScript output
# options; their SAVE writes a colour print file to the chosen port.
rm -f "$WORK/prtfile.lpt"
NEXT_PRINTER=$(for i in $(seq 12); do echo "control 397"; done)
run_kst toposcript <<SCRIPT
$OPEN_AND_PRINT
$NEXT_PRINTER
control 395
control 390
control 270
move 300 300
control 999
quit
SCRIPT
expect_status 0 "printing with the PostScript entry"
if head -c 4 "$WORK/prtfile.lpt" 2>/dev/null | grep -q '^%!PS'; then pass; else fail "no PostScript in prtfile.lpt"; fi

if [ ! -e /dev/lp0 ]; then
    rm -f "$WORK/prtfile.lpt"
    run_kst toport <<SCRIPT
$OPEN_AND_PRINT
control 393
control 390
move 300 300
shot port_error.png
control 999
quit
SCRIPT
    expect_status 0 "printing to a missing lpt1"
    if [ ! -f "$WORK/prtfile.lpt" ]; then pass; else fail "lpt1 output went to the file"; fi
    expect_differ printed.png port_error.png "the device-error notice"
fi

finish
