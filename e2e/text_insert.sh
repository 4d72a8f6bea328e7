# A text block set as a user does it: the text tool, a click in the Draw
# window, the font file typed into the " INSERT TEXT BLOCK " dialog, O.K.;
# the outlines show in the Draw window and ReRender fills the glyphs in the
# Final window. Saved, emptied by File > New and loaded back with the font
# file gone, the text is drawn the same from the glyphs kept in the file.
source "$(dirname "$0")/lib.sh" "$@"

FONT=/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1
if [ ! -f "$FONT" ]; then
    echo "text_insert: skipped, $FONT is not installed"
    exit 0
fi
cp "$FONT" "$WORK/sans.pfb"

# expect_same_area SHOT1 SHOT2 X0 Y0 X1 Y1 WHAT: the rectangles are equal.
expect_same_area() {
    local n
    n=$(python3 - "$E2E" "$WORK/$1" "$WORK/$2" "$3" "$4" "$5" "$6" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import pngpix
a = pngpix.read_png(sys.argv[2])[2]
b = pngpix.read_png(sys.argv[3])[2]
x0, y0, x1, y1 = map(int, sys.argv[4:8])
print(sum(a[y][x] != b[y][x] for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)))
PY
) || n=-1
    if [ "$n" = 0 ]; then pass; else fail "$7: $n pixels differ"; fi
}

# Menu rows: File (x 20) has New at y 40, Open at 56 and Save at 72, their
# sub-lists at x 150.

# The Draw window shows world (0, 0) at screen (292, 60) at zoom 0, so the
# click at (350, 200) puts the baseline's start at (58, 140) points; the
# Final window shows the image at a quarter from screen (58, 134): the text
# "Kest" at 100 points lies in about (72..140, 151..174) there.
run_kst text <<SCRIPT
$(rerender_in_final)
shot final_empty.png
click 450 420
control 7
click 350 200
move 600 460
shot dialog.png
control 292
type sans.pfb
control 296
control 295
type Kest
control 290
move 600 460
shot draw.png
$(rerender_in_final)
shot final.png
$(save_and_new text.kst)
move 600 460
shot emptied.png
quit
SCRIPT
expect_status 0 "setting a text"

# The dialog opened over the desktop; its title row is light.
expect_pixels dialog.png 130 250 15
# Nothing in the empty Final image; dark glyph pixels after the text.
expect_count_at_least final_empty.png 60 140 215 185 15 $((156 * 46)) "the empty Final image"
n=$(python3 "$E2E/pngpix.py" count "$WORK/final.png" 60 140 215 185 15) || n=$((156 * 46))
if [ "$n" -le $((156 * 46 - 150)) ]; then pass; else fail "glyph pixels in the Final window: $((156 * 46 - n))"; fi
# No ink right of the text nor above its capitals.
expect_rect final.png 150 140 215 185 15
expect_rect final.png 60 140 215 148 15
# The Draw window holds the outlines (its image area is slot 0).
n=$(python3 "$E2E/pngpix.py" count "$WORK/draw.png" 340 100 620 240 0) || n=$((281 * 141))
if [ "$n" -le $((281 * 141 - 300)) ]; then pass; else fail "outline pixels in the Draw window: $((281 * 141 - n))"; fi
expect_count_at_least emptied.png 340 100 620 240 0 $((281 * 141)) "the Draw window after New"

# The file holds the glyphs: it loads and draws without the font file.
if [ -s "$WORK/text.kst" ]; then pass; else fail "text.kst was not written"; fi
rm -f "$WORK/sans.pfb"
run_kst reload <<SCRIPT
$(menu_pick 20 56 150)
type text.kst
control 120
move 600 460
shot draw_loaded.png
$(rerender_in_final)
shot final_loaded.png
quit
SCRIPT
expect_status 0 "loading the text"
expect_same_area final.png final_loaded.png 58 134 217 253 "the Final image after loading"
expect_same_area draw.png draw_loaded.png 292 60 630 440 "the Draw window after loading"
if grep -q "CACHEchar miss" "$WORK/reload.out" "$WORK/reload.err"; then fail "cache misses after loading"; else pass; fi

finish
