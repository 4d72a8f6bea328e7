// The plot tool: a path built click by click (left clicks add lines, right
// clicks curves), the continuation of an open path from a selected endpoint,
// and the construction of a new path with the state ops and paint ops of the
// current attributes (shared with the rectangle and ellipse tools). Also the
// two insert switches and the outline redraw every point edit ends with.
#pragma once

#include <cstdint>

#include "model/document_state.h"
#include "model/records.h"

namespace kst::edit {

// The "Auto Fill INSERT" and "Auto Stroke INSERT" switches: new paths get a
// fill op, a stroke op (with the state ops they need).
struct InsertSettings {
    bool auto_fill = true;
    bool auto_stroke = false;
};
InsertSettings& insert_settings();

// The texts of the plot tool's notices.
inline constexpr const char* kContinueOneEnd = "Select only ONE ENDpoint for CONTINUED use of Plot Tool.";
inline constexpr const char* kContinueNotEnd = "Select an ENDpoint for CONTINUED use of Plot Tool.";

// Starts a path at world (x, y): a new illustration when there is none, or
// the lone moveto of the path being built moved there. Returns the path
// (null when memory ran out). The caller switches the tool.
TreeNode* plot_start_path(std::int32_t x, std::int32_t y);
// Appends a lineto / a curveto to last_path after last_op; false when there
// is no path being built or memory ran out.
bool plot_add_line(std::int32_t x, std::int32_t y);
bool plot_add_curve(std::int32_t x, std::int32_t y);
// The plot tool was chosen: true when the selected endpoint's path is
// continued (last_path and last_op then point at its end). Shows the notices
// for a wrong point selection and clears it.
bool continue_path();

// The graphics state in force just after path (the whole tree when path is
// null), from the state ops met in drawing order; unset members where no op
// set them.
GState state_after(TreeNode* root, const TreeNode* path);

// Draws path's outline (exclusive-or, so a second call erases it) in every
// shown Draw window that shows outlines.
void redraw_path_outline(const TreeNode* path);
// The one-button notice box.
void edit_notice(const char* text);

// Switches and module state back to their start values.
void reset_plot_tool();

}  // namespace kst::edit
