// The graphics layer: replace and exclusive-or drawing, the colour state
// around filled rectangles, clipping, text cells and the title glyphs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"
#include "shell/graphics.h"
#include "shell/program.h"
#include "shell/title_glyphs.h"
#include "shell/windows.h"

namespace kst::shell {
namespace {

// Each test draws through the shell's functions and reads the result back from the platform
// display. The shared start is a 16-colour window 0, a screen filled with colour 1, draw colour 0
// and replace mode. Expected values build on that: an untouched pixel reads 1 and one inverted
// once reads 1 ^ 15 = 14. Mode and colour are program-wide state, so the program is reset both
// before and after a test.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program();
        init_window(0, kKindDrawNew, kRasterType16Colour, kDrawWindowW, kDrawWindowH, kDrawWindowX, kDrawWindowY);
        platform::display().clear(1);
        set_draw_color(0);
        set_write_mode(kWriteReplace);
    }
    void TearDown() override { reset_program(); }

    // Returns a copy of the whole frame, one byte per pixel, so a snapshot taken earlier stays
    // fixed while later drawing changes the display.
    static std::vector<std::uint8_t> screen() {
        const auto* p = platform::display().pixels();
        return {p, p + platform::kScreenWidth * platform::kScreenHeight};
    }
    static int pixel(int x, int y) { return platform::display().read_pixel(x, y); }
};

TEST_F(GraphicsTest, WriteModeSetsThePlatformColour) {
    set_draw_color(6);
    EXPECT_EQ(app().draw_color, 6);
    set_write_mode(kWriteXor);
    EXPECT_EQ(app().write_mode, kWriteXor);
    EXPECT_EQ(platform::display().color(), 15);
    set_write_mode(5);  // any non-zero mode is exclusive-or
    EXPECT_EQ(app().write_mode, kWriteXor);
    set_write_mode(kWriteReplace);
    // Exclusive-or mode had put 15 in the platform colour. Going back to replace must bring 6 back
    // from the shell's own draw_color, with no new set_draw_color call.
    EXPECT_EQ(platform::display().color(), 6);
    put_pixel(3, 3);
    EXPECT_EQ(pixel(3, 3), 6);
}

TEST_F(GraphicsTest, ExclusiveOrLineTwiceRestoresTheScreen) {
    platform::display().set_color(9);
    platform::display().fill_rect(100, 100, 50, 50);  // a mixed background
    const auto before = screen();
    set_write_mode(kWriteXor);
    struct Line {
        int x0, y0, x1, y1;
    };
    // The first two lines cross the square of colour 9 and the third runs right to left, so the
    // undo is tried over two backgrounds and in both directions.
    for (const Line& l : {Line{90, 90, 200, 170}, Line{120, 10, 120, 400}, Line{300, 20, 10, 20}}) {
        for (int flag : {0, 1}) {
            app().line_start_flag = static_cast<std::uint8_t>(flag);
            draw_line(l.x0, l.y0, l.x1, l.y1);
            EXPECT_NE(screen(), before) << l.x0 << "," << l.y0 << " flag " << flag;
            draw_line(l.x0, l.y0, l.x1, l.y1);
            EXPECT_EQ(screen(), before) << l.x0 << "," << l.y0 << " flag " << flag;
        }
    }
}

TEST_F(GraphicsTest, ExclusiveOrLineStartPixelIsDrawnOnItsOwnFirst) {
    set_write_mode(kWriteXor);
    app().line_start_flag = 0;
    draw_line(10, 10, 20, 10);
    // With the flag at 0 the start pixel is inverted by itself and again as part of the line: 1 ^
    // 15 ^ 15 = 1. With the flag at 1 it is inverted once and reads 14 like the rest.
    EXPECT_EQ(pixel(10, 10), 1);   // inverted twice
    EXPECT_EQ(pixel(11, 10), 14);  // 1 ^ 15
    EXPECT_EQ(pixel(20, 10), 14);
    app().line_start_flag = 1;
    draw_line(10, 12, 20, 12);
    EXPECT_EQ(pixel(10, 12), 14);
}

TEST_F(GraphicsTest, FillRectRestoresTheColourState) {
    set_draw_color(7);
    app().color_words = {1, 2, 3, 4, 5};
    set_write_mode(kWriteXor);
    // The arguments are width, height, x, y, so this covers x 50 to 59 and y 60 to 63. The replace
    // mode given here holds for this call only: the exclusive-or mode and draw colour 7 set above
    // must survive it.
    fill_rect(10, 4, 50, 60, 3, kWriteReplace);
    EXPECT_EQ(pixel(50, 60), 3);
    EXPECT_EQ(pixel(59, 63), 3);
    EXPECT_EQ(pixel(60, 63), 1);
    EXPECT_EQ(pixel(59, 64), 1);
    EXPECT_EQ(app().draw_color, 7);
    EXPECT_EQ(app().write_mode, kWriteXor);
    EXPECT_EQ(platform::display().color(), 15);
    EXPECT_EQ(app().color_words[4], 5);
    const auto before = screen();
    fill_rect(30, 30, 40, 40, 3, kWriteXor);
    // The colour argument plays no part in exclusive-or mode: the pixel becomes 1 ^ 15 = 14, not 1
    // ^ 3 = 2.
    EXPECT_EQ(pixel(40, 40), 14);
    fill_rect(30, 30, 40, 40, 3, kWriteXor);
    EXPECT_EQ(screen(), before);
}

// An empty rectangle draws nothing in either mode; the exclusive-or mode
// covers exactly the w x h pixels the replace mode fills.
TEST_F(GraphicsTest, FillRectCoversTheSameAreaInBothModes) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{0, 5}, Case{-3, 5}, Case{5, 0}, Case{1, 1}, Case{7, 3}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        platform::display().clear(1);
        fill_rect(c.w, c.h, 100, 100, 3, kWriteReplace);
        std::vector<std::uint8_t> filled = screen();
        platform::display().clear(1);
        fill_rect(c.w, c.h, 100, 100, 3, kWriteXor);
        // Turns the replace picture into the one expected from exclusive-or. The screen was
        // cleared to 1, so a 3 can only come from the fill; for the empty sizes there is none and
        // the expected screen stays all 1.
        for (auto& p : filled) p = p == 3 ? 14 : p;  // 1 ^ 15 where replace put 3
        EXPECT_EQ(screen(), filled);
    }
}

TEST_F(GraphicsTest, ClippedPlottingSkipsOutsidePixels) {
    const Window& w = window(0);
    const auto before = screen();
    put_screen_pixel(-1, 5);
    put_screen_pixel(640, 5);
    put_screen_pixel(5, 480);
    put_window_pixel(w, -1, 0);
    put_window_pixel(w, 360, 0);
    put_window_pixel(w, 0, 431);
    EXPECT_EQ(screen(), before);
    put_window_pixel(w, 0, 0);
    put_window_pixel(w, 359, 430);
    // The window's drawing area starts at screen (272, 40) and is 360 x 431 pixels, so its last
    // pixel (359, 430) lands on (631, 470).
    EXPECT_EQ(pixel(272, 40), 0);
    EXPECT_EQ(pixel(631, 470), 0);
    put_window_pixel_unclipped(w, 360, 0);  // the frame column, for callers that clip
    EXPECT_EQ(pixel(632, 40), 0);
}

TEST_F(GraphicsTest, FillWindowRowsUsesWindowPixels) {
    set_draw_color(4);
    // Both corners are included, unlike the sizes fill_rect takes: x 10 to 12 and y 5 to 6 in the
    // window become screen x 282 to 284 and y 45 to 46.
    fill_window_rows(window(0), 10, 5, 12, 6);
    EXPECT_EQ(pixel(282, 45), 4);
    EXPECT_EQ(pixel(284, 46), 4);
    EXPECT_EQ(pixel(285, 46), 1);
    EXPECT_EQ(pixel(282, 47), 1);
    fill_window_rows(window(0), 20, 0, 20, 2);  // one pixel per row
    EXPECT_EQ(pixel(292, 42), 4);
    EXPECT_EQ(pixel(293, 42), 1);
}

TEST_F(GraphicsTest, TextGoesToCharacterCells) {
    app().text_color = 15;
    app().text_back = 0;
    // The position is rounded down to an 8 x 16 cell: 13 / 8 = 1 and 20 / 16 = 1. The whole cell
    // is painted, so the background colour 1 must be gone inside it and intact on both sides.
    draw_text(13, 20, "I");  // cell column 1, row 1 (pixel 8, 16)
    bool any_fg = false;
    for (int y = 16; y < 32; ++y) {
        for (int x = 8; x < 16; ++x) {
            EXPECT_TRUE(pixel(x, y) == 0 || pixel(x, y) == 15);
            any_fg |= pixel(x, y) == 15;
        }
    }
    EXPECT_TRUE(any_fg);
    EXPECT_EQ(pixel(7, 16), 1);
    EXPECT_EQ(pixel(16, 16), 1);
}

TEST_F(GraphicsTest, GlyphBitmapsPlotSetBitsOnly) {
    std::array<std::uint16_t, 16> g16{};
    // The top bit is the leftmost column. 0x8001 sets columns 0 and 15, and 630 + 15 = 645 is off
    // the screen; 0x0100 in row 15 sets column 7, which gives pixel (637, 25).
    g16[0] = 0x8001;
    g16[15] = 0x0100;
    set_draw_color(2);
    draw_glyph16(630, 10, g16);  // partly off the screen: clipped
    EXPECT_EQ(pixel(630, 10), 2);
    EXPECT_EQ(pixel(631, 10), 1);
    EXPECT_EQ(pixel(637, 25), 2);
    std::array<std::uint8_t, 16> g8{};
    g8[3] = 0x81;
    draw_glyph8(100, 100, g8);
    EXPECT_EQ(pixel(100, 103), 2);
    EXPECT_EQ(pixel(107, 103), 2);
    EXPECT_EQ(pixel(101, 103), 1);
}

TEST_F(GraphicsTest, ReadWindowPixelSupportsOnlyTheSixteenColourRaster) {
    set_draw_color(9);
    put_pixel(272 + 3, 40 + 4);
    EXPECT_EQ(read_window_pixel(window(0), 3, 4), 9);
    // Only the kind changes, the pixel still holds 9. The 0 therefore comes from the refusal, and
    // the notice is what tells it apart from a real colour 0.
    window(0).raster->kind = kRasterType256Colour;
    EXPECT_EQ(read_window_pixel(window(0), 3, 4), 0);
    EXPECT_STREQ(last_notice(), " ***read_map_pixel_suprt(error #1) ");
}

TEST(TitleGlyphsTest, TheSetHasItsCharactersAndFitsTheTitleBar) {
    for (char ch : std::string_view("0123456789DrawPievTolbxkKFn")) {
        const TitleGlyph* g = title_glyph(ch);
        ASSERT_NE(g, nullptr) << ch;
        int bits = 0;
        for (auto row : *g) bits += __builtin_popcount(row);
        EXPECT_GT(bits, 8) << ch;
        // The last two rows stay blank: a title starts one row below the
        // window's top and must not reach the frame line under the bar.
        EXPECT_EQ((*g)[14], 0) << ch;
        EXPECT_EQ((*g)[15], 0) << ch;
    }
    // The lookup is case-sensitive: 'D', 'r' and 'w' have glyphs while 'd', 'R' and 'W' give null,
    // so callers must check the pointer before using it.
    for (char ch : std::string_view("dRWZ z!")) EXPECT_EQ(title_glyph(ch), nullptr) << ch;
    EXPECT_NE(*title_glyph('0'), *title_glyph('8'));
}

}  // namespace
}  // namespace kst::shell
