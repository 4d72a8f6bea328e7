// Geometry helpers: angles, distances, intersections and turning angles on
// world coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/geometry.h"

namespace kst::render {
namespace {

TEST(Geometry, AngleOfZeroVectorIsZero) {
    EXPECT_EQ(angle_of(0, 0), 0.0f);
    EXPECT_NEAR(angle_of(0, 5), std::numbers::pi / 2, 1e-6);
    EXPECT_NEAR(angle_of(-3, 0), std::numbers::pi, 1e-6);
}

TEST(Geometry, DistanceTruncatesAndSurvivesFarPoints) {
    EXPECT_EQ(distance({0, 0}, {3, 4}), 5);
    EXPECT_EQ(distance({0, 0}, {1, 1}), 1);  // 1.414 truncated
    EXPECT_EQ(distance({7, 7}, {7, 7}), 0);
    // Squares that do not fit in 32 bits.
    EXPECT_EQ(distance({-2000000000, 0}, {2000000000, 0}), 2147483647);
    EXPECT_EQ(distance({0, 0}, {300000, 400000}), 500000);
}

TEST(Geometry, PointAlongGoesInTheDirection) {
    const WorldPoint p = point_along({2560, 2560}, 0.0, 2560);
    EXPECT_EQ(p, (WorldPoint{5120, 2560}));
    const WorldPoint q = point_along({0, 0}, std::numbers::pi / 2, 1000);
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 1000);
    // Backwards: a negative length or the opposite angle.
    const WorldPoint r = point_along({0, 0}, std::numbers::pi, 512);
    EXPECT_EQ(r.x, -512);
}

TEST(Geometry, LineIntersectionCases) {
    struct Case {
        WorldPoint p1, p2, q1, q2;
        bool exists;
        WorldPoint at;
    };
    const Case cases[] = {
        {{0, 0}, {2560, 2560}, {0, 2560}, {2560, 0}, true, {1280, 1280}},
        // Vertical against horizontal, far from the origin: exact.
        {{512000, -100}, {512000, 100}, {0, 76800}, {10, 76800}, true, {512000, 76800}},
        {{0, 0}, {100, 0}, {500, -300}, {500, 700}, true, {500, 0}},
        // Parallel and coincident lines give nothing.
        {{0, 0}, {100, 100}, {0, 50}, {100, 150}, false, {}},
        {{0, 0}, {0, 100}, {30, 0}, {30, 100}, false, {}},
    };
    for (const Case& c : cases) {
        const auto t = line_intersection(c.p1, c.p2, c.q1, c.q2);
        ASSERT_EQ(t.has_value(), c.exists);
        if (c.exists) {
            EXPECT_NEAR(t->x, c.at.x, 1);
            EXPECT_NEAR(t->y, c.at.y, 1);
        }
    }
}

TEST(Geometry, DeltaSlopeIsSignedTurnWithinHalfCircle) {
    reset_geometry();
    // East then south (y down): a right-hand turn of +90 degrees.
    EXPECT_NEAR(get_delta_slope({0, 0}, {10, 0}, {10, 0}, {10, 10}), std::numbers::pi / 2, 1e-3);
    EXPECT_NEAR(get_delta_slope({0, 0}, {10, 0}, {10, 0}, {10, -10}), -std::numbers::pi / 2, 1e-3);
    // Wrap-around: from just below east to just above east is a small turn.
    const float t = get_delta_slope({0, 0}, {100, -1}, {0, 0}, {100, 1});
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 0.1f);
    // Reversal is a half turn, never beyond it.
    EXPECT_LE(std::fabs(get_delta_slope({0, 0}, {10, 0}, {10, 0}, {0, 0})), 3.1416f);
}

TEST(Geometry, DeltaSlopeOfDegenerateSegmentReturnsPreviousResult) {
    reset_geometry();
    EXPECT_EQ(get_delta_slope({0, 0}, {0, 0}, {0, 0}, {5, 5}), 0.0f);
    const float turn = get_delta_slope({0, 0}, {10, 0}, {0, 0}, {0, 10});
    EXPECT_EQ(get_delta_slope({1, 1}, {2, 2}, {3, 3}, {3, 3}), turn);
}

TEST(Geometry, SignedDistanceTellsTheSide) {
    // Line along x; points below (y down) and above are on opposite sides.
    const WorldPoint q{0, 0};
    const WorldPoint r{1000, 0};
    const std::int32_t below = signed_distance({500, 300}, q, r);
    const std::int32_t above = signed_distance({500, -300}, q, r);
    EXPECT_EQ(std::abs(below), 300);
    EXPECT_EQ(std::abs(above), 300);
    EXPECT_EQ(below, -above);
    EXPECT_EQ(signed_distance(q, q, r), 0);
    EXPECT_EQ(signed_distance({700, 0}, q, r), 0);
}

}  // namespace
}  // namespace kst::render
