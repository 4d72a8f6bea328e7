# Every pull-down and every sub-menu opened as a user does: press on the
# title, move down over each item, onto the first and last entries of each
# sub-menu, release outside. Checks the title highlight, the pull-down and
# sub-menu rectangles with their frames, the item and sub-item highlights,
# the check marks, and that a release choosing nothing leaves the screen as
# it was.
source "$(dirname "$0")/lib.sh" "$@"

# The checks are queued with check and run in one pass by run_checks.

TX=(0 72 168 256)        # title x
PX=(40 120 200 300)      # a pointer x inside one title only
# sub-menu sizes per item (0: no sub-menu), Window > Mode with the Draw list
SUBS=("0 0 3 4 1 5 0 0" "0 0 3 2 2 0 2" "3 3 3 2" "4 7 2 2 2")
PARK_X=500
PARK_Y=300

script="move $PARK_X $PARK_Y
shot desk.png
"
for m in 0 1 2 3; do
    px=${PX[$m]}
    script+="move $px 5
press left
shot m${m}.png
"
    i=0
    for n in ${SUBS[$m]}; do
        y=$((16 + 16 * i + 8))
        script+="move $px $y
shot m${m}_i${i}.png
"
        if [ "$n" -gt 0 ]; then
            sx=$((TX[m] + 136))
            script+="move $sx $((y))
shot m${m}_i${i}_first.png
move $sx $((y + 16 * (n - 1)))
shot m${m}_i${i}_last.png
move $px $y
"
        fi
        i=$((i + 1))
    done
    script+="move $PARK_X $PARK_Y
release left
shot m${m}_closed.png
"
done
script+="quit
"
run_kst pulldowns <<<"$script"
expect_status 0 "pull-down run"

for m in 0 1 2 3; do
    tx=${TX[$m]}
    set -- ${SUBS[$m]}
    count=$#
    h=$((16 * count + 3))          # pull-down height: last item y + 16 + 3
    yb=$((16 + h - 3))
    shot=m${m}.png
    # Title highlight: a 72 x 16 box inverted at the title: a blank cell of
    # the title turns 15, the bar right of the box stays 0.
    case $m in
        0) check pix "$shot" 60 8 15 76 8 0 ;;
        1) check pix "$shot" 140 8 15 150 8 0 ;;
        2) check pix "$shot" 236 8 15 244 8 0 ;;
        3) check pix "$shot" 320 8 15 332 8 0 ;;
    esac
    # Pull-down: 120 x h at (tx, 16) in 0, frame in 15.
    check rect "$shot" $((tx + 2)) 16 $((tx + 2)) "$yb" 15
    check rect "$shot" $((tx + 117)) 16 $((tx + 117)) "$yb" 15
    check rect "$shot" $((tx + 3)) "$yb" $((tx + 116)) "$yb" 15
    check rect "$shot" "$tx" 16 $((tx + 1)) $((16 + h - 1)) 0
    check rect "$shot" $((tx + 118)) 16 $((tx + 119)) $((16 + h - 1)) 0
    check rect "$shot" $((tx + 3)) $((yb + 1)) $((tx + 116)) $((16 + h - 1)) 0

    i=0
    for n in "$@"; do
        band=$((16 + 16 * i))
        shot=m${m}_i${i}.png
        # The highlighted item's box is inverted: the frame column in its
        # band turns 0, in the other bands it stays 15.
        other=$((i == 0 ? 40 : 24))
        check pix "$shot" $((tx + 2)) $((band + 8)) 0 $((tx + 2)) "$other" 15
        if [ "$n" -gt 0 ]; then
            # Sub-menu: 120 x (16 n + 6) at (tx + 96, band - 3), frame
            # lines at top + 2 and top + height - 3, verticals at x + 2 and
            # x + 117.
            sx=$((tx + 96))
            top=$((band - 3))
            sh=$((16 * n + 6))
            yt=$((top + 2))
            ys=$((top + sh - 3))
            check rect "$shot" $((sx + 3)) "$yt" $((sx + 116)) "$yt" 15
            check rect "$shot" $((sx + 3)) "$ys" $((sx + 116)) "$ys" 15
            check rect "$shot" $((sx + 2)) "$yt" $((sx + 2)) "$ys" 15
            check rect "$shot" $((sx + 117)) "$yt" $((sx + 117)) "$ys" 15
            check rect "$shot" "$sx" "$top" $((sx + 119)) $((top + 1)) 0
            # First and last sub-items highlighted in turn: their band's
            # frame pixels turn 0.
            check pix "m${m}_i${i}_first.png" $((sx + 2)) $((band + 8)) 0 $((sx + 117)) $((band + 8)) 0
            last=$((band + 16 * (n - 1) + 8))
            check pix "m${m}_i${i}_last.png" $((sx + 2)) "$last" 0 $((sx + 117)) "$last" 0
            if [ "$n" -gt 1 ]; then
                check pix "m${m}_i${i}_last.png" $((sx + 2)) $((band + 8)) 15
            fi
        fi
        i=$((i + 1))
    done
    # Released outside: no command, every pixel back.
    check same "m${m}_closed.png" desk.png
done

# Check marks at start-up: Window > Type marks "  Draw", not "  Final"
# ("*" in the cell 8 pixels right of the sub-menu's left edge, x 264);
# RenderScope marks "  Illustration"; Mode marks "  Bitmap&Line"; Options >
# Restrict marks "  XYaxis"; BuildMode marks "  SpotColor".
check atleast m2_i3.png 272 64 279 79 15 4
check rect m2_i3.png 272 80 279 95 0
check atleast m2_i1.png 272 32 279 47 15 4
check rect m2_i1.png 272 48 279 79 0
check atleast m2_i2.png 272 48 279 63 15 4
check rect m2_i2.png 272 64 279 95 0
check atleast m1_i2.png 176 64 183 79 15 4
check rect m1_i2.png 176 80 183 95 0
check atleast m1_i4.png 176 80 183 95 15 4
check rect m1_i4.png 176 96 183 111 0
# Unmarked entries of the start state: ShowCoords.
check rect m1_i3.png 176 80 183 95 0

run_checks
finish
