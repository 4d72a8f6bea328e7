// Outline primitives, clipping and the pick hooks; see outline.h.
#include "render/outline.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "model/document_state.h"
#include "render/flatten.h"
#include "render/matrix.h"
#include "render/rendered_bounds.h"
#include "shell/graphics.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::render {

namespace {

// State shared by the drawing calls: each piece starts where the last one left current, so
// outline_moveto or set_outline_current_point has to come first. The op pointers are borrowed, and
// the partial list is compared by address.
struct OutlineState {
    WorldPoint current{};
    const OpRecord* op = nullptr;  // the op being drawn (for the pick hooks)
    bool partial = false;
    std::array<const OpRecord*, kPartialRedrawOps> partial_ops{};
};

OutlineState outline;
PickHooks hooks;

// Cohen-Sutherland outcode bits.
constexpr int kLeft = 8;
constexpr int kRight = 4;
constexpr int kAbove = 2;
constexpr int kBelow = 1;
// More rounds than any segment needs (each moves one end onto one edge).
constexpr int kClipRounds = 8;

int outcode(WorldPoint p, std::int32_t xmax, std::int32_t ymax) {
    int c = 0;
    if (p.x < 0) c |= kLeft;
    if (p.x > xmax) c |= kRight;
    if (p.y < 0) c |= kAbove;
    if (p.y > ymax) c |= kBelow;
    return c;
}

// Saturates before the cast, which is undefined outside the int32 range.
std::int32_t truncated(double v) {
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(std::trunc(v));
}

// Moves p onto the edge of its highest outcode bit along the line to q.
void clip_end(WorldPoint& p, WorldPoint q, int code, std::int32_t xmax, std::int32_t ymax) {
    // clip_line has already rejected ends that share an outcode bit, so q is not beyond the edge
    // used here and the divisor is not zero. From (-256, 0) to (256, 512), y becomes 0 + 256 * 512
    // / 512 = 256 and x becomes 0.
    const double dx = static_cast<double>(q.x) - p.x;
    const double dy = static_cast<double>(q.y) - p.y;
    if (code & kLeft) {
        p.y = truncated(p.y + (0.0 - p.x) * dy / dx);
        p.x = 0;
    } else if (code & kRight) {
        p.y = truncated(p.y + (static_cast<double>(xmax) - p.x) * dy / dx);
        p.x = xmax;
    } else if (code & kAbove) {
        p.x = truncated(p.x + dx * (0.0 - p.y) / dy);
        p.y = 0;
    } else {
        p.x = truncated(p.x + dx * (static_cast<double>(ymax) - p.y) / dy);
        p.y = ymax;
    }
}

// The result is in window coordinates, 24.8, although its type is still WorldPoint.
WorldPoint map(WorldPoint p) {
    const shell::PixelPos px = shell::world_to_pixel(p.x, p.y);
    return {px.x, px.y};
}

// A null hook counts as a miss. On a hit the calling op returns before it widens the bounds or
// moves the current point.
bool test_anchor(const OpRecord* op, WorldPoint window_point) {
    return picking() && hooks.anchor != nullptr && hooks.anchor(op, window_point.x, window_point.y);
}

void line_to_consumer(std::int32_t x, std::int32_t y) { outline_line_to(x, y); }

}  // namespace

PickHooks& pick_hooks() { return hooks; }

bool picking() { return document().pick_state == kPicking; }

WorldPoint outline_current_point() { return outline.current; }
void set_outline_current_point(WorldPoint p) { outline.current = p; }

// Reads the render matrix at the moment of the call, so the result belongs to the walk's present
// position. The cast only meets op_point's signature; nothing is written here.
WorldPoint op_render_point(const OpRecord* op, int k) {
    const PointLoc loc = op_point(const_cast<OpRecord*>(op), k);
    return transform_point(current_render_matrix(),
                           {world_of(point_x(loc)), world_of(point_y(loc))});
}

void outline_moveto(const OpRecord* op) {
    // Recorded before any drawing because outline_line_to passes it to the segment hook.
    outline.op = op;
    const WorldPoint p = op_render_point(op, 0);
    const WorldPoint w = map(p);
    if (test_anchor(op, w)) return;
    widen_rendered_bounds(p);
    outline.current = w;
}

void outline_lineto(const OpRecord* op) {
    outline.op = op;
    const WorldPoint p = op_render_point(op, 0);
    const WorldPoint w = map(p);
    if (test_anchor(op, w)) return;
    widen_rendered_bounds(p);
    outline_line_to(w.x, w.y);
}

void outline_curveto(const OpRecord* op) {
    outline.op = op;
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    const WorldPoint p3 = op_render_point(op, 0);
    const WorldPoint p1 = op_render_point(op, 1);
    const WorldPoint p2 = op_render_point(op, 2);
    const WorldPoint w3 = map(p3);
    if (test_anchor(op, w3)) return;
    // Only the window position of the start is kept, so it is mapped back to join the other three
    // points in world units.
    const shell::WorldPos back = shell::pixel_to_world(outline.current.x, outline.current.y, *win);
    const CurveBox box = curve_prepare({back.x, back.y}, p1, p2, p3, kSinkOutline);
    // The bounds grow before the outside test, so a curve beyond the window still counts. Control
    // points are included, so the bounds can be larger than the curve itself.
    widen_rendered_bounds(p1);
    widen_rendered_bounds(p2);
    widen_rendered_bounds(p3);
    const WorldPoint pts[4] = {outline.current, map(p1), map(p2), w3};
    // While picking, a curve outside the window is not skipped here. A tiny one near the click is
    // tested as its chord; any other is flattened.
    if (picking()) {
        if (box.tiny && hooks.near_box != nullptr && hooks.near_box(box.min, box.max)) {
            outline_line_to(w3.x, w3.y);
            return;
        }
    } else {
        if (curve_box_outside(box)) {
            // The end must still become the current point, or the next op would start from the
            // wrong place.
            outline.current = w3;
            return;
        }
        if (box.tiny) {
            outline_line_to(w3.x, w3.y);
            return;
        }
    }
    set_flatten_consumer(kSinkOutline, line_to_consumer);
    flatten_curve(pts, kSinkOutline);
    // The consumer moved the current point with each flattened piece; setting the mapped end makes
    // the next op start exactly there.
    outline.current = w3;
}

void outline_line_to(std::int32_t x, std::int32_t y) {
    const WorldPoint from = outline.current;
    // Moved before the early returns, so every way out leaves the new point in place, even without
    // a window.
    outline.current = {x, y};
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    // The shift rounds down to whole pixels; a move from 10.2 to 10.9 stays in pixel 10 and draws
    // nothing.
    const int fx = from.x >> 8, fy = from.y >> 8;
    const int tx = x >> 8, ty = y >> 8;
    if (fx == tx && fy == ty) return;
    // Any state but off suppresses drawing. After a hit the state is negative, so the rest of the
    // path neither paints nor calls the hooks.
    const bool pick = document().pick_state != kPickOff;
    // Steps of up to 2 pixels are plotted directly, without the start pixel: (10, 10) to (12, 11)
    // sets (12, 11) and the midpoint (11, 10).
    if (!pick && std::abs(tx - fx) <= 2 && std::abs(ty - fy) <= 2) {
        shell::put_window_pixel(*win, tx, ty);
        if (std::abs(tx - fx) > 1 || std::abs(ty - fy) > 1) {
            shell::put_window_pixel(*win, (fx + tx) / 2, (fy + ty) / 2);
        }
        return;
    }
    const auto part = clip_line(from, {x, y});
    if (!part) return;
    if (pick) {
        if (picking() && hooks.segment != nullptr) {
            hooks.segment(outline.op, part->first.x, part->first.y, part->second.x,
                          part->second.y);
        }
        return;
    }
    // Clipping works from the content's top-left corner; the border and title height turn that
    // into the position draw_line is given.
    const int ox = win->x + win->border;
    const int oy = win->y + win->title_h;
    shell::draw_line(ox + (part->first.x >> 8), oy + (part->first.y >> 8),
                     ox + (part->second.x >> 8), oy + (part->second.y >> 8));
}

std::optional<std::pair<WorldPoint, WorldPoint>> clip_line(WorldPoint p, WorldPoint q) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return std::nullopt;
    // The limit is the start of the last pixel: an inner width of 640 gives 639 * 256 = 163584.
    const std::int32_t xmax = (win->inner_w - 1) * 256;
    const std::int32_t ymax = (win->inner_h - 1) * 256;
    int cp = outcode(p, xmax, ymax);
    int cq = outcode(q, xmax, ymax);
    for (int round = 0; (cp | cq) != 0; ++round) {
        // A bit shared by both ends puts the whole segment beyond one edge, so nothing of it is
        // visible.
        if ((cp & cq) != 0 || round >= kClipRounds) return std::nullopt;
        if (cp != 0) {
            clip_end(p, q, cp, xmax, ymax);
            cp = outcode(p, xmax, ymax);
        } else {
            clip_end(q, p, cq, xmax, ymax);
            cq = outcode(q, xmax, ymax);
        }
    }
    return std::make_pair(p, q);
}

// Neither applies the render matrix nor widens the rendered bounds, so the caller passes points
// that are already transformed.
void draw_world_line(WorldPoint p, WorldPoint q) {
    const WorldPoint saved = outline.current;
    outline.current = map(p);
    const WorldPoint to = map(q);
    outline_line_to(to.x, to.y);
    outline.current = saved;
}

// Replaces the whole list; unused places may be null and match no op.
void set_partial_redraw(const OpRecord* a, const OpRecord* b, const OpRecord* c) {
    outline.partial = true;
    outline.partial_ops = {a, b, c};
}

void clear_partial_redraw() {
    outline.partial = false;
    outline.partial_ops = {};
}

bool partial_redraw_on() { return outline.partial; }

// The outline calls above do not consult this list, so the caller has to ask before drawing, and
// move the current point itself for an op it leaves out.
bool partial_redraw_draws(const OpRecord* op) {
    if (!outline.partial) return true;
    for (const OpRecord* listed : outline.partial_ops) {
        if (listed != nullptr && listed == op) return true;
    }
    return false;
}

// Also drops the pick hooks, which must be installed again before the next pick test.
void reset_outline() {
    outline = OutlineState{};
    hooks = PickHooks{};
}

}  // namespace kst::render
