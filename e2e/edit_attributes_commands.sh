# Attribute commands as a user gives them, on a loaded illustration: a path
# is selected with a right click; then
#  - fill: Options > FillDialog is opened and saved, a palette box sets the
#    fill colour and the paint button applies it;
#  - stroke: Options > StrokeDialog gets a weight and Auto Stroke INSERT,
#    a right click on a palette box sets the stroke colour and a right click
#    on the paint button replaces the path's stroke;
#  - gradient: in GrayScale two boxes set the fill and background grays and
#    the fill dialog's APPLY GRADIENT runs at angle 360.
# After ReRender the Final window shows each result, and the path that
# follows the changed one keeps its look.
source "$(dirname "$0")/lib.sh" "$@"

# Path A: a rectangle (100, 100)-(300, 250) filled in slot 4, stroked one
# point wide in slot 14. Path B: a triangle (350, 100), (550, 100),
# (450, 300) with a fill op and no colour of its own: it is drawn in A's 4.
write_kst shapes.kst <<'PY'
img = HEADER + node_at(0x04, 0x04, 0, True)
img += node_at(0x01 | 0x08, 0x01, 1, False)
img += rect(100, 100, 300, 250, [(176, colour(4, 230, 6, 73, 80)), (175, colour(14, 0, 0, 1, 1)),
                                 (174, struct.pack('<H', 1 * U)), (173, struct.pack('<HH', 0, 512)),
                                 (2, b''), (1, b'')])
img += node_at(0x02, 0x02, 0, False)
img += chain([(350, 100), (550, 100), (450, 300), (350, 100)], (350, 100, 550, 300), [(2, b'')])
img += END
PY

# The Draw window maps world point (x, y) to screen pixel (292 + x, 60 + y);
# the Final window (zoom -2) to (8 + (x + 200) / 4, 112 + (y + 90) / 4).
shot() { printf 'move 600 460\nshot %s\n' "$1"; }
# File > Open, the file name, LOAD.
load_shapes() {
    printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\ntype shapes.kst\ncontrol 120\n'
    shot loaded.png
}
# The select tool; a right click on the rectangle's left edge adds it to
# the multiple selection (the triangle lies beyond the Draw window).
select_rectangle() { printf 'control 0\nclick 392 235 right\n'; }
# Options (x 100): the item at row Y (FillDialog 24, StrokeDialog 40).
options_item() { printf 'move 100 5\npress left\nmove 100 %s\nmove 110 %s\nrelease left\n' "$1" "$1"; }
# Options > BuildMode > GrayScale.
grayscale() { printf 'move 100 8\npress left\nmove 100 88\nmove 200 88\nmove 200 104\nrelease left\n'; }
# The Final window becomes current; Window > WinCommands > ReRender.
rerender_final() {
    printf 'click 130 400\n'
    printf 'move 170 5\npress left\nmove 175 24\nmove 250 24\nmove 290 24\nmove 290 24\nrelease left\n'
}

# --- fill ---
{
    load_shapes
    select_rectangle
    options_item 24
    shot filldialog.png
    # Auto Fill INSERT stays ticked; SAVE.
    printf 'control 370\n'
    # Palette box 1 (slot 13) as the fill colour, then the paint button.
    printf 'control 21\ncontrol 62\n'
    shot applied.png
    rerender_final
    shot final.png
    printf 'quit\n'
} | run_kst fill
expect_status 0 "applying a fill"
expect_differ loaded.png filldialog.png "fill dialog"
# The Draw window shows outlines: the inside of the rectangle is unchanged.
expect_pixels applied.png 490 235 "$(pixel loaded.png 490 235)"
# Final window: the rectangle was 4 and is 13 now, its stroke still 14; the
# triangle, which inherited 4, keeps it.
expect_pixels loaded.png 108 178 4  120 170 4  170 176 4
expect_pixels final.png 108 178 13  120 170 13  83 178 14  170 176 4

# --- stroke ---
{
    load_shapes
    select_rectangle
    options_item 40
    # Weight 40 points; Auto Stroke INSERT; SAVE.
    printf 'control 143\ntype 40\ncontrol 142\ncontrol 140\n'
    # Palette box 0 (slot 2) as the stroke colour; the paint button, right.
    printf 'control 20 right\ncontrol 62 right\n'
    rerender_final
    shot stroked.png
    printf 'quit\n'
} | run_kst stroke
expect_status 0 "applying a stroke"
# The rectangle's top edge (y 100) lies at Final row 159.5 and its left
# edge (x 100) at column 83: the 40-point stroke in slot 2 covers 5 pixels
# either side of each, over the fill too. The triangle keeps its 4.
expect_pixels loaded.png 108 156 1  108 163 4  80 178 1  86 178 4
expect_pixels stroked.png 108 156 2  108 163 2  108 170 4  80 178 2  86 178 2  91 178 4  170 176 4
expect_count_at_least stroked.png 100 150 120 170 2 150 "a wide stroke on the top edge"

# --- gradient ---
{
    load_shapes
    grayscale
    select_rectangle
    # Box 0 the fill gray (left click), box 15 the background (right click).
    printf 'control 20\ncontrol 35 right\n'
    options_item 24
    printf 'control 375\n'
    rerender_final
    shot gradient.png
    printf 'quit\n'
} | run_kst gradient
expect_status 0 "applying a gradient"
# Across the rectangle (Final columns 83..133 at row 170) the gray runs from
# the dark fill at the left to the light background at the right, through
# levels between.
levels=$(python3 "$E2E/pngpix.py" get "$WORK/gradient.png" 86 170 96 170 108 170 120 170 130 170)
distinct=$(printf '%s\n' $levels | sort -u | wc -l)
if [ "$distinct" -ge 4 ]; then pass; else fail "no gradient across the rectangle: $levels"; fi
gray_at() {  # X Y: the red component of the pixel's palette entry
    python3 "$E2E/pngpix.py" palette "$WORK/gradient.png" "$(pixel gradient.png "$1" "$2")" | cut -d' ' -f1
}
left=$(gray_at 85 170)
middle=$(gray_at 108 170)
right=$(gray_at 131 170)
if [ "$left" -lt "$middle" ] && [ "$middle" -lt "$right" ]; then pass; else
    fail "gradient does not run dark to light: $left $middle $right"; fi
finish
