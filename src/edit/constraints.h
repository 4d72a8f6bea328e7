// Pointer constraints under Alt: XYaxis pulls the pointer onto the
// horizontal or vertical line through the reference point (the last point
// made by the plot tools or picked as a point), Gridsnap onto a square grid.
// Also the Options > Restrict mode, the grid distance and the Restrict
// dialog's SAVE.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst::edit {

constexpr int kRestrictXYAxis = 0;
constexpr int kRestrictGridsnap = 1;
constexpr std::int32_t kDefaultGridDistance = 2048;  // 8 points
// The Restrict dialog's "GRIDSNAP DISTANCE:" field and its start text.
constexpr int kIdGridDistanceField = 325;
inline constexpr const char* kGridDistanceStartText = "8.0";

int restriction_mode();
void set_restriction_mode(int mode);
std::int32_t grid_distance();
void set_grid_distance(std::int32_t d);

// The reference point of XYaxis: the op whose end point was made or picked
// and its path (the plot tools and the point selection set it).
void set_reference_point(OpRecord* op, TreeNode* path);
void clear_reference_point();
OpRecord* reference_op();
TreeNode* reference_path();

// Gridsnap of one world coordinate: to the nearest multiple of d (ties up)
// for non-negative values, toward zero for negative ones.
std::int32_t snap_to_grid(std::int32_t v, std::int32_t d);

// Installed as drag_hook: pointer position relative to the window's drawing
// area and the screen and world positions, all 24.8 (world in 1/256 point);
// may replace the screen and world positions.
void constrain_pointer(std::int32_t rel_fx, std::int32_t rel_fy, std::int32_t& screen_fx,
                       std::int32_t& screen_fy, std::int32_t& wx, std::int32_t& wy);

// "SAVE" of the Restrict dialog: "GRIDSNAP DISTANCE:" in points, times 256,
// truncated. Text that is no number, zero, or beyond world space keeps the
// distance in force.
void restrict_dialog_save();
// Options > Restrict > SetValues: opens the Restrict dialog (its field gets
// the start text the first time).
void open_restrict_dialog();

// Mode, distance and reference point back to their start values.
void reset_constraints();

}  // namespace kst::edit
