// Apply fill and apply stroke, and the helpers they share with the gradient
// command: the paths of the selection, removing a side's state ops, linking
// ops ahead of the paint ops, repairing the follower, re-rendering.
#include "edit/attributes.h"

#include <unordered_set>

#include "edit/plot_tool.h"
#include "edit/selection.h"
#include "model/copy_tree.h"
#include "model/traverse.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace kst::edit {

namespace {

// Deeper nesting than this is passed over whole (as the tree walks do).
constexpr std::size_t kMaxGroupDepth = 200;

void append_paths_of(TreeNode* object, std::vector<TreeNode*>& out, std::unordered_set<TreeNode*>& seen) {
    auto add = [&](TreeNode* p) {
        if (seen.insert(p).second) out.push_back(p);
    };
    if (is_path(object)) {
        add(object);
        return;
    }
    if (!is_group(object)) return;
    // Depth-first over the group's children; a group's children are drawn
    // first child first.
    std::vector<TreeNode*> stack;
    TreeNode* current = object->child;
    while (current != nullptr || !stack.empty()) {
        if (current == nullptr) {
            current = stack.back()->next;
            stack.pop_back();
        } else if (is_group(current) && stack.size() < kMaxGroupDepth) {
            stack.push_back(current);
            current = current->child;
        } else {
            if (is_path(current)) add(current);
            current = current->next;
        }
    }
}

// No cursor of the document or entry of the selection may keep an op that
// is about to be freed; the build cursor falls back to the op before it.
void forget_op(const OpRecord* op, OpRecord* prev) {
    DocumentState& d = document();
    if (d.last_op == op) d.last_op = prev;
    if (d.render_op == op) d.render_op = nullptr;
    if (d.hit_op == op) d.hit_op = nullptr;
    for (int list : {kListSingle, kListMulti, kListChain})
        for (LocEntry* e = loc_list_head(list); e; e = e->next)
            if (e->extra == op) e->extra = nullptr;
}

// Unlinks and frees the first op of `type` in the chain (never the first op,
// which is the path's moveto).
void remove_first(TreeNode* path, std::uint8_t type) {
    OpRecord* prev = path->ops;
    if (prev == nullptr) return;
    for (OpRecord* op = op_next(prev); op; prev = op, op = op_next(op)) {
        if (op_type(op) != type) continue;
        forget_op(op, prev);
        op_set_next(prev, op_next(op));
        op_set_next(op, nullptr);
        free_op(op);
        return;
    }
}

OpRecord* first_paint_op(TreeNode* path) {
    for (OpRecord* op = path->ops; op; op = op_next(op))
        if (is_paint_op(op)) return op;
    return nullptr;
}

std::uint16_t low16(std::int32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }

// Inserts a state op of kind carrying the attribute state where it differs
// from the state in force ahead of the path.
void insert_if_differs(std::uint8_t kind, TreeNode* path, const GState& in_force) {
    if (attribute_differs(kind, in_force)) insert_Gstate_op(kind, path);
}

// The jewels of both lists are hidden while paths change and drawn again
// afterwards.
void hide_jewels() {
    hide_selection_jewels(kListSingle);
    hide_selection_jewels(kListMulti);
}
void show_jewels() {
    show_selection_jewels(kListSingle);
    show_selection_jewels(kListMulti);
}

}  // namespace

std::vector<TreeNode*> selected_paths() {
    std::vector<TreeNode*> out;
    std::unordered_set<TreeNode*> seen;
    for (LocEntry* e = document().select_multi; e; e = e->next) append_paths_of(e->object, out, seen);
    return out;
}

bool attribute_differs(std::uint8_t kind, const GState& in_force) {
    const DocumentState& d = document();
    switch (kind) {
        case OpType::kSetincol: return !(in_force.fill == d.attr_fill);
        case OpType::kSetbckcol: return !(in_force.back == d.attr_back);
        case OpType::kSetstkcol: return !(in_force.stroke == d.attr_stroke);
        case OpType::kSetstkwid: return in_force.width != low16(d.attr_width);
        case OpType::kSetstkatb:
            return in_force.miter != low16(d.attr_miter) || in_force.join != d.attr_join ||
                   in_force.cap != d.attr_cap;
        default: return false;
    }
}

void remove_fill_state(TreeNode* path) {
    if (!is_path(path)) return;
    if (op_type(first_paint_op(path)) == OpType::kFill) remove_first(path, OpType::kFill);
    for (std::uint8_t t : {OpType::kSetincol, OpType::kSetbckcol, OpType::kGradfill, OpType::kMapfill})
        remove_first(path, t);
}

void remove_stroke_state(TreeNode* path) {
    if (!is_path(path)) return;
    for (std::uint8_t t : {OpType::kStroke, OpType::kSetstkcol, OpType::kSetstkwid, OpType::kSetstkatb})
        remove_first(path, t);
}

bool link_before_paint(TreeNode* path, OpRecord* op) {
    if (op == nullptr || !is_path(path)) return false;
    OpRecord* after = path->ops;
    while (op_next(after) && !is_paint_op(op_next(after))) after = op_next(after);
    op_set_next(op, op_next(after));
    op_set_next(after, op);
    return true;
}

void FollowerRepair::begin(TreeNode* path) {
    path_ = path;
    follower_ = nullptr;
    TreeNode* root = document().illustration_root;
    if (root == nullptr || !is_path(path)) return;
    TreeNode* found = nullptr;
    iter_TRAV(root, path, kTravNextPath, &found, nullptr);
    if (!is_path(found) || found == path) return;
    follower_ = found;
    capture_following_state(root, follower_);
    captured_ = document().carried_state;
}

void FollowerRepair::end() {
    TreeNode* root = document().illustration_root;
    if (follower_ == nullptr || root == nullptr) return;
    state_in_force(root, path_, false);
    document().carried_state = captured_;
    keep_appearance();
    follower_ = nullptr;
}

GState state_ahead_of(TreeNode* path) {
    DocumentState& d = document();
    if (d.illustration_root == nullptr) return GState::all_unset();
    state_in_force(d.illustration_root, path, true);
    return d.inherited_state;
}

bool current_window_renders_fills() {
    const shell::Window* win = shell::current_window();
    return win != nullptr && win->draw_mode == shell::kDrawFinal;
}

void rerender_current_window() {
    shell::Window* win = shell::current_window();
    if (win == nullptr || !win->shown || win->raster == nullptr) return;
    shell::AppState& a = shell::app();
    shell::hide_cursor();
    shell::clear_window(*win);
    shell::draw_page_area(*win);
    const bool bitmap = shell::module_hooks().bitmap_loaded && shell::module_hooks().bitmap_loaded();
    if (a.hooks.bitmap_layer_hook && bitmap &&
        (win->draw_mode == shell::kDrawBitmapAndLine || win->draw_mode == shell::kDrawBitmapOnly)) {
        shell::set_window_write_mode(*win, shell::kWriteReplace);
        a.hooks.bitmap_layer_hook(*win);
        shell::set_window_write_mode(*win, shell::kWriteXor);
    }
    if (a.hooks.render_window_hook) a.hooks.render_window_hook(false, *win);
    if (win->draw_mode == shell::kDrawFinal && win->zoom >= -3 && a.hooks.page_marks_hook)
        a.hooks.page_marks_hook(*win);
    shell::show_cursor();
}

void apply_fill() {
    if (document().select_multi == nullptr) {
        edit_notice(kNothingSelected);
        return;
    }
    hide_jewels();
    const bool insert = insert_settings().auto_fill;
    for (TreeNode* path : selected_paths()) {
        FollowerRepair repair;
        repair.begin(path);
        remove_fill_state(path);
        if (insert && link_before_paint(path, init_fill())) {
            insert_if_differs(OpType::kSetincol, path, state_ahead_of(path));
        }
        repair.end();
    }
    // Every changed path is drawn again with the state it now carries; a
    // window of outlines shows no change.
    if (!insert || current_window_renders_fills()) rerender_current_window();
    show_jewels();
}

void apply_stroke() {
    if (document().select_multi == nullptr) {
        edit_notice(kNothingSelected);
        return;
    }
    hide_jewels();
    const bool insert = insert_settings().auto_stroke;
    for (TreeNode* path : selected_paths()) {
        FollowerRepair repair;
        repair.begin(path);
        remove_stroke_state(path);
        if (insert) {
            OpRecord* stroke = init_stroke();
            if (stroke != nullptr) {
                op_set_next(last_op_of(path->ops), stroke);
                const GState in_force = state_ahead_of(path);
                for (std::uint8_t kind : {OpType::kSetstkcol, OpType::kSetstkwid, OpType::kSetstkatb})
                    insert_if_differs(kind, path, in_force);
            }
        }
        repair.end();
    }
    rerender_current_window();
    show_jewels();
}

}  // namespace kst::edit
