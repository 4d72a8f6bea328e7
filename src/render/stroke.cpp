// One path's stroke: attributes, pixel width, culling, colour, the walk over
// the op chain with segment roles; see stroke.h. The segments themselves are
// in stroke_thin.cpp and stroke_thick.cpp, the joins in stroke_join.cpp.
#include "render/stroke.h"

#include <algorithm>

#include "model/document_state.h"
#include "render/colour.h"
#include "render/ellipse.h"
#include "render/fill.h"
#include "render/flatten.h"
#include "render/halftone.h"
#include "render/matrix.h"
#include "render/outline.h"
#include "render/pen.h"
#include "render/render_notice.h"
#include "render/rendered_bounds.h"
#include "render/stroke_state.h"
#include "render/stroke_union.h"
#include "shell/graphics.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::render {

namespace stroke_detail {

StrokeState& state() {
    static StrokeState s;
    return s;
}

WorldPoint op_world_point(const OpRecord* op, int k) { return op_render_point(op, k); }

WorldPoint to_window(WorldPoint p) {
    const shell::PixelPos px = shell::world_to_pixel(p.x, p.y);
    return {px.x, px.y};
}

bool continues(const OpRecord* op) {
    const std::uint8_t t = op_type(op);
    return t == OpType::kLineto || t == OpType::kCurveto;
}

bool degenerate(const OpRecord* op, WorldPoint from) {
    if (op_world_point(op, 0) != from) return false;
    if (op_type(op) == OpType::kCurveto) {
        return op_world_point(op, 1) == from && op_world_point(op, 2) == from;
    }
    return true;
}

bool is_last_segment(const OpRecord* op) {
    const WorldPoint end = op_world_point(op, 0);
    for (const OpRecord* n = op_next(op); n != nullptr && continues(n); n = op_next(n)) {
        if (!degenerate(n, end)) return false;
    }
    return true;
}

}  // namespace stroke_detail

namespace {

using namespace stroke_detail;

// Culling margin beyond the widened box: 10 pixels, in 24.8.
constexpr std::int32_t kCullMargin = 2560;

// True when the last drawing op of the subpath that starts at `moveto` ends
// on the moveto's point (smooth bits ignored).
bool subpath_closed(const OpRecord* moveto) {
    const OpRecord* last = nullptr;
    for (const OpRecord* op = op_next(moveto); op != nullptr && continues(op); op = op_next(op)) {
        last = op;
    }
    if (last == nullptr) return false;
    const PointLoc a = op_point(const_cast<OpRecord*>(moveto), 0);
    const PointLoc b = op_point(const_cast<OpRecord*>(last), 0);
    return same_coordinate(point_x(a), point_x(b)) && same_coordinate(point_y(a), point_y(b));
}

// The path's stored box widened for the stroke, mapped and widened by the
// margin, lies wholly outside the window.
bool culled(const OpRecord* first_op, const StrokeAttributes& a, const shell::Window& win) {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!read_region_bounds(first_op, x0, y0, x1, y1)) return false;
    // A path never measured yet carries the empty box: nothing to cull by.
    if (x0 > x1 || y0 > y1) return false;
    const std::int64_t grow64 = a.join == kJoinMiter
                                    ? static_cast<std::int64_t>(a.width) * a.miter / 256
                                    : static_cast<std::int64_t>(a.width);
    const auto grow = static_cast<std::int32_t>(std::clamp<std::int64_t>(grow64, 0, 4000000));
    const auto widen = [](std::int32_t v, std::int32_t d) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(v) + d, -2000000000LL, 2000000000LL));
    };
    const shell::PixelPos p = shell::world_to_pixel(widen(x0, -grow), widen(y0, -grow), win);
    const shell::PixelPos q = shell::world_to_pixel(widen(x1, grow), widen(y1, grow), win);
    const std::int64_t min_x = std::min(p.x, q.x) - static_cast<std::int64_t>(kCullMargin);
    const std::int64_t max_x = std::max(p.x, q.x) + static_cast<std::int64_t>(kCullMargin);
    const std::int64_t min_y = std::min(p.y, q.y) - static_cast<std::int64_t>(kCullMargin);
    const std::int64_t max_y = std::max(p.y, q.y) + static_cast<std::int64_t>(kCullMargin);
    return max_x < win.clip_x0 || max_y < win.clip_y0 || min_x > win.clip_x1 ||
           min_y > win.clip_y1;
}

// The rendered bounds take the path's own points (control points included),
// not the corners of the caps, joins and pen stamps built around them, so a
// stroked path measures the same in every window and at every width.
void widen_bounds_by_points(const OpRecord* first_op) {
    for (const OpRecord* op = first_op; op != nullptr; op = op_next(op)) {
        const std::uint8_t t = op_type(op);
        if (t != OpType::kMoveto && !continues(op)) continue;
        widen_rendered_bounds(op_world_point(op, 0));
        if (t == OpType::kCurveto) {
            widen_rendered_bounds(op_world_point(op, 1));
            widen_rendered_bounds(op_world_point(op, 2));
        }
    }
}

void stroke_chain_thin(const OpRecord* first_op) {
    StrokeState& st = state();
    st.current = op_world_point(first_op, 0);
    const WorldPoint w = to_window(st.current);
    thin_move_to(w.x, w.y);
    for (const OpRecord* op = op_next(first_op); op != nullptr; op = op_next(op)) {
        const std::uint8_t t = op_type(op);
        if (t == OpType::kLineto) {
            thin_line(op);
        } else if (t == OpType::kCurveto) {
            thin_curve(op);
        } else if (t == OpType::kMoveto) {
            st.current = op_world_point(op, 0);
            const WorldPoint m = to_window(st.current);
            thin_move_to(m.x, m.y);
        }
    }
}

void stroke_chain_thick(const OpRecord* first_op) {
    StrokeState& st = state();
    st.current = op_world_point(first_op, 0);
    int role = subpath_closed(first_op) ? kRoleClosedFirst : kRoleOpenFirst;
    for (const OpRecord* op = op_next(first_op); op != nullptr; op = op_next(op)) {
        const std::uint8_t t = op_type(op);
        if (t == OpType::kMoveto) {
            // A later subpath starts afresh where its moveto is, with its own
            // caps or closing join, as the printed page shows it.
            st.current = op_world_point(op, 0);
            role = subpath_closed(op) ? kRoleClosedFirst : kRoleOpenFirst;
            continue;
        }
        if (!continues(op) || degenerate(op, st.current)) continue;
        if (t == OpType::kLineto) {
            stroke_line(op, role);
        } else {
            stroke_curve(op, role);
        }
        if (role == kRoleOpenFirst) role = kRoleOpenLater;
        if (role == kRoleClosedFirst) role = kRoleClosedLater;
    }
}

}  // namespace

StrokeAttributes current_stroke_attributes() {
    const DocumentState& d = document();
    StrokeAttributes a;
    a.width = d.gs_width;
    a.miter = d.gs_miter;
    a.join = d.gs_join;
    a.cap = d.gs_cap;
    return a;
}

std::int32_t zoomed_width(std::int32_t width, const shell::Window& win) {
    const int z = std::clamp(win.zoom, shell::kZoomMin, shell::kZoomMax);
    if (z >= 0) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(width) << z, 2147483647LL));
    }
    return width >> -z;
}

int stroke_pixel_width(std::int32_t width, const shell::Window& win) {
    return zoomed_width(width, win) >> 8;
}

void stroke_path(const OpRecord* first_op, shell::Window& win) {
    const ColourSpec& colour = document().gs_stroke;
    shell::set_draw_color(display_slot(colour));
    set_fill_darkness(colour.gray);
    stroke_path_with(first_op, win, current_stroke_attributes());
}

void stroke_path_with(const OpRecord* first_op, shell::Window& win, const StrokeAttributes& attrs) {
    if (first_op == nullptr || op_type(first_op) != OpType::kMoveto) return;
    StrokeState& st = state();
    st = StrokeState{};
    st.attrs = attrs;
    st.attrs.join &= 3;
    st.attrs.cap &= 3;
    st.join = st.attrs.join;

    const int pw = stroke_pixel_width(attrs.width, win);
    const bool thin = pw <= kThinStrokeMax && win.fill_mode != kBilevelFills;
    if (!thin && pw <= kRoundBevelMax && st.join == kJoinBevel) st.join = kJoinRound;

    if (culled(first_op, st.attrs, win)) {
        widen_bounds_by_points(first_op);
        return;
    }
    if (!thin) {
        build_pen(zoomed_width(attrs.width, win));
        st.pen_extent = std::max(pen_width(), pen_height());
    }
    if (is_ellipse_object(first_op)) {
        stroke_ellipse_object(first_op);
        return;
    }
    // The polygons of caps and joins pass through the fill, which widens the
    // bounds by their corners: the box from before is put back afterwards and
    // widened by the path's points alone.
    const WorldBox before = rendered_bounds();
    if (thin) {
        set_thin_pen(pw);
        set_flatten_consumer(kSinkThinStroke, walk_to);
        stroke_chain_thin(first_op);
    } else {
        set_flatten_consumer(kSinkPenSweep, [](std::int32_t x, std::int32_t y) {
            pen_sweep_to(x >> 8, y >> 8);
        });
        stroke_chain_thick(first_op);
    }
    reset_rendered_bounds();
    if (!before.empty()) {
        widen_rendered_bounds(before.min_x, before.min_y);
        widen_rendered_bounds(before.max_x, before.max_y);
    }
    widen_bounds_by_points(first_op);
}

OpRecord* make_stroke_op() {
    OpRecord* op = init_stroke();
    if (op == nullptr) render_notice("** noMEM for stroke");
    return op;
}

void reset_stroke() {
    state() = StrokeState{};
    set_thin_pen(1);
    reset_span_union();
}

}  // namespace kst::render
