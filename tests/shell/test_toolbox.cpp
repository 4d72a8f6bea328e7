// The toolbox: its drawing, tool and palette buttons, command buttons, the
// colour pick from the screen and the title band's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/pools.h"
#include "platform/heap.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/cursor.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/shell_fixture.h"
#include "shell/title_glyphs.h"
#include "shell/toolbox.h"
#include "shell/window.h"

namespace kst::shell {
namespace {

using platform::Button;
using testing::ShellFixture;

constexpr int kOx = kToolboxOriginX, kOy = kToolboxOriginY;

// Screen centre of palette box i and of tool button n.
int box_x(int i) { return kOx + 5 + 11 * i + 4; }
constexpr int kBoxY = kOy + 40 + 5;
int tool_x(int n) { return kOx + 5 + 18 * n + 8; }
constexpr int kToolY = kOy + 21 + 8;
// A pixel inside each colour indicator.
constexpr int kFillIndX = kOx + 187 + 8, kFillIndY = kOy + 21 + 7;
constexpr int kStrokeIndX = kOx + 187 + 8, kStrokeIndY = kOy + 38 + 3;
// A place in the Draw window, away from the toolbox.
constexpr int kAwayX = 500, kAwayY = 300;

struct Calls {
    std::vector<std::string> log;
};
Calls& calls() {
    static Calls c;
    return c;
}

class ToolboxTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        calls() = Calls{};
        start();
        move_to(kAwayX, kAwayY);
    }
    void click_with(int x, int y, Button b, std::uint8_t flags) {
        move_to(x, y);
        platform::input().set_shift_flags(flags);
        press(b);
        release(b);
        platform::input().set_shift_flags(0);
        move_to(kAwayX, kAwayY);
    }
    void click_away(int x, int y, Button b = Button::Left) { click_with(x, y, b, 0); }
};

TEST_F(ToolboxTest, DrawnWithItsBandsFramesBoxesAndIndicators) {
    const AppState& a = app();
    EXPECT_TRUE(toolbox_shown());
    EXPECT_EQ(pixel(kOx + 100, kOy), a.color_highlight);            // top line
    EXPECT_EQ(pixel(kOx + 200, kOy + 17), a.color_highlight);       // under the title band
    EXPECT_EQ(pixel(kOx + 200, kOy + 54), a.color_highlight);       // bottom line
    EXPECT_EQ(pixel(kOx, kOy + 30), a.color_highlight);             // left edge
    EXPECT_EQ(pixel(kOx + 249, kOy + 30), a.color_highlight);       // right edge
    EXPECT_EQ(pixel(kOx + 160, kOy + 8), a.color_dark);             // title band
    EXPECT_EQ(pixel(kOx + 190, kOy + 50), a.color_light);           // SpotColor background
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pixel(box_x(i), kBoxY), render::box_slot(i)) << "box " << i;
    EXPECT_EQ(pixel(kFillIndX, kFillIndY), 6);
    EXPECT_EQ(pixel(kStrokeIndX, kStrokeIndY), 2);
    // The select button is pressed (inverted), the others are not.
    EXPECT_NE(count_colour(kOx + 5, kOy + 21, kOx + 20, kOy + 36, a.color_inactive),
              count_colour(kOx + 23, kOy + 21, kOx + 38, kOy + 36, a.color_inactive));
}

TEST_F(ToolboxTest, GrayScaleDrawsTheDarkBackgroundAndTheBoxesByLevel) {
    render::choose_buildmode(kBuildGrayScale);
    EXPECT_EQ(pixel(kOx + 190, kOy + 50), app().color_dark);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pixel(box_x(i), kBoxY), render::kGrayBoxOrder[static_cast<std::size_t>(i)]);
    EXPECT_EQ(pixel(kFillIndX, kFillIndY), render::display_slot(document().attr_fill));
}

TEST_F(ToolboxTest, PaletteBoxClicksSetFillStrokeOrBackground) {
    struct Case {
        Button button;
        std::uint8_t flags;
        int box, fill, stroke, back;
    };
    const Case cases[] = {
        {Button::Left, 0, 3, 12, 2, 2},                     // fill
        {Button::Right, 0, 5, 12, 11, 11},                  // stroke and background
        {Button::Left, platform::kCtrl, 7, 12, 10, 10},     // Ctrl acts as the right button
        {Button::Left, platform::kShiftLeft, 1, 12, 10, 13},  // left Shift: background alone
    };
    for (const Case& c : cases) {
        click_with(box_x(c.box), kBoxY, c.button, c.flags);
        EXPECT_EQ(document().attr_fill.slot, c.fill) << "box " << c.box;
        EXPECT_EQ(document().attr_stroke.slot, c.stroke) << "box " << c.box;
        EXPECT_EQ(document().attr_back.slot, c.back) << "box " << c.box;
        EXPECT_EQ(last_clicked_box(), c.box);
        EXPECT_EQ(pixel(kFillIndX, kFillIndY), c.fill);
        EXPECT_EQ(pixel(kStrokeIndX, kStrokeIndY), c.stroke);
    }
}

TEST_F(ToolboxTest, TheMarkerFollowsTheLastClickedBox) {
    // The ring just outside box 8 is inverted; outside box 3 it is not.
    const int x8 = kOx + 5 + 11 * 8 - 1, x3 = kOx + 5 + 11 * 3 - 1, y = kOy + 40 - 1;
    EXPECT_NE(pixel(x8, y), app().color_light);
    EXPECT_EQ(pixel(x3, y), app().color_light);
    click_away(box_x(3), kBoxY);
    EXPECT_EQ(pixel(x8, y), app().color_light);
    EXPECT_NE(pixel(x3, y), app().color_light);
}

TEST_F(ToolboxTest, ToolButtonsSelectTheirTool) {
    for (int n = 0; n < 8; ++n) {
        click_away(tool_x(n), kToolY);
        EXPECT_EQ(app().tool, n);
    }
    click_away(tool_x(0), kToolY);
    // Clicking the selected select button again changes nothing on the screen.
    hide_cursor();
    std::vector<std::uint8_t> before(platform::display().pixels(), platform::display().pixels() + 640 * 480);
    toolbox_click(tool_x(0), kToolY, 0, kCodeLeftPress);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), platform::display().pixels()));
    EXPECT_EQ(app().tool, tool::kSelect);
}

TEST_F(ToolboxTest, ThePlotButtonRunsItsEndpointTestEveryTime) {
    static int tests = 0;
    static bool can = false;
    tests = 0;
    toolbox_actions().plot_can_continue = [] {
        ++tests;
        return can;
    };
    click_away(tool_x(3), kToolY);
    EXPECT_EQ(app().tool, tool::kPlot);
    can = true;
    click_away(tool_x(3), kToolY);
    EXPECT_EQ(tests, 2);
    EXPECT_EQ(app().tool, tool::kPlotContinue);
}

TEST_F(ToolboxTest, EllipseAndRectangleDropTheSelection) {
    app().hooks.on_activate_hook = [] { calls().log.push_back("activate"); };
    click_away(tool_x(5), kToolY);
    click_away(tool_x(6), kToolY);
    click_away(tool_x(4), kToolY);
    EXPECT_EQ(calls().log.size(), 2u);
}

TEST_F(ToolboxTest, RefreshButtonRendersFinalOnLeftAndDrawOnRight) {
    app().hooks.render_window_hook = [](bool, Window& w) { calls().log.push_back(std::to_string(w.number)); };
    click_away(kOx + 209 + 8, kOy + 21 + 6);
    EXPECT_EQ(calls().log, (std::vector<std::string>{"1"}));
    calls().log.clear();
    click_away(kOx + 209 + 8, kOy + 21 + 6, Button::Right);
    EXPECT_EQ(calls().log, (std::vector<std::string>{"0"}));
}

TEST_F(ToolboxTest, PaintButtonAppliesFillOrStroke) {
    toolbox_actions().apply_fill = [] { calls().log.push_back("fill"); };
    toolbox_actions().apply_stroke = [] { calls().log.push_back("stroke"); };
    click_away(kOx + 229 + 8, kOy + 21 + 6);
    click_away(kOx + 229 + 8, kOy + 21 + 6, Button::Right);
    click_with(kOx + 229 + 8, kOy + 21 + 6, Button::Left, platform::kCtrl);
    EXPECT_EQ(calls().log, (std::vector<std::string>{"fill", "stroke", "stroke"}));
}

// A block of `slot` pixels in the Draw window around screen (x, y); the pick
// reads the pixel up and left of the click.
void paint_block(int x, int y, int slot) {
    platform::display().set_write_mode(platform::WriteMode::Replace);
    platform::display().set_color(slot);
    platform::display().fill_rect(x - 4, y - 4, 8, 8);
}

TEST_F(ToolboxTest, ColourPickTakesTheBoxOfThePixelAndReturnsToTheTool) {
    click_away(tool_x(2), kToolY);
    click_away(kOx + 209 + 8, kOy + 37 + 6);  // Mt: begin the pick
    EXPECT_EQ(app().tool, tool::kColourPick);
    paint_block(kAwayX, kAwayY, 5);
    click_away(kAwayX, kAwayY);
    EXPECT_EQ(document().attr_fill.slot, 5);
    EXPECT_EQ(last_clicked_box(), 6);  // box 6 shows slot 5
    EXPECT_EQ(app().tool, tool::kZoom);
    // A right click on Mt picks for the stroke.
    click_away(kOx + 209 + 8, kOy + 37 + 6, Button::Right);
    paint_block(kAwayX, kAwayY, 9);
    click_away(kAwayX, kAwayY);
    EXPECT_EQ(document().attr_stroke.slot, 9);
    EXPECT_EQ(document().attr_fill.slot, 5);
}

TEST_F(ToolboxTest, ColourPickTakesTheLastOfTwoBoxesShowingTheColour) {
    // Slot 13 (box 1) gets the colour of slot 3 (box 2).
    const render::PaletteEntry three = render::colour_model().spot[3];
    render::set_pallet_color(13, three.red, three.green, three.blue, three.gray);
    color_pick(0, 0, kPickBegin, render::kRoleFill);
    paint_block(kAwayX, kAwayY, 13);
    color_pick(kAwayX, kAwayY, kPickApply, 0);
    EXPECT_EQ(last_clicked_box(), 2);
    EXPECT_EQ(document().attr_fill.slot, 3);
}

TEST_F(ToolboxTest, ColourPickFindsNoBoxForAColourNoBoxShows) {
    // The twelve-box layout shows no system gray; the Draw window's image
    // area is dark gray.
    app().build_mode = 2;
    layout_toolbox();
    click_away(tool_x(4), kToolY);
    color_pick(0, 0, kPickBegin, render::kRoleFill);
    const int before = last_clicked_box();
    ASSERT_EQ(pixel(kAwayX - 1, kAwayY - 1), app().color_image_draw);
    color_pick(kAwayX, kAwayY, kPickApply, 0);
    EXPECT_EQ(last_clicked_box(), before);
    EXPECT_EQ(app().tool, tool::kPoint);
}

// A press on the screen's first column or row has no pixel up and left of
// it: the pick takes the colour under the pointer, not black from off the
// screen.
TEST_F(ToolboxTest, ColourPickAtTheScreenEdgeReadsTheScreen) {
    const int desktop = pixel(0, 300);
    ASSERT_NE(desktop, 0);
    struct Case {
        int x, y;
    };
    const Case cases[] = {{0, 300}, {0, 0}, {300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const int seen = pixel(c.x, c.y);
        color_pick(0, 0, kPickBegin, render::kRoleFill);
        color_pick(c.x, c.y, kPickApply, 0);
        ASSERT_GE(last_clicked_box(), 0);
        EXPECT_EQ(render::box_slot(last_clicked_box()), seen);
    }
    color_pick(0, 0, kPickBegin, render::kRoleFill);
    color_pick(0, 300, kPickApply, 0);
    EXPECT_EQ(document().attr_fill.slot, desktop);
}

TEST_F(ToolboxTest, FreeMemoryShowsThousandsRightAlignedAtOneTwenty) {
    const auto lit = [](int x0, int x1) {
        int n = 0;
        for (int y = 33; y < 47; ++y)
            for (int x = x0; x <= x1; ++x) n += pixel(x, y) != app().color_dark;
        return n;
    };
    show_free_memory(0);
    EXPECT_GT(lit(112, 119), 0);
    EXPECT_EQ(lit(80, 111), 0);  // a single digit
    show_free_memory(301000);
    EXPECT_GT(lit(96, 103), 0);
    EXPECT_EQ(lit(80, 95), 0);
    show_free_memory(5000);
    show_free_memory(-1);  // the last value again
    EXPECT_EQ(lit(104, 111), 0);
    EXPECT_GT(lit(112, 119), 0);
}

TEST_F(ToolboxTest, RemeasuringRedrawsTheIndicatorAndTheUdButtonRemeasures) {
    const auto lit = [](int x0, int x1) {
        int n = 0;
        for (int y = 33; y < 47; ++y)
            for (int x = x0; x <= x1; ++x) n += pixel(x, y) != app().color_dark;
        return n;
    };
    EXPECT_GT(lit(96, 103), 0);  // "301": three digits at start
    const std::size_t capacity = platform::far_heap().capacity();
    platform::far_heap().set_capacity(platform::far_heap().used() + 3 * 2048 + 100);
    remeasure(0);
    EXPECT_EQ(lit(96, 111), 0);  // three blocks and the failed fourth: "8"
    EXPECT_GT(lit(112, 119), 0);
    platform::far_heap().set_capacity(capacity);
    click_away(kOx + 229 + 8, kOy + 37 + 6);  // Ud
    EXPECT_GT(lit(96, 103), 0);
}

TEST_F(ToolboxTest, DrawNumberKeepsAtMostSixDigits) {
    fill_rect(100, 16, 300, 200, 0, 0);
    set_draw_color(15);
    draw_number(400, 200, 12345678, true);
    int leftmost = 999;
    for (int y = 200; y < 216; ++y)
        for (int x = 300; x < 400; ++x)
            if (pixel(x, y) == 15) leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 400 - 6 * 8);
}

TEST_F(ToolboxTest, ShowCoordsWritesThePageCoordinatesAndClearsWhenTurnedOff) {
    const auto text_pixels = [] { return count_colour(168, 32, 255, 47, app().text_color); };
    EXPECT_EQ(text_pixels(), 0);
    toggle_show_coords();
    EXPECT_TRUE(show_coords_on());
    move_to(kAwayX + 3, kAwayY);
    EXPECT_GT(text_pixels(), 0);
    // Draw window pixel (231, 260) is world (211, 240) points; the page
    // corner lies 76 and 66 points further out.
    EXPECT_STREQ(app().text_buffer, "  287   306");
    toggle_show_coords();
    EXPECT_EQ(text_pixels(), 0);
    EXPECT_FALSE(show_coords_on());
}

TEST_F(ToolboxTest, ShowCoordsDrawsNothingWhileAMenuIsTracked) {
    toggle_show_coords();
    app().tool = tool::kMenuTracking;
    show_coords(256 * 10, 256 * 20);
    EXPECT_EQ(count_colour(168, 32, 255, 47, app().text_color), 0);
}

TEST_F(ToolboxTest, ControlsAreLocatedForScripts) {
    int x = 0, y = 0;
    ASSERT_TRUE(locate_toolbox_control(23, x, y));
    EXPECT_EQ(x, box_x(3));
    EXPECT_EQ(y, kOy + 40 + 5);
    ASSERT_TRUE(locate_toolbox_control(kMemoryButtonId, x, y));
    EXPECT_EQ(x, kOx + 229 + 8);
    EXPECT_FALSE(locate_toolbox_control(64, x, y));
}

}  // namespace
}  // namespace kst::shell
