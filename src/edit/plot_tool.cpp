// The plot tool and the construction of new paths: a moveto, the state ops
// whose attribute differs from the state in force where the path goes, the
// paint ops, the link into the tree after last_path and the repair of the
// path that follows, so that everything drawn after the new path keeps its
// look.
#include "edit/plot_tool.h"

#include "edit/attributes.h"
#include "edit/constraints.h"
#include "edit/hit_test.h"
#include "edit/points.h"
#include "edit/selection.h"
#include "model/copy_tree.h"
#include "model/model_hooks.h"
#include "model/storage.h"
#include "model/traverse.h"
#include "render/render_driver.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

InsertSettings g_settings;

constexpr int kWholeTreeWalk = 3;

struct StateWalk {
    const TreeNode* target = nullptr;
    GState state = GState::all_unset();
};

void apply_state_op(const OpRecord* op, GState& g) {
    switch (op_type(op)) {
        case OpType::kSetincol: g.fill = op_colour(op); break;
        case OpType::kSetbckcol: g.back = op_colour(op); break;
        case OpType::kSetstkcol: g.stroke = op_colour(op); break;
        case OpType::kSetstkwid: g.width = op_stroke_width(op); break;
        case OpType::kSetstkatb:
            g.miter = op_miter(op);
            g.join = op_join(op);
            g.cap = op_cap(op);
            break;
        default: break;
    }
}

void state_walk_callback(OpRecord* first, int, int, void* context) {
    auto* walk = static_cast<StateWalk*>(context);
    for (const OpRecord* op = first; op; op = op_next(op)) apply_state_op(op, walk->state);
    if (walk->target && document().render_path == walk->target) walk_state().stop_flag = 1;
}

// The state kinds a new path compares, in the order their ops are inserted.
constexpr std::uint8_t kStrokeKinds[] = {OpType::kSetstkcol, OpType::kSetstkwid, OpType::kSetstkatb};

bool in_tree(TreeNode* root, TreeNode* node) { return root && node && in_illustration(node); }

// A path node holding a moveto at stored (sx, sy), the paint ops of the
// insert switches and the state ops that differ from in_force.
TreeNode* build_path(std::int32_t sx, std::int32_t sy, const GState& in_force) {
    OpRecord* move = init_moveto(sx, sy, 0, 0, 0, 0);
    if (!move) return nullptr;
    TreeNode* node = make_path_node(nullptr, move);
    if (!node) {
        free_op(move);
        return nullptr;
    }
    OpRecord* tail = move;
    if (g_settings.auto_fill) {
        if (OpRecord* f = init_fill()) {
            op_set_next(tail, f);
            tail = f;
        }
    }
    if (g_settings.auto_stroke) {
        if (OpRecord* s = init_stroke()) op_set_next(tail, s);
    }
    if (g_settings.auto_fill && attribute_differs(OpType::kSetincol, in_force)) insert_Gstate_op(OpType::kSetincol, node);
    if (g_settings.auto_stroke) {
        for (std::uint8_t kind : kStrokeKinds) {
            if (attribute_differs(kind, in_force)) insert_Gstate_op(kind, node);
        }
    }
    return node;
}

// The box of every anchor and control point of the chain into its moveto.
void write_point_bounds(OpRecord* first) {
    if (op_type(first) != OpType::kMoveto) return;
    StoredPoint min, max;
    world_point_box(first, min, max);
    write_region_bounds(first, min.x, min.y, max.x, max.y);
}

}  // namespace

InsertSettings& insert_settings() { return g_settings; }

GState state_after(TreeNode* root, const TreeNode* path) {
    StateWalk walk;
    walk.target = path;
    if (root) iter_RENDER(root, root, kWholeTreeWalk, state_walk_callback, &walk);
    return walk.state;
}

void redraw_path_outline(const TreeNode* path) {
    if (!is_path(path)) return;
    // Hit testing reads the bounds the outline render writes; where no window
    // draws the path they are taken from its points here.
    write_point_bounds(path->ops);
    shell::Window* saved = shell::current_window();
    shell::hide_cursor();
    for (int n = 0; n < shell::kWindowCount; ++n) {
        shell::Window& w = shell::window(n);
        if (!w.shown || !w.raster || shell::is_final(w) || w.draw_mode == shell::kDrawBitmapOnly) continue;
        if (w.render_pass != render::kRenderOutline) continue;
        shell::set_current_window(&w);
        shell::set_window_write_mode(w, shell::kWriteXor);
        render::render_object(path->ops, render::kRenderOutline, true, w);
    }
    shell::set_current_window(saved);
    shell::show_cursor();
}

void edit_notice(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) {
        fn(text);
    } else if (auto mb = model_hooks().message_box) {
        mb(text);
    }
}

TreeNode* plot_start_path(std::int32_t x, std::int32_t y) {
    DocumentState& d = document();
    clear_selection();
    TreeNode*& root = d.illustration_root;
    const bool have_last = in_tree(root, d.last_path);
    // The path being built has nothing but its moveto: move it instead. A
    // text path also has no segments, but its moveto is the text's origin.
    if (have_last && d.last_op == d.last_path->ops && op_type(d.last_op) == OpType::kMoveto &&
        count_segments(d.last_path) == 0 && !path_has_text(d.last_path)) {
        set_stored_point(d.last_op, 0, {stored_of(x), stored_of(y)});
        set_reference_point(d.last_op, d.last_path);
        select_path(d.last_path);
        return d.last_path;
    }
    const GState in_force = root ? state_after(root, have_last ? d.last_path : nullptr) : GState::all_unset();
    TreeNode* node = build_path(stored_of(x), stored_of(y), in_force);
    if (!node) return nullptr;
    if (!root) {
        TreeNode* group = make_group_node(nullptr, nullptr);
        if (!group) {
            free_node(node);
            return nullptr;
        }
        link_child(group, node);
        root = group;
    } else if (have_last) {
        // The path that follows the new one in drawing order keeps its look:
        // what it carries is captured now and repaired against the state
        // the new path leaves in force.
        TreeNode* follower = nullptr;
        iter_TRAV(root, d.last_path, kTravNextPath, &follower, nullptr);
        if (!is_path(follower)) follower = nullptr;
        if (follower) capture_following_state(root, follower);
        link_next(node, d.last_path->next);
        link_next(d.last_path, node);
        if (follower) {
            state_in_force(root, follower, true);
            keep_appearance();
        }
    } else {
        TreeNode* last = root->child;
        while (last && last->next) last = last->next;
        if (last) {
            link_next(last, node);
        } else {
            link_child(root, node);
        }
    }
    d.last_path = node;
    d.last_op = node->ops;
    d.subpath_start = op_point(node->ops, 0);
    d.subpath_start_loaded = false;
    set_reference_point(d.last_op, node);
    redraw_path_outline(node);
    select_path(node);
    return node;
}

namespace {

bool append_segment(OpRecord* op) {
    DocumentState& d = document();
    TreeNode* path = d.last_path;
    if (!op) return false;
    clear_selection();
    redraw_path_outline(path);
    const bool linked = insert_op_after(op, d.last_op, path, true);
    if (linked) {
        set_reference_point(op, path);
    } else {
        free_op(op);
    }
    normalize_smooth_flags(path);
    redraw_path_outline(path);
    select_path(path);
    return linked;
}

bool building() {
    const DocumentState& d = document();
    return is_path(d.last_path) && d.last_op != nullptr && is_segment_op(d.last_op);
}

}  // namespace

bool plot_add_line(std::int32_t x, std::int32_t y) {
    if (!building()) return plot_start_path(x, y) != nullptr;
    return append_segment(init_lineto(stored_of(x), stored_of(y)));
}

bool plot_add_curve(std::int32_t x, std::int32_t y) {
    if (!building()) return plot_start_path(x, y) != nullptr;
    const StoredPoint p = stored_point(document().last_op, 0);
    const StoredPoint e{stored_of(x), stored_of(y)};
    StoredPoint c1, c2;
    quarter_controls(p, e, c1, c2);
    return append_segment(init_curveto(e.x, e.y, c1.x, c1.y, c2.x, c2.y));
}

bool continue_path() {
    const int count = selected_point_count();
    if (count == 0) return false;
    if (count > 1) {
        clear_selection();
        edit_notice(kContinueOneEnd);
        return false;
    }
    const SelectedPoint sp = selected_point(0);
    // A text path's moveto is the text's origin, no end of a line to go on.
    if (!is_path(sp.path) || path_closed(sp.path) || path_has_text(sp.path) ||
        !is_endpoint(sp.path, sp.op)) {
        clear_selection();
        edit_notice(kContinueNotEnd);
        return false;
    }
    TreeNode* path = sp.path;
    clear_selection();
    if (sp.op == path->ops && count_segments(path) > 0) {
        redraw_path_outline(path);
        const bool reversed = segment_reorder(path);
        redraw_path_outline(path);
        if (!reversed) return false;
    }
    DocumentState& d = document();
    d.last_path = path;
    d.last_op = last_segment(path);
    // A reversal rebuilds the ops: the picked point is now the last anchor.
    set_reference_point(d.last_op, path);
    select_path(path);
    return true;
}

void reset_plot_tool() { g_settings = InsertSettings{}; }

}  // namespace kst::edit
