// The Storage (storage_root: a second tree beside the illustration, a
// clipboard that survives between illustrations) and the tree edits its
// commands are made of: unlinking, deleting with group collapse, pasting a
// copy of the Storage beside an object, grouping and ungrouping. Every edit
// keeps the appearance of the objects it moves and of those after them.
//
// These are the model halves of the commands: the callers (the editing
// layer) check the window and the selection, take the selection marks off
// the screen before the tree changes and redraw afterwards.
#pragma once

#include <vector>

#include "model/records.h"

namespace kst {

// Detaches node from the illustration: the root itself (illustration_root
// becomes null), a first child (its parent takes node's next as first child;
// the root group is freed when node was its only child) or a later sibling.
// Returns node, or null after "**ERR:unlink_object_fordelete" when node is
// not in the illustration.
TreeNode* unlink_object_fordelete(TreeNode* node);
// Removes node from the illustration and frees it: the first path after it
// gets the state ops node carried, groups left with one child collapse. A
// group that node's removal would leave empty is removed with it. quiet is
// accepted for the callers' bookkeeping; erasing is the caller's redraw.
void delete_object(TreeNode* node, bool quiet);
// Removes one level of grouping a deletion made pointless, at p (a group
// whose first child, or a node whose next sibling, may be a group of one).
void collapse_groups(TreeNode* p, bool at_root);

// Empties the Storage (glyph entries only it used are dropped).
void free_storage();

// ToStorage Copy: the Storage becomes copies of the multiple selection.
// last_op keeps its value. False when nothing could be copied (the Storage
// is then empty).
bool copy_to_storage();
// Called once the copies exist and before the first object is deleted (the
// editing layer takes the selection marks off there).
using BeforeDelete = void (*)();

// ToStorage Cut: as Copy, then every object is deleted from the
// illustration (an object inside another of them goes with that one).
// Nothing is deleted when the copy failed.
bool cut_to_storage(const std::vector<TreeNode*>& objects, BeforeDelete before_delete = nullptr);

// Paste in Front of (behind false) or in Back of q: a copy of the Storage
// linked just after q or just before it in paint order, appearances kept.
// Returns the first pasted node (null when nothing was pasted).
TreeNode* paste_storage(TreeNode* q, bool behind);

// Group: copies of the objects (selection order, from the multiple
// selection) in a new group appended as the last child of the root group;
// the objects themselves are deleted (as by Cut). Returns the new group or
// null.
TreeNode* group_selection(const std::vector<TreeNode*>& objects,
                          BeforeDelete before_delete = nullptr);
// Ungroup: the children of group p take its place in their parent's chain;
// p is freed. Returns p's first child, or null when p is not a group inside
// the illustration.
TreeNode* ungroup_object(TreeNode* p);

// True when node is reachable from the illustration root (by link value: a
// freed node's address is never followed).
bool in_illustration(const TreeNode* node);

}  // namespace kst
