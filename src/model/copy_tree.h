// Deep copies of objects and the appearance keeping that goes with moving
// or copying them.
//
// Graphics state is sequential: a state op stays in force for every later
// path in paint order until another op of its kind replaces it. An object
// copied, pasted or left behind by a deletion would therefore change its
// look; the carried-state record says what an object relies on (the state
// in force ahead of it, its own first state ops and where a new op would
// go), and keep_appearance repairs it against the state now in force.
//
// Calling protocol: capture_carried_state (or the two halves) while the
// object still sits where it looked right; change the tree; set
// inherited_state (state_in_force) for the new place; keep_appearance.
#pragma once

#include "model/document_state.h"
#include "model/records.h"

namespace kst {

// A deep copy of a group or path (nodes, op chains, text characters, map
// bitmaps), detached (no flags but the group flag). After a group's copy
// io_count holds the nodes created. Null for null ("COPY_OBJECT() source is NUL." on the notice line)
// or when memory ran out; a partial copy is freed, never returned.
TreeNode* COPY_OBJECT(TreeNode* node);
// The iter_TRAV mode-3 handler: copies one node and links it into the copy
// being built, so the walk rebuilds the subtree with the same shape.
void copy_node(TreeNode* node, TreeNode** result, TreeNode* target);

// A new group holding copies of every object of the multiple selection in
// list order, each given the state ops it needs to look the same on its own.
// A single copied group is dissolved one level. Null when nothing could be
// copied or memory ran out (nothing is left allocated then).
TreeNode* copy_selection();

// The five state kinds of a carried state.
constexpr int kStateFill = 0;
constexpr int kStateBack = 1;
constexpr int kStateStroke = 2;
constexpr int kStateWidth = 3;
constexpr int kStateAttributes = 4;  // join, cap and miter together

// inherited_state = the state in force just ahead of object in the tree at
// root (ahead), or just after it (object's own ops applied too).
void state_in_force(TreeNode* root, TreeNode* object, bool ahead);
// Advances inherited_state over object's own state ops in paint order.
void apply_own_state(TreeNode* object);
// carried_state for target: needed from the state ahead of it in the tree at
// root, own values and places from its own paths.
void capture_carried_state(TreeNode* root, TreeNode* target);
// As capture_carried_state for the path (or group) that follows a changed
// place, with one difference: a side the follower does not paint is taken
// from the first later path in paint order that sets or paints it, since
// the state the change disturbed reaches that path through the follower.
void capture_following_state(TreeNode* root, TreeNode* follower);
// Only the own values and places (needed left as it is): for a copy whose
// needed state was taken from its original.
void capture_own_state(TreeNode* object);
// Compares carried_state with inherited_state: removes own ops that became
// redundant and inserts ops carrying needed values that are no longer in
// force.
void keep_appearance();

// The copy handler's state back to its start.
void reset_copy_tree();

}  // namespace kst
