// Flattening of cubic Bezier segments into short straight steps by adaptive
// forward differencing. curve_prepare measures a curve once (in world units)
// and picks its precision; flatten_curve walks it in window coordinates and
// feeds each point, through a sink that drops staircase corners, to the
// consumer of the sink kind: outline drawing, the fill's vertex list, the
// pen sweep of thick strokes or the thin-stroke line.
//
// Fixed-point forms used inside the walk:
//   position  16.16 in units of 2^N pixels (N = precision shift 0..5); the
//             window is at most 640 pixels, world points are clamped to
//             +-320000 (1250 points), so |value| < 2^15 units always fits;
//   deltas    16.16 with s guard bits (first difference) or 2s guard bits
//             (second and third), s = 1 + log2(1/(32 d)) for the step d;
//   t         4.28 (1.0 = 2^28).
#pragma once

#include <cstdint>

#include "render/geometry.h"

namespace kst::render {

// Sink kinds. 0 and 4 outline line-to (render driver); 1 and 5 the fill's
// vertex list; 2 pen sweep of a thick curve stroke; 3 thin-stroke line-to.
constexpr int kSinkOutline = 0;
constexpr int kSinkFill = 1;
constexpr int kSinkPenSweep = 2;
constexpr int kSinkThinStroke = 3;
constexpr int kSinkOutlineAlt = 4;
constexpr int kSinkFillAlt = 5;
constexpr int kSinkKinds = 6;

// World coordinates are clamped to this before a curve is measured.
constexpr std::int32_t kCurveClamp = 320000;

// A consumer receives each emitted point in window coordinates (24.8).
using FlattenConsumer = void (*)(std::int32_t x, std::int32_t y);

// Installs the consumer of a sink kind (null: points of that kind are
// dropped). Kinds 1 and 5 start wired to add_fill_vertex.
void set_flatten_consumer(int kind, FlattenConsumer consumer);

// The window-coordinate box of a curve's four control points and whether the
// curve is tiny (to be drawn as a chord).
struct CurveBox {
    WorldPoint min{};
    WorldPoint max{};
    bool tiny = false;
};

// Measures the curve p0..p3 (world) on the current window and sets the
// precision and step thresholds for the following flatten_curve.
CurveBox curve_prepare(WorldPoint p0, WorldPoint p1, WorldPoint p2, WorldPoint p3, int kind);

// True when the box lies wholly outside the current window's clip rectangle.
bool curve_box_outside(const CurveBox& box);

// Walks the curve given by its four control points in window coordinates
// (24.8) and feeds the points after the start to the sink of `kind`; the
// last point sent is exactly p[3].
void flatten_curve(const WorldPoint (&p)[4], int kind);

// The values curve_prepare chose (tests and benchmarks).
struct FlattenParams {
    int shift = 0;  // N
    int lo = 2;
    int hi = 4;
    int tiny = 5;
};
FlattenParams flatten_params();

// Parameters back to their defaults; installed consumers stay (they are
// wiring, set by the modules' initialisers).
void reset_flatten();

}  // namespace kst::render
