// Thick strokes in world coordinates: straight segments as quadrilaterals,
// curves as sweeps of the round pen into the span union table, caps as
// rectangles or discs, and the bookkeeping of piece edges for the joins.
#include <cmath>
#include <vector>

#include "render/ellipse.h"
#include "render/fill.h"
#include "render/flatten.h"
#include "render/halftone.h"
#include "render/pen.h"
#include "render/stroke.h"
#include "render/stroke_state.h"
#include "render/stroke_union.h"
#include "shell/window.h"

namespace kst::render {

namespace {

using namespace stroke_detail;

struct SweepState {
    int last_x = 0;
    int last_y = 0;
};

SweepState sweep;

constexpr double kHalfTurn = 3.14159265358979323846;

std::int32_t trunc_world(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

// The offset to the +o side of a piece running in direction theta.
WorldPoint offset_for(double theta, double half_width) {
    return {trunc_world(half_width * std::sin(theta)), trunc_world(-half_width * std::cos(theta))};
}

WorldPoint plus(WorldPoint a, WorldPoint b) { return {a.x + b.x, a.y + b.y}; }
WorldPoint minus(WorldPoint a, WorldPoint b) { return {a.x - b.x, a.y - b.y}; }

float direction(WorldPoint from, WorldPoint to) {
    return angle_of(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
}

void fill_band(WorldPoint a, WorldPoint b, WorldPoint o) {
    fill_quad({minus(a, o), minus(b, o), plus(b, o), plus(a, o)}, true);
}

// A piece's edges on both sides of the centre line from `far_point` to
// `joint_point` (the end of the piece that meets the neighbouring piece).
Piece make_piece(WorldPoint far_point, WorldPoint joint_point, WorldPoint o, bool curve,
                 WorldPoint sweep_point) {
    Piece p;
    p.left = {minus(far_point, o), minus(joint_point, o)};
    p.right = {plus(far_point, o), plus(joint_point, o)};
    p.is_curve = curve;
    p.sweep_point = sweep_point;
    return p;
}

bool outside_window(const CurveBox& box, std::int32_t grow, const shell::Window& win) {
    return box.max.x + grow < win.clip_x0 || box.max.y + grow < win.clip_y0 ||
           box.min.x - grow > win.clip_x1 || box.min.y - grow > win.clip_y1;
}

// A cubic in world units, as doubles for subdivision.
struct Cubic {
    double x[4];
    double y[4];
};

Cubic cubic_of(WorldPoint p0, WorldPoint p1, WorldPoint p2, WorldPoint p3) {
    return {{static_cast<double>(p0.x), static_cast<double>(p1.x), static_cast<double>(p2.x),
             static_cast<double>(p3.x)},
            {static_cast<double>(p0.y), static_cast<double>(p1.y), static_cast<double>(p2.y),
             static_cast<double>(p3.y)}};
}

// The part of c from parameter t on (de Casteljau).
Cubic split_after(const Cubic& c, double t) {
    Cubic r{};
    double ax[4], ay[4];
    for (int i = 0; i < 4; ++i) {
        ax[i] = c.x[i];
        ay[i] = c.y[i];
    }
    for (int level = 3; level >= 0; --level) {
        r.x[3 - level] = ax[level];
        r.y[3 - level] = ay[level];
        for (int i = 0; i < level; ++i) {
            ax[i] = ax[i] + t * (ax[i + 1] - ax[i]);
            ay[i] = ay[i] + t * (ay[i + 1] - ay[i]);
        }
    }
    // r now holds the points of the part after t in reverse order.
    Cubic out{};
    for (int i = 0; i < 4; ++i) {
        out.x[i] = r.x[3 - i];
        out.y[i] = r.y[3 - i];
    }
    return out;
}

// The part of c up to parameter t.
Cubic split_before(const Cubic& c, double t) {
    Cubic rev{};
    for (int i = 0; i < 4; ++i) {
        rev.x[i] = c.x[3 - i];
        rev.y[i] = c.y[3 - i];
    }
    const Cubic part = split_after(rev, 1.0 - t);
    Cubic out{};
    for (int i = 0; i < 4; ++i) {
        out.x[i] = part.x[3 - i];
        out.y[i] = part.y[3 - i];
    }
    return out;
}

WorldPoint point_on(const Cubic& c, double t) {
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {trunc_world(b0 * c.x[0] + b1 * c.x[1] + b2 * c.x[2] + b3 * c.x[3]),
            trunc_world(b0 * c.y[0] + b1 * c.y[1] + b2 * c.y[2] + b3 * c.y[3])};
}

// The parameter at which the curve lies `length` away from its start (or,
// with from_end, from its end), found by bisection; the far end's parameter
// when the curve never gets that far.
double parameter_at(const Cubic& c, bool from_end, double length) {
    const WorldPoint anchor = from_end ? point_on(c, 1.0) : point_on(c, 0.0);
    double near_t = from_end ? 1.0 : 0.0;
    double far_t = from_end ? 0.0 : 1.0;
    if (distance(anchor, point_on(c, far_t)) < length) return far_t;
    constexpr int kBisections = 40;
    for (int i = 0; i < kBisections; ++i) {
        const double mid = (near_t + far_t) / 2.0;
        if (distance(anchor, point_on(c, mid)) < length) {
            near_t = mid;
        } else {
            far_t = mid;
        }
    }
    return far_t;
}

void stamp_pen(int px, int py) {
    for (const HSpan* s = pen_spans().head(); s != nullptr; s = s->next) {
        span_union_add(px + s->x1, px + s->x2, py + s->y);
    }
}

}  // namespace

void set_sweep_start(int x, int y) {
    sweep.last_x = x;
    sweep.last_y = y;
}

void pen_sweep_to(int x, int y) {
    if (x == sweep.last_x && y == sweep.last_y) return;
    const shell::Window* win = shell::current_window();
    const int half = (std::max(pen_width(), pen_height()) + 1) / 2;
    if (win != nullptr) {
        const int x0 = std::min(x, sweep.last_x) - half, x1 = std::max(x, sweep.last_x) + half;
        const int y0 = std::min(y, sweep.last_y) - half, y1 = std::max(y, sweep.last_y) + half;
        if (x1 >= 0 && y1 >= 0 && x0 <= win->inner_w - 1 && y0 <= win->inner_h - 1) {
            pixel_walk(sweep.last_x, sweep.last_y, x, y, stamp_pen);
        }
    }
    sweep.last_x = x;
    sweep.last_y = y;
}

namespace stroke_detail {

void stroke_line(const OpRecord* op, int role) {
    StrokeState& st = state();
    const std::int32_t width = st.attrs.width;
    const double half = width / 2.0;  // 256 * hw
    WorldPoint s = st.current;
    WorldPoint e = op_world_point(op, 0);
    const double theta = direction(s, e);
    const WorldPoint o = offset_for(theta, half);

    if (role == kRoleOpenFirst) {
        if (st.attrs.cap == kCapSquare) {
            s = point_along(e, direction(e, s), distance(s, e) + half);
        } else if (st.attrs.cap == kCapRound) {
            draw_disc(s, width / 2, true);
        }
    }
    const bool last = is_last_segment(op);
    if (last && (role == kRoleOpenFirst || role == kRoleOpenLater)) {
        if (st.attrs.cap == kCapSquare) {
            e = point_along(s, theta, distance(s, e) + half);
        } else if (st.attrs.cap == kCapRound) {
            draw_disc(e, width / 2, true);
        }
    }
    fill_band(s, e, o);

    const Piece current = make_piece(e, s, o, false, s);
    if (role == kRoleOpenLater || role == kRoleClosedLater) join_pieces(current);
    if (role == kRoleClosedFirst) st.first = current;
    st.previous = make_piece(s, e, o, false, e);
    st.current = e;
    if (last && role == kRoleClosedLater) join_pieces(st.first);
}

void stroke_curve(const OpRecord* op, int role) {
    StrokeState& st = state();
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    const std::int32_t width = st.attrs.width;
    const double half = width / 2.0;
    const WorldPoint p0 = st.current;
    const WorldPoint p1 = op_world_point(op, 1);
    const WorldPoint p2 = op_world_point(op, 2);
    const WorldPoint p3 = op_world_point(op, 0);
    const int h = st.pen_extent;

    const CurveBox box = curve_prepare(p0, p1, p2, p3, kSinkPenSweep);
    if (outside_window(box, h * 256, *win) || box.tiny) {
        stroke_line(op, role);
        return;
    }

    // Tangents: a control point on its anchor gives no direction, the next
    // distinct point of the curve does.
    const WorldPoint ts = p1 != p0 ? p1 : (p2 != p0 ? p2 : p3);
    const WorldPoint te = p2 != p3 ? p2 : (p1 != p3 ? p1 : p0);
    const double theta_s = direction(ts, p0);  // backwards, from the tangent point to P0
    const double theta_e = direction(te, p3);
    // The start offset is taken from the forward tangent, as for lines, so
    // that the -o edge lies on the same side of every piece and a join picks
    // its outer side correctly after a curve as after a line.
    const WorldPoint os = offset_for(theta_s + kHalfTurn, half);
    const WorldPoint oe = offset_for(theta_e, half);
    const WorldPoint ps = point_along(ts, theta_s, distance(p0, ts) - half);
    const WorldPoint pe = point_along(te, theta_e, distance(te, p3) - half);

    const bool last = is_last_segment(op);
    const bool open_end = last && (role == kRoleOpenFirst || role == kRoleOpenLater);
    WorldPoint sweep_start = p0;
    WorldPoint sweep_end = p3;
    struct Band {
        WorldPoint a, b, o;
    };
    Band bands[2];
    int band_count = 0;

    if (role == kRoleOpenFirst) {
        if (st.attrs.cap == kCapSquare) {
            bands[band_count++] = {point_along(p0, theta_s, half), p0, os};
        } else if (st.attrs.cap == kCapButt) {
            sweep_start = ps;
            bands[band_count++] = {p0, ps, os};
        }
    }
    if (open_end) {
        if (st.attrs.cap == kCapSquare) {
            bands[band_count++] = {p3, point_along(p3, theta_e, half), oe};
        } else if (st.attrs.cap == kCapButt) {
            sweep_end = pe;
            bands[band_count++] = {pe, p3, oe};
        }
    }
    if (st.join == kJoinBevel) {
        if (role != kRoleOpenFirst) sweep_start = ps;
        if (!(last && role != kRoleClosedLater)) sweep_end = pe;
    }

    // A shortened sweep follows the path's own curve between the points hw
    // from its ends: moving only the end points of the control polygon would
    // bend the whole stroke toward the control points.
    Cubic sweep_curve = cubic_of(p0, p1, p2, p3);
    const bool trim_start = sweep_start == ps && ps != p0;
    const bool trim_end = sweep_end == pe && pe != p3;
    const double t0 = trim_start ? parameter_at(sweep_curve, false, half) : 0.0;
    const double t1 = trim_end ? parameter_at(sweep_curve, true, half) : 1.0;
    if (t0 < t1) {
        if (t1 < 1.0) sweep_curve = split_before(sweep_curve, t1);
        if (t0 > 0.0) sweep_curve = split_after(sweep_curve, t0 / t1);
        if (trim_start) sweep_start = point_on(sweep_curve, 0.0);
        if (trim_end) sweep_end = point_on(sweep_curve, 1.0);
    } else {
        // Shorter than the two trims together: the ends' own points.
        sweep_curve = cubic_of(sweep_start, p1, p2, sweep_end);
    }
    const auto control = [&](int i) {
        return to_window({trunc_world(sweep_curve.x[i]), trunc_world(sweep_curve.y[i])});
    };

    // The sweep.
    const WorldPoint pts[4] = {to_window(sweep_start), control(1), control(2),
                               to_window(sweep_end)};
    const bool dithered = win->fill_mode == kBilevelFills;
    if (dithered) {
        halftone_begin(nullptr, nullptr, (box.min.x >> 8) - h, (box.max.x >> 8) + h,
                       (box.min.y >> 8) - h, (box.max.y >> 8) + h);
        halftone_new_fill();
    }
    set_sweep_start(pts[0].x >> 8, pts[0].y >> 8);
    stamp_pen(pts[0].x >> 8, pts[0].y >> 8);
    flatten_curve(pts, kSinkPenSweep);
    span_union_draw();
    if (dithered) halftone_flush();

    for (int i = 0; i < band_count; ++i) fill_band(bands[i].a, bands[i].b, bands[i].o);

    const Piece current = make_piece(ps, p0, os, true, sweep_start);
    if ((role == kRoleOpenLater || role == kRoleClosedLater) && st.join != kJoinRound) {
        join_pieces(current);
    }
    if (role == kRoleClosedFirst) st.first = current;
    st.previous = make_piece(pe, p3, oe, true, sweep_end);
    st.current = p3;
    if (last && role == kRoleClosedLater && st.join != kJoinRound) join_pieces(st.first);
}

}  // namespace stroke_detail

}  // namespace kst::render
