// The iterative tree walkers (iter_RENDER, iter_TRAV, kill_TRAV), node
// freeing and deletion, and the tree queries built on iter_TRAV.
#include "model/traverse.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/model_hooks.h"
#include "platform/console.h"

namespace kst {

namespace {

// A node that is neither group nor path leaves the walkers' current pointer where it was, so the
// same node comes round again. This bound is what ends the loop, after three notices about that
// one node.
constexpr int kMaxDeadends = 3;

// The two stacks are separate so that an iter_TRAV query can run in the middle of a walk that uses
// the shared one without losing its place. The trav stack has no near-full message, so it stays
// silent until a push is refused.
struct Stacks {
    NodeStack shared;
    NodeStack trav;
    Stacks() {
        shared.set_messages("***ERR: NODEstack is FULL  ", "***ERR: NODEstack is FULL  ",
                            "***iter_RENDER stack is empty");
        trav.set_messages(nullptr, "***ERR: nod[]  is FULL", "***FATAL ERR: nod[]  is empty");
    }
};

Stacks& stacks() {
    static Stacks s;
    return s;
}

// Mode 9: the selection entries that name this node, from the single
// selection when it has entries, otherwise from the multiple selection.
void mark_selected(TreeNode* node, TreeNode* target) {
    // The target itself is never marked, only nodes below it. An object listed twice in the
    // selection is reported twice.
    const DocumentState& d = document();
    if (!d.on_mark || node == target) return;
    const LocEntry* list = d.select_single ? d.select_single : d.select_multi;
    for (const LocEntry* e = list; e; e = e->next)
        if (e->object == node) d.on_mark(3, node);
}

// What iter_TRAV does to a group or path inside the walked range.
void visit_node(TreeNode* current, TreeNode* target, int mode, TreeNode** result, void* extra) {
    // The hooks are optional, and a missing one turns the visit into a no-op. Groups arrive here
    // before their children, so a writer or copier sees the tree in pre-order.
    const DocumentState& d = document();
    switch (mode) {
        case kTravWrite:
            if (d.on_write_node) d.on_write_node(current, extra);
            break;
        case kTravCopy:
            if (d.on_copy_node) d.on_copy_node(current, result, target);
            break;
        case kTravMarkOne:
            // In this mode result is an input: the caller puts the node to be marked in *result
            // before the walk.
            if (d.on_mark && result && current == *result && current != target) d.on_mark(3, current);
            break;
        case kTravMarkSelected: mark_selected(current, target); break;
        default: break;
    }
}

// Tests whether loc points into the op's own bytes, as a half-open range: with a 20-byte image,
// offsets 0 to 19 match and 20 does not. The addresses are compared as integers because ordering
// pointers into unrelated blocks has no dependable meaning in C++.
bool holds_location(const OpRecord* op, const PointLoc& loc) {
    if (!loc.at) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(loc.at);
    const auto lo = reinterpret_cast<std::uintptr_t>(op->image());
    return at >= lo && at < lo + op->image_size;
}

// The document's cursors must never outlive what they point at: a node about
// to be freed takes every cursor that names it, one of its ops or a point
// inside them with it.
void forget_cursors_into(const TreeNode* node) {
    // Must run while the node's op chain is still intact, since the loop below follows it. Both
    // freeing routines therefore call this before free_op_chain.
    DocumentState& d = document();
    WalkState& w = walk_state();
    if (d.last_path == node) d.last_path = nullptr;
    if (d.render_path == node) d.render_path = nullptr;
    if (d.hit_path == node) d.hit_path = nullptr;
    if (w.last_trav_path == node) w.last_trav_path = nullptr;
    for (const OpRecord* op = node->ops; op; op = op->next) {
        if (d.last_op == op) d.last_op = nullptr;
        if (d.render_op == op) d.render_op = nullptr;
        if (d.hit_op == op) d.hit_op = nullptr;
        if (holds_location(op, d.subpath_start)) d.subpath_start = {};
        if (holds_location(op, d.hit_point)) d.hit_point = {};
    }
}

}  // namespace

// ------------------------------------------------------------- NodeStack

void NodeStack::set_messages(const char* near_full, const char* refused, const char* empty) {
    near_full_message_ = near_full;
    refused_message_ = refused;
    empty_message_ = empty;
}

// Returns false and leaves the stack unchanged when it is full, so callers must check before
// descending into a group. The warning comes after the increment: if the capacity were 10, it
// would appear on the 9th and 10th pushes, and the 11th would be refused.
bool NodeStack::push(TreeNode* node) {
    if (depth_ >= kNodeStackSize) {
        if (refused_message_) notice_line(refused_message_);
        return false;
    }
    links_[static_cast<std::size_t>(depth_++)] = node;
    if (depth_ + 1 >= kNodeStackSize && near_full_message_) notice_line(near_full_message_);
    return true;
}

// Popping an empty stack gives a notice and null, which is why the walkers also test the popped
// node before using it.
TreeNode* NodeStack::pop() {
    if (depth_ == 0) {
        if (empty_message_) notice_line(empty_message_);
        return nullptr;
    }
    return links_[static_cast<std::size_t>(--depth_)];
}

// iter_RENDER and kill_TRAV both clear and use this stack, so neither may be started from inside
// the other, for instance from a render callback.
NodeStack& node_stack() { return stacks().shared; }
NodeStack& trav_stack() { return stacks().trav; }

WalkState& walk_state() {
    static WalkState state;
    return state;
}

// In these modes iter_RENDER calls back from the first path on, instead of waiting until it
// reaches the target.
bool is_whole_tree_mode(int mode) {
    return mode == 3 || mode == 26 || mode == 27 || mode == 31 || mode == 32 || mode == 33;
}

// ------------------------------------------------------------ iter_RENDER

TreeNode* iter_RENDER(TreeNode* start, TreeNode* target, int mode, RenderCallback callback,
                      void* context) {
    if (!start || !target) return nullptr;
    bool active = is_whole_tree_mode(mode);
    int reached = 0;
    NodeStack& stack = node_stack();
    stack.clear();
    WalkState& w = walk_state();
    // Results of the previous walk are reset here, but transform_preview and preview_matrix are
    // left alone: they are inputs that must be set before the call.
    w.render_matrix = kIdentityMatrix;
    w.before_target = 1;
    w.separation_flag = 0;
    w.stop_flag = 0;
    DocumentState& d = document();
    int deadends = 0;
    TreeNode* current = start;
    while ((current || stack.depth() > 0) && !w.stop_flag) {
        if (!current) {
            // A null current means a sibling chain has ended, so the walk returns to the group
            // that holds it and goes on with that group's next. Leaving the target group ends the
            // callbacks, except in the accumulate mode, which carries on past it.
            TreeNode* q = stack.pop();
            if (active && q == target && mode != kAccumulateStateMode) active = false;
            current = q ? q->next : nullptr;
        } else if (is_group(current)) {
            if (current == target) {
                w.before_target = 0;
                active = true;
                reached = 1;
                w.render_matrix = w.transform_preview ? w.preview_matrix : kIdentityMatrix;
            }
            // A group the full stack cannot hold is passed over whole.
            current = stack.push(current) ? current->child : current->next;
        } else if (is_path(current)) {
            d.render_path = current;
            if (current == target) {
                w.before_target = 0;
                active = true;
                reached = 1;
                if (w.transform_preview) w.render_matrix = w.preview_matrix;
            }
            // The callback may set stop_flag itself. Otherwise the walk ends right after a target
            // path, or in the accumulate mode once found_flags is 3. Current still advances below,
            // so after such a stop the return value is the node following the last path handled,
            // or null at a chain's end.
            if (active && !w.stop_flag) {
                if (callback) callback(current->ops, mode, reached, context);
                if (mode == kAccumulateStateMode) {
                    if (w.found_flags == 3) w.stop_flag = 1;
                } else if (current == target) {
                    w.stop_flag = 1;
                }
            }
            current = current->next;
        } else {
            notice_line(" iter_RENDER ..deadend");
            if (++deadends >= kMaxDeadends) break;
        }
    }
    return current;
}

// -------------------------------------------------------------- iter_TRAV

TreeNode* iter_TRAV(TreeNode* start, TreeNode* target, int mode, TreeNode** result, void* extra) {
    // Only a group target switches visiting on; with a path as target nothing is visited, though
    // the previous, parent and next-path searches still work. The walk does not stop at a match
    // but runs to the end, unless a probe hits or dead ends pile up.
    NodeStack& stack = trav_stack();
    stack.clear();
    bool active = false;
    int deadends = 0;
    bool probe_hit = false;
    int found_next = 0;
    const DocumentState& d = document();
    WalkState& w = walk_state();
    TreeNode* current = start;
    while ((current || stack.depth() > 0) && !probe_hit && deadends < kMaxDeadends) {
        if (!current) {
            TreeNode* p = stack.pop();
            current = p ? p->next : nullptr;
            // A group's next is compared when the group is popped, a path's as soon as it is met,
            // so both kinds of previous sibling are found.
            if (mode == kTravFindPrevious && p && p->next == target && result) *result = p;
            if (active && p == target) active = false;
            // With a group as target, the search for the next path starts only after the whole
            // group has been left, so its own paths do not count.
            if (mode == kTravNextPath && p && p == target) found_next = 1;
        } else if (is_group(current)) {
            if (!stack.push(current)) {
                current = current->next;
                continue;
            }
            if (current == target) active = true;
            if (active) visit_node(current, target, mode, result, extra);
            if (mode == kTravFindParent && current->child == target && result) *result = current;
            current = current->child;
        } else if (is_path(current)) {
            w.last_trav_path = current;
            if (mode == kTravNextPath) {
                // Tested before the target check below, so a target path cannot return itself. The
                // value 99 closes the search after the first path found: with paths a, b, c and
                // target a, the result is b and c leaves it unchanged.
                if (found_next == 1) {
                    if (result) *result = current;
                    found_next = 99;
                }
                if (current == target) found_next = 1;
            }
            if (active && mode == kTravProbe) {
                if (d.on_probe_path && d.on_probe_path(current) != 0) probe_hit = true;
            } else if (active) {
                visit_node(current, target, mode, result, extra);
            }
            if (mode == kTravFindPrevious && current->next == target && result) *result = current;
            current = current->next;
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "  iter_TRAV..deadend[%d]. ", mode);
            notice_line(text);
            ++deadends;
        }
    }
    return current;
}

// ------------------------------------------------------ freeing and deleting

void free_node(TreeNode* node) {
    // Frees this one node and, for a path, its ops. Links from a parent or previous sibling are
    // not touched, so the node has to be unlinked first or its surroundings must be going too.
    // io_count goes up by one for each node freed.
    if (!node) return;
    forget_cursors_into(node);
    if (is_path(node)) free_op_chain(node->ops);
    free_tree_node_block(node);
    ++document().io_count;
}

void kill_TRAV(TreeNode* start, TreeNode* target) {
    if (!start) return;
    NodeStack& stack = node_stack();
    stack.clear();
    bool freeing = false;
    int deadends = 0;
    TreeNode* current = start;
    for (;;) {
        TreeNode* next = nullptr;
        if (!current) {
            // A group is freed on the way out, when its children are already gone. Its next and
            // the comparison with target are taken beforehand, because p cannot be read after
            // free_node.
            TreeNode* p = stack.pop();
            next = p ? p->next : nullptr;
            const bool was_target = p && p == target;
            if (p && freeing) free_node(p);
            if (was_target) freeing = false;
        } else if (is_group(current)) {
            if (stack.push(current)) {
                if (current == target) freeing = true;
                next = current->child;
            } else {
                next = current->next;
            }
        } else if (is_path(current)) {
            // The link is read before the path that holds it is freed.
            next = current->next;
            if (freeing) free_node(current);
        } else {
            platform::console_write("**kill_TRAV..deadend. ");
            ++deadends;
            next = current;
        }
        if ((!next && stack.depth() == 0) || deadends > 2) break;
        current = next;
    }
}

// Does not depend on node kinds or on the fixed-size stack: next and child are queued on a growing
// vector before the node is released. Does not count into io_count.
void free_whole_tree(TreeNode* first) {
    std::vector<TreeNode*> pending;
    if (first) pending.push_back(first);
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        if (n->next) pending.push_back(n->next);
        if (n->child) pending.push_back(n->child);
        forget_cursors_into(n);
        free_op_chain(n->ops);
        free_tree_node_block(n);
    }
}

void delete_tree(TreeNode* root) {
    if (!root) return;
    DocumentState& d = document();
    const ModelHooks& h = model_hooks();
    // Only glyph entries the Storage uses are marked before the purge, so those needed by the
    // dying illustration alone are dropped while pasted text from the Storage keeps its glyphs.
    if (root == d.illustration_root) {
        if (h.mark_used_glyphs)
            h.mark_used_glyphs(d.storage_root);
        else
            mark_used_glyphs(d.storage_root);
        purge_glyph_cache();
    }
    if (h.pre_delete) h.pre_delete();
    d.io_count = 0;
    if (is_group(root)) {
        kill_TRAV(root, root);
    } else {
        // A root that is not a group breaks the tree's invariant; free it
        // all rather than leak it.
        free_whole_tree(root);
    }
    // Only addresses are compared here; the freed root is not followed.
    if (d.illustration_root == root) d.illustration_root = nullptr;
    if (d.box_tree == root) d.box_tree = nullptr;
    if (d.storage_root == root) d.storage_root = nullptr;
}

void kill_object(TreeNode* node) {
    if (!node) {
        notice_line("...OBJECT is already killed. \n");
        return;
    }
    if (!is_group(node) && !has_next(node)) {
        free_node(node);
        return;
    }
    document().io_count = 0;
    kill_TRAV(node, node);
}

// ---------------------------------------------------------------- queries

TreeNode* find_previous(TreeNode* node, TreeNode* root) {
    TreeNode* result = nullptr;
    // The null check matters: a null target would match the end of a sibling chain and return an
    // unrelated node.
    if (node && root) iter_TRAV(root, node, kTravFindPrevious, &result, nullptr);
    return result;
}

// Finds a parent only for a group's first child, since the walk compares the child link alone. Use
// find_container for later siblings.
TreeNode* find_parent(TreeNode* node, TreeNode* root) {
    TreeNode* result = nullptr;
    if (node && root) iter_TRAV(root, node, kTravFindParent, &result, nullptr);
    return result;
}

TreeNode* find_container(TreeNode* root, TreeNode* node) {
    // Steps back to the first sibling, then asks for its parent. For a group G with children a, b,
    // c, starting from c goes to b, then a, then G. Every step is a fresh walk from root, so long
    // chains are costly.
    if (!node || !root) return nullptr;
    TreeNode* first = node;
    // The first sibling carries the first-child flag; top-level nodes have
    // no previous node and no parent.
    while (!(first->flags & TreeNode::kFirstChild)) {
        TreeNode* previous = find_previous(first, root);
        if (!previous) break;
        first = previous;
    }
    return find_parent(first, root);
}

// Drops the remembered last path, the preview matrix and the flags along with both stacks, so it
// must not be called during a walk.
void reset_traverse() {
    node_stack().clear();
    trav_stack().clear();
    walk_state() = WalkState{};
}

}  // namespace kst
