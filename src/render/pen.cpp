// The round pen of thick curve strokes.
#include "render/pen.h"

#include <cmath>

#include "render/ellipse.h"
#include "shell/window.h"

namespace kst::render {
namespace {
// Turns a 24.8 stroke width into a whole-pixel pen size and the spans of an ellipse, which
// draw_ellipse puts into g_pen through pen_span_list. There is one pen at a time, so each build
// replaces the last.
SpanList g_pen;
int g_pen_w = 0;
int g_pen_h = 0;
}  // namespace

void build_pen(std::int32_t width) {
    const shell::Window* win = shell::current_window();
    const float sx = win != nullptr ? win->base_scale_x : 1.0f;
    const float sy = win != nullptr ? win->base_scale_y : 1.0f;
    const float wx = static_cast<float>(width) * sx;
    const float wy = static_cast<float>(width) * sy;
    g_pen_w = static_cast<int>(wx / 256.0f);
    g_pen_h = static_cast<int>(wy / 256.0f);
    const auto rx = static_cast<std::int32_t>(std::floor(wx / 2.0f));
    const auto ry = static_cast<std::int32_t>(std::floor(wy / 2.0f));
    g_pen.clear();
    // The shift rounds down: width 768 at scale 1 gives rx 384 and a box from -2 to 1.
    draw_ellipse(-rx >> 8, -ry >> 8, rx >> 8, ry >> 8, kEllipsePen);
}

const SpanList& pen_spans() { return g_pen; }
int pen_width() { return g_pen_w; }
int pen_height() { return g_pen_h; }
SpanList& pen_span_list() { return g_pen; }

void reset_pen() {
    g_pen.release();
    g_pen_w = g_pen_h = 0;
}

}  // namespace kst::render
