// Four-pass polygon clipping against the window.
#include "render/poly_clip.h"

#include <algorithm>
#include <cmath>

namespace kst::render {
namespace {

enum class Boundary { Left, Right, Bottom, Top };

bool inside(WorldPoint p, Boundary b, std::int32_t limit) {
    switch (b) {
    case Boundary::Left: return p.x >= 0;
    case Boundary::Right: return p.x <= limit;
    case Boundary::Bottom: return p.y <= limit;
    case Boundary::Top: return p.y >= 0;
    }
    return true;
}

std::int32_t truncated(double v) { return static_cast<std::int32_t>(v); }

// start + offset, the offset truncated toward zero. The sum is formed in
// double: an edge between vertices far apart on both sides of the window
// has an offset beyond 32 bits, although the point it gives lies between
// the edge's ends (the clamp only guards against rounding).
std::int32_t offset_from(std::int32_t start, double offset, double lo, double hi) {
    return truncated(std::clamp(static_cast<double>(start) + std::trunc(offset), lo, hi));
}

// The crossing of the edge from a toward b with the boundary, computed from a.
WorldPoint intersection(WorldPoint a, WorldPoint b, Boundary bnd, std::int32_t limit) {
    const double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    if (bnd == Boundary::Left || bnd == Boundary::Right) {
        const double bx = bnd == Boundary::Left ? 0.0 : static_cast<double>(limit);
        return {truncated(bx),
                offset_from(a.y, (bx - x0) * (y1 - y0) / (x1 - x0), std::min(y0, y1), std::max(y0, y1))};
    }
    const double by = bnd == Boundary::Top ? 0.0 : static_cast<double>(limit);
    return {offset_from(a.x, (x1 - x0) * (by - y0) / (y1 - y0), std::min(x0, x1), std::max(x0, x1)),
            truncated(by)};
}

int clip_pass(std::span<const WorldPoint> in, int count, std::span<WorldPoint> out, Boundary b,
              std::int32_t limit) {
    if (count <= 0) return 0;
    const int capacity = static_cast<int>(out.size());
    int n = 0;
    WorldPoint prev = in[static_cast<std::size_t>(count - 1)];
    bool prev_in = inside(prev, b, limit);
    for (int i = 0; i < count; ++i) {
        const WorldPoint cur = in[static_cast<std::size_t>(i)];
        const bool cur_in = inside(cur, b, limit);
        if (cur_in != prev_in) {
            if (n >= capacity) return -1;
            out[static_cast<std::size_t>(n++)] = intersection(prev, cur, b, limit);
        }
        if (cur_in) {
            if (n >= capacity) return -1;
            out[static_cast<std::size_t>(n++)] = cur;
        }
        prev = cur;
        prev_in = cur_in;
    }
    return n;
}

}  // namespace

int clip_polygon(std::span<WorldPoint> points, std::span<WorldPoint> scratch, int count,
                 std::int32_t xmax, std::int32_t ymax) {
    count = std::min(count, static_cast<int>(std::min(points.size(), scratch.size())));
    count = clip_pass(points, count, scratch, Boundary::Left, 0);
    if (count < 0) return -1;
    count = clip_pass(scratch, count, points, Boundary::Right, xmax);
    if (count < 0) return -1;
    count = clip_pass(points, count, scratch, Boundary::Bottom, ymax);
    if (count < 0) return -1;
    return clip_pass(scratch, count, points, Boundary::Top, 0);
}

}  // namespace kst::render
