#!/bin/bash
# Acceptance: pull-down menus. Title highlight, pull-down rectangle and frame,
# item bands limited to the 96-pixel title width, sub-menu rectangle and
# frame, sub-item highlight, check marks following the current window, and
# a release that yields no command leaving the screen as it was.
source "$(dirname "$0")/lib.sh" "$@"

check_cell_empty() { # SHOT X Y WHAT: the 8 x 16 cell holds no colour-15 pixel
    local n
    n=$(python3 "$E2E/pngpix.py" count "$WORK/$1" "$2" "$3" $(($2 + 7)) $(($3 + 15)) 15)
    if [ "$n" -eq 0 ]; then pass; else fail "$4: $n colour-15 pixels in the cell at ($2, $3)"; fi
}

# File menu. The cursor (arrow, hot spot at its tip) sits where no checked
# pixel lies: (40, 8) on the bar, then points right of the checks.
run_kst file <<'EOF'
move 400 300
shot before.png
move 40 8
press left
shot open.png
move 30 40
shot item.png
move 100 40
shot wide.png
move 30 56
shot sub.png
move 150 70
shot subitem.png
move 400 300
shot left.png
release left
shot after.png
quit
EOF
expect_status 0 "file menu script"
# Title highlight: a 72 x 16 exclusive-or box at (0, 0).
expect_rect open.png 0 0 7 15 15
expect_rect open.png 60 0 71 15 15
expect_rect open.png 72 0 79 15 0
# Pull-down (0, 16) 120 x 131 in colour 0; frame in 15: bottom line y 144
# from x 3 to 116, verticals at x 2 and 117 from y 16 to 144.
expect_rect open.png 3 144 116 144 15
expect_rect open.png 2 16 2 144 15
expect_rect open.png 117 16 117 144 15
expect_rect open.png 118 16 119 146 0
expect_rect open.png 0 16 1 146 0
expect_rect open.png 0 145 119 146 0
expect_rect open.png 60 130 116 143 0
expect_count_at_least open.png 8 16 15 31 15 10 "A of About at (8, 16)"
expect_count_at_least open.png 8 128 15 143 15 10 "Q of Quit at (8, 128)"
expect_pixels open.png 121 49 15 1 148 1
# Item 1 (New) highlighted: exclusive-or 120 x 16 at (0, 32).
expect_pixels item.png 118 40 15 117 40 0 1 40 15 118 50 0
# x 100 is inside the 120-pixel box but right of the title width: nothing.
expect_pixels wide.png 118 40 0 117 40 15 1 40 0
# Open (item 2) opens its sub-menu at (96, 45), 120 x 54: lines at y 47
# and 96 from x 99 to 212, verticals at x 98 and 213.
expect_rect sub.png 99 47 212 47 15
expect_rect sub.png 99 96 212 96 15
expect_rect sub.png 98 47 98 96 15
expect_rect sub.png 213 47 213 96 15
expect_rect sub.png 214 45 215 98 0
expect_rect sub.png 99 45 212 46 0
expect_rect sub.png 99 97 212 98 0
expect_rect sub.png 96 45 97 98 0
expect_pixels sub.png 216 60 15 1 56 15
expect_count_at_least sub.png 104 48 111 63 15 6 "I of Illustration at (104, 48)"
expect_count_at_least sub.png 104 64 111 79 15 6 "S of Storage at (104, 64)"
# Sub-item Storage (band 64-79) highlighted: 120 x 16 at (96, 64).
expect_pixels subitem.png 214 70 15 214 60 0 213 70 0 214 86 0
# Leaving the menu drops item and sub-menu; the release gives no command.
expect_same before.png after.png "screen after a release outside the pull-down"
expect_pixels left.png 1 56 0 0 4 15

# Options: the BuildMode sub-menu at (168, 77) carries "*" at x 176 for
# SpotColor (row 80) and none for GrayScale (row 96). A press at x 80 opens
# File, a press right of the titles opens Modify.
run_kst opts <<'EOF'
move 120 8
press left
move 100 88
shot bm.png
release left
move 80 8
press left
shot x80.png
release left
move 600 8
press left
shot modify.png
release left
quit
EOF
expect_status 0 "options menu script"
expect_count_at_least bm.png 176 80 183 95 15 4 "SpotColor check mark"
check_cell_empty bm.png 176 96 "GrayScale check mark"
expect_rect bm.png 171 79 284 79 15
expect_rect bm.png 171 112 284 112 15
expect_rect bm.png 170 79 170 112 15
expect_rect bm.png 285 79 285 112 15
expect_pixels x80.png 0 4 15 71 4 15 72 4 0 100 4 0
expect_rect x80.png 3 144 116 144 15
expect_rect modify.png 256 0 263 15 15
expect_rect modify.png 320 0 327 15 15
expect_rect modify.png 328 0 335 15 0
expect_pixels modify.png 255 4 0
# Modify pull-down (256, 16) 120 x 83: frame at x 258 and 373, bottom y 96.
expect_rect modify.png 259 96 372 96 15
expect_rect modify.png 258 16 258 96 15
expect_rect modify.png 373 16 373 96 15
expect_rect modify.png 256 97 375 98 0

# Window ▸ Type: "  Draw" (row 64) marked while the Draw window is current,
# "  Final" (row 80) after activating the Final window. In a Final window
# under SpotColor, Window ▸ Mode has no sub-menu (it would cover (290, 70)).
run_kst win <<'EOF'
move 200 8
press left
move 200 72
shot type_draw.png
release left
click 150 300
move 200 8
press left
move 200 72
shot type_final.png
release left
move 400 300
shot mode_before.png
move 200 8
press left
move 200 56
shot mode_final.png
release left
move 400 300
shot mode_after.png
quit
EOF
expect_status 0 "window menu script"
expect_count_at_least type_draw.png 272 64 279 79 15 4 "Draw type check mark"
check_cell_empty type_draw.png 272 80 "Final type check mark while Draw is current"
check_cell_empty type_final.png 272 64 "Draw type check mark while Final is current"
expect_count_at_least type_final.png 272 80 279 95 15 4 "Final type check mark"
expect_pixels mode_final.png 290 70 1 300 50 1
expect_same mode_before.png mode_after.png "releasing on Window Mode in a SpotColor Final window"
# Window ▸ RenderScope: "  Illustration" marked at start; choosing
# "  LastGroup" moves the mark (sub-menu rows 32, 48, 64, marks at x 272).
run_kst scope <<'EOF'
move 200 8
press left
move 200 40
shot scope1.png
move 300 56
release left
move 200 8
press left
move 200 40
shot scope2.png
release left
quit
EOF
expect_status 0 "render scope script"
expect_count_at_least scope1.png 272 32 279 47 15 4 "Illustration scope mark"
check_cell_empty scope1.png 272 48 "LastGroup mark at start"
check_cell_empty scope2.png 272 32 "Illustration mark after LastGroup"
expect_count_at_least scope2.png 272 48 279 63 15 4 "LastGroup scope mark"
check_cell_empty scope2.png 272 64 "LastPath mark"

# In GrayScale the Final window's Mode item has the seven-entry list at
# (264, 45) 120 x 118 (frame x 266 and 381, bottom y 160), with marks on
# "  OUTPUTFills" and "  CellSize: 2"; choosing "  CellSize: 8" moves the
# cell-size mark.
run_kst grayfinal <<'EOF'
move 100 8
press left
move 100 88
move 200 100
release left
click 150 300
move 200 8
press left
move 200 56
shot fmode1.png
move 300 150
release left
move 200 8
press left
move 200 56
shot fmode2.png
release left
quit
EOF
expect_status 0 "GrayScale Final mode script"
expect_rect fmode1.png 267 160 380 160 15
expect_rect fmode1.png 266 47 266 160 15
expect_rect fmode1.png 381 47 381 160 15
for k in 0 4; do expect_count_at_least fmode1.png 272 $((48 + 16 * k)) 279 $((63 + 16 * k)) 15 4 "Final mode mark $k"; done
for k in 1 2 3 5 6; do check_cell_empty fmode1.png 272 $((48 + 16 * k)) "Final mode entry $k unmarked"; done
for k in 0 6; do expect_count_at_least fmode2.png 272 $((48 + 16 * k)) 279 $((63 + 16 * k)) 15 4 "Final mode mark $k after CellSize: 8"; done
for k in 1 2 3 4 5; do check_cell_empty fmode2.png 272 $((48 + 16 * k)) "Final mode entry $k after CellSize: 8"; done
# Moving along the bar from File to Options: File's highlight and pull-down
# go, Options' 72 x 16 highlight at x 72 and its pull-down (72, 16) 120 x 115
# come (frame at x 74 and 189, bottom line y 128).
run_kst switch <<'EOF'
move 400 300
shot before.png
move 40 8
press left
move 120 8
move 400 300
shot options.png
release left
shot after.png
quit
EOF
expect_status 0 "title switch script"
expect_rect options.png 0 0 7 15 0
expect_rect options.png 72 0 79 15 15
expect_rect options.png 136 0 143 15 15
expect_rect options.png 144 0 151 15 0
expect_rect options.png 75 128 188 128 15
expect_rect options.png 74 16 74 128 15
expect_rect options.png 189 16 189 128 15
expect_rect options.png 72 129 191 130 0
expect_pixels options.png 1 20 1 1 140 1 71 49 15
expect_same before.png after.png "screen after the menus closed"
# A right press on the menu bar opens nothing.
run_kst right <<'EOF'
move 40 8
shot before.png
click 40 8 right
shot after.png
quit
EOF
expect_status 0 "right press script"
expect_same before.png after.png "right press on the menu bar"
finish
