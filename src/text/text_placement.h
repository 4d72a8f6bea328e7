// Drawing a text block from the glyph cache: each character's glyph ops are
// scaled by the point size into text space (x along the baseline, world
// units), placed by the block's placement box onto the render matrix and
// mapped to the window; painted as filled glyphs or drawn as outlines.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "render/geometry.h"

namespace kst::shell {
struct Window;
}

namespace kst::render {
struct TransformMatrix;
}

namespace kst::text {

// Modes of render_textblock: outlines only (Draw windows, bounds renders),
// or glyphs filled in the fill colour in force.
constexpr int kTextOutline = 1;
constexpr int kTextPaint = 3;

// Pixels of margin around a path's box before a painted text is culled
// (24.8 window units).
constexpr std::int32_t kCullMargin = 2560;

// The size factor s = size / 1000 in 16.16, and a glyph coordinate scaled
// by it into world units: ((s >> 4) * g) >> 4.
std::int32_t text_scale(std::int16_t size);
std::int64_t scaled_glyph(std::int32_t scale, std::int32_t g);

// The matrix that takes text space to world: the placement of the block's
// box composed onto `render_matrix`.
render::TransformMatrix text_matrix(const OpRecord* textblock, const render::TransformMatrix& render_matrix);

// Draws the text block into `win` (made the current window meanwhile).
// path_first: the first op of the text's path, whose stored box culls a
// painted text lying wholly outside the window; null for no culling.
// Characters missing from the cache are reported on the notice line and
// skipped without advancing.
void render_textblock(const OpRecord* textblock, const OpRecord* path_first, int mode, shell::Window& win);

// How many characters the last render_textblock found missing.
int last_cache_misses();

}  // namespace kst::text
