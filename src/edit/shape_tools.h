// The rectangle and ellipse tools: a press makes the path (a 40 x 40 square,
// or a 2048 x 2048 ellipse of four smooth curves) at the pointer, each drag
// moves its far corner to the pointer (Alt keeps it square), and the release
// ends the drag and selects the path.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst::edit {

// Initial size of a rectangle (world units).
constexpr std::int32_t kRectStartSize = 40;
// Initial box of an ellipse (world units).
constexpr std::int32_t kEllipseStartSize = 2048;

// phase: shell::kToolStepPress, kToolStepDrag or kToolStepRelease; shift is
// the message's modifier code (Alt forces the corner onto the diagonal).
void rect_tool_step(std::int32_t x, std::int32_t y, int shift, int phase);
void ellipse_tool_step(std::int32_t x, std::int32_t y, int shift, int phase);

// The corner (x, y) forced onto the diagonal through (x0, y0).
void diagonal_corner(std::int32_t x0, std::int32_t y0, std::int32_t& x, std::int32_t& y);

// The path of the drag in progress (null when idle).
TreeNode* shape_drag_path();
void reset_shape_tools();

}  // namespace kst::edit
