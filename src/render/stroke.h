// Stroking of one path with the stroke attributes in force (width, join, cap
// and miter limit of the render state, colour of the stroke colour).
//
// Thin strokes (up to 3 pixels, not in bilevelFills) walk each segment pixel
// by pixel and stamp a tiny fixed pen; no floating point after mapping.
// Thick strokes are built in world coordinates: a straight segment is a
// filled quadrilateral, a curve is swept by the round pen whose stamps merge
// per row in the span union table; caps and joins are separate polygons or
// discs. Joins and caps are numbered as in PostScript; a miter beyond the
// limit is cut off at the limit rather than bevelled.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "render/geometry.h"

namespace kst::shell {
struct Window;
}

namespace kst::render {

constexpr int kJoinMiter = 0;
constexpr int kJoinRound = 1;
constexpr int kJoinBevel = 2;
constexpr int kCapButt = 0;
constexpr int kCapRound = 1;
constexpr int kCapSquare = 2;

// Segment roles: first or later segment of an open or a closed subpath.
constexpr int kRoleOpenFirst = 0;
constexpr int kRoleOpenLater = 1;
constexpr int kRoleClosedFirst = 10;
constexpr int kRoleClosedLater = 11;

// Widest stroke, in pixels, drawn thin; widest whose bevel joins are drawn
// round.
constexpr int kThinStrokeMax = 3;
constexpr int kRoundBevelMax = 7;

// Stroke attributes of one path, as the render state holds them.
struct StrokeAttributes {
    std::int32_t width = 3840;  // world 24.8
    std::int32_t miter = 512;   // ratio 24.8
    int join = kJoinBevel;
    int cap = kCapSquare;
};

// The render state's stroke attributes (document().gs_*).
StrokeAttributes current_stroke_attributes();

// World width scaled by the window's zoom, in 24.8, and in whole pixels.
std::int32_t zoomed_width(std::int32_t width, const shell::Window& win);
int stroke_pixel_width(std::int32_t width, const shell::Window& win);

// Strokes the path whose chain starts at first_op (a moveto) into the
// current window, with the render state's stroke colour and attributes.
void stroke_path(const OpRecord* first_op, shell::Window& win);
// The same with explicit attributes (the colour must already be set).
void stroke_path_with(const OpRecord* first_op, shell::Window& win, const StrokeAttributes& attrs);

// Pixel walk from the thin stroker's current point to (x, y), window
// coordinates (24.8), stamping the thin pen at every pixel after the start.
void walk_to(std::int32_t x, std::int32_t y);
// Moves the thin stroker's current point (window coordinates) without
// drawing.
void thin_move_to(std::int32_t x, std::int32_t y);
// Pen size of the thin stamps (1, 2 or 3 pixels).
void set_thin_pen(int pixel_width);

// Sink of the pen sweep: the round pen moves to pixel (x, y), adding its
// spans at every pixel step to the span union table.
void pen_sweep_to(int x, int y);
void set_sweep_start(int x, int y);

// A new stroke op, or null after the notice "** noMEM for stroke".
OpRecord* make_stroke_op();

void reset_stroke();

}  // namespace kst::render
