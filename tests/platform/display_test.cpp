#include "platform/display.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

#include "platform/font8x16.h"

namespace kst::platform {
namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { d.reset(); }

    // Fills the screen with a pattern that uses every slot.
    void scribble(unsigned seed = 7) {
        std::mt19937 rng(seed);
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) d.pixels()[i] = static_cast<std::uint8_t>(rng() & 15);
    }
    std::vector<std::uint8_t> snapshot() const {
        return {d.pixels(), d.pixels() + kScreenWidth * kScreenHeight};
    }
    int count_of(int slot) const {
        int n = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) n += d.pixels()[i] == slot;
        return n;
    }

    Display d;
};

constexpr std::array<std::uint16_t, 16> kArrow16 = {0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00,
                                                    0xFF80, 0xFC00, 0xCC00, 0x8600, 0x0600, 0x0300, 0x0300, 0x0001};
constexpr std::array<std::uint8_t, 16> kBox8 = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                                                0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};

TEST_F(DisplayTest, ExclusiveOrDrawingTwiceRestoresTheScreen) {
    const std::vector<std::pair<const char*, std::function<void(Display&)>>> shapes = {
        {"pixel", [](Display& s) { s.put_pixel(5, 5); }},
        {"steep line", [](Display& s) { s.draw_line(10, 3, 17, 400); }},
        {"shallow line off screen", [](Display& s) { s.draw_line(-50, 470, 700, 490); }},
        {"hline reversed", [](Display& s) { s.hline(600, -4, 479); }},
        {"rect", [](Display& s) { s.fill_rect(630, 470, 40, 40); }},
        {"byte mask", [](Display& s) { s.put_byte_mask(636, 0, 0xA5); }},
        {"bitmap16", [](Display& s) { s.draw_bitmap16(-3, -2, kArrow16); }},
        {"bitmap8", [](Display& s) { s.draw_bitmap8(100, 470, kBox8); }},
    };
    for (const auto& [name, draw] : shapes) {
        SCOPED_TRACE(name);
        scribble();
        const auto before = snapshot();
        d.set_write_mode(WriteMode::Xor);
        d.set_color(15);
        draw(d);
        EXPECT_NE(snapshot(), before);
        draw(d);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(DisplayTest, ExclusiveOrInvertsAllFourPlanes) {
    d.clear(6);
    d.set_write_mode(WriteMode::Xor);
    d.set_color(15);
    d.put_pixel(1, 1);
    EXPECT_EQ(d.read_pixel(1, 1), 9);
    d.set_write_mode(WriteMode::Replace);
    d.set_color(3);
    d.put_pixel(1, 1);
    EXPECT_EQ(d.read_pixel(1, 1), 3);
}

struct LineCase {
    int x0, y0, x1, y1;
    int pixels;  // pixels on the screen
};

TEST_F(DisplayTest, LinesIncludeBothEndsAndEachPixelOnce) {
    const LineCase cases[] = {
        {3, 3, 3, 3, 1},          {0, 0, 9, 0, 10},       {9, 0, 0, 0, 10},   {0, 0, 0, 9, 10},
        {0, 0, 9, 9, 10},         {9, 9, 0, 0, 10},       {2, 5, 12, 8, 11},  {12, 8, 2, 5, 11},
        {100, 10, 97, 40, 31},    {-5, 0, 4, 0, 5},       {635, 2, 644, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        d.clear(0);
        d.set_write_mode(WriteMode::Xor);
        d.set_color(1);
        d.draw_line(c.x0, c.y0, c.x1, c.y1);
        // In exclusive-or mode a pixel plotted twice would read 0 again.
        EXPECT_EQ(count_of(1), c.pixels);
        auto inside = [](int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; };
        if (inside(c.x0, c.y0)) {
            EXPECT_EQ(d.read_pixel(c.x0, c.y0), 1);
        }
        if (inside(c.x1, c.y1)) {
            EXPECT_EQ(d.read_pixel(c.x1, c.y1), 1);
        }
    }
}

TEST_F(DisplayTest, AbsurdLineEndsAreCutNotWalked) {
    d.clear(0);
    d.set_color(2);
    d.draw_line(-2000000000, 240, 2000000000, 240);
    EXPECT_EQ(count_of(2), kScreenWidth);
    d.draw_line(-2000000000, -2000000000, -1999999000, 2000000000);  // wholly off screen
    EXPECT_EQ(count_of(2), kScreenWidth);
}

TEST_F(DisplayTest, RowPlanesRoundTrip) {
    scribble(11);
    const auto before = snapshot();
    std::vector<std::array<std::uint8_t, 320>> rows(kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) d.read_row_planes(y, rows[static_cast<std::size_t>(y)]);
    d.clear(0);
    for (int y = 0; y < kScreenHeight; ++y) d.write_row_planes(y, rows[static_cast<std::size_t>(y)]);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DisplayTest, RowPlaneLayout) {
    d.clear(0);
    d.set_color(5);  // planes 0 and 2
    d.put_pixel(0, 7);
    d.set_color(8);  // plane 3
    d.put_pixel(639, 7);
    std::array<std::uint8_t, 320> row{};
    d.read_row_planes(7, row);
    EXPECT_EQ(row[0], 0x80);
    EXPECT_EQ(row[160], 0x80);
    EXPECT_EQ(row[80], 0);
    EXPECT_EQ(row[240 + 79], 0x01);
    int set_bytes = 0;
    for (auto b : row) set_bytes += b != 0;
    EXPECT_EQ(set_bytes, 3);
}

TEST_F(DisplayTest, SaveAndRestoreClipToTheScreen) {
    scribble(3);
    const auto before = snapshot();
    const SavedRect r = d.save_rect(620, 470, 50, 50);
    EXPECT_EQ(r.w, 20);
    EXPECT_EQ(r.h, 10);
    d.fill_rect(600, 460, 40, 20);
    d.restore_rect(r);
    for (int y = 470; y < 480; ++y) {
        for (int x = 620; x < 640; ++x) ASSERT_EQ(d.read_pixel(x, y), before[static_cast<std::size_t>(y * kScreenWidth + x)]);
    }
    EXPECT_TRUE(d.save_rect(700, 10, 5, 5).pixels.empty());
    SavedRect broken{0, 0, 10, 10, std::vector<std::uint8_t>(3, 1)};  // size does not match
    const auto now = snapshot();
    d.restore_rect(broken);
    EXPECT_EQ(snapshot(), now);
}

TEST_F(DisplayTest, CharacterCellsUseTheFontInReplaceMode) {
    d.clear(9);
    d.set_write_mode(WriteMode::Xor);
    d.draw_char_cell(2, 1, 'A', 14, 1);
    const auto& glyph = font8x16_glyph('A');
    int lit = 0;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool on = glyph[static_cast<std::size_t>(r)] & (0x80 >> c);
            lit += on;
            ASSERT_EQ(d.read_pixel(16 + c, 16 + r), on ? 14 : 1);
        }
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(d.read_pixel(15, 16), 9);
    EXPECT_EQ(d.read_pixel(24, 16), 9);
    d.draw_char_cell(79, 29, 'x', 1, 2);  // the last cell fits
    EXPECT_NE(d.read_pixel(639, 479), 9);
    d.draw_char_cell(80, 0, 'x', 1, 2);  // off the screen: nothing
    d.draw_char_cell(-1, -1, 'x', 1, 2);
    EXPECT_EQ(d.read_pixel(0, 0), 9);
}

TEST(Font8x16, GlyphsOfPrintableCharactersAreDistinct) {
    EXPECT_EQ(font8x16_glyph(' '), (std::array<std::uint8_t, 16>{}));
    for (int c = 33; c < 127; ++c) {
        EXPECT_NE(font8x16_glyph(static_cast<std::uint8_t>(c)), (std::array<std::uint8_t, 16>{})) << c;
        for (int o = c + 1; o < 127; ++o) {
            EXPECT_NE(font8x16_glyph(static_cast<std::uint8_t>(c)), font8x16_glyph(static_cast<std::uint8_t>(o)))
                << c << " " << o;
        }
    }
    EXPECT_EQ(font8x16_glyph(0xDB), (std::array<std::uint8_t, 16>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(DisplayTest, EveryChangeSetsTheDirtyFlag) {
    const std::vector<std::pair<const char*, std::function<void(Display&)>>> changes = {
        {"pixel", [](Display& s) { s.put_pixel(0, 0); }},
        {"line", [](Display& s) { s.draw_line(0, 0, 5, 5); }},
        {"hline", [](Display& s) { s.hline(0, 5, 5); }},
        {"rect", [](Display& s) { s.fill_rect(1, 1, 2, 2); }},
        {"byte mask", [](Display& s) { s.put_byte_mask(0, 0, 1); }},
        {"char", [](Display& s) { s.draw_char_cell(0, 0, 'k', 1, 0); }},
        {"bitmap16", [](Display& s) { s.draw_bitmap16(0, 0, kArrow16); }},
        {"bitmap8", [](Display& s) { s.draw_bitmap8(0, 0, kBox8); }},
        {"row planes", [](Display& s) { s.write_row_planes(3, std::array<std::uint8_t, 320>{}); }},
        {"restore", [](Display& s) { s.restore_rect(s.save_rect(0, 0, 4, 4)); }},
        {"clear", [](Display& s) { s.clear(2); }},
        {"palette", [](Display& s) { s.set_palette_entry(4, {1, 2, 3}); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        d.clear_dirty();
        change(d);
        EXPECT_TRUE(d.dirty());
    }
    d.clear_dirty();
    (void)d.read_pixel(3, 3);
    d.set_color(4);
    d.put_pixel(-1, 0);
    EXPECT_FALSE(d.dirty());
}

TEST_F(DisplayTest, PaletteKeepsSixBitsAndIgnoresBadSlots) {
    d.set_palette_entry(3, {70, 63, 64});
    EXPECT_EQ(d.palette_entry(3).r, 70 & 63);
    EXPECT_EQ(d.palette_entry(3).g, 63);
    d.set_palette_entry(16, {1, 1, 1});
    d.set_palette_entry(-1, {1, 1, 1});
    EXPECT_EQ(d.palette_entry(16).r, 0);
}

}  // namespace
}  // namespace kst::platform
