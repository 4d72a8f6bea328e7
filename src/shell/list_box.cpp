// Scrolling lists beside their arrow pair.
#include "shell/list_box.h"

#include "shell/dialog.h"
#include "shell/graphics.h"

namespace kst::shell {

namespace {
// Blanks a box to the left of an arrow control and writes the items from first_shown downward into
// it; scroll_list only moves first_shown, so the caller has to draw again afterwards.
constexpr int kRowHeight = 16;
constexpr int kListOffset = 6;
constexpr int kListBlankColour = 0;
}  // namespace

void draw_list(const Control& arrow, bool upper, int ox, int oy) {
    if (!arrow.list) return;
    const ListBox& l = *arrow.list;
    const int ax = ox + arrow.x, ay = oy + arrow.y;
    const int top = upper ? ay + kListOffset : ay + kListOffset - l.rows * kRowHeight;
    const int w = l.width * 8;
    // With width 10 and ax 200, w is 80: the box covers x 104 to 191 and the text starts at 112,
    // one blank cell in.
    fill_rect(w + 8, l.rows * kRowHeight, ax - w - 16, top, kListBlankColour, kWriteReplace);
    for (int r = 0; r < l.rows; ++r) {
        const int i = l.first_shown + r;
        if (i < 0 || i >= l.count || !l.items) break;
        draw_text(ax - w - 8, top + r * kRowHeight, l.items[i] ? l.items[i] : "");
    }
}

bool scroll_list(ListBox& list, int step) {
    const int next = list.first_shown + step;
    if (next < 0 || next >= list.count) return false;
    list.first_shown = next;
    return true;
}

}  // namespace kst::shell
