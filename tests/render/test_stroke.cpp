// Stroking: thin walks and stamps, thick segments with their caps and
// joins, the miter cut, curve sweeps and culling.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/heap.h"
#include "stroke_fixture.h"

namespace kst::render::testing {
namespace {

using StrokeTest = StrokeFixture;

TEST_F(StrokeTest, ThinStrokeOfThreePixelsStampsPlusesAfterTheStart) {
    stroke(polyline({{20, 50}, {80, 50}}), 3, kJoinMiter, kCapButt);
    PixelSet expected;
    for (int x = 21; x <= 80; ++x) {
        expected.insert({x, 49});
        expected.insert({x, 51});
    }
    for (int x = 20; x <= 81; ++x) expected.insert({x, 50});
    EXPECT_EQ(painted(), expected);
}

TEST_F(StrokeTest, ThinStampSizesByPixelWidth) {
    struct Case {
        int width;
        std::size_t per_step;  // new pixels for each step along a vertical line
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{0, 1}}) {
        clear_screen();
        stroke(polyline({{30, 10}, {30, 60}}), c.width, kJoinMiter, kCapButt);
        // 50 steps, the last stamp reaching one pixel further for width 2.
        EXPECT_EQ(painted().size(), 50 * c.per_step + (c.width == 2 ? 2 : 0)) << c.width;
    }
}

TEST_F(StrokeTest, ThreePixelStrokeIsThickInBilevelFills) {
    win().fill_mode = shell::kFillBilevel;
    document().gs_stroke.gray = 0;
    set_fill_darkness(0);
    stroke(polyline({{20, 50}, {80, 50}}), 3, kJoinMiter, kCapButt);
    const PixelSet p = painted();
    ASSERT_FALSE(p.empty());
    // Thick: a quadrilateral from x 20 to 80 (no stamp beyond the ends),
    // every pixel black.
    const Box b = bounds(p);
    EXPECT_GE(b.x0, 18);
    EXPECT_LE(b.x1, 82);
    EXPECT_NE(p, PixelSet{});
    for (auto [x, y] : p) EXPECT_EQ(pixel(x, y), kSlotBlack);
}

TEST_F(StrokeTest, DiagonalSegmentHasFullWidthAcrossIt) {
    stroke(polyline({{40, 40}, {200, 200}}), 20, kJoinMiter, kCapButt);
    // A row through the middle crosses the band over 20 / sin 45 = 28.3
    // pixels (the filler's spans include both edge pixels).
    const int n = row_count(120);
    EXPECT_GE(n, 28);
    EXPECT_LE(n, 31);
    // Across the line the band reaches 10 pixels: 7 diagonal steps, not 8.
    for (const int k : {-7, 7}) EXPECT_NE(pixel(120 + k, 120 - k), kBackground) << k;
    for (const int k : {-9, 9}) EXPECT_EQ(pixel(120 + k, 120 - k), kBackground) << k;
}

TEST_F(StrokeTest, CapsOfASingleSegment) {
    struct Case {
        int cap;
        int x0, x1;           // painted extent along the segment
        bool corner_painted;  // the pixel just inside the square cap's corner
    };
    const Case cases[] = {
        {kCapButt, 60, 160, false},
        {kCapSquare, 50, 170, true},
        {kCapRound, 50, 170, false},
    };
    for (const Case& c : cases) {
        clear_screen();
        stroke(polyline({{60, 100}, {160, 100}}), 20, kJoinMiter, c.cap);
        const Box b = bounds(painted());
        EXPECT_NEAR(b.x0, c.x0, 1) << "cap " << c.cap;
        EXPECT_NEAR(b.x1, c.x1, 1) << "cap " << c.cap;
        EXPECT_NEAR(b.y0, 90, 1) << "cap " << c.cap;
        EXPECT_NEAR(b.y1, 110, 1) << "cap " << c.cap;
        EXPECT_EQ(pixel(52, 92) != kBackground, c.corner_painted) << "cap " << c.cap;
        // Round caps: the disc reaches the end on the axis.
        if (c.cap == kCapRound) {
            EXPECT_NE(pixel(51, 100), kBackground);
        }
    }
}

TEST_F(StrokeTest, ClosedRectangleHasFourJoinsAndNoCaps) {
    struct Case {
        int join;
        bool outer_corner;  // (42, 42): inside the miter, outside bevel and round
        bool near_corner;   // (47, 47): inside every join
    };
    for (const Case c : {Case{kJoinMiter, true, true}, Case{kJoinBevel, false, true},
                         Case{kJoinRound, false, true}}) {
        clear_screen();
        // Square caps would show as extensions if any end were capped.
        stroke(polyline({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}), 20, c.join,
               kCapSquare);
        const Box b = bounds(painted());
        EXPECT_NEAR(b.x0, 40, 1) << "join " << c.join;
        EXPECT_NEAR(b.x1, 160, 1) << "join " << c.join;
        EXPECT_NEAR(b.y0, 40, 1) << "join " << c.join;
        EXPECT_NEAR(b.y1, 160, 1) << "join " << c.join;
        // The four corners behave alike.
        for (auto [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
            const int cx = sx > 0 ? 42 : 158, cy = sy > 0 ? 42 : 158;
            const int nx = sx > 0 ? 47 : 153, ny = sy > 0 ? 47 : 153;
            EXPECT_EQ(pixel(cx, cy) != kBackground, c.outer_corner) << "join " << c.join;
            EXPECT_NE(pixel(nx, ny), kBackground) << "join " << c.join;
        }
        // The hole stays clear.
        EXPECT_EQ(pixel(100, 100), kBackground);
        EXPECT_EQ(pixel(61, 61), kBackground);
    }
}

TEST_F(StrokeTest, OpenPathHasTwoCapsAndTwoJoins) {
    // A U: caps at the two top ends, miter joins at the two bottom corners.
    stroke(polyline({{50, 40}, {50, 150}, {150, 150}, {150, 40}}), 20, kJoinMiter, kCapSquare);
    const Box b = bounds(painted());
    EXPECT_NEAR(b.y0, 30, 1);  // square caps extend the two ends upward
    EXPECT_NEAR(b.y1, 160, 1);
    EXPECT_NE(pixel(42, 158), kBackground);   // miter corner
    EXPECT_NE(pixel(158, 158), kBackground);  // miter corner
    EXPECT_EQ(pixel(100, 100), kBackground);
}

TEST_F(StrokeTest, SharpMiterIsCutAtTheLimit) {
    // A turn of 170 degrees at (150, 100); the tip points east.
    const double a = 10.0 * 3.14159265358979 / 180.0;
    const Pt back{150 - static_cast<int>(std::lround(120 * std::cos(a))),
                  100 + static_cast<int>(std::lround(120 * std::sin(a)))};
    stroke(polyline({{20, 100}, {150, 100}, back}), 20, kJoinMiter, kCapButt, 512);
    // Limit 2.0: the cut lies width (20 pixels) from the joint along the
    // bisector; an uncut spike would run 10 / sin 5 = 115 pixels, a bevel
    // would stop within 10.
    const Box b = bounds(painted());
    EXPECT_NEAR(b.x1, 170, 2);
    // The cut is a flat edge, not a point: several rows reach the far end.
    int rows_at_tip = 0;
    for (int y = 80; y < 130; ++y) rows_at_tip += pixel(b.x1, y) != kBackground ? 1 : 0;
    EXPECT_GE(rows_at_tip, 2);
}

TEST_F(StrokeTest, MiterWithinTheLimitIsNotCut) {
    // A right angle: miter length sqrt 2 x half width is within limit 2.0.
    stroke(polyline({{30, 150}, {100, 150}, {100, 30}}), 20, kJoinMiter, kCapButt, 512);
    EXPECT_NE(pixel(109, 159), kBackground);
}

TEST_F(StrokeTest, NarrowBevelJoinsAreDrawnRound) {
    const auto draw = [&](int width, int join) {
        clear_screen();
        stroke(polyline({{40, 150}, {120, 60}, {200, 150}}), width, join, kCapButt);
        return painted();
    };
    EXPECT_EQ(draw(7, kJoinBevel), draw(7, kJoinRound));
    EXPECT_NE(draw(12, kJoinBevel), draw(12, kJoinRound));
}

TEST_F(StrokeTest, ThickCurveFollowsTheCurve) {
    // A symmetric arch from (40, 200) to (200, 200); its middle lies at
    // y = 200 - 0.75 * 160 = 80.
    stroke(path({40, 200}, {Seg{{200, 200}, true, {40, 40}, {200, 40}}}), 12, kJoinRound,
           kCapButt);
    EXPECT_NE(pixel(120, 80), kBackground);
    EXPECT_NE(pixel(120, 75), kBackground);
    EXPECT_EQ(pixel(120, 70), kBackground);
    EXPECT_EQ(pixel(120, 150), kBackground);  // inside the arch
    EXPECT_EQ(pixel(120, 199), kBackground);  // the chord is not stroked
    // Butt ends: nothing below the end points.
    EXPECT_EQ(pixel(40, 206), kBackground);
    // The sweep leaves the union table empty.
    for (int y = 0; y < height(); ++y) ASSERT_EQ(span_union_count(y), 0);
}

// Shortened sweep ends (butt caps, bevel joins) must not bend the stroke
// away from the path: the band across the arch's middle stays centred on it.
TEST_F(StrokeTest, ShortenedCurveSweepStaysOnThePath) {
    for (const int join : {kJoinBevel, kJoinRound}) {
        clear_screen();
        stroke(path({40, 200}, {Seg{{200, 200}, true, {40, 40}, {200, 40}}}), 20, join, kCapButt);
        int top = -1, bottom = -1;
        for (int y = 40; y < 130; ++y) {
            if (pixel(120, y) == kBackground) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0) << "join " << join;
        EXPECT_NEAR((top + bottom) / 2.0, 80.0, 1.0) << "join " << join;
        EXPECT_NEAR(bottom - top + 1, 20, 2) << "join " << join;
    }
}

TEST_F(StrokeTest, CurvesInThinAndBilevelStrokes) {
    const auto arch = [&] { return path({40, 200}, {Seg{{200, 200}, true, {40, 40}, {200, 40}}}); };
    // Thin: one pixel on the curve's middle, nothing on the chord.
    stroke(arch(), 1, kJoinRound, kCapButt);
    EXPECT_NE(pixel(120, 80), kBackground);
    EXPECT_EQ(pixel(120, 200), kBackground);
    EXPECT_LE(row_count(150), 6);  // two steep crossings of one pixel each, about
    EXPECT_GE(row_count(150), 2);
    // Thick in bilevelFills: the sweep goes through the halftoner, gray 0
    // paints black only.
    clear_screen();
    win().fill_mode = shell::kFillBilevel;
    set_fill_darkness(0);
    stroke(arch(), 12, kJoinRound, kCapButt);
    const PixelSet p = painted();
    EXPECT_GT(p.size(), 1000u);
    for (auto [x, y] : p) ASSERT_EQ(pixel(x, y), kSlotBlack) << x << "," << y;
    EXPECT_NE(pixel(120, 80), kBackground);
}

TEST_F(StrokeTest, CurveJustOutsideTheWindowIsStrokedStraightAndClippedAway) {
    // Wholly left of the window, nearer than its bulge would reach.
    stroke(path({-40, 50}, {Seg{{-40, 150}, true, {-10, 60}, {-10, 140}}}), 6, kJoinRound,
           kCapButt);
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(painted_outside_window(), 0);
}

TEST_F(StrokeTest, PathFarOutsideIsCulledButAnUnmeasuredPathIsNot) {
    OpRecord* far = polyline({{20, 100}, {200, 100}});
    write_region_bounds(far, 5000 * kUnit, 5000 * kUnit, 5100 * kUnit, 5100 * kUnit);
    stroke(far, 10, kJoinMiter, kCapButt);
    EXPECT_TRUE(painted().empty());
    OpRecord* fresh = polyline({{20, 100}, {200, 100}});
    write_region_bounds(fresh, 8192000, 8192000, -8192000, -8192000);
    stroke(fresh, 10, kJoinMiter, kCapButt);
    EXPECT_FALSE(painted().empty());
}

TEST_F(StrokeTest, SecondSubpathStartsAfresh) {
    // Two separate horizontal strokes in one path; nothing joins them.
    OpRecord* p = polyline({{20, 50}, {100, 50}});
    OpRecord* last = op_next(p);
    OpRecord* stroke_op = op_next(last);
    OpRecord* m = init_moveto(stored(20), stored(150), 0, 0, 0, 0);
    OpRecord* l = init_lineto(stored(100), stored(150));
    op_set_next(last, m);
    op_set_next(m, l);
    op_set_next(l, stroke_op);
    write_region_bounds(p, 20 * kUnit, 50 * kUnit, 100 * kUnit, 150 * kUnit);
    stroke(p, 10, kJoinMiter, kCapButt);
    EXPECT_NE(pixel(60, 50), kBackground);
    EXPECT_NE(pixel(60, 150), kBackground);
    EXPECT_EQ(pixel(100, 100), kBackground);  // no stroke from (100, 50) to (100, 150)
    EXPECT_EQ(pixel(60, 100), kBackground);
}

TEST_F(StrokeTest, RepeatedPointAddsNoJoinOrNotice) {
    reset_render_notices();
    stroke(polyline({{40, 100}, {120, 100}, {120, 100}, {200, 100}}), 10, kJoinMiter, kCapButt);
    EXPECT_EQ(render_notice_count(), 0);
    EXPECT_EQ(row_count(100), 161);
}

TEST_F(StrokeTest, LongThinWalkAtHighZoomIsCutToTheWindow) {
    shell::set_zoom(4, win());
    win().origin_x = 0;
    win().origin_y = 0;
    // 2 million pixels long at zoom 4; only the visible part is walked.
    stroke(polyline({{-60000, 5}, {60000, 5}}), 0, kJoinMiter, kCapButt);
    EXPECT_EQ(row_count(5 * 16), width());
}

TEST(StrokeUnion, SpansMergeWhenTheyOverlapOrTouch) {
    shell::reset_program();
    shell::init_window(1, shell::kKindFinal, shell::kRasterType16Colour, shell::kFinalWindowW,
                       shell::kFinalWindowH, shell::kFinalWindowX, shell::kFinalWindowY);
    shell::set_current_window(&shell::window(1));
    span_union_add(10, 20, 5);
    span_union_add(21, 25, 5);  // touches
    span_union_add(30, 28, 5);  // reversed, apart
    span_union_add(5, 12, 5);   // overlaps the first
    span_union_add(0, 3, -1);   // outside
    span_union_add(0, 3, 10000);
    EXPECT_EQ(span_union_count(5), 2);
    EXPECT_EQ(span_union_count(-1), 0);
    span_union_clear();
    EXPECT_EQ(span_union_count(5), 0);
    shell::reset_program();
}

TEST_F(StrokeTest, MakeStrokeOpReportsWhenMemoryFails) {
    OpRecord* op = make_stroke_op();
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op_type(op), OpType::kStroke);
    free_op(op);
    reset_render_notices();
    platform::far_heap().fail_next(1);
    platform::near_heap().fail_next(1);
    EXPECT_EQ(make_stroke_op(), nullptr);
    EXPECT_STREQ(last_render_notice(), "** noMEM for stroke");
    platform::far_heap().fail_next(0);
    platform::near_heap().fail_next(0);
}

}  // namespace
}  // namespace kst::render::testing
