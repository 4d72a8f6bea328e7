// The entry points of point editing as the shell calls them (the point
// tool's clicks, Split and Join), each bracketed by the erase, the redraw and
// the reselection of the edited path, and the initialiser that installs them
// together with the plot, rectangle, ellipse and point-drag tools.
#pragma once

#include <cstdint>

namespace kst::edit {

inline constexpr const char* kDrawWindowOnly = "Only attempt this command in a DRAW window.";
inline constexpr const char* kClosedNeedsThree = "A CLOSED path needs at least THREE segments to DELETE a POINT.";
inline constexpr const char* kOpenNeedsTwo = "An OPEN path needs at least TWO segments to DELETE a POINT.";
inline constexpr const char* kSmoothNotEndpoint = "Potential 'SMOOTH point' can NOT be an ENDpoint.";
inline constexpr const char* kSmoothNeedsCurve = "Potential 'SMOOTH point' must connect to at least one CURVE segment.";
inline constexpr const char* kSplitOnePoint = "Select only ONE point for SPLIT command.";
inline constexpr const char* kSplitTwoSegments = "A path must have at least TWO segments for SPLIT command.";
inline constexpr const char* kSplitNotEndpoint = "Do NOT select an ENDpoint for split command. ";
inline constexpr const char* kJoinTwoEnds = "Select TWO ENDpoints for join command.";
inline constexpr const char* kJoinBothOpen = "BOTH paths must be OPEN for a join command.";

// True when the point tool acts: a path singly selected, no point selected.
bool point_tool_ready();
// The point tool's clicks at world (x, y); false when they did not act.
bool delete_point(std::int32_t x, std::int32_t y);
bool add_vert(std::int32_t x, std::int32_t y);
bool try_toggle_smooth(std::int32_t x, std::int32_t y);
bool toggle_segment_type(std::int32_t x, std::int32_t y);
// Modify > Points > Split and Join.
void split_path();
void join_paths();

// Start-up: installs the tools' hooks and registers reset_points.
void init_point_editing();
// Every global of point editing back to its start value.
void reset_points();

}  // namespace kst::edit
