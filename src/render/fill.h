// Filled areas: the entry points through which the render driver, the
// stroker, the text renderer and the start-up picture build one fill, the
// vertex buffer they fill, and the span output of the scan converter (drawn
// flat in the current colour, or handed to the halftoner).
//
// Calling protocol (one fill at a time, not reentrant):
//   fill_begin();
//   fill_add_point / fill_add_curve / add_fill_vertex ...;
//   [fill_close_polygon(); more vertices ...;]   several polygons, one table
//   fill_end(fill_op, map_matrix);
// A path is filled with opchain_fill(first_op) followed by fill_end.
#pragma once

#include <array>
#include <cstdint>

#include "model/records.h"

#include "render/geometry.h"
#include "render/rendered_bounds.h"


namespace kst::render {

struct TransformMatrix;

// The vertex buffer: two arrays of 2000 window points (input and clipper
// scratch); a polygon accepts at most 1951 vertices.
constexpr int kVertexArraySize = 2000;
constexpr int kMaxFillVertices = 1951;

void fill_begin();
// A world point: widens the rendered bounds, maps it, add_fill_vertex.
void fill_add_point(std::int32_t x, std::int32_t y);
inline void fill_add_point(WorldPoint p) { fill_add_point(p.x, p.y); }
// A window point (24.8). Beyond 1951 vertices sets the overflow flag.
void add_fill_vertex(std::int32_t x, std::int32_t y);
// A cubic from the current point p0 through p1, p2 to p3 (world); p0
// becomes p3.
void fill_add_curve(WorldPoint& p0, WorldPoint p1, WorldPoint p2, WorldPoint p3);
// Enters the collected vertices as one closed polygon and starts the next.
void fill_close_polygon();
// Draws the fill. fill_op: the gradfill or mapfill that qualifies it, or
// null; map_matrix: the placement of a map fill, or null. Afterwards
// draw_span draws flat again, whether the fill was halftoned or not.
void fill_end(const OpRecord* fill_op = nullptr,
              const TransformMatrix* map_matrix = nullptr);
// A quadrilateral: window points, or world points when `world`.
void fill_quad(const std::array<WorldPoint, 4>& points, bool world);
// Collects the subpaths of the path starting at first_op (a moveto), each
// closed as its own polygon; the caller then calls fill_end.
void opchain_fill(const OpRecord* first_op);
// A new fill op, or null after the notice "***noMEM fill()".
OpRecord* make_fill_op();

// Span output, in pixels of the current window's drawing area.
void draw_span(int x1, int x2, int y);
void draw_clipped_span(int x1, int x2, int y);

// While on, horizontal polygon edges are drawn too (glyph filling).
void set_keep_horizontals(bool on);
bool keep_horizontals();

// State of the fill being built (tests, the stroker).
bool fill_dithered();
// Routes draw_span to the halftoner (on) or flat drawing (off) outside a
// fill: the disc and stroke code that feed the halftoner themselves.
void set_fill_dithered(bool on);
bool fill_overflowed();
int fill_vertex_count();
// The box of the accepted vertices, window coordinates (kept for dithered
// fills only; empty otherwise).
const WorldBox& fill_vertex_box();

// Back to the start state: buffers cleared, edges released, flags off.
void reset_fill();

}  // namespace kst::render
