#!/bin/bash
# After the About screen, the click or space that brings the desktop back
# shows the cursor again, as every other redraw of the desktop does. The
# pointer does not move in between, so the cursor has to be on the screen
# without a motion.
source "$(dirname "$0")/lib.sh" "$@"

# Either at the pointer (the arrow's tip over the desktop's colour 1 shows
# 14) or somewhere else on the screen: then more pixels than the pointer's
# own cursor differ from the shot with the cursor at the pointer.
cursor_back() { # REFERENCE SHOT WHAT
    local tip n
    tip=$(pixel "$2" 634 474)
    n=$(python3 "$E2E/pngpix.py" diff "$WORK/$1" "$WORK/$2")
    if [ "$tip" = 14 ] || [ "$n" -gt 16 ]; then pass; else fail "$3: no cursor on the screen (tip $tip, $n pixels differ)"; fi
}

run_kst about <<EOF
move 634 474
shot desk.png
$(open_about)
key Space
shot back_space.png
$(open_about)
press left
release left
shot back_click.png
quit
EOF
expect_status 0 "About script"
cursor_back desk.png back_space.png "About screen left with the space bar"
cursor_back desk.png back_click.png "About screen left with a click"

finish
