// Adaptive forward differencing of cubic Bezier segments, and the sink that
// holds one point back to drop staircase corners before handing points on.
#include "render/flatten.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "render/fill.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::render {
namespace {

// Extent bounds (whole pixels) of the precision shifts N = 0 .. 4.
constexpr std::array<int, 5> kShiftBounds{750, 1500, 3000, 6000, 12000};
constexpr int kMaxShift = 5;
// Curves smaller than this (pixels) use the fine thresholds.
constexpr int kSmallCurve = 40;
// At most this many adjustments of the step before a point is taken.
constexpr int kMaxAdjustments = 21;
// t in 4.28 fixed point.
constexpr int kTFractionBits = 28;
constexpr std::int64_t kTOne = std::int64_t{1} << kTFractionBits;
// The guard shift s; the step is d = 2^-(5 + s). s stays where every shift
// of the walk is defined and t can still count the step.
constexpr int kStartGuard = 1;
constexpr int kMinGuard = -5;   // d <= 1
constexpr int kMaxGuard = 23;   // d >= one unit of t
// A walk never takes more points than this (a curve reaching far outside the
// window at the finest precision would otherwise take millions).
constexpr int kMaxSteps = 1 << 16;

struct Sink {
    int kind = kSinkFill;
    int count = 0;
    std::int32_t pend_x = 0, pend_y = 0;   // window units / 2^N, 24.8
    std::int32_t before_px = 0, before_py = 0;  // pixel of the point before
};

FlattenParams g_params;
Sink g_sink;
std::array<FlattenConsumer, kSinkKinds> g_consumers{};
bool g_consumers_set = false;

void fill_consumer(std::int32_t x, std::int32_t y) { add_fill_vertex(x, y); }

void ensure_consumers() {
    if (g_consumers_set) return;
    g_consumers.fill(nullptr);
    g_consumers[kSinkFill] = fill_consumer;
    g_consumers[kSinkFillAlt] = fill_consumer;
    g_consumers_set = true;
}

void consume(std::int32_t x, std::int32_t y) {
    FlattenConsumer c = g_consumers[static_cast<std::size_t>(g_sink.kind)];
    if (c != nullptr) c(x, y);
}

std::int32_t to_window(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << g_params.shift);
}

void sink_reset(int kind) {
    ensure_consumers();
    g_sink = Sink{};
    g_sink.kind = (kind >= 0 && kind < kSinkKinds) ? kind : kSinkFill;
}

// One point in window units divided by 2^N.
void sink_point(std::int32_t x, std::int32_t y, bool final_point) {
    Sink& s = g_sink;
    if (final_point) {
        consume(to_window(x), to_window(y));
        s.count = 0;
        return;
    }
    if (s.count == 0) {
        s.pend_x = x;
        s.pend_y = y;
        s.count = 1;
        return;
    }
    const std::int32_t px = x >> 8, py = y >> 8;
    const std::int32_t ppx = s.pend_x >> 8, ppy = s.pend_y >> 8;
    if (g_params.shift == 0 && s.count >= 2) {
        if (px == ppx && ppy == s.before_py) {
            s.pend_y = y;
            ++s.count;
            return;
        }
        if (py == ppy && ppx == s.before_px) {
            s.pend_x = x;
            ++s.count;
            return;
        }
    }
    consume(to_window(s.pend_x), to_window(s.pend_y));
    s.before_px = ppx;
    s.before_py = ppy;
    s.pend_x = x;
    s.pend_y = y;
    ++s.count;
}

std::int32_t clamp_world(std::int32_t v) { return std::clamp(v, -kCurveClamp, kCurveClamp); }

// v >> n for n >= 0, v << -n below (the guard shift may fall under zero).
std::int64_t shift_down(std::int64_t v, int n) {
    return n >= 0 ? (v >> n) : static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << -n);
}

std::int64_t to_fixed(double v) { return static_cast<std::int64_t>(v); }

}  // namespace

void set_flatten_consumer(int kind, FlattenConsumer consumer) {
    ensure_consumers();
    if (kind < 0 || kind >= kSinkKinds) return;
    g_consumers[static_cast<std::size_t>(kind)] = consumer;
}

CurveBox curve_prepare(WorldPoint p0, WorldPoint p1, WorldPoint p2, WorldPoint p3, int kind) {
    const std::array<WorldPoint, 4> pts{p0, p1, p2, p3};
    std::int32_t min_x = clamp_world(p0.x), max_x = min_x;
    std::int32_t min_y = clamp_world(p0.y), max_y = min_y;
    for (const WorldPoint& p : pts) {
        const std::int32_t x = clamp_world(p.x), y = clamp_world(p.y);
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    CurveBox box;
    const shell::Window* win = shell::current_window();
    if (win != nullptr) {
        // In the rotated view window x follows world y and window y runs
        // against world x: swap the x extremes so the mapped box stays ordered.
        const bool rotated = win->landscape != 0;
        const shell::PixelPos lo = shell::world_to_pixel(rotated ? max_x : min_x, min_y, *win);
        const shell::PixelPos hi = shell::world_to_pixel(rotated ? min_x : max_x, max_y, *win);
        box.min = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
        box.max = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    }
    const std::int64_t ext_x = (std::int64_t{box.max.x} - box.min.x) >> 8;
    const std::int64_t ext_y = (std::int64_t{box.max.y} - box.min.y) >> 8;
    const std::int64_t extent = std::max(ext_x, ext_y);

    FlattenParams p;
    const bool small = extent < kSmallCurve;
    if (small && (kind == kSinkOutline || kind == kSinkOutlineAlt)) {
        p.lo = 0;
        p.hi = 1;
        p.tiny = 2;
    } else if (small && (kind == kSinkFill || kind == kSinkFillAlt)) {
        p.lo = 0;
        p.hi = 1;
        p.tiny = 1;
    }
    p.shift = kMaxShift;
    for (std::size_t n = 0; n < kShiftBounds.size(); ++n) {
        if (extent <= kShiftBounds[n]) {
            p.shift = static_cast<int>(n);
            break;
        }
    }
    g_params = p;
    box.tiny = extent < p.tiny;
    return box;
}

bool curve_box_outside(const CurveBox& box) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return true;
    return box.min.x > win->clip_x1 || box.min.y > win->clip_y1 || box.max.x < 0 || box.max.y < 0;
}

void flatten_curve(const WorldPoint (&p)[4], int kind) {
    const int n = g_params.shift;
    const double unit = 256.0 * static_cast<double>(1 << n);
    // Power-basis coefficients per axis, in units of 2^N pixels.
    double c[2][4];
    for (int axis = 0; axis < 2; ++axis) {
        const double q0 = (axis == 0 ? p[0].x : p[0].y) / unit;
        const double q1 = (axis == 0 ? p[1].x : p[1].y) / unit;
        const double q2 = (axis == 0 ? p[2].x : p[2].y) / unit;
        const double q3 = (axis == 0 ? p[3].x : p[3].y) / unit;
        c[axis][0] = q0;
        c[axis][1] = 3.0 * (q1 - q0);
        c[axis][2] = 3.0 * (q0 - 2.0 * q1 + q2);
        c[axis][3] = 3.0 * (q1 - q2) + q3 - q0;
    }
    int s = kStartGuard;
    const double d = 1.0 / 64.0;
    const double d2 = d * d, d3 = d2 * d;
    const double g1 = static_cast<double>(std::int64_t{1} << (16 + s));
    const double g2 = static_cast<double>(std::int64_t{1} << (16 + 2 * s));
    std::int64_t pos[2], d1[2], dd2[2], dd3[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double a1 = c[axis][1], a2 = c[axis][2], a3 = c[axis][3];
        pos[axis] = to_fixed(c[axis][0] * 65536.0);
        d1[axis] = to_fixed((a3 * d3 + a2 * d2 + a1 * d) * g1);
        dd2[axis] = to_fixed((6.0 * a3 * d3 + 2.0 * a2 * d2) * g2);
        dd3[axis] = to_fixed(6.0 * a3 * d3 * g2);
    }
    std::int64_t t = 0;
    std::int64_t dt = kTOne >> (5 + s);

    sink_reset(kind);
    const int lo = g_params.lo, hi = g_params.hi;
    for (int steps = 0; t < kTOne && steps < kMaxSteps; ++steps) {
        std::int64_t cand[2];
        for (int adjust = 0;; ) {
            cand[0] = pos[0] + shift_down(d1[0], s);
            cand[1] = pos[1] + shift_down(d1[1], s);
            if (adjust == kMaxAdjustments) break;
            const std::int64_t ax = std::llabs((cand[0] >> 16) - (pos[0] >> 16));
            const std::int64_t ay = std::llabs((cand[1] >> 16) - (pos[1] >> 16));
            if (ax + ay < lo && s > kMinGuard) {
                for (int axis = 0; axis < 2; ++axis) {
                    d1[axis] += shift_down(dd2[axis], s + 1);
                    dd2[axis] += dd3[axis];
                    dd3[axis] = static_cast<std::int64_t>(static_cast<std::uint64_t>(dd3[axis]) << 1);
                }
                --s;
                dt <<= 1;
            } else if ((ax > hi || ay > hi) && s < kMaxGuard) {
                for (int axis = 0; axis < 2; ++axis) {
                    dd3[axis] >>= 1;
                    dd2[axis] -= dd3[axis];
                    d1[axis] -= shift_down(dd2[axis], s + 2);
                }
                ++s;
                dt >>= 1;
            } else {
                break;
            }
            ++adjust;
        }
        for (int axis = 0; axis < 2; ++axis) {
            pos[axis] = cand[axis];
            d1[axis] += shift_down(dd2[axis], s);
            dd2[axis] += dd3[axis];
        }
        t += dt;
        sink_point(static_cast<std::int32_t>(pos[0] >> 8), static_cast<std::int32_t>(pos[1] >> 8),
                   false);
    }
    sink_point(p[3].x >> n, p[3].y >> n, true);
}

FlattenParams flatten_params() { return g_params; }

void reset_flatten() {
    g_params = FlattenParams{};
    g_sink = Sink{};
}

}  // namespace kst::render
