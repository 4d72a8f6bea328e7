// Menu bar drawing, check marks and the menu module's initialiser.
#include "shell/menus.h"

#include <cstddef>

#include "shell/app_state.h"
#include "shell/cursor.h"
#include "shell/dispatch.h"
#include "shell/graphics.h"
#include "shell/menu_track.h"
#include "shell/menu_tree.h"
#include "shell/module_hooks.h"
#include "shell/window.h"

namespace kst::shell {

namespace {

// Draws the menu bar and keeps its check marks in step with the program's state. Each group is
// marked by clearing its list and then checking the entry at the position where the current value
// stands in a table. The window groups are refreshed only when there is a current window, the
// settings on every call. Other modules reach this code through the hook tables that
// init_menu_hooks fills.
constexpr int kGridsnapMode = 1;

void clear_marks(MenuItem* first) {
    for (MenuItem* it = first; it; it = it->next) set_checked(it, false);
}

// Counts n down while walking the list. A negative n, such as the -1 from index_of, never enters
// the loop, and an n past the end runs off the list; both give nullptr.
MenuItem* nth_of(MenuItem* first, int n) {
    for (MenuItem* it = first; it && n >= 0; it = it->next, --n)
        if (n == 0) return it;
    return nullptr;
}

// Index of `value` in a list of values, -1 when absent.
template <std::size_t N>
int index_of(const int (&values)[N], int value) {
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value) return static_cast<int>(i);
    return -1;
}

// The position of a value in these tables is the position of its entry in the menu list, so a
// table and its list must be reordered together.
constexpr int kDrawModeValues[] = {kDrawBitmapAndLine, kDrawLineOnly, kDrawBitmapOnly};
constexpr int kFillModeValues[] = {kFillOutput, kFillFlat, kFillBilevel};
constexpr int kCellSizeValues[] = {1, 2, 4, 8};
constexpr int kCellSizeFirstEntry = 3;
constexpr int kScopeValues[] = {kScopeIllustration, kScopeLastGroup, kScopeLastPath};

void mark_type(const Window& w) {
    MenuItem* type = menu_item(menu::kWindow, window_item::kType);
    clear_marks(type->sub);
    if (w.kind == kKindDrawNew || w.kind == kKindDraw) set_checked(nth_of(type->sub, 0), true);
    else if (w.kind == kKindFinal) set_checked(nth_of(type->sub, 1), true);
}

void mark_mode(const Window& w) {
    clear_marks(draw_mode_list());
    clear_marks(final_mode_list());
    if (is_final(w)) {
        // Both lists were cleared above, so a final window in this build mode shows no mode list
        // and keeps no stale marks.
        if (app().build_mode == kBuildSpotColor) {
            set_mode_list(ModeList::None);
            return;
        }
        set_mode_list(ModeList::Final);
        set_checked(nth_of(final_mode_list(), index_of(kFillModeValues, w.fill_mode)), true);
        // Size entries follow the three fill modes in the same list: a cell size of 4 has index 2
        // and marks entry 5. The test matters because an unlisted size gives -1, and 3 - 1 would
        // mark the last fill mode.
        const int cell = index_of(kCellSizeValues, w.cell_size);
        if (cell >= 0) set_checked(nth_of(final_mode_list(), kCellSizeFirstEntry + cell), true);
    } else {
        set_mode_list(ModeList::Draw);
        set_checked(nth_of(draw_mode_list(), index_of(kDrawModeValues, w.draw_mode)), true);
    }
}

void mark_scope(const Window& w) {
    MenuItem* scope = menu_item(menu::kWindow, window_item::kRenderScope);
    clear_marks(scope->sub);
    set_checked(nth_of(scope->sub, index_of(kScopeValues, w.render_scope)), true);
}

void mark_settings() {
    MenuItem* coords = menu_sub_item(menu::kOptions, options_item::kToolbar, 1);
    // With no hook installed the entry counts as off.
    const auto coords_on = module_hooks().show_coords_on;
    set_checked(coords, coords_on && coords_on());

    MenuItem* build = menu_item(menu::kOptions, options_item::kBuildMode);
    clear_marks(build->sub);
    if (app().build_mode == kBuildSpotColor) set_checked(nth_of(build->sub, 0), true);
    else if (app().build_mode == kBuildGrayScale) set_checked(nth_of(build->sub, 1), true);

    MenuItem* restrict_item = menu_item(menu::kOptions, options_item::kRestrict);
    // Entries 1 and 2 exclude each other; entry 0 is left alone.
    set_checked(nth_of(restrict_item->sub, 1), restriction_mode() != kGridsnapMode);
    set_checked(nth_of(restrict_item->sub, 2), restriction_mode() == kGridsnapMode);
}


}  // namespace

void draw_menu_bar() {
    const AppState& a = app();
    // Called inside redraw_desktop, which has hidden the cursor and draws on
    // after the bar: showing it here would put it under the windows drawn
    // next, and its later erasing would leave its image on them.
    const bool shown = cursor_state().drawn;
    if (shown) hide_cursor();
    fill_rect(a.screen_width, kTitleHeight, 0, 0, a.color_dark, kWriteReplace);
    for (const MenuTitle* t = menu_titles(); t; t = t->next) draw_text(t->x, t->y, t->text);
    draw_text(kBannerX, 0, kMenuBanner);
    if (shown) show_cursor();
    update_menu_marks();
}

void update_menu_marks() {
    if (const Window* w = current_window()) {
        mark_type(*w);
        mark_mode(*w);
        mark_scope(*w);
    }
    mark_settings();
}

void init_menu_hooks() {
    AppHooks& h = app().hooks;
    h.menu_bar_hook = &menu_track;
    h.menu_marks_hook = &update_menu_marks;
    h.menu_command_hook = &dispatch_command;
    module_hooks().draw_menu_bar = &draw_menu_bar;
    module_hooks().quit_command = &quit_command;
    // The registry ignores a function it already holds, so running this initialiser again adds no
    // second reset.
    add_reset_function(&reset_menus);
}

void reset_menus() {
    reset_menu_tracking();
    reset_menu_tree();
    reset_dispatch();
}

}  // namespace kst::shell
