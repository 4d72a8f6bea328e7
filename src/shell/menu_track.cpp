// Menu tracking phases: opening and switching pull-downs, highlighting items
// and sub-items, opening and closing sub-menus, and the command code of the
// release.
#include "shell/menu_track.h"

#include <cstdlib>

#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/menus.h"
#include "shell/module_hooks.h"
#include "shell/screen_area.h"

namespace kst::shell {

namespace {

// Runs a menu choice as a sequence of phases that menu_track dispatches, all sharing g_track.
// begin_tracking takes over the tool and clears the state; on_bar opens the pull-down of the title
// under the pointer; below_bar moves the item and sub-item highlights and opens sub-menus; release
// closes everything and turns the three indices into a command code. Saved screen areas must go
// back in the reverse order of opening, and a highlight can only be removed while the pixels under
// it are as its first drawing left them.
MenuTracking g_track;

void xor_box(int w, int h, int x, int y) { fill_rect(w, h, x, y, kXorColour, kWriteXor); }

// Lines in color_light, replace mode; the caller's colour state is kept.
class FramePen {
public:
    FramePen() : colour_(app().draw_color), mode_(app().write_mode) {
        set_draw_color(app().color_light);
        set_write_mode(kWriteReplace);
    }
    ~FramePen() {
        set_draw_color(colour_);
        set_write_mode(mode_);
    }
    FramePen(const FramePen&) = delete;
    FramePen& operator=(const FramePen&) = delete;

private:
    int colour_;
    int mode_;
};

// Only differences in y count, so this serves pull-downs and sub-menus alike: the caller gives the
// screen row of the first item.
void draw_item_texts(const MenuItem* first, int x, int y_of_first) {
    for (const MenuItem* it = first; it; it = it->next) {
        const int y = y_of_first + it->y - first->y;
        draw_text(x, y, it->text());
        // The mark is drawn after the text because it overwrites the text's second character cell;
        // a text such as "  SpotColor" begins with two spaces to leave room.
        if (it->checked()) draw_text(x + kCheckMarkOffset, y, "*");
    }
}

// The box is narrower than the title's 96-pixel span, so that File at 0 and Options at 72 do not
// invert each other's pixels.
void title_highlight(const MenuTitle& t) { xor_box(kTitleHighlightWidth, t.height, t.x, t.y); }

void item_highlight(const MenuTitle& t, const MenuItem& it) {
    xor_box(it.width, it.height, t.x, it.y + kPullDownTop);
}

// The band of a sub-item on the screen starts at its y plus its item's y
// plus the bar height.
int sub_item_band_top(const MenuItem& item, const MenuItem& sub) {
    return sub.y + item.y + kPullDownTop;
}

void sub_item_highlight(const MenuItem& item, const MenuItem& sub) {
    xor_box(sub.width, sub.height, g_track.sub_menu.x, sub_item_band_top(item, sub));
}

// Does nothing when no sub-menu is open. The sub-item highlight needs no second box, since the
// saved area goes back over it. sub_index is left for the caller to set.
void close_sub_menu() {
    if (!g_track.sub_menu_open) return;
    const MenuRect& r = g_track.sub_menu;
    restore_screen_area(g_track.sub_menu_area, r.w, r.h, r.x, r.y);
    g_track.sub_menu_area = nullptr;
    g_track.sub_menu_open = false;
    g_track.sub_item = nullptr;
}

void close_pull_down() {
    if (!g_track.pull_down_open) return;
    const MenuRect& r = g_track.pull_down;
    restore_screen_area(g_track.pull_down_area, r.w, r.h, r.x, r.y);
    g_track.pull_down_area = nullptr;
    g_track.pull_down_open = false;
}

// The caller must have hidden the cursor, or its pixels would be saved with the area. For File,
// with eight items, the box is 131 rows from y 16 and the bottom line falls on y 144, just under
// the last item.
void open_pull_down(MenuTitle& t) {
    const AppState& a = app();
    const MenuRect r = pull_down_rect(t);
    g_track.pull_down = r;
    g_track.pull_down_area = save_screen_area(r.w, r.h, r.x, r.y);
    g_track.pull_down_open = true;
    fill_rect(r.w, r.h, r.x, r.y, a.color_dark, kWriteReplace);
    if (t.first) draw_item_texts(t.first, t.x, t.first->y + kPullDownTop);
    const int xl = r.x + kFrameInset;
    const int xr = r.x + r.w - 1 - kFrameInset;
    const int yb = kPullDownTop + r.h - 1 - kFrameInset;
    // The frame comes after the texts, whose first cell covers the column of the left line. There
    // is no top line, as the bar adjoins the box.
    FramePen pen;
    draw_line(xl + 1, yb, xr - 1, yb);
    draw_line(xl, kPullDownTop, xl, yb);
    draw_line(xr, kPullDownTop, xr, yb);
}

// Phase 20.
void open_sub_menu() {
    MenuItem* item = g_track.item;
    if (!g_track.title || !item || !item->sub) return;
    const AppState& a = app();
    hide_cursor();
    const MenuRect r = sub_menu_rect(*g_track.title, *item);
    g_track.sub_menu = r;
    g_track.sub_menu_area = save_screen_area(r.w, r.h, r.x, r.y);
    g_track.sub_menu_open = true;
    fill_rect(r.w, r.h, r.x, r.y, a.color_dark, kWriteReplace);
    draw_item_texts(item->sub, r.x, r.y + kSubMenuMargin);
    const int xl = r.x + kFrameInset;
    const int xr = r.x + r.w - 1 - kFrameInset;
    const int yt = r.y + kFrameInset;
    const int yb = r.y + r.h - 1 - kFrameInset;
    {
        FramePen pen;
        draw_line(xl + 1, yt, xr - 1, yt);
        draw_line(xl + 1, yb, xr - 1, yb);
        draw_line(xl, yt, xl, yb);
        draw_line(xr, yt, xr, yb);
    }
    g_track.sub_item = nullptr;
    g_track.sub_index = -1;
    show_cursor();
}

void begin_tracking() {
    update_menu_marks();
    hide_cursor();
    if (g_track.active) {
        // A second begin while tracking (the space bar acting as a click with
        // the button held): close what is open and keep the tool remembered
        // at the first begin, so the release still restores it.
        close_sub_menu();
        close_pull_down();
        if (g_track.title) title_highlight(*g_track.title);
    } else {
        g_track.saved_tool = app().tool;
    }
    g_track.active = true;
    app().tool = tool::kMenuTracking;
    show_cursor();
    g_track.first_open = true;
    g_track.title = nullptr;
    g_track.title_index = -1;
    g_track.item = nullptr;
    g_track.item_index = -1;
    g_track.sub_item = nullptr;
    g_track.sub_index = -1;
    g_track.pull_down_area = g_track.sub_menu_area = nullptr;
    g_track.pull_down_open = g_track.sub_menu_open = false;
}

// Un-highlights the highlighted item after closing its sub-menu.
void drop_item() {
    hide_cursor();
    // The sub-menu box overlaps the last 24 columns of the item's highlight and was saved with
    // them inverted. Putting that area back first lets the second box clear the whole highlight;
    // the other order would leave those columns inverted.
    close_sub_menu();
    if (g_track.title && g_track.item) item_highlight(*g_track.title, *g_track.item);
    show_cursor();
    g_track.item = nullptr;
    g_track.sub_index = -1;
}

void on_bar(int sx) {
    int index = 0;
    MenuTitle* t = title_at(sx, index);
    if (!t) return;
    if (t == g_track.title) {
        // Back on the bar over the open title, the pull-down stays but the item is dropped, so a
        // release here gives no command.
        if (g_track.item_index != -1) {
            drop_item();
            g_track.item_index = -1;
        }
        return;
    }
    hide_cursor();
    if (!g_track.first_open) {
        close_sub_menu();
        close_pull_down();
        if (g_track.title) title_highlight(*g_track.title);
    }
    g_track.first_open = false;
    title_highlight(*t);
    g_track.title = t;
    g_track.title_index = index;
    open_pull_down(*t);
    g_track.item = nullptr;
    g_track.item_index = -1;
    g_track.sub_item = nullptr;
    g_track.sub_index = -1;
    show_cursor();
}

void below_bar(int sx, int sy) {
    MenuTitle* t = g_track.title;
    if (!t) return;
    // 1. Inside the open sub-menu: track its sub-items.
    if (g_track.sub_menu_open && g_track.item) {
        const MenuRect& r = g_track.sub_menu;
        // Tested before the items because the box lies over the right part of the pull-down. The
        // margin rows above the first sub-item are left out and fall through to the item test.
        if (sx >= r.x && sx < r.x + r.w && sy >= r.y + kSubMenuMargin &&
            sy < r.y + kSubMenuMargin + r.h) {
            MenuItem* found = nullptr;
            int found_index = -1;
            int i = 0;
            for (MenuItem* s = g_track.item->sub; s; s = s->next, ++i) {
                const int top = sub_item_band_top(*g_track.item, *s);
                if (sy >= top && sy < top + kItemHeight) {
                    found = s;
                    found_index = i;
                    break;
                }
            }
            if (found_index != g_track.sub_index) {
                hide_cursor();
                if (g_track.sub_item) sub_item_highlight(*g_track.item, *g_track.sub_item);
                if (found) sub_item_highlight(*g_track.item, *found);
                show_cursor();
                g_track.sub_item = found;
                g_track.sub_index = found_index;
            }
            return;
        }
    }
    // 2. The item under the pointer, within the title's width only.
    MenuItem* found = nullptr;
    int found_index = -1;
    // Items are 120 pixels wide but count only over the title's 96, which is where the sub-menus
    // begin. Further right, outside the sub-menu, nothing is found and the item is dropped below.
    if (sx >= t->x && sx < t->x + t->width) {
        int i = 0;
        for (MenuItem* it = t->first; it; it = it->next, ++i) {
            const int top = it->y + kPullDownTop;
            if (sy >= top && sy < top + kItemHeight) {
                found = it;
                found_index = i;
                break;
            }
        }
    }
    // 3. Back on the item from its sub-menu: drop the sub-item highlight.
    if (g_track.sub_menu_open && found_index == g_track.item_index && g_track.sub_item) {
        hide_cursor();
        sub_item_highlight(*g_track.item, *g_track.sub_item);
        show_cursor();
        g_track.sub_item = nullptr;
        g_track.sub_index = -1;
    }
    // 4. A different item.
    if (found_index != g_track.item_index) {
        // The old item must be dropped while g_track.item still points to it; this also closes its
        // sub-menu, so open_sub_menu below starts with none open.
        if (g_track.item_index != -1) drop_item();
        g_track.item = found;
        g_track.item_index = found_index;
        if (found) {
            hide_cursor();
            item_highlight(*t, *found);
            show_cursor();
            if (found->sub)
                open_sub_menu();
            else
                g_track.sub_index = kNoSubMenu;
        }
    }
}

int release() {
    hide_cursor();
    close_sub_menu();
    close_pull_down();
    if (g_track.title) title_highlight(*g_track.title);
    // Only an active tracking holds a saved tool; a release without a begin leaves the current
    // tool alone.
    if (g_track.active) app().tool = static_cast<std::int16_t>(g_track.saved_tool);
    g_track.active = false;
    show_cursor();
    const int menu_index = g_track.title_index;
    const int item = g_track.item_index;
    const int sub = g_track.sub_index;
    g_track.title = nullptr;
    g_track.title_index = -1;
    g_track.item = nullptr;
    g_track.item_index = -1;
    g_track.sub_item = nullptr;
    g_track.sub_index = -1;
    if (menu_index < 0 || item == -1 || sub == -1) return kNoCommand;
    if (sub == kNoSubMenu) return item * 32 + menu_index;
    // File > Open > Storage has menu 0, item 2 and sub-item 1: (1 * 64 + 2) * 32 + 0 = 2112, the
    // same as command_code(0, 2, 1).
    return (sub * 64 + item) * 32 + menu_index;
}

}  // namespace

int menu_track(int sx, int sy, int phase) {
    switch (phase) {
        case menu_phase::kBegin: begin_tracking(); return 0;
        case menu_phase::kOnBar: on_bar(sx); return 0;
        case menu_phase::kBelowBar: below_bar(sx, sy); return 0;
        case menu_phase::kRelease: return release();
        case menu_phase::kOpenSubMenu: open_sub_menu(); return 0;
        default: return 0;
    }
}

const MenuTracking& menu_tracking() { return g_track; }

MenuTitle* title_at(int sx, int& index) {
    index = -1;
    MenuTitle* last = nullptr;
    int i = 0;
    for (MenuTitle* t = menu_titles(); t; t = t->next, ++i) {
        // The spans overlap, so list order decides: x 80 lies in both File (0 to 95) and Options
        // (72 to 167) and gives File.
        if (sx >= t->x && sx < t->x + t->width) {
            index = i;
            return t;
        }
        last = t;
    }
    index = i - 1;
    return last;
}

MenuRect pull_down_rect(const MenuTitle& title) {
    const MenuItem* last = last_item(title.first);
    MenuRect r;
    r.x = title.x;
    r.y = kPullDownTop;
    r.w = last ? last->width : 0;
    r.h = last ? last->y + last->height + kPullDownExtra : 0;
    return r;
}

MenuRect sub_menu_rect(const MenuTitle& title, const MenuItem& item) {
    const MenuItem* first = item.sub;
    const MenuItem* last = last_item(first);
    MenuRect r;
    if (!first) return r;
    const int first_top = first->y + item.y + kPullDownTop;
    r.y = first_top - kSubMenuMargin;
    // For Open, at y 32 with three sub-items, first_top is 48 and the height is |32 + 32 + 16 - 48
    // + 16| + 6 = 54: three rows of 16 plus the added 6.
    r.h = std::abs(last->y + item.y + last->height - first_top + kItemHeight) + kSubMenuExtra;
    r.w = last->width;
    r.x = last->x + item.x + title.x;
    return r;
}

void reset_menu_tracking() {
    // The areas go back before the assignment below forgets their pointers. The AppState's tool is
    // not touched, unlike in release.
    close_sub_menu();
    close_pull_down();
    g_track = MenuTracking{};
}

}  // namespace kst::shell
