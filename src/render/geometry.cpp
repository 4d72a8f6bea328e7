// Plane geometry helpers of the renderer; see geometry.h.
#include "render/geometry.h"

#include <cmath>

#include "render/render_notice.h"


namespace kst::render {

namespace {

// Works out angles, lengths and crossings in double precision and turns coordinate results back
// into 24.8 integers, truncated and held within 32 bits. Directions come from angle_of as float
// radians; get_delta_slope and signed_distance subtract two of them to get a turn or a side. The
// only state is the last turn, which get_delta_slope returns again when a segment has no length,
// until reset_geometry zeroes it.
float last_delta_slope = 0.0f;


constexpr float kDeltaSlopeBound = 6.3f;

// Slope and intercept of the line through p and q, in points.
struct SlopeForm {
    double m = 0.0;
    double b = 0.0;
    bool vertical = false;
};

// Two vertical lines both get kVerticalSlope, so they compare as parallel in line_intersection;
// the flag lets a single vertical line be solved by its x instead.
SlopeForm slope_form(WorldPoint p, WorldPoint q) {
    SlopeForm f;
    const double dx = (static_cast<double>(q.x) - p.x) / 256.0;
    const double dy = (static_cast<double>(q.y) - p.y) / 256.0;
    if (dx == 0.0) {
        f.vertical = true;
        f.m = kVerticalSlope;
    } else {
        f.m = dy / dx;
    }
    f.b = p.y / 256.0 - f.m * (p.x / 256.0);
    return f;
}

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined. 1.999 points give 511, -1.999 give -511.
std::int32_t to_world(double points) {
    const double v = std::trunc(points * 256.0);
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}

double full_turn(double a) { return a < 0.0 ? a + kTwoPi : a; }

}  // namespace

float angle_of(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return 0.0f;
    return static_cast<float>(std::atan2(dy, dx));
}

std::int32_t distance(WorldPoint p, WorldPoint q) {
    const double dx = static_cast<double>(q.x) - p.x;
    const double dy = static_cast<double>(q.y) - p.y;
    const double d = std::trunc(std::sqrt(dx * dx + dy * dy));
    return d >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(d);
}

// The length is in 24.8 units like the points: 512 at angle 0 moves x by two points, which is 512
// again.
WorldPoint point_along(WorldPoint p, double angle, double length) {
    const double len = length / 256.0;
    return {to_world(p.x / 256.0 + len * std::cos(angle)),
            to_world(p.y / 256.0 + len * std::sin(angle))};
}

std::optional<WorldPoint> line_intersection(WorldPoint p1, WorldPoint p2,
                                            WorldPoint q1, WorldPoint q2) {
    const SlopeForm a = slope_form(p1, p2);
    const SlopeForm b = slope_form(q1, q2);
    if (a.m == b.m) return std::nullopt;
    // A vertical line is taken at its exact x: the large stand-in slope would
    // lose a few world units to rounding far from the origin.
    double x = 0.0;
    double y = 0.0;
    if (a.vertical) {
        x = p1.x / 256.0;
        y = b.m * x + b.b;
    } else if (b.vertical) {
        x = q1.x / 256.0;
        y = a.m * x + a.b;
    } else {
        x = (b.b - a.b) / (a.m - b.m);
        y = a.m * x + a.b;
    }
    return WorldPoint{to_world(x), to_world(y)};
}

float get_delta_slope(WorldPoint a1, WorldPoint a2, WorldPoint b1, WorldPoint b2) {
    if (a1 == a2 || b1 == b2) {
        render_notice(" *** ERR: get_delta_slope().  ");
        return last_delta_slope;
    }
    const double a = full_turn(angle_of(static_cast<double>(a2.x) - a1.x,
                                        static_cast<double>(a2.y) - a1.y));
    const double b = full_turn(angle_of(static_cast<double>(b2.x) - b1.x,
                                        static_cast<double>(b2.y) - b1.y));
    double t = b - a;
    // Both angles lie in 0 to 2 pi, so one correction is enough: a of 6.1 and b of 0.2 give -5.9,
    // which becomes 0.3832.
    if (t > kPi) t -= kTwoPi;
    if (t < -kPi) t += kTwoPi;
    const auto result = static_cast<float>(t);
    if (result > kDeltaSlopeBound || result < -kDeltaSlopeBound) {
        render_notice("**ERR:get_delta_slope()  ");
    }
    last_delta_slope = result;
    return result;
}

// Multiplies the length of q to p by the sine of the angle between that and q to r. When q equals
// r, angle_of yields 0 and the line counts as horizontal.
std::int32_t signed_distance(WorldPoint p, WorldPoint q, WorldPoint r) {
    if (p == q) return 0;
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double turn = static_cast<double>(angle_of(dx, dy)) -
                        angle_of(static_cast<double>(r.x) - q.x,
                                 static_cast<double>(r.y) - q.y);
    const double d = std::trunc(len * std::sin(turn));
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483647.0) return -2147483647;
    return static_cast<std::int32_t>(d);
}

void reset_geometry() { last_delta_slope = 0.0f; }

}  // namespace kst::render
