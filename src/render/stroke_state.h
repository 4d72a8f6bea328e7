// State shared by the parts of the stroker (thin walk, thick segments,
// joins) for the path being stroked. Lives from the start of stroke_path to
// its end; not part of the public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "model/records.h"
#include "render/geometry.h"
#include "render/stroke.h"

namespace kst::render::stroke_detail {

// One offset edge of a piece on one side: from its far end to the end at the
// joint.
struct Edge {
    WorldPoint far{};
    WorldPoint joint{};
};

struct Piece {
    Edge left{};   // the -o side
    Edge right{};  // the +o side
    bool is_curve = false;
    // Curves: where the pen sweep ended (previous piece) or started (first
    // piece of a closed subpath).
    WorldPoint sweep_point{};
};

struct StrokeState {
    StrokeAttributes attrs{};
    int join = kJoinBevel;  // the join used for this path
    WorldPoint current{};   // world
    Piece previous{};
    Piece first{};
    int pen_extent = 0;  // larger of the pen's pixel width and height
};

StrokeState& state();

// Point k of a drawing op, halved and through the render matrix.
WorldPoint op_world_point(const OpRecord* op, int k);
// The window point (24.8) of a world point.
WorldPoint to_window(WorldPoint p);
// The op after `op` continues the subpath (a lineto or a curveto).
bool continues(const OpRecord* op);

// A segment that ends where it starts (a curve with all four points there)
// adds nothing to the stroke and would give its joins no direction.
bool degenerate(const OpRecord* op, WorldPoint from);
// No segment that adds to the stroke follows op in its subpath.
bool is_last_segment(const OpRecord* op);

// Thick segments.
void stroke_line(const OpRecord* op, int role);
void stroke_curve(const OpRecord* op, int role);
// Thin segments.
void thin_line(const OpRecord* op);
void thin_curve(const OpRecord* op);

// Fills the join at the current point between the previous piece and the
// current piece, given the current piece's outer and inner edges (the start
// at the joint, the end away from it).
void plug_linejoin(WorldPoint outer_start, WorldPoint outer_end, WorldPoint inner_start,
                   WorldPoint inner_end, bool outer_is_left, bool current_is_curve,
                   WorldPoint current_sweep_start);
// Decides the outer side from the turn and joins the current piece (its
// left and right edges at its start) to the previous piece.
void join_pieces(const Piece& current);

// The pixel walk: error terms on both axes against the longer extent; the
// start pixel is not stamped, the last stamp is the target.
template <typename Stamp>
void pixel_walk(int x, int y, int tx, int ty, Stamp&& stamp_at) {
    const int adx = std::abs(tx - x);
    const int ady = std::abs(ty - y);
    const int n = std::max(adx, ady);
    const int sx = tx > x ? 1 : (tx < x ? -1 : 0);
    const int sy = ty > y ? 1 : (ty < y ? -1 : 0);
    int ex = 0, ey = 0;
    for (int i = 0; i <= n; ++i) {
        ey += ady;
        ex += adx;
        bool moved = false;
        if (ex > n) {
            ex -= n;
            x += sx;
            moved = true;
        }
        if (ey > n) {
            ey -= n;
            y += sy;
            moved = true;
        }
        if (moved) stamp_at(x, y);
    }
}

// A filled polygon of world points.
void fill_world_polygon(const WorldPoint* points, int count);

}  // namespace kst::render::stroke_detail
