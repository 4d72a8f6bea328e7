// The exclusive-or cursor: each tool's shape at its hot spot, the phases of
// update_cursor, and erasing by drawing again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "shell/app_state.h"
#include "shell/cursor.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/shell_fixture.h"
#include "shell/toolbox.h"

namespace kst::shell {
namespace {

using testing::ShellFixture;

constexpr int kX = 450, kY = 250;  // inside the Draw window

std::vector<std::uint8_t> screen() {
    const std::uint8_t* p = platform::display().pixels();
    return {p, p + platform::kScreenWidth * platform::kScreenHeight};
}

// The pixels that differ between two screens, as (x, y) pairs.
std::vector<std::pair<int, int>> changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) out.emplace_back(static_cast<int>(i % 640), static_cast<int>(i / 640));
    return out;
}

// The pixels a shape sets when its hot spot lies on (x, y).
std::vector<std::pair<int, int>> shape_pixels(const CursorShape& s, int x, int y) {
    std::vector<std::pair<int, int>> out;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col)
            if (s.rows[static_cast<std::size_t>(row)] & (0x8000 >> col))
                out.emplace_back(x - s.hot_x + col, y - s.hot_y + row);
    std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return out;
}

class CursorTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        move_to(kX, kY);
        hide_cursor();
        clean = screen();
    }
    std::vector<std::uint8_t> clean;
};

// A cursor drawn while a routine draws in replace mode (a notice shown in
// the middle of a render) must leave that mode, and the window's own byte,
// as they were.
TEST_F(CursorTest, DrawingTheCursorKeepsTheWriteModeInForce) {
    Window* win = current_window();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->write_mode_ref, nullptr);
    *win->write_mode_ref = static_cast<std::uint8_t>(kWriteXor);
    set_write_mode(kWriteReplace);
    update_cursor(kX, kY, kCursorMove);
    EXPECT_EQ(app().write_mode, kWriteReplace);
    EXPECT_EQ(*win->write_mode_ref, kWriteXor);
    hide_cursor();
    EXPECT_EQ(app().write_mode, kWriteReplace);
    EXPECT_EQ(screen(), clean);
}

TEST_F(CursorTest, EachToolDrawsItsShapeWithTheHotSpotOnThePointer) {
    struct Case {
        int tool;
        const CursorShape& shape;
        int hot_x, hot_y;
    };
    const Case cases[] = {
        {tool::kSelect, arrow_cursor(), 0, 0},         {tool::kPan, pan_cursor(), 8, 8},
        {tool::kZoom, zoom_cursor(), 8, 8},            {tool::kPlot, plot_cursor(), 8, 8},
        {tool::kPlotContinue, plot_continue_cursor(), 8, 8}, {tool::kPoint, point_cursor(), 0, 3},
        {tool::kEllipse, ellipse_cursor(), 8, 8},      {tool::kRectangle, rectangle_cursor(), 8, 8},
        {tool::kText, text_cursor(), 8, 12},           {tool::kColourPick, arrow_cursor(), 0, 0},
        {tool::kMove, arrow_cursor(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(&cursor_for_tool(c.tool), &c.shape) << "tool " << c.tool;
        EXPECT_EQ(c.shape.hot_x, c.hot_x);
        EXPECT_EQ(c.shape.hot_y, c.hot_y);
        app().tool = static_cast<std::int16_t>(c.tool);
        update_cursor(kX, kY, kCursorMove);
        EXPECT_EQ(changed(clean, screen()), shape_pixels(c.shape, kX, kY)) << "tool " << c.tool;
        update_cursor(-99, -99, kCursorHide);
        EXPECT_TRUE(changed(clean, screen()).empty()) << "tool " << c.tool;
    }
}

TEST_F(CursorTest, MovingErasesTheOldImage) {
    update_cursor(kX, kY, kCursorMove);
    update_cursor(kX + 40, kY + 30, kCursorMove);
    EXPECT_EQ(changed(clean, screen()), shape_pixels(arrow_cursor(), kX + 40, kY + 30));
    EXPECT_EQ(cursor_state().x, kX + 40);
}

TEST_F(CursorTest, AToolChangeRedrawsInPlaceWithTheNewShape) {
    update_cursor(kX, kY, kCursorMove);
    select_tool(tool::kText);
    EXPECT_EQ(changed(clean, screen()), shape_pixels(text_cursor(), kX, kY));
    EXPECT_EQ(cursor_state().tool, tool::kText);
}

TEST_F(CursorTest, ShowAfterHideDrawsNothingUntilTheNextMove) {
    update_cursor(kX, kY, kCursorMove);
    update_cursor(-99, -99, kCursorHide);
    update_cursor(0, 0, kCursorShow);
    EXPECT_TRUE(changed(clean, screen()).empty());
    EXPECT_FALSE(cursor_state().drawn);
    update_cursor(0, 0, kCursorToolChanged);  // still hidden
    EXPECT_TRUE(changed(clean, screen()).empty());
}

TEST_F(CursorTest, ASecondShowOrHideLeavesNoStrayImage) {
    update_cursor(kX, kY, kCursorMove);
    update_cursor(0, 0, kCursorShow);
    EXPECT_EQ(changed(clean, screen()), shape_pixels(arrow_cursor(), kX, kY));
    update_cursor(-99, -99, kCursorHide);
    update_cursor(-99, -99, kCursorHide);
    EXPECT_TRUE(changed(clean, screen()).empty());
}

// A routine that hides the cursor calls others that hide and show it too;
// the inner show must not bring the cursor back while the outer routine is
// still drawing, or its drawing covers the cursor and the next erase leaves
// a cursor-shaped trace behind.
TEST_F(CursorTest, AnInnerShowWaitsForTheOuterOne) {
    update_cursor(kX, kY, kCursorMove);
    hide_cursor();  // the outer routine
    hide_cursor();  // a routine it calls
    show_cursor();
    EXPECT_FALSE(cursor_state().drawn);
    fill_rect(40, 40, kX - 20, kY - 20, 5, kWriteReplace);  // the outer routine draws on
    std::vector<std::uint8_t> painted = screen();
    show_cursor();
    EXPECT_TRUE(cursor_state().drawn);
    update_cursor(kX + 60, kY, kCursorMove);
    hide_cursor();
    EXPECT_TRUE(changed(painted, screen()).empty());
    // Shows without hides (or more hides than shows) still end with the
    // cursor on the screen at the next move.
    show_cursor();
    show_cursor();
    hide_cursor();
    hide_cursor();
    update_cursor(kX, kY, kCursorMove);
    update_cursor(kX, kY, kCursorMove);
    EXPECT_TRUE(cursor_state().drawn);
    EXPECT_EQ(changed(painted, screen()), shape_pixels(arrow_cursor(), kX, kY));
}

// Whatever a click does, once it has been handled every hide has had its
// show: the cursor is on the screen at the pointer.
TEST_F(CursorTest, EveryActionEndsWithTheCursorShown) {
    struct Step {
        const char* what;
        int x, y;
        platform::Button button;
    };
    const Step steps[] = {
        {"tool button", kToolboxOriginX + 5 + 18 * 4 + 8, kToolboxOriginY + 29, platform::Button::Left},
        {"palette box", kToolboxOriginX + 5 + 11 * 3 + 4, kToolboxOriginY + 45, platform::Button::Right},
        {"refresh button", kToolboxOriginX + 209 + 8, kToolboxOriginY + 27, platform::Button::Left},
        {"Final window", 100, 300, platform::Button::Left},
        {"Draw window", 450, 300, platform::Button::Left},
        {"desktop", 268, 200, platform::Button::Left},
        {"menu title", 100, 8, platform::Button::Left},
    };
    for (const Step& s : steps) {
        click(s.x, s.y, s.button);
        EXPECT_EQ(cursor_state().hide_depth, 0) << s.what;
        EXPECT_TRUE(cursor_state().drawn) << s.what;
        EXPECT_EQ(cursor_state().x, s.x) << s.what;
    }
}

TEST_F(CursorTest, NothingIsDrawnUnderAFullScreenPicture) {
    fullscreen_shown() = 1;
    update_cursor(kX, kY, kCursorMove);
    EXPECT_TRUE(changed(clean, screen()).empty());
    fullscreen_shown() = 0;
}

TEST_F(CursorTest, PointerMotionCarriesTheCursor) {
    move_to(kX + 10, kY + 5);
    EXPECT_EQ(changed(clean, screen()), shape_pixels(arrow_cursor(), kX + 10, kY + 5));
}

TEST_F(CursorTest, ToolButtonIconsAreTheCursorShapes) {
    // Button 1 (pan) is not selected: its icon is the pan shape in black on
    // the button colour.
    const int bx = kToolboxOriginX + 23, by = kToolboxOriginY + 21;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            const bool set = (pan_cursor().rows[static_cast<std::size_t>(row)] & (0x8000 >> col)) != 0;
            EXPECT_EQ(platform::display().read_pixel(bx + col, by + row), set ? app().color_highlight : app().color_inactive);
        }
}

}  // namespace
}  // namespace kst::shell
