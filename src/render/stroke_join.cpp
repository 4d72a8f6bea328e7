// Line joins of thick strokes: round (a disc), miter (the tip polygon, cut
// off at the miter limit) and bevel (the corner triangle, with the gaps that
// shortened curve sweeps leave), between the previous piece and the current
// one at the stroker's current point.
#include <cmath>
#include <optional>

#include "render/ellipse.h"
#include "render/fill.h"
#include "render/render_notice.h"
#include "render/stroke.h"
#include "render/stroke_state.h"

namespace kst::render {

namespace stroke_detail {

namespace {

// Turns sharper than this (between the previous direction and the current
// one reversed) leave the inner corner uncovered by the pieces themselves.
constexpr double kInnerCornerTurn = 1.6;

// Moves p by k world units in the direction from `from` to `to`, truncating toward zero.
WorldPoint along(WorldPoint p, WorldPoint from, WorldPoint to, double k) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Coincident points give no direction; p stays put and the division by zero is avoided.
    if (len == 0.0) return p;
    return {static_cast<std::int32_t>(std::trunc(p.x + k * dx / len)),
            static_cast<std::int32_t>(std::trunc(p.y + k * dy / len))};
}

// a to b is the previous outer edge running into the joint, c to d the current one leaving it;
// extended past the joint, they meet at the miter tip.
void miter_join(WorldPoint j, WorldPoint a, WorldPoint b, WorldPoint c, WorldPoint d) {
    const StrokeAttributes& at = state().attrs;
    const std::optional<WorldPoint> t = line_intersection(a, b, c, d);
    // Both factors are 24.8, so one division by 256 leaves world units: 3840 * 512 / 256 = 7680.
    // Joint to tip is half the miter length, so the tip may lie up to 3840 away.
    const double limit = static_cast<double>(at.width) * at.miter / 256.0;
    if (!t || 2.0 * distance(j, *t) <= limit) {
        // Parallel edges have no tip; c is then used twice and the shape shrinks to the bevel
        // triangle.
        const WorldPoint poly[4] = {j, b, t ? *t : c, c};
        fill_world_polygon(poly, 4);
        return;
    }
    // Both directions point at the joint, so phi is half the angle between the pieces: near pi/2
    // when almost straight, near 0 for a hairpin.
    const double phi = std::fabs(get_delta_slope(a, b, d, c)) / 2.0;
    const double cos_phi = std::cos(phi);
    if (cos_phi == 0.0) {
        render_notice("** ERR:plug_linejoin(21.c) ");
        const WorldPoint poly[3] = {j, b, c};
        fill_world_polygon(poly, 3);
        return;
    }
    // The cut lies miter * width / 2 from j along the bisector. b is already width / 2 * sin(phi)
    // along it, and each unit along the edge gains cos(phi). With width 3840, miter 512, sin 0.28
    // and cos 0.96, k is 256 * 1.72 * 7.5 / 0.96 = 3440.
    const double k =
        256.0 * ((at.miter / 256.0 - std::sin(phi)) * (at.width / 256.0) / 2.0) / cos_phi;
    const WorldPoint poly[5] = {j, b, along(b, a, b, k), along(c, d, c, k), c};
    fill_world_polygon(poly, 5);
}

void bevel_join(WorldPoint j, const Edge& outer_prev, const Edge& inner_prev, WorldPoint c,
                WorldPoint d, WorldPoint ci, WorldPoint di, bool prev_curve, bool cur_curve,
                WorldPoint prev_sweep_end, WorldPoint cur_sweep_start) {
    const WorldPoint a = outer_prev.far, b = outer_prev.joint;
    const WorldPoint ai = inner_prev.far, bi = inner_prev.joint;
    const double t = get_delta_slope(a, b, d, c);
    std::optional<WorldPoint> inner;
    if (std::fabs(t) > kInnerCornerTurn) inner = line_intersection(ai, bi, ci, di);
    if (!prev_curve && !cur_curve) {
        const WorldPoint poly[3] = {j, b, c};
        fill_world_polygon(poly, 3);
    } else if (!prev_curve) {
        // Under a bevel the curve's sweep starts about half a width past the joint, so the polygon
        // reaches on to d to cover that gap.
        const WorldPoint poly[4] = {j, b, c, d};
        fill_world_polygon(poly, 4);
        if (inner) {
            const WorldPoint in[4] = {j, bi, *inner, di};
            fill_world_polygon(in, 4);
        }
    } else if (!cur_curve) {
        const WorldPoint poly[4] = {j, a, b, c};
        fill_world_polygon(poly, 4);
        if (inner) {
            const WorldPoint in[4] = {j, ai, *inner, ci};
            fill_world_polygon(in, 4);
        }
    } else {
        // Both sweeps stop short here, so the outline runs from one sweep end round the outer side
        // to the other. The three inner points bring it to exactly nine, the array's size.
        WorldPoint poly[9] = {prev_sweep_end, a, b, c, d, cur_sweep_start};
        int n = 6;
        if (inner) {
            poly[n++] = di;
            poly[n++] = *inner;
            poly[n++] = ai;
        }
        fill_world_polygon(poly, n);
    }
}

}  // namespace

void fill_world_polygon(const WorldPoint* points, int count) {
    fill_begin();
    for (int i = 0; i < count; ++i) fill_add_point(points[i]);
    fill_end();
}

// Reads the joint and the previous piece from the shared state, so callers must join before
// overwriting them with the current piece.
void plug_linejoin(WorldPoint outer_start, WorldPoint outer_end, WorldPoint inner_start,
                   WorldPoint inner_end, bool outer_is_left, bool current_is_curve,
                   WorldPoint current_sweep_start) {
    StrokeState& st = state();
    const WorldPoint j = st.current;
    const Edge& outer_prev = outer_is_left ? st.previous.left : st.previous.right;
    const Edge& inner_prev = outer_is_left ? st.previous.right : st.previous.left;
    switch (st.join) {
        case kJoinRound:
            draw_disc(j, st.attrs.width / 2, true);
            break;
        case kJoinMiter:
            miter_join(j, outer_prev.far, outer_prev.joint, outer_start, outer_end);
            break;
        default:
            bevel_join(j, outer_prev, inner_prev, outer_start, outer_end, inner_start, inner_end,
                       st.previous.is_curve, current_is_curve, st.previous.sweep_point,
                       current_sweep_start);
            break;
    }
}

void join_pieces(const Piece& current) {
    const Piece& prev = state().previous;
    // The turn from the previous left edge to the current left edge run
    // backwards: not negative when the left (-o) side is the outer one.
    const float t = get_delta_slope(prev.left.far, prev.left.joint, current.left.far,
                                    current.left.joint);
    // Heading along +x and turning to +y, the reversed edge points to -y and t is about -1.57, so
    // the right side is outer. Zero counts as left.
    if (t >= 0.0f) {
        plug_linejoin(current.left.joint, current.left.far, current.right.joint, current.right.far,
                      true, current.is_curve, current.sweep_point);
    } else {
        plug_linejoin(current.right.joint, current.right.far, current.left.joint, current.left.far,
                      false, current.is_curve, current.sweep_point);
    }
}

}  // namespace stroke_detail

}  // namespace kst::render
