// The iterative walkers of the object tree and the deletion helpers built on
// them. Nothing recurses: iter_RENDER, kill_TRAV, the file reader and the
// copy handler share NODEstack (200 links); iter_TRAV has its own stack, so it
// may run inside an iter_RENDER callback, while a callback of iter_RENDER
// must not start another iter_RENDER or kill_TRAV.
//
// Paint order is pre-order: a group before its children, children first to
// last, a group's subtree before its next sibling.
#pragma once

#include <array>
#include <cstdint>

#include "model/records.h"

namespace kst {

constexpr int kNodeStackSize = 200;

// A stack of node links that never writes past its 200 entries: a push that
// finds the array full is refused (reported, nothing stored) and returns
// false. The near-full message is reported on every push that leaves the
// depth at 199 or more; the empty message by a pop on an empty stack.
class NodeStack {
public:
    bool push(TreeNode* node);
    TreeNode* pop();
    int depth() const { return depth_; }
    void clear() { depth_ = 0; }
    void set_messages(const char* near_full, const char* refused, const char* empty);

private:
    std::array<TreeNode*, kNodeStackSize> links_{};
    int depth_ = 0;
    const char* near_full_message_ = nullptr;
    const char* refused_message_ = nullptr;
    const char* empty_message_ = nullptr;
};

// The shared stack ("***ERR: NODEstack is FULL  ", "***iter_RENDER stack is empty").
NodeStack& node_stack();
// iter_TRAV's own stack (no report on push, "***FATAL ERR: nod[]  is empty").
NodeStack& trav_stack();

// Whole-tree modes of iter_RENDER.
bool is_whole_tree_mode(int mode);
constexpr int kAccumulateStateMode = 26;  // stays active until its search is satisfied
constexpr int kMarkGlyphsMode = 40;

using RenderMatrix = std::array<float, 6>;
constexpr RenderMatrix kIdentityMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// State shared between the walkers and their callbacks.
struct WalkState {
    std::int16_t stop_flag = 0;       // any callback may set it to end the walk
    std::uint8_t before_target = 0;   // 1 until iter_RENDER reaches its target
    RenderMatrix render_matrix = kIdentityMatrix;
    bool transform_preview = false;   // a transform preview is in progress
    RenderMatrix preview_matrix = kIdentityMatrix;
    std::uint8_t separation_flag = 0; // the renderer's per-walk flag, cleared at start
    std::uint8_t found_flags = 0;     // state accumulation: 3 when satisfied
    TreeNode* last_trav_path = nullptr;  // last path iter_TRAV visited
};
WalkState& walk_state();

using RenderCallback = void (*)(OpRecord* first, int mode, int reached, void* context);

// Visits the paths below start in paint order and calls back with each op
// chain as the mode and target decide. Returns the link at which it stopped.
TreeNode* iter_RENDER(TreeNode* start, TreeNode* target, int mode, RenderCallback callback,
                      void* context);

// Numbered walks: 2 write, 3 copy, 4 find previous, 5 find parent, 8 and 9
// mark, 10 first path after the target, 11 probe. result receives the found
// node (modes 4, 5, 10) or carries the node to mark (8).
constexpr int kTravWrite = 2;
constexpr int kTravCopy = 3;
constexpr int kTravFindPrevious = 4;
constexpr int kTravFindParent = 5;
constexpr int kTravMarkOne = 8;
constexpr int kTravMarkSelected = 9;
constexpr int kTravNextPath = 10;
constexpr int kTravProbe = 11;
TreeNode* iter_TRAV(TreeNode* start, TreeNode* target, int mode, TreeNode** result, void* extra);

// Frees the subtree of a group target as met in a walk from start (a path
// target is not freed).
void kill_TRAV(TreeNode* start, TreeNode* target);
// Frees one node: a path's op chain first, then the node; io_count + 1.
// Document cursors that name the node, one of its ops or a point in them
// (last_path, render_path, hit_path, last_op, render_op, hit_op,
// subpath_start, hit_point, the last path iter_TRAV visited) become null.
void free_node(TreeNode* node);
// Deletes a whole tree held by illustration_root or box_tree (glyph entries
// only the Illustration used are dropped first) and nulls that root.
void delete_tree(TreeNode* root);
// Frees a detached node and what hangs below it; "...OBJECT is already
// killed. \n" for null. A node with a next sibling that is not a group is
// left alone (the caller unlinks first).
void kill_object(TreeNode* node);

// Frees every node reachable from first through child and next links, with
// their op chains, whatever state the nodes are in (a tree being built may
// hold a group without its child yet), dropping the cursors into them as
// free_node does. Uses its own stack, not NODEstack.
void free_whole_tree(TreeNode* first);

// Tree queries.
TreeNode* find_previous(TreeNode* node, TreeNode* root);  // node whose next is node
TreeNode* find_parent(TreeNode* node, TreeNode* root);    // group whose child is node
TreeNode* find_container(TreeNode* root, TreeNode* node); // parent of node's sibling chain

// The stacks, the walk state and the deadend counters back to start values.
void reset_traverse();

}  // namespace kst
