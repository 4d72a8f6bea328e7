// The rendered-bounds box of the object being rendered: the world-unit box of
// every point the fill, stroke and outline code consumes (control points and
// ellipse boxes included). The render driver resets it per object and writes
// it into the path's moveto; hit testing and culling read it from there.
#pragma once

#include <cstdint>

#include "render/geometry.h"

namespace kst::render {

// Empty box: minima above and maxima below every reachable coordinate.
constexpr std::int32_t kEmptyBoxMin = 8192000;
constexpr std::int32_t kEmptyBoxMax = -8192000;

struct WorldBox {
    std::int32_t min_x = kEmptyBoxMin;
    std::int32_t min_y = kEmptyBoxMin;
    std::int32_t max_x = kEmptyBoxMax;
    std::int32_t max_y = kEmptyBoxMax;
    bool empty() const { return min_x > max_x || min_y > max_y; }
    void widen(std::int32_t x, std::int32_t y) {
        if (x < min_x) min_x = x;
        if (x > max_x) max_x = x;
        if (y < min_y) min_y = y;
        if (y > max_y) max_y = y;
    }
};

void reset_rendered_bounds();
void widen_rendered_bounds(std::int32_t x, std::int32_t y);
inline void widen_rendered_bounds(WorldPoint p) { widen_rendered_bounds(p.x, p.y); }
const WorldBox& rendered_bounds();

}  // namespace kst::render
