// Dragging a point with the select tool: the grabbed jewel's anchors or
// control point follow the pointer, and the neighbouring control points
// follow the smooth-point rules (a smooth anchor keeps its two tangents on
// one line, also across a line to a smooth neighbour).
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst {
struct Jewel;
}

namespace kst::edit {

inline constexpr const char* kNoPointSelected = "NO point is SELECTED.";

// Moves the points of jewel to world (x, y) with their dependants; the
// model only, nothing is drawn.
void drag_jewel_to(Jewel& jewel, std::int32_t x, std::int32_t y);

// Refits the corners of the path's gradient fills to its points, turned by
// each fill's angle.
void fit_gradient_frames(TreeNode* path);
// Refits the frames of the path's map fills to the box of its points, in
// whole cells (the fill's cell size, byte 47, in world units; 0 counts as 1
// after a notice). The nominal width and height stay: the bitmap's length
// depends on them.
void fit_map_frames(TreeNode* path);

// One motion of the point-drag tool: the grabbed jewel goes to (x, y) and
// the path is redrawn. Without a grabbed jewel it shows "NO point is
// SELECTED." and returns to the select tool.
void drag_point_step(std::int32_t x, std::int32_t y);
// The release: the jewel loses its grabbed look, the select tool returns.
void finish_point_drag();

}  // namespace kst::edit
