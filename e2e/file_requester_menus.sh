# Every File command that opens the file requester, chosen from the menu:
# the requester opens (its controls 120, 121 and 122 answer; a missing one
# ends the run with status 3), shows LOAD or SAVE, its own title and the
# name its kind keeps, and Cancel puts the desktop back exactly.
source "$(dirname "$0")/lib.sh" "$@"

# menu ITEM_Y SUB_Y: File > the item at ITEM_Y > the sub-item at SUB_Y.
menu() {  # ITEM-Y SUB-Y of the File menu, then the pointer parks
    menu_pick 20 "$1" 150 "$2"
    echo "move 600 400"
}

{
    echo "move 600 400"
    echo "shot desktop.png"
    # name ITEM_Y SUB_Y
    while read -r name item sub; do
        menu "$item" "$sub"
        echo "shot $name.png"
        echo "control 122"
        echo "control 121"
        echo "move 600 400"
        echo "shot ${name}_cancelled.png"
    done <<'LIST'
open_illustration 56 56
open_storage 56 72
open_bitmap 56 88
save_illustration 72 72
save_storage 72 88
save_window 72 104
save_screen 72 120
convert_tiff 88 88
LIST
    echo "quit"
} | run_kst menus
expect_status 0 "every requester opened and was cancelled"

for name in open_illustration open_storage open_bitmap save_illustration save_storage save_window save_screen convert_tiff; do
    expect_same desktop.png "${name}_cancelled.png" "desktop after cancelling $name"
    # The requester (392 x 104 at (120, 184)): light inside, dark frame.
    expect_pixels "$name.png" 130 270 15  122 250 0  509 250 0
done

# The button (278, 6) inside the requester: LOAD and SAVE differ, the same
# word looks the same in every requester.
button() { python3 "$E2E/pngpix.py" get "$WORK/$1.png" $(for x in $(seq 400 2 430); do echo "$x 198"; done) | tr '\n' ' '; }
title() { python3 "$E2E/pngpix.py" get "$WORK/$1.png" $(for x in $(seq 152 3 320); do echo "$x 196"; done) | tr '\n' ' '; }
field() { python3 "$E2E/pngpix.py" get "$WORK/$1.png" $(for x in $(seq 176 2 290); do echo "$x 230"; done) | tr '\n' ' '; }
same() { if [ "$2" = "$3" ]; then pass; else fail "$1"; fi; }
differ() { if [ "$2" != "$3" ]; then pass; else fail "$1"; fi; }

same "LOAD in both load requesters" "$(button open_illustration)" "$(button open_bitmap)"
same "SAVE in both save requesters" "$(button save_illustration)" "$(button save_screen)"
differ "LOAD and SAVE" "$(button open_illustration)" "$(button save_illustration)"
differ "Load and Save titles" "$(title open_illustration)" "$(title save_illustration)"
differ "ILLUSTRATION and STORAGE titles" "$(title open_illustration)" "$(title open_storage)"
differ "WINDOW and SCREEN titles" "$(title save_window)" "$(title save_screen)"
differ "the TIFF title" "$(title convert_tiff)" "$(title open_bitmap)"
# Names: the illustration's and the Storage's differ; Window and FullDisplay
# share one name.
same "the illustration's name for load and save" "$(field open_illustration)" "$(field save_illustration)"
differ "sample1.kst and nupart.kst" "$(field open_illustration)" "$(field open_storage)"
differ "bitmap.pcx and image.pcx" "$(field open_bitmap)" "$(field save_window)"
same "one name for Window and FullDisplay" "$(field save_window)" "$(field save_screen)"

finish
