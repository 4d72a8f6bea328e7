// Polygon fill: the edge rules, clipping, the vertex limits, curves in
// fills, paths with several subpaths, and a cross-check against an
// independent even-odd classification of random polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "fill_fixture.h"
#include "model/pools.h"
#include "model/records.h"
#include "platform/heap.h"
#include "render/flatten.h"

namespace kst::render::testing {
namespace {

using Poly = std::vector<std::pair<int, int>>;

class FillTest : public FillFixture {};

PixelSet box_pixels(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

// Span extents of one window row: first and last painted pixel, or -1.
std::pair<int, int> row_extent(const PixelSet& s, int y) {
    int lo = -1, hi = -1;
    for (auto [x, py] : s) {
        if (py != y) continue;
        if (lo < 0 || x < lo) lo = x;
        if (x > hi) hi = x;
    }
    return {lo, hi};
}

TEST_F(FillTest, RectangleFillsElevenByElevenPixels) {
    fill_pixels({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    EXPECT_EQ(painted(), box_pixels(10, 10, 20, 20));
    EXPECT_EQ(render_notice_count(), 0);
}

// Vertex rule: where the boundary passes through a vertex the row gets one
// crossing there, at a peak or valley two (a one-pixel span), so no row is
// left with an odd count.
TEST_F(FillTest, VertexRuleAtPassThroughPeakAndValley) {
    // Diamond: top peak (40, 10), bottom valley (40, 50), pass-through side
    // vertices (60, 30) and (20, 30).
    fill_pixels({{40, 10}, {60, 30}, {40, 50}, {20, 30}});
    const PixelSet s = painted();
    EXPECT_EQ(render_notice_count(), 0) << last_render_notice();
    EXPECT_EQ(row_extent(s, 10), std::make_pair(40, 40));
    EXPECT_EQ(row_extent(s, 50), std::make_pair(40, 40));
    EXPECT_EQ(row_extent(s, 30), std::make_pair(20, 60));
    for (int y = 10; y <= 50; ++y) {
        const int half = 20 - std::abs(30 - y);
        EXPECT_EQ(row_extent(s, y), std::make_pair(40 - half, 40 + half)) << "row " << y;
    }
    EXPECT_EQ(row_extent(s, 9).first, -1);
    EXPECT_EQ(row_extent(s, 51).first, -1);
}

// The first non-horizontal edge waits until the polygon is closed; the edge
// after it must still be judged against its direction, or a vertex rule
// fires wrongly and whole rows go missing.
TEST_F(FillTest, EdgeAfterPendingFirstEdgeKeepsItsRows) {
    const std::vector<Poly> cases = {
        {{10, 10}, {30, 20}, {50, 40}, {12, 40}},  // down, down (pass-through at 30, 20)
        {{50, 40}, {30, 20}, {10, 10}, {12, 40}},  // up, up
        {{10, 40}, {30, 25}, {50, 10}, {50, 40}},
        {{20, 10}, {40, 30}, {60, 50}, {5, 60}},
    };
    for (const Poly& p : cases) {
        clear_screen();
        reset_render_notices();
        fill_pixels(p);
        int ymin = 1000, ymax = -1;
        for (auto [x, y] : p) {
            ymin = std::min(ymin, y);
            ymax = std::max(ymax, y);
        }
        const PixelSet s = painted();
        EXPECT_EQ(render_notice_count(), 0) << last_render_notice();
        for (int y = ymin; y <= ymax; ++y) EXPECT_NE(row_extent(s, y).first, -1) << "row " << y;
    }
}

TEST_F(FillTest, PolygonAboveTheWindowDrawsNothing) {
    fill_begin();
    for (auto [x, y] : Poly{{10, -50}, {90, -40}, {60, -5}}) fill_add_point(x * kUnit, y * kUnit);
    fill_end();
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(painted_outside_window(), 0);
    EXPECT_EQ(render_notice_count(), 0);
}

TEST_F(FillTest, PolygonLargerThanTheWindowIsClippedToIt) {
    fill_pixels({{-100, -100}, {1000, -100}, {1000, 1000}, {-100, 1000}});
    EXPECT_EQ(static_cast<int>(painted().size()), width() * height());
    EXPECT_EQ(painted_outside_window(), 0);
}

TEST_F(FillTest, VertexLimit) {
    struct Case {
        int vertices;
        bool drawn;
    };
    for (const Case c : {Case{kMaxFillVertices, true}, Case{kMaxFillVertices + 1, false}}) {
        clear_screen();
        reset_render_notices();
        fill_begin();
        // Points around a circle, all inside the window.
        for (int i = 0; i < c.vertices; ++i) {
            const double a = 2.0 * M_PI * i / c.vertices;
            add_fill_vertex(static_cast<std::int32_t>((100 + 80 * std::cos(a)) * kUnit),
                            static_cast<std::int32_t>((100 + 80 * std::sin(a)) * kUnit));
        }
        fill_end();
        EXPECT_EQ(!painted().empty(), c.drawn) << c.vertices;
        if (c.drawn) {
            EXPECT_EQ(render_notice_count(), 0);
        } else {
            EXPECT_EQ(render_notice_count(), 1);
            EXPECT_STREQ(last_render_notice(), "**too many FILL points");
        }
    }
}

// Every vertex outside the left edge turns into two intersections: 1950
// alternating vertices clip to more than the arrays hold.
TEST_F(FillTest, ClippedPolygonTooLargeIsRefused) {
    fill_begin();
    for (int i = 0; i < 1950; ++i) {
        const int x = (i % 2 == 0) ? 50 : -10;
        add_fill_vertex(x * kUnit, (i * 300) / 1950 * kUnit / 2 + kUnit);
    }
    fill_end();
    EXPECT_TRUE(painted().empty());
    EXPECT_STREQ(last_render_notice(), "**ERR: prcs_fill_points[TOO MANY edges] ");
    EXPECT_TRUE(fill_overflowed());
}

TEST_F(FillTest, HorizontalEdgesDrawnOnlyWhenKept) {
    fill_pixels({{10, 10}, {30, 10}});
    EXPECT_TRUE(painted().empty());
    set_keep_horizontals(true);
    fill_pixels({{10, 10}, {30, 10}});
    set_keep_horizontals(false);
    EXPECT_EQ(painted(), box_pixels(10, 10, 30, 10));
}

TEST_F(FillTest, FailedEdgeAllocationIsReportedAndSurvived) {
    reset_fill();  // give back the kept edge blocks
    platform::far_heap().fail_next(1);
    // The first edge entered (the closing one, 10,11 -> 10,10) fails; its
    // two rows are left with one crossing each.
    fill_pixels({{10, 10}, {30, 10}, {30, 11}, {10, 11}});
    EXPECT_TRUE(render_notice_seen("**ERR:edge_alloc(area_draw)"));
    // Rows left with one crossing are reported and get no span.
    EXPECT_TRUE(render_notice_seen("**ERR:sort_list(orphaned edge)"));
    EXPECT_TRUE(painted().empty());
    // The next fill gets its memory again.
    clear_screen();
    fill_pixels({{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    EXPECT_EQ(painted(), box_pixels(10, 10, 30, 30));
}

// Where an edge of the scan converter stands on row sy + j: its start x,
// moved one pixel for each dy the error term (dx / 2 at the start, dx less
// per row) falls short of zero.
int stepped_x(int sx, int sy, int ex, int ey, int y) {
    if (ey < sy) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    const int dx = std::abs(ex - sx), dy = ey - sy, j = y - sy;
    const int owed = j * dx - (dx >> 1);
    const int steps = owed <= 0 ? 0 : (owed + dy - 1) / dy;
    return sx + (sx < ex ? steps : -steps);
}

// A shallow edge stands, on each row, where it crossed the middle of the
// row above, so its last row stops short of its end vertex; the edge after
// a pass-through vertex starts one row lower. The triangle is the one whose
// vertex (420, 90) of a triangle (100, 60), (420, 90), (250, 300) ends its
// row at 415 this way, where a rasteriser that paints every touched pixel
// reaches 419.
TEST_F(FillTest, ShallowEdgesStepByTheirErrorTerm) {
    struct Case {
        Poly poly;
        int top, turn, bottom;  // rows of the peak, the right-hand vertex, the bottom
    };
    const Case cases[] = {
        {{{10, 20}, {250, 35}, {120, 200}}, 20, 35, 200},
        {{{30, 60}, {250, 62}, {40, 100}}, 60, 62, 100},
        {{{5, 5}, {200, 40}, {100, 150}}, 5, 40, 150},
    };
    for (const Case& c : cases) {
        clear_screen();
        reset_render_notices();
        fill_pixels(c.poly);
        const PixelSet s = painted();
        ASSERT_EQ(render_notice_count(), 0) << last_render_notice();
        const auto [ax, ay] = c.poly[0];
        const auto [bx, by] = c.poly[1];
        const auto [cx, cy] = c.poly[2];
        for (int y = c.top; y <= c.bottom; ++y) {
            const int left = stepped_x(ax, ay, cx, cy, y);
            const int right = y <= c.turn ? stepped_x(ax, ay, bx, by, y) : stepped_x(bx, by, cx, cy, y);
            EXPECT_EQ(row_extent(s, y), std::make_pair(left, right)) << "row " << y;
        }
        EXPECT_LT(row_extent(s, c.turn).second, bx);
    }
}

// The halftoner works inside one fill only: spans drawn after a halftoned
// fill, by a stroke's discs and sweeps in a window that shows strokes flat,
// are drawn flat and at once.
TEST_F(FillTest, SpansAfterAHalftonedFillAreFlat) {
    win().fill_mode = shell::kFillOutput;
    set_halftone_active(true);
    fill_pixels({{10, 10}, {40, 10}, {40, 40}, {10, 40}});
    set_halftone_active(false);
    clear_screen();
    platform::display().set_color(kInk);
    draw_clipped_span(50, 60, 70);
    EXPECT_EQ(pixels_of(kInk), box_pixels(50, 70, 60, 70));
}

// ---------------------------------------------------------------- curves

struct Captured {
    static std::vector<WorldPoint>& points() {
        static std::vector<WorldPoint> p;
        return p;
    }
    static void sink(std::int32_t x, std::int32_t y) { points().push_back({x, y}); }
};

TEST_F(FillTest, CurveWhollyRightOfTheWindowGivesItsEndPoint) {
    fill_begin();
    fill_add_point(10 * kUnit, 10 * kUnit);
    WorldPoint cur{(width() + 10) * kUnit, 20 * kUnit};
    fill_add_point(cur);
    const int before = fill_vertex_count();
    const WorldPoint end{(width() + 50) * kUnit, 90 * kUnit};
    fill_add_curve(cur, {(width() + 200) * kUnit, 0}, {(width() + 300) * kUnit, 200 * kUnit}, end);
    EXPECT_EQ(fill_vertex_count(), before + 1);
    EXPECT_EQ(cur, end);
    fill_end();
}

TEST_F(FillTest, SmallCurveStepsAtMostOnePixelAndEndsExactly) {
    Captured::points().clear();
    set_flatten_consumer(kSinkOutline, Captured::sink);
    const WorldPoint p[4] = {{10 * kUnit, 10 * kUnit}, {15 * kUnit, 40 * kUnit},
                             {40 * kUnit, 45 * kUnit}, {38 * kUnit + 77, 12 * kUnit + 5}};
    const CurveBox box = curve_prepare(p[0], p[1], p[2], p[3], kSinkFill);
    EXPECT_FALSE(box.tiny);
    EXPECT_EQ(flatten_params().hi, 1);
    flatten_curve(p, kSinkOutline);
    set_flatten_consumer(kSinkOutline, nullptr);
    const auto& pts = Captured::points();
    ASSERT_GE(pts.size(), 20u);
    EXPECT_EQ(pts.back(), p[3]);
    WorldPoint prev = p[0];
    for (const WorldPoint& q : pts) {
        EXPECT_LE(std::abs((q.x >> 8) - (prev.x >> 8)), 1);
        EXPECT_LE(std::abs((q.y >> 8) - (prev.y >> 8)), 1);
        prev = q;
    }
    // No staircase corners: a point on the row of the one before it is never
    // followed by a point in its own column (nor with rows and columns
    // exchanged). The exact end point is exempt.
    for (std::size_t i = 1; i + 2 < pts.size(); ++i) {
        const auto col = [&](std::size_t k) { return pts[k].x >> 8; };
        const auto row = [&](std::size_t k) { return pts[k].y >> 8; };
        EXPECT_FALSE(row(i) == row(i - 1) && col(i + 1) == col(i)) << "corner at " << i;
        EXPECT_FALSE(col(i) == col(i - 1) && row(i + 1) == row(i)) << "corner at " << i;
    }
}

// Flattened points follow the Bezier: each lies within a pixel or two of
// the true curve, at every precision shift.
TEST_F(FillTest, FlattenedPointsLieOnTheCurve) {
    // Curves within the measuring clamp (1250 points): at zoom 0 up to 1250
    // pixels, precision shifts 0 .. 2.
    const double scales[] = {1.0, 4.0, 9.0, 15.0};
    for (double k : scales) {
        Captured::points().clear();
        set_flatten_consumer(kSinkThinStroke, Captured::sink);
        const auto pt = [k](double x, double y) {
            return WorldPoint{static_cast<std::int32_t>(x * k * kUnit), static_cast<std::int32_t>(y * k * kUnit)};
        };
        const WorldPoint p[4] = {pt(5, 5), pt(60, 2), pt(-20, 80), pt(70, 70)};
        curve_prepare(p[0], p[1], p[2], p[3], kSinkThinStroke);
        const int shift = flatten_params().shift;
        flatten_curve(p, kSinkThinStroke);
        set_flatten_consumer(kSinkThinStroke, nullptr);
        const auto& pts = Captured::points();
        ASSERT_FALSE(pts.empty());
        EXPECT_EQ(pts.back().x >> shift, p[3].x >> shift);
        for (const WorldPoint& q : pts) {
            double best = 1e18;
            for (int i = 0; i <= 4000; ++i) {
                const double t = i / 4000.0, u = 1 - t;
                const double bx = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
                const double by = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
                best = std::min(best, std::hypot(bx - q.x, by - q.y));
            }
            // Points are samples of the curve; the fixed-point differences
            // drift by less than one unit of the precision shift.
            EXPECT_LT(best / kUnit, 1.0 + (1 << shift)) << "scale " << k;
        }
    }
}

TEST_F(FillTest, ZeroSizeCurveIsAChord) {
    fill_begin();
    WorldPoint cur{30 * kUnit, 30 * kUnit};
    fill_add_point(cur);
    fill_add_curve(cur, cur, cur, cur);
    EXPECT_EQ(fill_vertex_count(), 2);
    fill_end();
}

// ---------------------------------------------------------------- paths

struct PathBuilder {
    OpRecord* first = nullptr;
    OpRecord* last = nullptr;
    void append(OpRecord* op) {
        ASSERT_NE(op, nullptr);
        if (first == nullptr) first = op; else op_set_next(last, op);
        last = op;
    }
    void move(int x, int y) { append(init_moveto(stored_of(x * kUnit), stored_of(y * kUnit), 0, 0, 0, 0)); }
    void line(int x, int y) { append(init_lineto(stored_of(x * kUnit), stored_of(y * kUnit))); }
    void square(int x0, int y0, int x1, int y1) {
        move(x0, y0);
        line(x1, y0);
        line(x1, y1);
        line(x0, y1);
        line(x0, y0);
    }
    ~PathBuilder() { free_op_chain(first); }
};

TEST_F(FillTest, SquareWithSquareHole) {
    PathBuilder path;
    path.square(10, 10, 90, 90);
    path.square(30, 30, 70, 70);
    opchain_fill(path.first);
    EXPECT_STREQ(last_render_notice(), "**PROB: opchain_fill");
    fill_end();
    const PixelSet s = painted();
    EXPECT_EQ(s.count({50, 50}), 0u);
    EXPECT_EQ(s.count({20, 50}), 1u);
    EXPECT_EQ(s.count({80, 50}), 1u);
    EXPECT_EQ(s.count({50, 15}), 1u);
    // The hole's interior is empty, the ring whole.
    for (int y = 31; y <= 69; ++y)
        for (int x = 31; x <= 69; ++x) ASSERT_EQ(s.count({x, y}), 0u) << x << "," << y;
    for (int y = 10; y <= 29; ++y)
        for (int x = 10; x <= 90; ++x) ASSERT_EQ(s.count({x, y}), 1u) << x << "," << y;
}

// Three separate contours: the area is exactly theirs, with no wedge where
// the contours would have been joined.
TEST_F(FillTest, ThreeSubpathsFillExactlyTheirContours) {
    PathBuilder path;
    path.square(10, 10, 30, 30);
    path.square(60, 10, 80, 30);
    path.square(35, 60, 55, 80);
    opchain_fill(path.first);
    fill_end();
    PixelSet expected = box_pixels(10, 10, 30, 30);
    for (auto p : box_pixels(60, 10, 80, 30)) expected.insert(p);
    for (auto p : box_pixels(35, 60, 55, 80)) expected.insert(p);
    EXPECT_EQ(painted(), expected);
}

// A "B": one outer contour with two holes.
TEST_F(FillTest, OuterContourWithTwoHoles) {
    PathBuilder path;
    path.square(10, 10, 60, 90);
    path.square(20, 20, 50, 45);
    path.square(20, 55, 50, 80);
    opchain_fill(path.first);
    fill_end();
    const PixelSet s = painted();
    PixelSet expected = box_pixels(10, 10, 60, 90);
    // A hole's horizontal edges add nothing: its top and bottom rows are
    // open between its side edges.
    for (auto p : box_pixels(21, 20, 49, 45)) expected.erase(p);
    for (auto p : box_pixels(21, 55, 49, 80)) expected.erase(p);
    EXPECT_EQ(s, expected);
}

TEST_F(FillTest, FillPointsWidenTheRenderedBounds) {
    reset_rendered_bounds();
    PathBuilder path;
    path.move(10, 20);
    path.line(-30, 40);
    path.line(500, 5);
    opchain_fill(path.first);
    fill_end();
    const WorldBox& b = rendered_bounds();
    EXPECT_EQ(b.min_x, -30 * kUnit);
    EXPECT_EQ(b.max_x, 500 * kUnit);
    EXPECT_EQ(b.min_y, 5 * kUnit);
    EXPECT_EQ(b.max_y, 40 * kUnit);
}

// ------------------------------------------------ random polygon cross-check

// Even-odd inside test of point (px, py) for a polygon, independent of the
// scan converter: a ray to the right, half-open in y.
bool inside_even_odd(const Poly& p, double px, double py) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double xi = p[i].first, yi = p[i].second, xj = p[j].first, yj = p[j].second;
        if ((yi > py) != (yj > py)) {
            const double xc = xj + (py - yj) * (xi - xj) / (yi - yj);
            if (px < xc) in = !in;
        }
    }
    return in;
}

double distance_to_boundary(const Poly& p, double px, double py) {
    double best = 1e18;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double ax = p[j].first, ay = p[j].second, bx = p[i].first, by = p[i].second;
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
    }
    return best;
}

// Pixels are whole-pixel points. The scan converter includes both ends of
// each span and steps crossings in whole pixels (under a pixel), and the
// clipper's new vertices are floored to whole pixels (under a pixel more),
// so a pixel may differ from the classification only within two pixels of
// an edge. Where a concave polygon leaves the window more than once the
// clipper joins the exits along the boundary with coinciding edges, whose
// one-pixel spans land on the boundary columns; those columns are left out.
// Everything else must agree, nothing may land outside the window
// and no row may be left with an odd number of crossings.
constexpr double kEdgeTolerance = 2.0;

TEST_F(FillTest, RandomPolygonsAgreeWithEvenOddClassification) {
    std::mt19937 rng(12345);
    const int w = width(), h = height();
    std::uniform_int_distribution<int> count_dist(3, 12);
    std::uniform_int_distribution<int> xd(-40, w + 40), yd(-40, h + 40);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Poly p(static_cast<std::size_t>(count_dist(rng)));
        for (auto& v : p) v = {xd(rng), yd(rng)};
        clear_screen();
        reset_render_notices();
        fill_pixels(p);
        ASSERT_EQ(render_notice_count(), 0) << "trial " << trial << ": " << last_render_notice();
        ASSERT_EQ(painted_outside_window(), 0) << "trial " << trial;
        for (int y = 0; y < h; y += 2) {
            for (int x = 0; x < w; x += 2) {
                if (x == 0 || x == w - 1) continue;
                ++checked;
                const bool expected = inside_even_odd(p, x, y);
                if ((pixel(x, y) == kInk) == expected) continue;
                ASSERT_LT(distance_to_boundary(p, x, y), kEdgeTolerance)
                    << "trial " << trial << " pixel " << x << "," << y << " expected " << expected;
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

// Vertices near the ends of the 32-bit window range, one corner inside the
// window: where the long edges cross the window's left (or, transposed, top)
// edge lies further from their start than 32 bits reach. The crossing must
// still land where the edge is, or a wedge of the window is lost.
TEST_F(FillTest, EdgesBetweenFarVerticesClipWhereTheyCross) {
    const Poly tall = {{-8388600, -8388600}, {2097150, 8388600}, {200, 100}};
    Poly wide;
    for (auto [x, y] : tall) wide.push_back({y, x});
    const Poly* const shapes[] = {&tall, &wide};
    for (const Poly* shape : shapes) {
        const Poly& p = *shape;
        clear_screen();
        reset_render_notices();
        fill_pixels(p);
        EXPECT_EQ(render_notice_count(), 0) << last_render_notice();
        EXPECT_EQ(painted_outside_window(), 0);
        int wrong = 0;
        for (int y = 1; y < height() - 1; ++y) {
            for (int x = 1; x < width() - 1; ++x) {
                if ((pixel(x, y) == kInk) == inside_even_odd(p, x, y)) continue;
                if (distance_to_boundary(p, x, y) >= kEdgeTolerance) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << (shape == &tall ? "tall" : "wide");
    }
}

// The same with vertices anywhere between pixels, through the view mapping
// at several zoom levels. Vertices snap down to whole pixels (under 1.5
// pixels of shift) on top of the stepping above, so the tolerance grows.
constexpr double kSubPixelTolerance = 2.6;

TEST_F(FillTest, RandomSubPixelPolygonsAgreeAtEveryZoom) {
    std::mt19937 rng(4242);
    const int w = width(), h = height();
    std::uniform_int_distribution<int> count_dist(3, 9);
    struct View {
        int zoom;
        std::int32_t origin_x, origin_y;
    };
    for (const View v : {View{0, -77, 130}, View{1, 5000, -3000}, View{-1, -20000, 9000}}) {
        shell::set_zoom(v.zoom, win());
        win().origin_x = v.origin_x;
        win().origin_y = v.origin_y;
        // World ranges that reach 40 pixels beyond the window on every side.
        const double span = v.zoom >= 0 ? 256.0 / (1 << v.zoom) : 256.0 * (1 << -v.zoom);
        std::uniform_int_distribution<std::int32_t> xd(v.origin_x - static_cast<std::int32_t>(40 * span),
                                                       v.origin_x + static_cast<std::int32_t>((w + 40) * span));
        std::uniform_int_distribution<std::int32_t> yd(v.origin_y - static_cast<std::int32_t>(40 * span),
                                                       v.origin_y + static_cast<std::int32_t>((h + 40) * span));
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<WorldPoint> world(static_cast<std::size_t>(count_dist(rng)));
            for (auto& p : world) p = {xd(rng), yd(rng)};
            std::vector<std::pair<double, double>> pix;
            for (const WorldPoint& p : world) {
                const shell::PixelPos q = shell::world_to_pixel(p.x, p.y, win());
                pix.push_back({q.x / 256.0, q.y / 256.0});
            }
            clear_screen();
            reset_render_notices();
            fill_begin();
            for (const WorldPoint& p : world) fill_add_point(p);
            fill_end();
            ASSERT_EQ(render_notice_count(), 0) << "zoom " << v.zoom << " trial " << trial;
            ASSERT_EQ(painted_outside_window(), 0) << "zoom " << v.zoom << " trial " << trial;
            const auto inside = [&](double px, double py) {
                bool in = false;
                for (std::size_t i = 0, j = pix.size() - 1; i < pix.size(); j = i++) {
                    const auto [xi, yi] = pix[i];
                    const auto [xj, yj] = pix[j];
                    if ((yi > py) != (yj > py) && px < xj + (py - yj) * (xi - xj) / (yi - yj)) in = !in;
                }
                return in;
            };
            const auto near_edge = [&](double px, double py) {
                for (std::size_t i = 0, j = pix.size() - 1; i < pix.size(); j = i++) {
                    const auto [bx, by] = pix[i];
                    const auto [ax, ay] = pix[j];
                    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
                    const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
                    if (std::hypot(px - (ax + t * dx), py - (ay + t * dy)) < kSubPixelTolerance) return true;
                }
                return false;
            };
            for (int y = 0; y < h; y += 3) {
                for (int x = 1; x < w - 1; x += 3) {
                    if ((pixel(x, y) == kInk) == inside(x, y)) continue;
                    ASSERT_TRUE(near_edge(x, y)) << "zoom " << v.zoom << " trial " << trial << " pixel " << x << ","
                                                 << y << " expected " << inside(x, y);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kst::render::testing
