// Scrolling lists: the item array shown a few rows at a time beside a pair
// of arrow controls that share one ListBox. The first item shown is the
// list's current choice.
#pragma once

namespace kst::shell {

struct Control;

struct ListBox {
    const char* const* items = nullptr;
    int count = 0;
    int first_shown = 0;
    int width = 0;  // characters
    int rows = 0;
};

// Draws the list next to an arrow control at (ox + x, oy + y): below the
// upper arrow, above the lower one.
void draw_list(const Control& arrow, bool upper, int ox, int oy);
// Scrolls by one item: -1 up (previous item), +1 down. False at either end.
bool scroll_list(ListBox& list, int step);

}  // namespace kst::shell
