// Sutherland-Hodgman clipping of one closed polygon to the window's clip
// rectangle, in four passes (x >= 0, x <= xmax, y <= ymax, y >= 0) that
// alternate between the caller's vertex array and a scratch array of the
// same capacity. Window coordinates (24.8); boundary points count as inside;
// intersections are truncated toward zero from the previous vertex.
#pragma once

#include <cstdint>
#include <span>

#include "render/geometry.h"

namespace kst::render {

// Clips points[0 .. count) in place (scratch holds the odd passes) and
// returns the new count, or -1 when a pass would outgrow the arrays (their
// common size is the capacity). xmax, ymax: the right and bottom limits.
int clip_polygon(std::span<WorldPoint> points, std::span<WorldPoint> scratch, int count,
                 std::int32_t xmax, std::int32_t ymax);

}  // namespace kst::render
