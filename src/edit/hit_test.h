// Hit testing: the zoom-scaled tolerances, the object test that widens a
// path's bounding box and then draws it in pick mode, pick_object over the
// whole tree, pick_segment on last_path and pick_jewel over the jewel list.
// The pick-mode hooks of the outline renderer land here: they compare each
// anchor and each flattened line piece with the click pixel and record the
// hit in the document's pick state.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst {
struct Jewel;
}

namespace kst::edit {

// Base tolerances in world units at zoom 0.
constexpr std::int32_t kBoxTolerance = 1536;
constexpr std::int32_t kJewelTolerance = 1024;
// Pixel tolerances of the pick-mode tests.
constexpr int kAnchorPixelTolerance = 4;
constexpr int kSegmentPixelTolerance = 2;
constexpr int kPieceBoxSlack = 3;

// A base tolerance scaled to a zoom level: shifted right by z for z > 0,
// left by -z for z < 0.
std::int32_t scaled_tolerance(std::int32_t base, int zoom);
// The same for the current window's zoom (zoom 0 without a window).
std::int32_t scaled_tolerance(std::int32_t base);

// Step 1-2 of the object test: the click lies strictly inside the path's
// bounding box widened by the scaled box tolerance.
bool box_test(const TreeNode* path, std::int32_t x, std::int32_t y);

// The click of the last pick: world position and pixel of the current
// window's drawing area (whole pixels).
struct ClickPosition {
    std::int32_t wx = 0, wy = 0;
    std::int32_t px = 0, py = 0;
};
const ClickPosition& last_click();

// The two ends (24.8 window coordinates) of the line piece of the last
// segment hit; the point editor takes the curve's tangent from them.
struct HitPiece {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
const HitPiece& last_hit_piece();

// What the last pick found: render::kPickPointHit, kPickSegmentHit, or
// kPickOff for nothing. The document's pick_state itself is back to off when
// a pick returns (every later render depends on that).
std::int16_t last_pick_result();

// Walks the Illustration in paint order and stops at the first path that
// passes the object test. Leaves hit_path and hit_op in the document record
// and returns the hit path (null: nothing hit).
TreeNode* pick_object(std::int32_t x, std::int32_t y);
// The same with the click pixel given (drawing-area pixels of the current
// window), as the select tool has it from the pointer.
TreeNode* pick_object_at(std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py);
// The same test on last_path alone, segment hits only (anchors ignored);
// true on a hit (hit_path, hit_op and last_hit_piece are then set).
bool pick_segment(std::int32_t x, std::int32_t y);
// The first jewel, in list order, within the tolerance (strictly less than
// tol in x and in y, world units).
Jewel* pick_jewel(std::int32_t x, std::int32_t y, std::int32_t tol);

// True when op is an endpoint of path: its first moveto, or no moveto,
// lineto or curveto follows it.
bool is_endpoint(const TreeNode* path, const OpRecord* op);
// True when the path's op chain holds a text block.
bool path_has_text(const TreeNode* path);

// Installs the renderer's pick hooks.
void init_pick_hooks();
// The click, the hit piece and the pick flag back to their start.
void reset_hit_test();

}  // namespace kst::edit
