// Ellipses, discs, rings and the pen: the rasterizer's shapes, the ellipse
// object test, and ellipse objects filled, stroked and outlined.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "fill_fixture.h"
#include "model/document_state.h"
#include "model/records.h"
#include "render/ellipse.h"
#include "render/pen.h"
#include "render/rendered_bounds.h"

namespace kst::render::testing {
namespace {

class EllipseTest : public FillFixture {};

// Half-widths of each painted row, keyed by row.
std::map<int, std::pair<int, int>> rows_of(const PixelSet& s) {
    std::map<int, std::pair<int, int>> rows;
    for (auto [x, y] : s) {
        auto it = rows.find(y);
        if (it == rows.end()) rows[y] = {x, x};
        else it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
    }
    return rows;
}

TEST_F(EllipseTest, RadiusFiveDisc) {
    draw_ellipse(0, 0, 10, 10, kEllipseFilled);
    PixelSet expected;
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10; ++x)
            if ((x - 5) * (x - 5) + (y - 5) * (y - 5) <= 5 * 6) expected.insert({x, y});
    EXPECT_EQ(painted(), expected);
}

TEST_F(EllipseTest, DegenerateBoxesDrawNothing) {
    draw_ellipse(0, 0, 1, 10, kEllipseFilled);
    draw_ellipse(30, 30, 60, 31, kEllipseFilled);
    draw_ellipse(-40, 10, -2, 30, kEllipseFilled);  // wholly left of the window
    EXPECT_TRUE(painted().empty());
}

// An ellipse that reaches past the window's left or top edge shows exactly
// the part of it inside the window: rows whose span lies wholly outside add
// nothing on the edge column or row.
TEST_F(EllipseTest, EllipsePastTheWindowEdgeIsCut) {
    struct Case {
        const char* name;
        int dx, dy;
    };
    for (const Case c : {Case{"left", -100, 0}, Case{"top", 0, -100}}) {
        clear_screen();
        draw_ellipse(40, 110, 110, 210, kEllipseFilled);
        PixelSet expected;
        for (auto [x, y] : painted()) {
            if (x + c.dx >= 0 && y + c.dy >= 0) expected.insert({x + c.dx, y + c.dy});
        }
        clear_screen();
        draw_ellipse(40 + c.dx, 110 + c.dy, 110 + c.dx, 210 + c.dy, kEllipseFilled);
        EXPECT_EQ(painted(), expected) << c.name;
        EXPECT_EQ(painted_outside_window(), 0) << c.name;
    }
}

// A 20 x 10 box: the circle of radius 10 squashed to half height (py = 200).
TEST_F(EllipseTest, TwentyByTenBox) {
    draw_ellipse(0, 0, 20, 10, kEllipseFilled);
    const auto rows = rows_of(painted());
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.begin()->first, 0);
    EXPECT_EQ(rows.rbegin()->first, 10);
    for (auto [y, ext] : rows) {
        EXPECT_EQ(ext.first + ext.second, 20) << "row " << y;  // centred on x = 10
        const int half = ext.second - 10;
        const int dy = 2 * std::abs(y - 5);  // circle row before squashing
        // Widest circle point among the circle rows that squash onto this one.
        const int widest = static_cast<int>(std::floor(std::sqrt(110.0 - dy * dy)));
        EXPECT_EQ(half, widest) << "row " << y;
    }
    EXPECT_EQ(rows.at(5), std::make_pair(0, 20));
}

// In exclusive-or mode a pixel plotted twice would vanish: the outline
// plots every boundary pixel exactly once.
TEST_F(EllipseTest, OutlinePlotsEachPixelOnce) {
    for (auto box : {std::array<int, 4>{10, 10, 60, 40}, std::array<int, 4>{5, 5, 25, 25},
                     std::array<int, 4>{50, 20, 58, 90}}) {
        clear_screen();
        platform::display().set_write_mode(platform::WriteMode::Replace);
        draw_ellipse(box[0], box[1], box[2], box[3], kEllipseOutline);
        const PixelSet replaced = painted();
        clear_screen();
        platform::display().set_write_mode(platform::WriteMode::Xor);
        draw_ellipse(box[0], box[1], box[2], box[3], kEllipseOutline);
        platform::display().set_write_mode(platform::WriteMode::Replace);
        EXPECT_EQ(painted(), replaced) << box[0] << "," << box[1];
        EXPECT_GT(replaced.size(), 20u);
        // Mirror symmetry about the centre.
        const int cx2 = 2 * (box[0] + (box[2] - box[0]) / 2), cy2 = 2 * (box[1] + (box[3] - box[1]) / 2);
        for (auto [x, y] : replaced) EXPECT_EQ(replaced.count({cx2 - x, cy2 - y}), 1u);
    }
}

// A filled disc in bilevelFills goes through the halftoner; black covers
// exactly the flat disc.
TEST_F(EllipseTest, BilevelDiscMatchesTheFlatDisc) {
    const WorldPoint centre{60 * kUnit, 50 * kUnit};
    draw_disc(centre, 20 * kUnit, true);
    const PixelSet flat = painted();
    ASSERT_GT(flat.size(), 1000u);
    for (int cell : {1, 4, 8}) {
        clear_screen();
        win().fill_mode = shell::kFillBilevel;
        win().cell_size = static_cast<std::uint8_t>(cell);
        set_fill_darkness(0);
        draw_disc(centre, 20 * kUnit, true);
        EXPECT_EQ(pixels_of(kSlotBlack), flat) << "cell " << cell;
    }
}

TEST_F(EllipseTest, PenIsACentredEllipse) {
    build_pen(10 * kUnit);
    EXPECT_EQ(pen_width(), 10);
    EXPECT_EQ(pen_height(), 10);
    std::map<int, int> rows;
    for (const HSpan* s = pen_spans().head(); s != nullptr; s = s->next) {
        EXPECT_EQ(s->x1, -s->x2);
        EXPECT_EQ(rows.count(s->y), 0u) << "row " << s->y << " twice";
        rows[s->y] = s->x2;
    }
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.begin()->first, -5);
    EXPECT_EQ(rows.at(0), 5);
    for (auto [y, half] : rows) EXPECT_EQ(rows.at(-y), half);
    build_pen(kUnit);  // narrower than two pixels: no pen
    EXPECT_TRUE(pen_spans().empty());
}

// ---------------------------------------------------------- ellipse objects

// The path the ellipse tool builds for a box, with optional faults.
struct EllipsePath {
    OpRecord* first = nullptr;
    std::vector<OpRecord*> ops;

    EllipsePath(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int curves = 4,
                bool lineto_first = false, bool bent = false, bool smooth = false) {
        const std::int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const std::int32_t ka = static_cast<std::int32_t>((x1 - x0) / 2 * 0.5523);
        const std::int32_t kb = static_cast<std::int32_t>((y1 - y0) / 2 * 0.5523);
        const auto s = [smooth](std::int32_t v) { return stored_of(v) | (smooth ? 1 : 0); };
        const auto t = [](std::int32_t v) { return stored_of(v); };
        add(init_moveto(s(cx), t(y0), 0, 0, 0, 0));
        struct Seg {
            std::int32_t x, y, c1x, c1y, c2x, c2y;
        };
        const Seg segs[4] = {
            {x1, cy, cx + ka, y0, x1, cy - kb},
            {cx, y1, x1, cy + kb, cx + ka, y1},
            {x0, cy, cx - ka, y1, x0, cy + kb},
            {cx, y0, x0, cy - kb, cx - ka, y0},
        };
        for (int i = 0; i < curves; ++i) {
            const Seg& g = segs[i];
            if (i == 0 && lineto_first) {
                add(init_lineto(s(g.x), t(g.y)));
                continue;
            }
            const std::int32_t c1x = (bent && i == 1) ? g.c1x + 512 : g.c1x;
            add(init_curveto(s(g.x), t(g.y), s(c1x), t(g.c1y), s(g.c2x), t(g.c2y)));
        }
        if (curves < 4) add(init_lineto(t(cx), t(y0)));
        add(init_fill());
    }
    void add(OpRecord* op) {
        if (!ops.empty()) op_set_next(ops.back(), op);
        ops.push_back(op);
        first = ops.front();
    }
    ~EllipsePath() { free_op_chain(first); }
};

TEST_F(EllipseTest, EllipseObjectRecognition) {
    struct Case {
        const char* name;
        int curves;
        bool lineto_first, bent, smooth, expected;
    };
    const Case cases[] = {
        {"ellipse tool path", 4, false, false, false, true},
        {"smooth flags ignored", 4, false, false, true, true},
        {"three curvetos", 3, false, false, false, false},
        {"lineto first", 4, true, false, false, false},
        {"asymmetric control point", 4, false, true, false, false},
    };
    for (const Case& c : cases) {
        EllipsePath path(10 * kUnit, 20 * kUnit, 90 * kUnit, 60 * kUnit, c.curves, c.lineto_first, c.bent,
                         c.smooth);
        EXPECT_EQ(is_ellipse_object(path.first), c.expected) << c.name;
    }
    EXPECT_FALSE(is_ellipse_object(nullptr));
}

// The rendered bounds of an ellipse object are its anchor box in world
// units, whatever the view.
TEST_F(EllipseTest, FilledEllipseObjectBoundsStayInWorldUnits) {
    shell::set_zoom(-2, win());
    win().origin_x = -10000;
    win().origin_y = -5000;
    EllipsePath path(0, 0, 40000, 20000);
    reset_rendered_bounds();
    fill_ellipse_object(path.first, nullptr, kEllipseFilled);
    const WorldBox& b = rendered_bounds();
    EXPECT_EQ(b.min_x, 0);
    EXPECT_EQ(b.min_y, 0);
    EXPECT_EQ(b.max_x, 40000);
    EXPECT_EQ(b.max_y, 20000);
    const auto rows = rows_of(painted());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.begin()->first, 5000 / 1024);
    EXPECT_EQ(rows.rbegin()->first, 25000 / 1024);
}

TEST_F(EllipseTest, StrokedEllipseObjectIsARing) {
    EllipsePath path(20 * kUnit, 20 * kUnit, 120 * kUnit, 80 * kUnit);
    document().gs_width = 10 * kUnit;
    stroke_ellipse_object(path.first);
    const PixelSet s = painted();
    EXPECT_EQ(s.count({70, 50}), 0u);  // the inside stays open
    EXPECT_EQ(s.count({20, 50}), 1u);
    EXPECT_EQ(s.count({16, 50}), 1u);
    EXPECT_EQ(s.count({124, 50}), 1u);
    EXPECT_EQ(s.count({13, 50}), 0u);
    EXPECT_EQ(s.count({26, 50}), 0u);
    EXPECT_EQ(s.count({70, 17}), 1u);
    EXPECT_EQ(s.count({70, 30}), 0u);
}

TEST_F(EllipseTest, RingWiderThanTheEllipseFillsTheOuterEllipse) {
    EllipsePath path(40 * kUnit, 40 * kUnit, 100 * kUnit, 70 * kUnit);
    document().gs_width = 80 * kUnit;
    stroke_ellipse_object(path.first);
    const PixelSet ring = painted();
    clear_screen();
    draw_ellipse(0, 0, 140, 110, kEllipseFilled);
    EXPECT_EQ(ring, painted());
}

// Painted pixels in 8-connected groups.
int connected_groups(PixelSet left) {
    int groups = 0;
    while (!left.empty()) {
        ++groups;
        std::vector<std::pair<int, int>> stack{*left.begin()};
        left.erase(left.begin());
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const auto it = left.find({x + dx, y + dy});
                    if (it == left.end()) continue;
                    stack.push_back(*it);
                    left.erase(it);
                }
            }
        }
    }
    return groups;
}

// A ring thinner than a pixel (a hairline, or a thin stroke seen zoomed
// out) is still drawn, as one closed line along the ellipse with its
// inside open.
TEST_F(EllipseTest, ThinRingStaysClosed) {
    const std::int32_t x0 = 20 * kUnit + 37, y0 = 20 * kUnit + 91;
    const std::int32_t x1 = 230 * kUnit + 11, y1 = 200 * kUnit + 200;
    EllipsePath path(x0, y0, x1, y1);
    for (const int zoom : {0, -1, -3}) {
        for (const std::int32_t w : {0, 128, 256}) {
            clear_screen();
            shell::set_zoom(zoom, win());
            document().gs_width = w;
            stroke_ellipse_object(path.first);
            const PixelSet s = painted();
            const double scale = std::ldexp(1.0 / kUnit, zoom);
            const double cx = (x0 + x1) / 2.0 * scale, cy = (y0 + y1) / 2.0 * scale;
            const double rx = (x1 - x0) / 2.0 * scale, ry = (y1 - y0) / 2.0 * scale;
            ASSERT_FALSE(s.empty()) << "zoom " << zoom << " width " << w;
            EXPECT_EQ(connected_groups(s), 1) << "zoom " << zoom << " width " << w;
            EXPECT_EQ(s.count({static_cast<int>(cx), static_cast<int>(cy)}), 0u);
            int far = 0;
            for (const auto& [x, y] : s) {
                const double ex = (x - cx) / rx, ey = (y - cy) / ry;
                const double r = std::sqrt(ex * ex + ey * ey);
                if (std::abs(r - 1.0) * std::min(rx, ry) > 2.5) ++far;
            }
            EXPECT_EQ(far, 0) << "zoom " << zoom << " width " << w;
        }
    }
}

// Ellipses far larger than the window: the window lies inside the hole of
// a ring, or wholly inside a disc.
TEST_F(EllipseTest, HugeRingAndDiscAroundTheWindow) {
    const std::int32_t big = 2000000;  // about 7800 pixels
    EllipsePath path(-big, -big, big, big);
    document().gs_width = 20 * kUnit;
    stroke_ellipse_object(path.first);
    EXPECT_TRUE(painted().empty());
    fill_ellipse_object(path.first, nullptr, kEllipseFilled);
    EXPECT_EQ(static_cast<int>(painted().size()), width() * height());
    EXPECT_EQ(painted_outside_window(), 0);
    // Through the halftoner the lower half is held back until the upper
    // half is drawn; the whole window still turns black.
    clear_screen();
    win().fill_mode = shell::kFillBilevel;
    set_fill_darkness(0);
    fill_ellipse_object(path.first, nullptr, kEllipseFilled);
    EXPECT_EQ(static_cast<int>(pixels_of(kSlotBlack).size()), width() * height());
    EXPECT_EQ(painted_outside_window(), 0);
}

}  // namespace
}  // namespace kst::render::testing
