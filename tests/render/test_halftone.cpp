// Halftoning: the random table, bilevel and sixteen-gray output at each cell
// size, coverage of partly covered cells, the random index, the printer's
// cell output and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "fill_fixture.h"
#include "model/document_state.h"
#include "model/records.h"

namespace kst::render::testing {
namespace {

using Poly = std::vector<std::pair<int, int>>;

const Poly kTriangle = {{12, 9}, {97, 30}, {40, 88}};

class HalftoneTest : public FillFixture {
protected:
    void use_grayscale_tables() {
        colour_model().level_to_slot = kGrayLevelToSlot;
        colour_model().slot_to_level = kGraySlotToLevel;
    }
    PixelSet flat_pixels(const Poly& p) {
        const int mode = win().fill_mode;
        win().fill_mode = shell::kFillFlat;
        clear_screen();
        fill_pixels(p);
        PixelSet s = painted();
        clear_screen();
        win().fill_mode = static_cast<std::uint8_t>(mode);
        return s;
    }
    std::vector<int> window_colours() {
        std::vector<int> v;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) v.push_back(pixel(x, y));
        return v;
    }
};

TEST_F(HalftoneTest, RandomTableFollowsTheGeneratorAndWraps) {
    EXPECT_EQ(random_entry(0), 41);
    EXPECT_EQ(random_entry(1), 18467);
    EXPECT_EQ(random_entry(2), 6334);
    EXPECT_EQ(random_entry(3), 26500);
    reset_random_table();
    EXPECT_EQ(next_random(), 18467);  // the first read returns entry 1
    for (int i = 2; i < kRandomTableSize; ++i) next_random();
    EXPECT_EQ(random_index(), kRandomTableSize - 1);
    EXPECT_EQ(next_random(), 41);  // 511 -> 0
}

// Black (gray 0) and white (gray 255) fills carry no error: every covered
// cell takes the one colour, and only the covered pixels of edge cells are
// painted, at every cell size.
TEST_F(HalftoneTest, BlackAndWhiteFillsPaintExactlyTheCoveredPixels) {
    win().fill_mode = shell::kFillBilevel;
    for (int cell : {1, 2, 4, 8}) {
        win().cell_size = static_cast<std::uint8_t>(cell);
        const PixelSet flat = flat_pixels(kTriangle);
        struct Tone {
            int gray, slot, other;
        };
        for (const Tone tone : {Tone{0, kSlotBlack, kSlotWhite}, Tone{255, kSlotWhite, kSlotBlack}}) {
            clear_screen();
            set_fill_darkness(tone.gray);
            fill_pixels(kTriangle);
            EXPECT_EQ(pixels_of(tone.slot), flat) << "cell " << cell << " gray " << tone.gray;
            EXPECT_TRUE(pixels_of(tone.other).empty()) << "cell " << cell;
            EXPECT_EQ(painted(), flat);
        }
    }
}

TEST_F(HalftoneTest, FillWithinOneCellRowIsPainted) {
    win().fill_mode = shell::kFillBilevel;
    win().cell_size = 4;
    set_fill_darkness(0);
    fill_pixels({{20, 5}, {40, 5}, {40, 7}, {20, 7}});
    PixelSet expected;
    for (int y = 5; y <= 7; ++y)
        for (int x = 20; x <= 40; ++x) expected.insert({x, y});
    EXPECT_EQ(pixels_of(kSlotBlack), expected);
}

// Two parts of one fill with a gap inside one cell row: the rows after the
// gap stay in their own rows.
TEST_F(HalftoneTest, GapInsideACellRowKeepsRowsInPlace) {
    win().fill_mode = shell::kFillBilevel;
    win().cell_size = 4;
    const auto two_parts = [] {
        fill_begin();
        for (auto [x, y] : Poly{{10, 10}, {40, 10}, {40, 13}, {10, 13}}) add_fill_vertex(x * kUnit, y * kUnit);
        fill_close_polygon();
        for (auto [x, y] : Poly{{20, 15}, {50, 15}, {50, 17}, {20, 17}}) add_fill_vertex(x * kUnit, y * kUnit);
        fill_end();
    };
    win().fill_mode = shell::kFillFlat;
    two_parts();
    const PixelSet flat = painted();
    clear_screen();
    win().fill_mode = shell::kFillBilevel;
    set_fill_darkness(0);
    two_parts();
    EXPECT_EQ(pixels_of(kSlotBlack), flat);
}

// Error diffusion keeps the mean tone: over a large area the painted
// darkness averages to the fill's darkness.
TEST_F(HalftoneTest, MeanToneIsPreserved) {
    use_grayscale_tables();
    const Poly square = {{0, 0}, {199, 0}, {199, 199}, {0, 199}};
    for (int mode : {shell::kFillBilevel, shell::kFillOutput}) {
        win().fill_mode = static_cast<std::uint8_t>(mode);
        // OUTPUTFills halftones only what the render driver hands over.
        set_halftone_active(mode == shell::kFillOutput);
        for (int cell : {1, 2}) {
            win().cell_size = static_cast<std::uint8_t>(cell);
            for (int gray : {16, 70, 128, 200, 240}) {
                clear_screen();
                set_fill_darkness(gray);
                fill_pixels(square);
                double sum = 0;
                int n = 0;
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < 200; ++x, ++n) sum += darkness_of_slot(pixel(x, y));
                EXPECT_NEAR(sum / n, darkness_of_gray(gray), 3.0)
                    << "mode " << mode << " cell " << cell << " gray " << gray;
            }
        }
    }
}

TEST_F(HalftoneTest, BilevelPatternDependsOnTheRandomIndex) {
    win().fill_mode = shell::kFillBilevel;
    win().cell_size = 1;
    set_fill_darkness(128);
    const Poly square = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
    set_random_index(0);
    fill_pixels(square);
    const PixelSet first = pixels_of(kSlotBlack);
    const int used = random_index();
    EXPECT_NE(used, 0);
    clear_screen();
    set_random_index(0);
    fill_pixels(square);
    EXPECT_EQ(pixels_of(kSlotBlack), first);
    clear_screen();
    fill_pixels(square);  // the index has moved on
    EXPECT_NE(pixels_of(kSlotBlack), first);
}

// OUTPUTFills after bilevelFills: fixed threshold and Floyd-Steinberg
// weights, so the random index neither changes nor matters.
TEST_F(HalftoneTest, OutputFillsUseNoRandomValues) {
    use_grayscale_tables();
    win().cell_size = 2;
    const PixelSet flat = flat_pixels(kTriangle);
    set_fill_darkness(100);
    win().fill_mode = shell::kFillBilevel;
    fill_pixels(kTriangle);
    win().fill_mode = shell::kFillOutput;
    set_halftone_active(true);
    clear_screen();
    const int index = random_index();
    fill_pixels(kTriangle);
    EXPECT_EQ(random_index(), index);
    const std::vector<int> first = window_colours();
    clear_screen();
    set_random_index(300);
    fill_pixels(kTriangle);
    EXPECT_EQ(window_colours(), first);
    // Halftoned in the sixteen grays (a whole level: one gray), not flat in
    // the drawing colour.
    EXPECT_TRUE(pixels_of(kInk).empty());
    EXPECT_EQ(pixels_of(kGrayLevelToSlot[15 - darkness_of_gray(100) / kDarknessStep]), flat);
}

struct CellLog {
    static std::map<std::pair<int, int>, int>& cells() {
        static std::map<std::pair<int, int>, int> c;
        return c;
    }
    static int& calls() {
        static int n = 0;
        return n;
    }
    static void output(int x, int y, int black) {
        cells()[{x, y}] = black;
        ++calls();
    }
};

TEST_F(HalftoneTest, PrinterWindowReportsEachCoveredCellOnce) {
    win().fill_mode = shell::kFillBilevel;
    win().cell_size = 4;
    const PixelSet flat = flat_pixels(kTriangle);
    std::set<std::pair<int, int>> covered;
    for (auto [x, y] : flat) covered.insert({x / 4 * 4, y / 4 * 4});
    win().draw_mode = kPrinterRenderMode;
    CellLog::cells().clear();
    CellLog::calls() = 0;
    set_halftone_output(CellLog::output);
    set_fill_darkness(0);
    fill_pixels(kTriangle);
    set_halftone_output(nullptr);
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(CellLog::calls(), static_cast<int>(covered.size()));
    std::set<std::pair<int, int>> reported;
    for (auto [cell, black] : CellLog::cells()) {
        reported.insert(cell);
        EXPECT_EQ(black, 1);
    }
    EXPECT_EQ(reported, covered);
}

TEST_F(HalftoneTest, RefusedFills) {
    win().fill_mode = shell::kFillBilevel;
    set_fill_darkness(0);
    // A qualifying op of another kind: the notice, nothing drawn.
    OpRecord* stroke = init_stroke();
    ASSERT_NE(stroke, nullptr);
    fill_begin();
    for (auto [x, y] : kTriangle) add_fill_vertex(x * kUnit, y * kUnit);
    fill_end(stroke, nullptr);
    free_op(stroke);
    EXPECT_STREQ(last_render_notice(), " exit from floyd_dith_cellrow ");
    EXPECT_TRUE(painted().empty());
    // A box wholly outside the window: nothing, silently.
    reset_render_notices();
    halftone_begin(nullptr, nullptr, -50, -10, 5, 20);
    halftone_new_fill();
    halftone_span(0, 10, 10);
    halftone_flush();
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(render_notice_count(), 0);
}

// A gradfill from black on the left edge to white 200 pixels to the right:
// each cell takes the tone at its own position.
TEST_F(HalftoneTest, GradientRunsAcrossTheFill) {
    win().fill_mode = shell::kFillBilevel;
    win().cell_size = 2;
    document().gs_fill.gray = 0;
    document().gs_back.gray = 255;
    const std::int32_t e = 200 * kUnit;
    OpRecord* grad = init_gradfill(0, {0, 0, e, 0, e, e, 0, e}, 0);
    ASSERT_NE(grad, nullptr);
    fill_begin();
    for (auto [x, y] : Poly{{0, 0}, {199, 0}, {199, 199}, {0, 199}}) add_fill_vertex(x * kUnit, y * kUnit);
    fill_end(grad, nullptr);
    free_op(grad);
    // Black share of each 40-pixel column band, left to right.
    std::vector<double> share;
    for (int band = 0; band < 5; ++band) {
        int black = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = band * 40; x < band * 40 + 40; ++x) black += pixel(x, y) == kSlotBlack;
        share.push_back(black / 8000.0);
    }
    EXPECT_GT(share.front(), 0.8);
    EXPECT_LT(share.back(), 0.2);
    for (std::size_t i = 1; i < share.size(); ++i) EXPECT_LT(share[i], share[i - 1]);
    EXPECT_EQ(painted().size(), 200u * 200u);
}

// An independent model of the cell-row diffusion, worked from a fill's
// covered pixels: cells aligned to the box, serpentine rows with swapped
// error buffers, the jittered threshold and the random choice of weights in
// bilevelFills, the sixteen-gray decision in OUTPUTFills, 8-bit error rows.
// Returns the colour of every covered pixel and advances `index` as the
// program's random reads must.
std::map<std::pair<int, int>, int> model_halftone(const PixelSet& cov, int bx1, int bx2, int window_w, int cell,
                                                  bool bilevel, int t, int& index) {
    const auto next = [&index] {
        index = (index + 1) % kRandomTableSize;
        return random_entry(index);
    };
    const int c = cell;
    const int x1 = std::max(0, ((bx1 - 1) / c) * c);
    int x2 = std::min(((bx2 + 1) / c + 1) * c - 1, window_w - 1);
    if (x2 % c != 0) x2 = (x2 / c + 1) * c - 1;
    const int n = (x2 - x1 + 1) / c;
    std::vector<std::int8_t> rows[2] = {std::vector<std::int8_t>(n + 2), std::vector<std::int8_t>(n + 2)};
    constexpr int kW[6][3] = {{7, 5, 3}, {5, 7, 3}, {5, 3, 7}, {3, 5, 7}, {3, 7, 5}, {7, 3, 5}};
    const auto sub = [](std::int8_t& e, int d) { e = static_cast<std::int8_t>((e - d) & 0xFF); };
    std::map<std::pair<int, int>, int> out;
    int ymin = cov.begin()->second, ymax = ymin;
    for (auto [x, y] : cov) ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    for (int base = ymin - ymin % c; base <= ymax; base += c) {
        const int p = (base / c) % 2, dir = p == 0 ? 1 : -1;
        auto& cur = rows[p];
        auto& nxt = rows[1 - p];
        std::fill(nxt.begin(), nxt.end(), std::int8_t{0});
        for (int i = 0; i < n; ++i) {
            const int k = dir > 0 ? i : n - 1 - i, b = k + 1, x = x1 + c * k;
            std::vector<std::pair<int, int>> px;
            for (int yy = base; yy < base + c; ++yy)
                for (int xx = x; xx < x + c; ++xx)
                    if (cov.count({xx, yy}) != 0) px.push_back({xx, yy});
            if (px.empty()) continue;
            const int v = t + cur[static_cast<std::size_t>(b)];
            int th = 67;
            if (bilevel) {
                const int r = next();
                const bool near = (t >= 34 && t <= 36) || (t >= 60 && t <= 64) || (t >= 72 && t <= 76) ||
                                  (t >= 99 && t <= 103);
                th = t >= 65 && t <= 71 ? 67 + r % 67 - 33 : near ? 67 + r % 45 - 22 : 67 + r % 27 - 13;
            }
            int colour = 0, err = 0;
            if (bilevel) {
                colour = v > th ? kSlotBlack : kSlotWhite;
                err = v > th ? 135 - v : -v;
            } else {
                colour = colour_model().level_to_slot[static_cast<std::size_t>(15 - std::clamp(v / 9, 0, 15))];
                err = 135 - 9 * colour_model().slot_to_level[static_cast<std::size_t>(colour)] - v;
            }
            for (auto q : px) out[q] = colour;
            int w = 5;
            if (bilevel && t < 30 && (next() & 1) == 0) w = next() % 5;
            sub(cur[static_cast<std::size_t>(b + dir)], (kW[w][0] * err) >> 4);
            sub(nxt[static_cast<std::size_t>(b - dir)], (kW[w][1] * err) >> 4);
            sub(nxt[static_cast<std::size_t>(b)], (kW[w][2] * err) >> 4);
            sub(nxt[static_cast<std::size_t>(b + dir)], err >> 4);
        }
    }
    return out;
}

// Every pixel of a halftoned fill has the colour the model gives, at every
// cell size, in both halftoning fill modes, for tones in each jitter band,
// for fills inside the window and fills cut by its edges; the random index
// moves exactly as far as the model's.
TEST_F(HalftoneTest, EveryPixelFollowsTheDiffusionModel) {
    use_grayscale_tables();
    const Poly shapes[] = {kTriangle, {{-30, 300}, {400, 320}, {100, 500}}, {{-5, -7}, {60, -3}, {20, 50}}};
    for (const Poly& shape : shapes) {
        int bx1 = shape[0].first, bx2 = shape[0].first;
        for (auto [x, y] : shape) bx1 = std::min(bx1, x), bx2 = std::max(bx2, x);
        for (int mode : {shell::kFillBilevel, shell::kFillOutput}) {
            for (int cell : {1, 2, 4, 8}) {
                for (int gray : {0, 70, 100, 120, 128, 180, 230, 255}) {
                    win().cell_size = static_cast<std::uint8_t>(cell);
                    const PixelSet cov = flat_pixels(shape);
                    win().fill_mode = static_cast<std::uint8_t>(mode);
                    set_halftone_active(mode == shell::kFillOutput);
                    set_fill_darkness(gray);
                    int index = random_index();
                    const auto want = model_halftone(cov, bx1, bx2, width(), cell, mode == shell::kFillBilevel,
                                                     darkness_of_gray(gray), index);
                    fill_pixels(shape);
                    set_halftone_active(false);
                    int wrong = 0;
                    for (auto [p, colour] : want) wrong += pixel(p.first, p.second) != colour;
                    EXPECT_EQ(wrong, 0) << "mode " << mode << " cell " << cell << " gray " << gray;
                    EXPECT_EQ(painted().size(), want.size());
                    EXPECT_EQ(random_index(), index);
                    clear_screen();
                }
            }
        }
    }
}

}  // namespace
}  // namespace kst::render::testing
