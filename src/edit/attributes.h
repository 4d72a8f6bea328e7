// The attribute commands that rewrite the selected paths: apply fill (the
// paint button, left) and apply stroke (the paint button, right or Ctrl).
// Both act on every path of the multiple selection (a group stands for the
// paths inside it, in drawing order), drop the path's own state of that side
// and give it the paint op and the state ops of the current attributes, then
// repair the path that follows so that its look stays as it was.
//
// Also the pieces the gradient command shares: the selected paths, removing
// and inserting the fill state, the follower repair and the re-render of the
// current window without dropping the selection.
#pragma once

#include <vector>

#include "model/document_state.h"
#include "model/records.h"

namespace kst::edit {

inline constexpr const char* kNothingSelected = "NOTHING is SELECTED.";

// The paths of the multiple selection in list order, each group replaced by
// its paths in drawing order; a path reached twice is listed once.
std::vector<TreeNode*> selected_paths();

// The state kinds apply_fill and apply_stroke compare against the state in
// force; true when the attribute state differs from in_force for kind.
bool attribute_differs(std::uint8_t kind, const GState& in_force);

// Unlinks and frees the path's fill op (when its first paint op is a fill)
// and its first setincol, setbckcol, gradfill and mapfill ops.
void remove_fill_state(TreeNode* path);
// Unlinks and frees its first stroke op and its first setstkcol, setstkwid
// and setstkatb ops.
void remove_stroke_state(TreeNode* path);
// Links a new op directly ahead of the path's first paint op (at the end
// when there is none); false when op is null or the path has no chain.
bool link_before_paint(TreeNode* path, OpRecord* op);

// The repair of the path that follows a re-attributed one. begin() captures
// the follower's carried state while the path still looks as before; end()
// computes the state in force just after the changed path and repairs the
// follower against it. Nothing happens when no path follows.
class FollowerRepair {
public:
    void begin(TreeNode* path);
    void end();

private:
    TreeNode* path_ = nullptr;
    TreeNode* follower_ = nullptr;
    CarriedState captured_{};
};

// The state in force just ahead of path in the illustration.
GState state_ahead_of(TreeNode* path);

// Clears and redraws the current window (page, bitmap layer, illustration,
// page marks) keeping the selection, which re-activating would drop.
void rerender_current_window();
// True when the current window paints fills (a Final window).
bool current_window_renders_fills();

void apply_fill();
void apply_stroke();

}  // namespace kst::edit
