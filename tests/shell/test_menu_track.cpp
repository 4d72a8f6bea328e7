// Menu tracking driven phase by phase: which title a press opens, which item
// and sub-item the pointer highlights, the code each release yields, what
// the pull-downs, sub-menus, highlights and check marks put on the screen,
// and that closing puts every pixel and every byte of memory back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/heap.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/menu_track.h"
#include "shell/menu_tree.h"
#include "shell/screen_area.h"
#include "shell/windows.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

constexpr int kDark = 0;
constexpr int kLight = 15;
constexpr int kBarY = 4;

// A pointer x inside one title only (titles overlap: the earlier wins).
constexpr int kTitleX[] = {40, 120, 200, 300};
constexpr int kTitleLeft[] = {0, 72, 168, 256};

int item_y(int item) { return 16 + 16 * item + 8; }
int sub_x(int menu_index) { return kTitleLeft[menu_index] + 96 + 40; }
int sub_y(int item, int sub) { return 16 + 16 * item + 16 * sub + 8; }

std::vector<std::uint8_t> screen() {
    const auto* p = platform::display().pixels();
    return {p, p + platform::kScreenWidth * platform::kScreenHeight};
}

class MenuTrackTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }

    static void begin(int sx) {
        menu_track(sx, kBarY, menu_phase::kBegin);
        menu_track(sx, kBarY, menu_phase::kOnBar);
    }
    static void over(int sx, int sy) {
        menu_track(sx, sy, sy < 16 ? menu_phase::kOnBar : menu_phase::kBelowBar);
    }
    static int release_at(int sx, int sy) { return menu_track(sx, sy, menu_phase::kRelease); }

    // Opens the menu, moves onto the item and, for sub >= 0, onto the
    // sub-item, releases there.
    static int choose(int menu_index, int item, int sub) {
        begin(kTitleX[menu_index]);
        over(kTitleX[menu_index], item_y(item));
        if (sub < 0) return release_at(kTitleX[menu_index], item_y(item));
        over(sub_x(menu_index), sub_y(item, sub));
        return release_at(sub_x(menu_index), sub_y(item, sub));
    }
};

struct Entry {
    int menu, item, sub;  // sub -1: an item without a sub-menu
    const char* item_text;
    const char* sub_text;
};

// Every entry of the tree (Window > Mode with the Draw window's list).
const Entry kEntries[] = {
    {0, 0, -1, " About  ", nullptr},
    {0, 1, -1, " New  ", nullptr},
    {0, 2, 0, " Open", " Illustration"},
    {0, 2, 1, " Open", " Storage"},
    {0, 2, 2, " Open", " Bitmap "},
    {0, 3, 0, " Save", " Illustration"},
    {0, 3, 1, " Save", " Storage"},
    {0, 3, 2, " Save", " Window"},
    {0, 3, 3, " Save", " FullDisplay"},
    {0, 4, 0, " BitmapConvert", " Tiff2Pcx"},
    {0, 5, 0, " Output", " Gray PScript"},
    {0, 5, 1, " Output", " Color PScript"},
    {0, 5, 2, " Output", " ProcessSeps"},
    {0, 5, 3, " Output", " SpotSeps"},
    {0, 5, 4, " Output", " EPS"},
    {0, 6, -1, " Print", nullptr},
    {0, 7, -1, " Quit", nullptr},
    {1, 0, -1, " FillDialog", nullptr},
    {1, 1, -1, " StrokeDialog", nullptr},
    {1, 2, 0, " Restrict", " SetValues"},
    {1, 2, 1, " Restrict", "  XYaxis"},
    {1, 2, 2, " Restrict", "  Gridsnap"},
    {1, 3, 0, " Toolbar", " ChngPaltColor"},
    {1, 3, 1, " Toolbar", "  ShowCoords"},
    {1, 4, 0, " BuildMode", "  SpotColor"},
    {1, 4, 1, " BuildMode", "  GrayScale"},
    {1, 5, -1, " PageSetup", nullptr},
    {1, 6, 0, " Display", " Rebuild"},
    {1, 6, 1, " Display", " FullRender"},
    {2, 0, 0, " WinCommands", " ReRender"},
    {2, 0, 1, " WinCommands", " ShowStorage"},
    {2, 0, 2, " WinCommands", " FitInWindow"},
    {2, 1, 0, " RenderScope", "  Illustration"},
    {2, 1, 1, " RenderScope", "  LastGroup"},
    {2, 1, 2, " RenderScope", "  LastPath"},
    {2, 2, 0, " Mode", "  Bitmap&Line"},
    {2, 2, 1, " Mode", "  LineOnly"},
    {2, 2, 2, " Mode", "  BitmapOnly"},
    {2, 3, 0, " Type", "  Draw"},
    {2, 3, 1, " Type", "  Final"},
    {3, 0, 0, " ModCommands ", " SelectParent "},
    {3, 0, 1, " ModCommands ", " SelectChild "},
    {3, 0, 2, " ModCommands ", " Group"},
    {3, 0, 3, " ModCommands ", " Ungroup "},
    {3, 1, 0, " Transforms", " Move "},
    {3, 1, 1, " Transforms", " Clone "},
    {3, 1, 2, " Transforms", " Scale"},
    {3, 1, 3, " Transforms", " Rotate "},
    {3, 1, 4, " Transforms", " Skew "},
    {3, 1, 5, " Transforms", " Mirror "},
    {3, 1, 6, " Transforms", " RepeatTrans"},
    {3, 2, 0, " Points", " Join"},
    {3, 2, 1, " Points", " Split"},
    {3, 3, 0, " ToStorage", " Copy "},
    {3, 3, 1, " ToStorage", " Cut "},
    {3, 4, 0, " Paste", " in Front of "},
    {3, 4, 1, " Paste", " in Back of "},
};

TEST_F(MenuTrackTest, EveryEntryYieldsItsCodeAndShowsItsText) {
    const char* kTitles[] = {" File ", " Options", " Window ", " Modify  "};
    for (int m = 0; m < menu::kCount; ++m) EXPECT_STREQ(menu_title(m)->text, kTitles[m]);
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(std::string(e.item_text) + (e.sub_text ? e.sub_text : ""));
        MenuItem* item = menu_item(e.menu, e.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), e.item_text);
        if (e.sub >= 0) {
            ASSERT_NE(menu_sub_item(e.menu, e.item, e.sub), nullptr);
            EXPECT_EQ(menu_sub_item(e.menu, e.item, e.sub)->text(), e.sub_text);
            int listed = 0;
            for (const Entry& other : kEntries) listed += other.menu == e.menu && other.item == e.item;
            EXPECT_EQ(listed, item_count(item->sub));
        } else {
            EXPECT_EQ(item->sub, nullptr);
        }
        const int expected = e.menu + 32 * e.item + 2048 * (e.sub < 0 ? 0 : e.sub);
        EXPECT_EQ(choose(e.menu, e.item, e.sub), expected);
        EXPECT_EQ(app().tool, tool::kSelect);
    }
    // No entry is missing from the table: the item counts of the tree.
    EXPECT_EQ(item_count(menu_title(0)->first), 8);
    EXPECT_EQ(item_count(menu_title(1)->first), 7);
    EXPECT_EQ(item_count(menu_title(2)->first), 4);
    EXPECT_EQ(item_count(menu_title(3)->first), 5);
}

TEST_F(MenuTrackTest, KnownCodes) {
    EXPECT_EQ(choose(menu::kFile, file_item::kQuit, -1), 224);
    EXPECT_EQ(choose(menu::kFile, file_item::kAbout, -1), 0);
    EXPECT_EQ(choose(menu::kModify, modify_item::kPaste, 1), 3 + 32 * 4 + 2048);
}

TEST_F(MenuTrackTest, PressOnTheBarOpensTheEarlierOfOverlappingTitles) {
    struct Case {
        int x, title;
    };
    const Case cases[] = {{0, 0},   {71, 0},  {80, 0},  {95, 0},  {96, 1},  {167, 1},
                          {168, 2}, {263, 2}, {264, 3}, {351, 3}, {352, 3}, {639, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        begin(c.x);
        EXPECT_EQ(menu_tracking().title_index, c.title);
        EXPECT_EQ(menu_tracking().title, menu_title(c.title));
        EXPECT_EQ(release_at(c.x, kBarY), kNoCommand);
    }
}

TEST_F(MenuTrackTest, ItemsAnswerOnlyWithinTheTitleWidth) {
    begin(kTitleX[0]);
    over(95, item_y(file_item::kQuit));
    EXPECT_EQ(menu_tracking().item_index, file_item::kQuit);
    // Inside the 120-pixel box, right of the 96-pixel title width.
    for (int x : {96, 110, 119}) {
        over(x, item_y(file_item::kQuit));
        EXPECT_EQ(menu_tracking().item_index, -1) << x;
    }
    EXPECT_EQ(release_at(110, item_y(file_item::kQuit)), kNoCommand);
}

TEST_F(MenuTrackTest, ReleasesThatChooseNothing) {
    // Outside the pull-down after an item was highlighted.
    begin(kTitleX[0]);
    over(kTitleX[0], item_y(file_item::kQuit));
    over(500, 300);
    EXPECT_EQ(release_at(500, 300), kNoCommand);

    // On an item with a sub-menu, on none of its sub-items.
    begin(kTitleX[0]);
    over(kTitleX[0], item_y(file_item::kOpen));
    EXPECT_TRUE(menu_tracking().sub_menu_open);
    EXPECT_EQ(release_at(kTitleX[0], item_y(file_item::kOpen)), kNoCommand);

    // Inside the sub-menu's margin below its last sub-item.
    begin(kTitleX[0]);
    over(kTitleX[0], item_y(file_item::kOpen));
    const MenuRect r = menu_tracking().sub_menu;
    over(r.x + 10, r.y + r.h);
    EXPECT_EQ(menu_tracking().sub_index, -1);
    // The sub-menu answers down to 3 rows below its box; it stays open.
    over(r.x + 10, r.y + r.h + 2);
    EXPECT_TRUE(menu_tracking().sub_menu_open);
    EXPECT_EQ(menu_tracking().item_index, file_item::kOpen);
    over(r.x + 10, r.y + r.h + 3);
    EXPECT_FALSE(menu_tracking().sub_menu_open);
    EXPECT_EQ(release_at(r.x + 10, r.y + r.h), kNoCommand);

    // Back from a sub-item onto its own item.
    begin(kTitleX[0]);
    over(kTitleX[0], item_y(file_item::kSave));
    over(sub_x(0), sub_y(file_item::kSave, 2));
    EXPECT_EQ(menu_tracking().sub_index, 2);
    over(kTitleX[0], item_y(file_item::kSave));
    EXPECT_EQ(menu_tracking().sub_index, -1);
    EXPECT_EQ(menu_tracking().item_index, file_item::kSave);
    EXPECT_EQ(release_at(kTitleX[0], item_y(file_item::kSave)), kNoCommand);

    // Back on the open title: the item is dropped.
    begin(kTitleX[1]);
    over(kTitleX[1], item_y(options_item::kPageSetup));
    over(kTitleX[1], kBarY);
    EXPECT_EQ(menu_tracking().item_index, -1);
    EXPECT_EQ(release_at(kTitleX[1], kBarY), kNoCommand);
}

TEST_F(MenuTrackTest, SwitchingTitlesKeepsOnePullDown) {
    begin(kTitleX[0]);
    over(kTitleX[0], item_y(file_item::kOutput));
    EXPECT_TRUE(menu_tracking().sub_menu_open);
    over(kTitleX[3], kBarY);
    EXPECT_EQ(menu_tracking().title_index, menu::kModify);
    EXPECT_FALSE(menu_tracking().sub_menu_open);
    EXPECT_EQ(menu_tracking().item_index, -1);
    EXPECT_EQ(live_screen_areas(), 1);
    over(kTitleX[3], item_y(modify_item::kTransforms));
    over(sub_x(3), sub_y(modify_item::kTransforms, 6));
    EXPECT_EQ(release_at(sub_x(3), sub_y(modify_item::kTransforms, 6)), 3 + 32 + 6 * 2048);
}

TEST_F(MenuTrackTest, TrackingSwitchesToolAndBack) {
    app().tool = tool::kZoom;
    begin(kTitleX[2]);
    EXPECT_EQ(app().tool, tool::kMenuTracking);
    // A second begin while tracking (space bar with the button held) must
    // not make the menu tool the one to return to.
    begin(kTitleX[2]);
    release_at(kTitleX[2], kBarY);
    EXPECT_EQ(app().tool, tool::kZoom);
}

TEST_F(MenuTrackTest, PullDownRectangleFrameAndTitleHighlight) {
    const auto before = screen();
    begin(kTitleX[0]);
    const auto after = screen();
    const int w = platform::kScreenWidth;
    // Title highlight: a 72 x 16 exclusive-or box at (0, 0).
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 96; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            EXPECT_EQ(after[i], x < 72 ? (before[i] ^ 15) : before[i]) << x << "," << y;
        }
    }
    // File: 120 x 131 at (0, 16); frame at x 2 and 117 from y 16 to 144,
    // bottom line y 144 from x 3 to 116.
    const MenuRect r = pull_down_rect(*menu_title(0));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 16);
    EXPECT_EQ(r.w, 120);
    EXPECT_EQ(r.h, 131);
    EXPECT_TRUE(all_colour(2, 16, 2, 144, kLight));
    EXPECT_TRUE(all_colour(117, 16, 117, 144, kLight));
    EXPECT_TRUE(all_colour(3, 144, 116, 144, kLight));
    EXPECT_TRUE(all_colour(0, 16, 1, 146, kDark));
    EXPECT_TRUE(all_colour(118, 16, 119, 146, kDark));
    EXPECT_TRUE(all_colour(3, 145, 116, 146, kDark));
    EXPECT_TRUE(all_colour(80, 17, 116, 31, kDark));  // right of " About  "
    EXPECT_GT(count_colour(8, 16, 63, 31, kLight), 20);  // its text
    // Below the rectangle the desktop is untouched.
    for (int x = 0; x < 130; ++x) EXPECT_EQ(after[static_cast<std::size_t>(148 * w + x)], before[static_cast<std::size_t>(148 * w + x)]);
    release_at(kTitleX[0], kBarY);
}

TEST_F(MenuTrackTest, ItemSubMenuAndSubItemHighlights) {
    begin(kTitleX[0]);
    const auto open = screen();
    const int w = platform::kScreenWidth;
    over(kTitleX[0], item_y(file_item::kOpen));
    // File > Open: the sub-menu 120 x 54 at (96, 45), frame lines at y 47
    // and 96 from x 99 to 212, verticals at x 98 and 213.
    const MenuRect r = menu_tracking().sub_menu;
    EXPECT_EQ(r.x, 96);
    EXPECT_EQ(r.y, 45);
    EXPECT_EQ(r.w, 120);
    EXPECT_EQ(r.h, 54);
    EXPECT_TRUE(all_colour(99, 47, 212, 47, kLight));
    EXPECT_TRUE(all_colour(99, 96, 212, 96, kLight));
    EXPECT_TRUE(all_colour(98, 47, 98, 96, kLight));
    EXPECT_TRUE(all_colour(213, 47, 213, 96, kLight));
    EXPECT_TRUE(all_colour(96, 45, 215, 46, kDark));
    EXPECT_TRUE(all_colour(96, 97, 215, 98, kDark));
    // The item highlight: its 120 x 16 box at (0, 48) inverted, left of the
    // sub-menu.
    for (int x = 3; x < 96; ++x) {
        const std::size_t i = static_cast<std::size_t>(50 * w + x);
        EXPECT_EQ(screen()[i], open[i] ^ 15) << x;
    }
    const auto with_sub = screen();
    over(sub_x(0), sub_y(file_item::kOpen, 1));
    const auto highlighted = screen();
    // The sub-item highlight: its 120 x 16 box at (96, 64).
    for (int y = 64; y < 80; ++y)
        for (int x = 96; x < 216; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            ASSERT_EQ(highlighted[i], with_sub[i] ^ 15) << x << "," << y;
        }
    // Moving to the next sub-item takes the first highlight off again.
    over(sub_x(0), sub_y(file_item::kOpen, 2));
    for (int x = 96; x < 216; ++x) {
        const std::size_t i = static_cast<std::size_t>(70 * w + x);
        EXPECT_EQ(screen()[i], with_sub[i]) << x;
    }
    release_at(sub_x(0), sub_y(file_item::kOpen, 2));
}

TEST_F(MenuTrackTest, ClosingRestoresEveryPixelAndTheMemory) {
    const auto before = screen();
    const std::size_t far_used = platform::far_heap().used();
    begin(kTitleX[0]);
    EXPECT_EQ(platform::far_heap().used(), far_used + 121u * 132u);
    over(kTitleX[0], item_y(file_item::kOutput));
    over(sub_x(0), sub_y(file_item::kOutput, 3));
    EXPECT_EQ(live_screen_areas(), 2);
    over(kTitleX[2], kBarY);
    over(kTitleX[2], item_y(window_item::kType));
    over(sub_x(2), sub_y(window_item::kType, 1));
    over(kTitleX[3], kBarY);
    over(kTitleX[3], item_y(modify_item::kPaste));
    release_at(kTitleX[3], item_y(modify_item::kPaste));
    EXPECT_EQ(live_screen_areas(), 0);
    EXPECT_EQ(platform::far_heap().used(), far_used);
    EXPECT_TRUE(screen() == before);
}

TEST_F(MenuTrackTest, WithoutMemoryThePullDownIsDrawnAndNotRestored) {
    auto& far = platform::far_heap();
    far.set_capacity(far.used());
    begin(kTitleX[0]);
    EXPECT_TRUE(menu_tracking().pull_down_open);
    EXPECT_EQ(menu_tracking().pull_down_area, nullptr);
    EXPECT_TRUE(all_colour(2, 16, 2, 144, kLight));
    over(kTitleX[0], item_y(file_item::kSave));
    EXPECT_TRUE(all_colour(98, 63, 98, 128, kLight));  // the sub-menu is drawn too
    EXPECT_EQ(release_at(kTitleX[0], item_y(file_item::kSave)), kNoCommand);
    // Nothing was saved, so the menu stays on the screen until a redraw
    // (the highlighted item's band, y 64 ... 79, stays inverted as well).
    EXPECT_TRUE(all_colour(2, 16, 2, 63, kLight));
    EXPECT_TRUE(all_colour(2, 80, 2, 144, kLight));
    EXPECT_TRUE(all_colour(98, 63, 98, 128, kLight));  // the sub-menu's frame
    platform::reset_heap_capacities();
    EXPECT_EQ(live_screen_areas(), 0);
}

TEST_F(MenuTrackTest, CheckMarksAreDrawnBeforeMarkedEntries) {
    // Window > Type in the Draw window: "  Draw" marked, "  Final" not. The
    // sub-menu stands at x 264; its "*" cell is x 272 ... 279.
    begin(kTitleX[2]);
    over(kTitleX[2], item_y(window_item::kType));
    EXPECT_GT(count_colour(272, 64, 279, 79, kLight), 0);
    EXPECT_EQ(count_colour(272, 80, 279, 95, kLight), 0);
    release_at(kTitleX[2], item_y(window_item::kType));

    // Options > BuildMode at start-up: SpotColor marked, GrayScale not.
    begin(kTitleX[1]);
    over(kTitleX[1], item_y(options_item::kBuildMode));
    EXPECT_GT(count_colour(72 + 96 + 8, 80, 72 + 96 + 15, 95, kLight), 0);
    EXPECT_EQ(count_colour(72 + 96 + 8, 96, 72 + 96 + 15, 111, kLight), 0);
    release_at(kTitleX[1], item_y(options_item::kBuildMode));
}

TEST_F(MenuTrackTest, SubMenuGeometryFollowsTheItem) {
    struct Case {
        int menu, item;
        MenuRect r;
    };
    const Case cases[] = {
        {0, file_item::kBitmapConvert, {96, 77, 120, 22}},
        {0, file_item::kOutput, {96, 93, 120, 86}},
        {2, window_item::kMode, {264, 45, 120, 54}},
        {3, modify_item::kTransforms, {352, 29, 120, 118}},
    };
    for (const Case& c : cases) {
        const MenuRect r = sub_menu_rect(*menu_title(c.menu), *menu_item(c.menu, c.item));
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
}

TEST_F(MenuTrackTest, ScreenAreaClipsAtTheEdgeAndPutsThePixelsBack) {
    auto& far = platform::far_heap();
    const std::size_t used = far.used();
    const auto before = screen();
    // (630, 470)-(650, 490): the far corner included, 10 x 10 on the screen.
    platform::SavedRect* area = save_screen_area(20, 20, 630, 470);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(far.used(), used + 100);
    fill_rect(10, 10, 630, 470, 7, kWriteReplace);
    restore_screen_area(area, 20, 20, 630, 470);
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(far.used(), used);
    restore_screen_area(nullptr, 20, 20, 630, 470);
    EXPECT_EQ(save_screen_area(-1, 5, 0, 0), nullptr);
    EXPECT_EQ(live_screen_areas(), 0);
}

}  // namespace
}  // namespace kst::shell
