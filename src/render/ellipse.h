// The integer ellipse rasterizer (a midpoint circle scaled per axis by whole
// percentages) and the ellipse objects built on it: discs for round caps and
// joins, the pen, and paths of one moveto and four symmetric curvetos, which
// are filled, stroked and outlined as true ellipses.
#pragma once

#include <cstdint>

#include "model/records.h"

#include "render/geometry.h"
#include "render/span.h"


namespace kst::render {

// Output modes of draw_ellipse.
constexpr int kEllipseOutline = 0;  // plot the boundary
constexpr int kEllipseFilled = 1;   // draw spans (through the halftoner when in use)
constexpr int kEllipseCollect = 2;  // add spans of rows 0..H-1 to ellipse_spans()
constexpr int kEllipsePen = 3;      // add centre-relative spans to the pen

// The ellipse inscribed in the box (x1, y1)-(x2, y2), window pixels, corners
// in either order.
void draw_ellipse(int x1, int y1, int x2, int y2, int mode);
// A disc of world centre and radius (24.8): filled, or its outline.
void draw_disc(WorldPoint centre, std::int32_t radius, bool filled);

// A moveto followed by four curvetos whose anchors and control points are
// symmetric as the ellipse tool builds them.
bool is_ellipse_object(const OpRecord* first_op);
// mode 1 fills (fill_op: the gradfill or mapfill, or null), mode 0 outlines.
void fill_ellipse_object(const OpRecord* first_op, const OpRecord* fill_op, int mode);
// Strokes it as a ring of the current stroke width.
void stroke_ellipse_object(const OpRecord* first_op);

// The spans collected by mode 2, in the order drawn.
const SpanList& ellipse_spans();

void reset_ellipse();

}  // namespace kst::render
