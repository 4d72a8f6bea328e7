# XYaxis while plotting: every point the plot tool makes becomes the
# reference, so Alt-clicks draw horizontal and vertical lines from the last
# point even when the pointer is a little off.
source "$(dirname "$0")/lib.sh" "$@"

run_kst plotaxis <<'SCRIPT'
control 3
click 320 100
click 420 108 left alt
click 426 200 left alt
click 330 194 right alt
move 600 460
shot axis.png
quit
SCRIPT
expect_status 0 "plotting under Alt"

count() { python3 "$E2E/pngpix.py" count "$WORK/axis.png" "$1" "$2" "$3" "$4" 15; }
# The first line runs along y = 100 (nothing on the slant the free pointer
# would give), the second along x = 420, the curve ends on y = 200.
for spot in "370 100 370 100" "420 150 420 150"; do
    n=$(count $spot)
    if [ "$n" = 1 ]; then pass; else fail "no outline at $spot"; fi
done
for spot in "370 103 370 106" "423 150 424 150"; do
    n=$(count $spot)
    if [ "$n" = 0 ]; then pass; else fail "outline off the axis at $spot"; fi
done
# The curve's end anchor jewel is centred at (330, 200): its square outline
# spans rows 197 to 203.
n=$(count 327 197 333 197)
if [ "$n" -ge 5 ]; then pass; else fail "curve end not on y = 200 ($n)"; fi
finish
