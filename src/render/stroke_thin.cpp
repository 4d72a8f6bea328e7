// Thin strokes: the pixel walk with its 1-, 2- and 3-pixel stamps, and the
// thin line and curve segments built on it. Integer only after mapping.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/segment_clip.h"
#include "render/flatten.h"
#include "render/stroke.h"
#include "render/stroke_state.h"
#include "shell/graphics.h"
#include "shell/window.h"

namespace kst::render {

namespace {

using namespace stroke_detail;

struct ThinState {
    std::int32_t x = 0;  // window coordinates, 24.8
    std::int32_t y = 0;
    int pen = 1;
};

ThinState thin;

// A walk longer than this many pixels is first cut to the window (with a
// small margin): at high zoom a segment far outside would otherwise take
// millions of steps.
constexpr std::int64_t kLongWalk = 4096;
constexpr int kWalkMargin = 4;

void stamp(const shell::Window& win, int x, int y) {
    switch (thin.pen) {
        case 2:
            shell::put_window_pixel(win, x, y);
            shell::put_window_pixel(win, x, y + 1);
            shell::put_window_pixel(win, x + 1, y);
            shell::put_window_pixel(win, x + 1, y + 1);
            break;
        case 3:
            shell::put_window_pixel(win, x, y);
            shell::put_window_pixel(win, x, y - 1);
            shell::put_window_pixel(win, x, y + 1);
            shell::put_window_pixel(win, x + 1, y);
            shell::put_window_pixel(win, x - 1, y);
            break;
        default:
            shell::put_window_pixel(win, x, y);
            break;
    }
}

// Cuts the pixel segment (x0, y0)-(x1, y1) to the box lo..hi on both axes
// (Liang-Barsky); false when nothing of it is inside.
bool cut_to_box(double& x0, double& y0, double& x1, double& y1, double lox, double loy,
                double hix, double hiy) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    if (!platform::clip_segment_range(x0, y0, dx, dy, lox, loy, hix, hiy, t0, t1)) return false;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    return true;
}

}  // namespace

void set_thin_pen(int pixel_width) { thin.pen = std::clamp(pixel_width, 1, 3); }

void thin_move_to(std::int32_t x, std::int32_t y) {
    thin.x = x;
    thin.y = y;
}

void walk_to(std::int32_t x, std::int32_t y) {
    const shell::Window* win = shell::current_window();
    int px = thin.x >> 8, py = thin.y >> 8;
    int tx = x >> 8, ty = y >> 8;
    thin.x = x;
    thin.y = y;
    if (win == nullptr) return;
    const std::int64_t n = std::max(std::llabs(static_cast<std::int64_t>(tx) - px),
                                    std::llabs(static_cast<std::int64_t>(ty) - py));
    if (n > kLongWalk) {
        double x0 = px, y0 = py, x1 = tx, y1 = ty;
        if (!cut_to_box(x0, y0, x1, y1, -kWalkMargin, -kWalkMargin, win->inner_w + kWalkMargin,
                        win->inner_h + kWalkMargin)) {
            return;
        }
        // The cut start is reached without a stamp, like the walk's start.
        px = static_cast<int>(std::lround(x0));
        py = static_cast<int>(std::lround(y0));
        const bool end_inside = static_cast<int>(std::lround(x1)) == tx &&
                                static_cast<int>(std::lround(y1)) == ty;
        if (!end_inside) {
            tx = static_cast<int>(std::lround(x1));
            ty = static_cast<int>(std::lround(y1));
        }
    }
    pixel_walk(px, py, tx, ty, [win](int sx, int sy) { stamp(*win, sx, sy); });
}

namespace stroke_detail {

void thin_line(const OpRecord* op) {
    StrokeState& st = state();
    st.current = op_world_point(op, 0);
    const WorldPoint w = to_window(st.current);
    walk_to(w.x, w.y);
}

void thin_curve(const OpRecord* op) {
    StrokeState& st = state();
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    const WorldPoint p1 = op_world_point(op, 1);
    const WorldPoint p2 = op_world_point(op, 2);
    const WorldPoint p3 = op_world_point(op, 0);
    const CurveBox box = curve_prepare(st.current, p1, p2, p3, kSinkOutline);
    const std::int32_t grow = thin.pen * 256;
    const bool outside = box.max.x + grow < win->clip_x0 || box.max.y + grow < win->clip_y0 ||
                         box.min.x - grow > win->clip_x1 || box.min.y - grow > win->clip_y1;
    if (outside || box.tiny) {
        thin_line(op);
        return;
    }
    const WorldPoint pts[4] = {{thin.x, thin.y}, to_window(p1), to_window(p2), to_window(p3)};
    flatten_curve(pts, kSinkThinStroke);
    st.current = p3;
    thin.x = pts[3].x;
    thin.y = pts[3].y;
}

}  // namespace stroke_detail

}  // namespace kst::render
