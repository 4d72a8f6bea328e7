// Plane geometry on world coordinates (24.8 fixed point, 1/256 point) shared
// by stroking, gradients and the transform tools: angles, distances, points
// along a direction, line intersections, turning angles between segments and
// signed distances from a line. Angles are float radians; results that are
// coordinates are truncated toward zero, as the renderer expects.
#pragma once

#include <cstdint>
#include <optional>

namespace kst::render {

struct WorldPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// The slope given to a vertical line by line_intersection's slope form.
constexpr double kVerticalSlope = 99999997952.0;
constexpr double kTwoPi = 6.2832;
constexpr double kPi = 3.1416;

// atan2(dy, dx); 0 for the zero vector.
float angle_of(double dx, double dy);
// sqrt(dx^2 + dy^2) truncated; 0 for equal points.
std::int32_t distance(WorldPoint p, WorldPoint q);
// p + length * (cos angle, sin angle), in points, scaled back and truncated.
WorldPoint point_along(WorldPoint p, double angle, double length);
// Intersection of the infinite lines p1p2 and q1q2; none for parallel lines
// (equal slopes, two vertical lines included).
std::optional<WorldPoint> line_intersection(WorldPoint p1, WorldPoint p2,
                                            WorldPoint q1, WorldPoint q2);
// The turn from direction a1->a2 to direction b1->b2, in -pi .. pi. A
// degenerate pair of points reports a notice and returns the previous result.
float get_delta_slope(WorldPoint a1, WorldPoint a2, WorldPoint b1, WorldPoint b2);
// Distance of p from the line through q and r, its sign telling the side;
// 0 when p equals q.
std::int32_t signed_distance(WorldPoint p, WorldPoint q, WorldPoint r);

// Forgets the remembered get_delta_slope result.
void reset_geometry();

}  // namespace kst::render
