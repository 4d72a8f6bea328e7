// Outline drawing of paths (render type 1, the Draw window and the pick
// tests): moveto, lineto and curveto as lines in the window's drawing mode
// from the window's current point, the segment clipper, world lines for
// other modules, the partial-redraw list of the point editor and the pick
// hooks through which hit testing looks at every anchor and line piece.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "model/records.h"
#include "render/geometry.h"

namespace kst::shell {
struct Window;
}

namespace kst::render {

// pick_state values of the document record.
constexpr std::int16_t kPickOff = 0;
constexpr std::int16_t kPicking = 1;
constexpr std::int16_t kPickSegmentHit = -1;
constexpr std::int16_t kPickPointHit = -2;

// Hooks of the pick tests, called only while pick_state is kPicking. Each
// returns true on a hit, after recording it (pick_state, hit path and op)
// and setting the walk's stop flag.
struct PickHooks {
    // An anchor at window point (x, y), 24.8; op is the op it belongs to.
    bool (*anchor)(const OpRecord* op, std::int32_t x, std::int32_t y) = nullptr;
    // A line piece from (x0, y0) to (x1, y1), window coordinates 24.8,
    // already clipped to the window; op is the op being drawn.
    bool (*segment)(const OpRecord* op, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1) = nullptr;
    // The click lies within 3 pixels of the window box min..max (24.8).
    bool (*near_box)(WorldPoint min, WorldPoint max) = nullptr;
};
PickHooks& pick_hooks();
bool picking();

// The window's current point (window coordinates, 24.8).
WorldPoint outline_current_point();
void set_outline_current_point(WorldPoint p);

// Point k of a drawing op, halved and through the render matrix.
WorldPoint op_render_point(const OpRecord* op, int k);

void outline_moveto(const OpRecord* op);
void outline_lineto(const OpRecord* op);
void outline_curveto(const OpRecord* op);
// From the current point to (x, y), window coordinates; (x, y) becomes the
// current point.
void outline_line_to(std::int32_t x, std::int32_t y);
// The part of segment pq (window coordinates) inside the current window's
// clip rectangle, or nothing.
std::optional<std::pair<WorldPoint, WorldPoint>> clip_line(WorldPoint p, WorldPoint q);
// A world segment drawn as an outline; the current point is kept.
void draw_world_line(WorldPoint p, WorldPoint q);

// The point editor's partial redraw: while on, only the listed segment ops
// are drawn (others move the current point).
constexpr int kPartialRedrawOps = 3;
void set_partial_redraw(const OpRecord* a, const OpRecord* b, const OpRecord* c);
void clear_partial_redraw();
bool partial_redraw_on();
// True when the op is drawn: the flag is off or the op is listed.
bool partial_redraw_draws(const OpRecord* op);

void reset_outline();

}  // namespace kst::render
