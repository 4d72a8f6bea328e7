// The round pen that sweeps thick curve strokes: the spans of an ellipse
// centred on (0, 0), built once per stroke width.
#pragma once

#include <cstdint>

#include "render/span.h"

namespace kst::render {

// width: the stroke width scaled by the window's zoom (24.8). Rebuilds the
// pen from the current window's scale factors.
void build_pen(std::int32_t width);

// The pen's spans, relative to its centre, one per row.
const SpanList& pen_spans();
// The pen's size in whole pixels.
int pen_width();
int pen_height();
// Where mode 3 of draw_ellipse adds its spans.
SpanList& pen_span_list();

void reset_pen();

}  // namespace kst::render
