// The transform tools as the user drives them: Move, Scale, Rotate and Skew
// from their menu command through the first press (the drag starts), the
// motions (exclusive-or previews through the matrix being built) and the
// second press (every point of the multiple selection is mapped); Mirror
// (one press makes a reflected duplicate), Clone (a duplicate centred on the
// pointer that follows the mouse) and RepeatTrans (the next copy of the
// series the clone started).
//
// tool_phase is kPhaseHeld from a menu command until the first press and
// kPhaseInitial while dragging. Choosing another tool abandons a transform;
// the redraw that follows takes its preview away.
#pragma once

#include <cstdint>

#include "render/matrix.h"

namespace kst::edit {

inline constexpr const char* kSelectPathOrGroup = "Select a path or group.";
inline constexpr const char* kCloneFirst =
    "First CLONE a path (and optionally 'Transform' the clone), for the 'Repeat Transform' command.";

// Menu commands. tool is 12 Move, 13 Scale, 14 Rotate or 22 Skew.
void transform_menu_start(int tool, std::int32_t wx, std::int32_t wy);
void mirror_command(std::int32_t wx, std::int32_t wy);
// Clone takes the pointer's world position at the command.
void clone_command();
void clone_at(std::int32_t x, std::int32_t y);
void repeat_transform_command();
// A menu command other than the transforms, chosen while a transform waits
// for its press or drags: the transform is dropped as a new transform
// command would drop it.
void abandon_transform();

// The event loop's steps at world (wx, wy).
void transform_start_drag(int tool, std::int32_t wx, std::int32_t wy);
void transform_drag_step(int tool, std::int32_t wx, std::int32_t wy);
void transform_apply(int tool, std::int32_t wx, std::int32_t wy);
void mirror_step(std::int32_t wx, std::int32_t wy);

// The matrix being built (the identity outside a drag), and whether the
// preview shows the box rectangle instead of the objects.
render::TransformMatrix current_transform();
bool preview_uses_proxy();
bool transform_dragging();

// Every global of the tools (not the repeat series) back to its start.
void reset_transform_tools();

}  // namespace kst::edit
