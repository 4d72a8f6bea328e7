// Check marks: one per group, following the current window (Type, the Mode
// list and its entries, RenderScope) and the settings (BuildMode, ShowCoords,
// Restrict), including the Mode item that loses its sub-menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/dispatch.h"
#include "shell/menu_track.h"
#include "shell/menu_tree.h"
#include "shell/menus.h"
#include "shell/module_hooks.h"
#include "shell/windows.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

using Texts = std::vector<std::string>;

// Collects the texts of the checked entries of one sibling list, in list order. A null first entry
// gives an empty result, so a menu item without a sub-menu counts as having no marks.
Texts marked(const MenuItem* first) {
    Texts out;
    for (const MenuItem* it = first; it; it = it->next)
        if (it->checked()) out.emplace_back(it->text());
    return out;
}

// The item itself must exist, because its pointer is used unchecked; only its sub-menu may be
// null.
Texts marked_subs(int menu_index, int item) { return marked(menu_item(menu_index, item)->sub); }

class MenuMarksTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }
};

TEST_F(MenuMarksTest, StartUpMarks) {
    // The two leading blanks belong to the entry's text, and the comparison is exact. Since the
    // whole list is compared, a second mark in the same group fails as well.
    EXPECT_EQ(marked_subs(menu::kWindow, window_item::kType), Texts{"  Draw"});
    EXPECT_EQ(mode_list(), ModeList::Draw);
    EXPECT_EQ(marked_subs(menu::kWindow, window_item::kMode), Texts{"  Bitmap&Line"});
    EXPECT_EQ(marked_subs(menu::kWindow, window_item::kRenderScope), Texts{"  Illustration"});
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kBuildMode), Texts{"  SpotColor"});
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kRestrict), Texts{"  XYaxis"});
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kToolbar), Texts{});
}

TEST_F(MenuMarksTest, MarksFollowTheCurrentWindow) {
    struct Case {
        int window, build_mode, draw_mode, fill_mode, cell_size, scope;
        ModeList list;
        Texts type, mode, scope_marks;
    };
    // The Mode list depends on both window and build mode. Window 1 has no list under SpotColor
    // and the Final list under GrayScale, while window 0 keeps the Draw list under either. The
    // Final list holds two groups, fill mode and cell size, so it shows two marks at once.
    const Case cases[] = {
        {0, kBuildSpotColor, kDrawBitmapOnly, 1, 2, kScopeLastGroup, ModeList::Draw,
         {"  Draw"}, {"  BitmapOnly"}, {"  LastGroup"}},
        {1, kBuildSpotColor, kDrawFinal, 1, 2, kScopeIllustration, ModeList::None,
         {"  Final"}, {}, {"  Illustration"}},
        {1, kBuildGrayScale, kDrawFinal, kFillBilevel, 1, kScopeLastPath, ModeList::Final,
         {"  Final"}, {"  bilevelFills", "  CellSize: 1"}, {"  LastPath"}},
        {1, kBuildGrayScale, kDrawFinal, kFillFlat, 8, kScopeIllustration, ModeList::Final,
         {"  Final"}, {"  flatFills", "  CellSize: 8"}, {"  Illustration"}},
        {0, kBuildGrayScale, kDrawLineOnly, 1, 2, kScopeLastPath, ModeList::Draw,
         {"  Draw"}, {"  LineOnly"}, {"  LastPath"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The settings are written straight into the state, which refreshes no marks by itself;
        // the activation or the start of tracking below has to pick them up.
        app().build_mode = static_cast<std::int16_t>(c.build_mode);
        Window& w = window(c.window);
        w.draw_mode = static_cast<std::uint8_t>(c.draw_mode);
        w.fill_mode = static_cast<std::uint8_t>(c.fill_mode);
        w.cell_size = static_cast<std::uint8_t>(c.cell_size);
        w.render_scope = static_cast<std::uint8_t>(c.scope);
        // Activation calls the marks hook; when the window already is
        // current, the marks are refreshed as tracking begins.
        activate_window(w);
        menu_track(300, 4, menu_phase::kBegin);
        // Releasing on the title chooses no command and ends the tracking, so the next row starts
        // with the menu closed.
        menu_track(300, 4, menu_phase::kRelease);
        EXPECT_EQ(mode_list(), c.list);
        EXPECT_EQ(marked_subs(menu::kWindow, window_item::kType), c.type);
        // For ModeList::None this reads the Draw list, which must then be free of marks; the last
        // check of the loop covers the Final list in the same way.
        EXPECT_EQ(marked(c.list == ModeList::Final ? final_mode_list() : draw_mode_list()), c.mode);
        EXPECT_EQ(marked_subs(menu::kWindow, window_item::kRenderScope), c.scope_marks);
        // Only the list in the tree carries marks.
        EXPECT_EQ(marked(c.list == ModeList::Final ? draw_mode_list() : final_mode_list()), Texts{});
    }
}

TEST_F(MenuMarksTest, ActivatingAWindowMovesTheMarksAtOnce) {
    // Set before the activation, because no tracking follows in this test: the activation alone
    // has to carry the new scope into the marks.
    window(1).render_scope = kScopeLastGroup;
    activate_window(window(1));
    EXPECT_EQ(marked_subs(menu::kWindow, window_item::kType), Texts{"  Final"});
    EXPECT_EQ(marked_subs(menu::kWindow, window_item::kRenderScope), Texts{"  LastGroup"});
    // The build mode is still SpotColor from start-up, so window 1 has no Mode list and the item
    // loses its sub-menu. Activating window 0 must hang the same Draw list back on it.
    EXPECT_EQ(menu_item(menu::kWindow, window_item::kMode)->sub, nullptr);
    activate_window(window(0));
    EXPECT_EQ(marked_subs(menu::kWindow, window_item::kType), Texts{"  Draw"});
    EXPECT_EQ(menu_item(menu::kWindow, window_item::kMode)->sub, draw_mode_list());
}

TEST_F(MenuMarksTest, SettingsMarks) {
    // The hook's lambda captures nothing, so it can only reach a static variable. The value is
    // assigned separately because a static initialiser runs once, and a repeated run in the same
    // process would otherwise start with the false left by the last one.
    static bool coords_on = false;
    coords_on = true;
    module_hooks().show_coords_on = [] { return coords_on; };
    app().build_mode = kBuildGrayScale;
    // Sub-items count from 0 and SetValues comes first, so 2 is Gridsnap and 1 is XYaxis.
    dispatch_command(command_code(menu::kOptions, options_item::kRestrict, 2), 0, 0);
    update_menu_marks();
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kToolbar), Texts{"  ShowCoords"});
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kBuildMode), Texts{"  GrayScale"});
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kRestrict), Texts{"  Gridsnap"});

    coords_on = false;
    dispatch_command(command_code(menu::kOptions, options_item::kRestrict, 1), 0, 0);
    update_menu_marks();
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kToolbar), Texts{});
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kRestrict), Texts{"  XYaxis"});

    // An installed owner of the restriction mode decides the mark.
    command_hooks().restriction_mode = [] { return 1; };
    // The hook counts differently from the sub-items: its 1 means Gridsnap, whereas sub-item 1 is
    // XYaxis. The last command chose XYaxis, so the mark can only have moved because of the hook.
    update_menu_marks();
    EXPECT_EQ(marked_subs(menu::kOptions, options_item::kRestrict), Texts{"  Gridsnap"});
}

TEST_F(MenuMarksTest, MenuBarDrawsTitlesAndBanner) {
    draw_menu_bar();
    // The bar is colour 0 with text in 15; every title and the banner leave
    // light pixels in their cells, the gaps between them none.
    EXPECT_GT(count_colour(8, 0, 39, 15, 15), 0);     // File
    EXPECT_GT(count_colour(80, 0, 127, 15, 15), 0);   // Options
    EXPECT_GT(count_colour(176, 0, 223, 15, 15), 0);  // Window
    EXPECT_GT(count_colour(264, 0, 311, 15, 15), 0);  // Modify
    EXPECT_GT(count_colour(360, 0, 423, 15, 15), 0);  // banner
    EXPECT_TRUE(all_colour(440, 0, 639, 15, 0));
    // The title " Options" fills eight cells from x 72 to 135 and the Window title starts at x
    // 168, so the strip between them must stay dark.
    EXPECT_TRUE(all_colour(136, 0, 167, 15, 0));
}

}  // namespace
}  // namespace kst::shell
