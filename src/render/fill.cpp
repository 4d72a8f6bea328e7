// The fill entry points: the vertex buffer, clipping and entry of each
// polygon into the edge table, scan conversion, and the span output.
#include "render/fill.h"

#include <algorithm>

#include "platform/display.h"
#include "render/edge_table.h"
#include "render/flatten.h"
#include "render/halftone.h"
#include "render/poly_clip.h"
#include "render/render_notice.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::render {
namespace {

// Offsets of the coordinate pairs of moveto, lineto and curveto images.
constexpr std::size_t kPairOffset = 6;
constexpr std::size_t kPairSize = 8;

struct FillState {
    std::array<WorldPoint, kVertexArraySize> vertices{};
    std::array<WorldPoint, kVertexArraySize> scratch{};
    int count = 0;
    bool overflow = false;
    bool dithered = false;
    WorldBox box;
};

FillState g_fill;
EdgeTable g_edges;

// Pair 0 starts at byte 6, pair 1 at 14 and pair 2 at 22, with y four bytes after x. In a curveto
// pair 0 is the end point and pairs 1 and 2 are the control points.
WorldPoint stored_point(const OpRecord* op, int pair) {
    const std::size_t at = kPairOffset + kPairSize * static_cast<std::size_t>(pair);
    return {world_of(op_s32(op, at)), world_of(op_s32(op, at + 4))};
}

WorldPoint to_window(WorldPoint p) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return p;
    const shell::PixelPos q = shell::world_to_pixel(p.x, p.y, *win);
    return {q.x, q.y};
}

int window_rows() {
    const shell::Window* win = shell::current_window();
    // With no window the table gets 0 rows, so edge_alloc links no edge into a bucket and the scan
    // draws nothing.
    return win == nullptr ? 0 : std::clamp<int>(win->inner_h, 0, EdgeTable::kMaxRows);
}

void span_to_sink(int x1, int x2, int y) { draw_span(x1, x2, y); }

// Clips the collected vertices and enters them as one polygon.
void prcs_fill_points(int count) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr || count <= 0) return;
    // The clipped polygon is read back from vertices, and n may differ from count. A negative n or
    // one that reaches the array size marks the whole fill as overflowed.
    const int n = clip_polygon(g_fill.vertices, g_fill.scratch, count, win->clip_x1, win->clip_y1);
    if (n < 0 || n >= kVertexArraySize) {
        g_fill.overflow = true;
        render_notice("**ERR: prcs_fill_points[TOO MANY edges] ");
        return;
    }
    if (n < 1) return;
    // The shift drops the 8 fraction bits, so 1407 becomes pixel 5. The polygon is left open here:
    // the next poly_begin or the scan closes it.
    g_edges.poly_begin(g_fill.vertices[0].x >> 8, g_fill.vertices[0].y >> 8);
    for (int i = 1; i < n; ++i) {
        const WorldPoint& v = g_fill.vertices[static_cast<std::size_t>(i)];
        g_edges.edge_alloc(v.x >> 8, v.y >> 8);
    }
}

bool window_is_bilevel() {
    const shell::Window* win = shell::current_window();
    return win != nullptr && win->fill_mode == kBilevelFills;
}

}  // namespace

void fill_begin() {
    g_fill.overflow = false;
    g_fill.count = 0;
    g_fill.box = WorldBox{};
    // Decided once per fill: this flag makes add_fill_vertex gather the box, fill_end start the
    // halftoner and draw_span send it the spans, so the three have to agree.
    g_fill.dithered = halftone_active() || window_is_bilevel();
    g_edges.clear(window_rows());
}

void fill_add_point(std::int32_t x, std::int32_t y) {
    widen_rendered_bounds(x, y);
    const WorldPoint w = to_window({x, y});
    add_fill_vertex(w.x, w.y);
}

// Takes window coordinates with 8 fraction bits. A vertex beyond the limit is dropped and the
// overflow flag stays set until the next fill_begin or reset_fill, since a polygon with missing
// corners would fill the wrong area.
void add_fill_vertex(std::int32_t x, std::int32_t y) {
    if (g_fill.count >= kMaxFillVertices) {
        g_fill.overflow = true;
        return;
    }
    g_fill.vertices[static_cast<std::size_t>(g_fill.count++)] = {x, y};
    // The box takes the vertices before clipping and is not reset between polygons, so it spans
    // the whole fill.
    if (g_fill.dithered) g_fill.box.widen(x, y);
}

// Adds only what follows p0, which the caller must already have entered as a vertex. The bounds
// take the control points too, because a Bezier curve stays within the hull of its four points.
void fill_add_curve(WorldPoint& p0, WorldPoint p1, WorldPoint p2, WorldPoint p3) {
    widen_rendered_bounds(p0);
    widen_rendered_bounds(p1);
    widen_rendered_bounds(p2);
    widen_rendered_bounds(p3);
    const CurveBox box = curve_prepare(p0, p1, p2, p3, kSinkFill);
    // A curve that is out of view or tiny becomes one straight edge to its end point; leaving it
    // out would join the next segment to the wrong place.
    if (curve_box_outside(box) || box.tiny) {
        const WorldPoint e = to_window(p3);
        add_fill_vertex(e.x, e.y);
    } else {
        const WorldPoint pts[4] = {to_window(p0), to_window(p1), to_window(p2), to_window(p3)};
        flatten_curve(pts, kSinkFill);
    }
    // The caller's current point moves to the curve's end, ready for the next segment.
    p0 = p3;
}

void fill_close_polygon() {
    if (g_fill.overflow) return;
    prcs_fill_points(g_fill.count);
    g_fill.count = 0;
}

void fill_end(const OpRecord* fill_op, const TransformMatrix* map_matrix) {
    if (g_fill.overflow) {
        render_notice("**too many FILL points");
        // Polygons closed before the overflow are already in the table and must go too, so that no
        // part of the fill is drawn.
        g_edges.clear(window_rows());
        g_fill.count = 0;
        g_fill.dithered = false;
        return;
    }
    if (g_fill.dithered) {
        const WorldBox& b = g_fill.box;
        // The halftoner needs the pixel box before any span arrives, so it is started ahead of the
        // scan: a box from 512 to 1407 is passed as pixels 2 to 5.
        halftone_begin(fill_op, map_matrix, b.min_x >> 8, b.max_x >> 8, b.min_y >> 8, b.max_y >> 8);
    }
    // Enters a last polygon that was not closed explicitly; after fill_close_polygon the count is
    // 0 and this does nothing.
    prcs_fill_points(g_fill.count);
    g_fill.count = 0;
    if (g_fill.dithered) halftone_new_fill();
    g_edges.scan(span_to_sink);
    if (g_fill.dithered) halftone_flush();
    // The halftoner's session ends with the fill: spans drawn after it (a
    // stroke's discs and sweeps) are flat unless their drawer starts one.
    g_fill.dithered = false;
}

// With world false the points are taken as window coordinates with 8 fraction bits. Neither form
// widens the rendered bounds, as fill_add_point is bypassed.
void fill_quad(const std::array<WorldPoint, 4>& points, bool world) {
    fill_begin();
    for (const WorldPoint& p : points) {
        const WorldPoint w = world ? to_window(p) : p;
        add_fill_vertex(w.x, w.y);
    }
    fill_end(nullptr, nullptr);
}

// Only collects the path: the fill stays open and nothing is drawn until fill_end. Several movetos
// raise a notice but are still filled, and since their polygons share one edge table, a contour
// inside another becomes a hole by the even-odd rule.
void opchain_fill(const OpRecord* first_op) {
    int movetos = 0;
    for (const OpRecord* op = first_op; op != nullptr; op = op_next(op)) {
        if (op_type(op) == OpType::kMoveto) ++movetos;
    }
    if (movetos > 1) render_notice("**PROB: opchain_fill");
    fill_begin();
    const OpRecord* op = first_op;
    while (op != nullptr && op_type(op) != OpType::kMoveto) op = op_next(op);
    // Each pass starts on a moveto, and the inner loop stops at the next one or at the end of the
    // chain; records other than lineto and curveto are passed over.
    while (op != nullptr) {
        WorldPoint current = stored_point(op, 0);
        fill_add_point(current);
        op = op_next(op);
        for (; op != nullptr && op_type(op) != OpType::kMoveto; op = op_next(op)) {
            const std::uint8_t type = op_type(op);
            if (type == OpType::kLineto) {
                current = stored_point(op, 0);
                fill_add_point(current);
            } else if (type == OpType::kCurveto) {
                fill_add_curve(current, stored_point(op, 1), stored_point(op, 2),
                               stored_point(op, 0));
            }
        }
        // Each subpath is its own polygon: joining three or more contours
        // into one would enclose wedges of inverted parity.
        fill_close_polygon();
    }
}

OpRecord* make_fill_op() {
    OpRecord* op = init_fill();
    if (op == nullptr) render_notice("***noMEM fill()");
    return op;
}

// Coordinates count from the window's inner corner, and the ends may come in either order. Nothing
// is clipped here, so callers must keep the span inside the window or use draw_clipped_span.
void draw_span(int x1, int x2, int y) {
    if (g_fill.dithered) {
        halftone_span(x1, x2, y);
        return;
    }
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    const int ox = win->x + win->border;
    const int oy = win->y + win->title_h;
    platform::Display& d = platform::display();
    if (x1 == x2) {
        d.put_pixel(ox + x1, oy + y);
    } else {
        d.hline(ox + std::min(x1, x2), ox + std::max(x1, x2), oy + y);
    }
}

void draw_clipped_span(int x1, int x2, int y) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    if (y < 0 || y > win->inner_h - 1) return;
    // Ordering comes before clamping, which treats x1 as the left end. In a window 200 wide, -5 to
    // 300 becomes 0 to 199, while 205 to 210 becomes 205 to 199 and is dropped.
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, win->inner_w - 1);
    // A span wholly beside the window draws nothing (not its edge pixel).
    if (x1 > x2) return;
    draw_span(x1, x2, y);
}

void set_keep_horizontals(bool on) { g_edges.set_keep_horizontals(on); }
bool keep_horizontals() { return g_edges.keep_horizontals(); }

bool fill_dithered() { return g_fill.dithered; }
// For drawers that run the halftoner themselves, such as the ellipses: they save the old value,
// set it for their spans and put it back afterwards.
void set_fill_dithered(bool on) { g_fill.dithered = on; }
bool fill_overflowed() { return g_fill.overflow; }
int fill_vertex_count() { return g_fill.count; }
// Gathered only during dithered fills; otherwise it stays as empty as fill_begin left it.
const WorldBox& fill_vertex_box() { return g_fill.box; }

void reset_fill() {
    g_fill.count = 0;
    g_fill.overflow = false;
    g_fill.dithered = false;
    g_fill.box = WorldBox{};
    g_edges.set_keep_horizontals(false);
    g_edges.release();
}

}  // namespace kst::render
