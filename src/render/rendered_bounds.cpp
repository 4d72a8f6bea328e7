// The rendered-bounds box of the current object.
#include "render/rendered_bounds.h"

namespace kst::render {
namespace {
WorldBox g_bounds;
}

void reset_rendered_bounds() { g_bounds = WorldBox{}; }

void widen_rendered_bounds(std::int32_t x, std::int32_t y) { g_bounds.widen(x, y); }

const WorldBox& rendered_bounds() { return g_bounds; }

}  // namespace kst::render
