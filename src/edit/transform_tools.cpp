// The interactive steps of Move, Scale, Rotate, Skew, Mirror, Clone and
// RepeatTrans.
#include "edit/transform_tools.h"

#include <algorithm>
#include <vector>

#include "edit/jewels.h"
#include "edit/selection.h"
#include "edit/transforms.h"
#include "model/document_state.h"
#include "model/storage.h"
#include "model/traverse.h"
#include "render/outline.h"
#include "render/render_driver.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/toolbox.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace kst::edit {

namespace {

constexpr const char* kDrawWindowOnly = "Only attempt this command in a DRAW window.";

struct ToolState {
    int kind = 0;              // the tool number of the transform in progress
    bool dragging = false;     // between the first and the second press
    bool first_preview = true; // no preview drawn yet
    bool use_proxy = false;
    bool box_drawn = false;    // the exclusive-or selection box is on screen
    shell::Window* box_window = nullptr;  // the window it is drawn in
    SelectionBox box;          // the box as the command found it
    std::int32_t x0 = 0, y0 = 0;
    ScaleReference scale;
    SkewReference skew;
    TransformMatrix matrix;
    int mirror_return_tool = 0;
};

ToolState g_tool;

void box_notice(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) fn(text);
}

bool in_final_window() {
    const shell::Window* w = shell::current_window();
    return w && shell::is_final(*w);
}

// The window and selection checks every command starts with.
bool command_allowed() {
    if (in_final_window()) {
        box_notice(kDrawWindowOnly);
        return false;
    }
    if (!document().select_multi || !document().illustration_root) {
        box_notice(kSelectPathOrGroup);
        return false;
    }
    return true;
}

// The objects of the multiple selection; one that lies inside another
// selected group is left out, so no point is mapped twice.
std::vector<TreeNode*> selected_objects() {
    std::vector<TreeNode*> all;
    for (const LocEntry* e = document().select_multi; e; e = e->next)
        if (e->object && in_illustration(e->object) && std::find(all.begin(), all.end(), e->object) == all.end())
            all.push_back(e->object);
    std::vector<TreeNode*> objects;
    for (TreeNode* o : all) {
        const bool nested = std::any_of(all.begin(), all.end(), [o](TreeNode* outer) {
            return outer != o && object_contains(outer, o);
        });
        if (!nested) objects.push_back(o);
    }
    return objects;
}

SelectionBox box_of(const std::vector<TreeNode*>& objects) {
    SelectionBox b = selection_box();
    if (b.xmin <= b.xmax && b.ymin <= b.ymax) return b;
    b = SelectionBox{};
    for (TreeNode* o : objects) {
        SelectionBox ob;
        if (!object_point_box(o, ob)) continue;
        b.xmin = std::min(b.xmin, ob.xmin);
        b.xmax = std::max(b.xmax, ob.xmax);
        b.ymin = std::min(b.ymin, ob.ymin);
        b.ymax = std::max(b.ymax, ob.ymax);
    }
    if (b.xmin > b.xmax) b = SelectionBox{0, 0, 0, 0};
    return b;
}

void xor_box(const SelectionBox& b, shell::Window* w) {
    if (!w || !w->shown || !w->raster) return;
    shell::Window* saved = shell::current_window();
    shell::set_current_window(w);
    shell::hide_cursor();
    shell::set_window_write_mode(*w, shell::kWriteXor);
    const render::WorldPoint p0{b.xmin, b.ymin}, p1{b.xmax, b.ymin}, p2{b.xmax, b.ymax}, p3{b.xmin, b.ymax};
    render::draw_world_line(p0, p1);
    render::draw_world_line(p1, p2);
    render::draw_world_line(p2, p3);
    render::draw_world_line(p3, p0);
    shell::set_current_window(saved);
    shell::show_cursor();
}

void draw_box(const SelectionBox& b) {
    g_tool.box_window = shell::current_window();
    xor_box(b, g_tool.box_window);
    g_tool.box_drawn = true;
}

void erase_box() {
    if (!g_tool.box_drawn) return;
    xor_box(g_tool.box, g_tool.box_window);
    g_tool.box_drawn = false;
}

// The proxy's moveto and four linetos on the corners of the box.
void prepare_proxy(const SelectionBox& b) {
    TreeNode* group = document().box_tree;
    TreeNode* path = group ? group->child : nullptr;
    if (!is_path(path)) return;
    const std::int32_t corners[5][2] = {
        {b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax}, {b.xmin, b.ymax}, {b.xmin, b.ymin}};
    int k = 0;
    for (OpRecord* op = path->ops; op && k < 5; op = op_next(op), ++k) {
        const PointLoc loc = op_point(op, 0);
        set_point_x(loc, stored_of(corners[k][0]));
        set_point_y(loc, stored_of(corners[k][1]));
    }
    write_region_bounds(path->ops, b.xmin, b.ymin, b.xmax, b.ymax);
}

// Draws the objects (or the proxy) through m in exclusive-or outlines in
// every Draw window that shows outlines.
void draw_through(const std::vector<TreeNode*>& objects, const TransformMatrix& m, bool proxy) {
    // The outline render writes the bounds it drew into each moveto; hit
    // tests must keep finding the objects where they are, not where the
    // preview shows them.
    struct Bounds {
        OpRecord* moveto;
        std::int32_t x0, y0, x1, y1;
    };
    std::vector<Bounds> kept;
    if (!proxy) {
        for (TreeNode* o : objects)
            for (TreeNode* p : paths_of(o)) {
                Bounds b{p->ops, 0, 0, 0, 0};
                if (op_type(p->ops) == OpType::kMoveto && read_region_bounds(p->ops, b.x0, b.y0, b.x1, b.y1))
                    kept.push_back(b);
            }
    }
    DocumentState& d = document();
    WalkState& walk = walk_state();
    shell::Window* saved = shell::current_window();
    TreeNode* const saved_render_path = d.render_path;
    shell::hide_cursor();
    walk.transform_preview = true;
    walk.preview_matrix = render::matrix_to_floats(m);
    for (int n = 0; n < shell::kWindowCount; ++n) {
        shell::Window& w = shell::window(n);
        if (!w.shown || !w.raster || shell::is_final(w) || w.draw_mode == shell::kDrawBitmapOnly) continue;
        if (w.render_pass != render::kRenderOutline) continue;
        shell::set_current_window(&w);
        shell::set_window_write_mode(w, shell::kWriteXor);
        if (proxy) {
            if (d.box_tree) iter_RENDER(d.box_tree, d.box_tree, render::kRenderOutline, render::render_path_callback, &w);
        } else {
            for (TreeNode* o : objects)
                iter_RENDER(d.illustration_root, o, render::kRenderOutline, render::render_path_callback, &w);
        }
    }
    walk.transform_preview = false;
    walk.preview_matrix = kIdentityMatrix;
    walk.render_matrix = kIdentityMatrix;
    d.render_path = saved_render_path;
    for (const Bounds& b : kept) write_region_bounds(b.moveto, b.x0, b.y0, b.x1, b.y1);
    shell::set_current_window(saved);
    shell::show_cursor();
}

void rerender_both() {
    for (int n = 0; n < shell::kWindowCount; ++n) shell::refresh_window(false, shell::window(n));
}

// Makes objects the multiple selection, with their dot marks drawn.
void select_objects(const std::vector<TreeNode*>& objects) {
    for (TreeNode* o : objects) {
        if (!in_illustration(o) || list_contains(kListMulti, o)) continue;
        if (!alloc_loc_list(kListMulti, o, nullptr)) continue;
        jewel_walk(o, JewelWalk::Build, JewelLook::Dot);
    }
}

// Maps the objects, draws the windows again and selects them again. A
// matrix without an inverse is not applied: it would flatten the objects
// onto a point or a line for good.
bool map_and_redraw(const std::vector<TreeNode*>& objects, const TransformMatrix& m, bool reselect) {
    const bool applied = is_invertible(m);
    clear_selection();
    if (applied)
        for (TreeNode* o : objects) transform_object(o, m);
    rerender_both();
    if (reselect) select_objects(objects);
    return applied;
}

bool is_drag_tool(int tool) {
    return tool == shell::tool::kMove || tool == shell::tool::kScale || tool == shell::tool::kRotate ||
           tool == shell::tool::kSkew;
}

// A transform command given while another one waits or drags: its preview
// goes with a redraw, its box is erased while its tool is still in force
// (after a tool change the box is left to the redraw that follows). A tool
// still in force goes too, or the presses after the command would reach a
// transform that no longer runs: a drag tool gives way to the select tool,
// a waiting Mirror to the tool it was chosen from.
void drop_abandoned_drag() {
    if (g_tool.dragging && !g_tool.first_preview) rerender_both();
    const bool in_force = g_tool.kind != 0 && shell::app().tool == g_tool.kind;
    if (g_tool.box_drawn && in_force) erase_box();
    if (in_force) {
        shell::select_tool(g_tool.kind == shell::tool::kMirror ? g_tool.mirror_return_tool : shell::tool::kSelect);
        shell::app().tool_phase = shell::kPhaseInitial;
    }
    g_tool.kind = 0;
    g_tool.dragging = false;
    g_tool.box_drawn = false;
}

// Copies the selection into the Storage and pastes it in front of the first
// selected object: the pasted node, or null.
TreeNode* duplicate_selection() {
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty() || !copy_to_storage()) return nullptr;
    clear_selection();
    return paste_storage(objects.front(), false);
}

void begin_drag(std::int32_t x, std::int32_t y, const std::vector<TreeNode*>& objects) {
    // The box as the marks show it, before they go.
    g_tool.box = box_of(objects);
    hide_selection_jewels(kListMulti);
    int points = 0;
    for (TreeNode* o : objects) points = std::min(points + point_count(o), kProxyPointCount);
    g_tool.use_proxy = points >= kProxyPointCount;
    if (g_tool.use_proxy) prepare_proxy(g_tool.box);
    g_tool.x0 = x;
    g_tool.y0 = y;
    g_tool.scale = scale_reference(g_tool.box, x, y);
    g_tool.skew = skew_reference(g_tool.box, x, y);
    g_tool.matrix = render::matrix_identity();
    g_tool.first_preview = true;
    g_tool.dragging = true;
    shell::app().tool_phase = shell::kPhaseInitial;
}

// The selection went while the transform was running (another window was
// made current, or a command removed it): the preview goes, nothing is
// mapped, the select tool comes back.
void end_without_selection() {
    drop_abandoned_drag();
    g_tool.first_preview = true;
    g_tool.matrix = render::matrix_identity();
    shell::select_tool(shell::tool::kSelect);
    shell::app().tool_phase = shell::kPhaseInitial;
}

TransformMatrix matrix_for(int tool, std::int32_t x, std::int32_t y) {
    switch (tool) {
        case shell::tool::kMove: return move_matrix(g_tool.x0, g_tool.y0, x, y);
        case shell::tool::kScale: return scale_matrix(g_tool.scale, x, y);
        case shell::tool::kRotate: return rotate_matrix(g_tool.x0, g_tool.y0, x, y);
        case shell::tool::kSkew: return skew_matrix(g_tool.skew, x, y);
        default: return render::matrix_identity();
    }
}

}  // namespace

void transform_menu_start(int tool, std::int32_t, std::int32_t) {
    if (!is_drag_tool(tool) || !command_allowed()) return;
    drop_abandoned_drag();
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty()) {
        box_notice(kSelectPathOrGroup);
        return;
    }
    g_tool.kind = tool;
    g_tool.box = box_of(objects);
    draw_box(g_tool.box);
    shell::select_tool(tool);
    shell::app().tool_phase = shell::kPhaseHeld;
}

void transform_start_drag(int tool, std::int32_t wx, std::int32_t wy) {
    if (!is_drag_tool(tool)) return;
    const std::vector<TreeNode*> objects = selected_objects();
    erase_box();
    if (objects.empty()) {
        end_without_selection();
        return;
    }
    g_tool.kind = tool;
    begin_drag(wx, wy, objects);
}

void transform_drag_step(int tool, std::int32_t wx, std::int32_t wy) {
    if (!g_tool.dragging || tool != g_tool.kind) return;
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty()) {
        end_without_selection();
        return;
    }
    if (g_tool.first_preview) {
        // The objects' own outline goes; from now on the preview stands for them.
        draw_through(objects, render::matrix_identity(), false);
        g_tool.first_preview = false;
    } else {
        draw_through(objects, g_tool.matrix, g_tool.use_proxy);
    }
    g_tool.matrix = matrix_for(tool, wx, wy);
    draw_through(objects, g_tool.matrix, g_tool.use_proxy);
}

void transform_apply(int tool, std::int32_t, std::int32_t) {
    if (!g_tool.dragging || tool != g_tool.kind) return;
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty()) {
        end_without_selection();
        return;
    }
    if (!g_tool.first_preview) draw_through(objects, g_tool.matrix, g_tool.use_proxy);
    if (map_and_redraw(objects, g_tool.matrix, true)) accumulate(g_tool.matrix);
    g_tool.dragging = false;
    g_tool.first_preview = true;
    g_tool.matrix = render::matrix_identity();
    shell::select_tool(shell::tool::kSelect);
    shell::app().tool_phase = shell::kPhaseInitial;
}

void mirror_command(std::int32_t, std::int32_t) {
    if (!command_allowed()) return;
    drop_abandoned_drag();
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty()) {
        box_notice(kSelectPathOrGroup);
        return;
    }
    const int current = shell::app().tool;
    g_tool.mirror_return_tool = current == shell::tool::kMirror ? g_tool.mirror_return_tool : current;
    g_tool.box = box_of(objects);
    draw_box(g_tool.box);
    g_tool.kind = shell::tool::kMirror;
    shell::select_tool(shell::tool::kMirror);
}

void mirror_step(std::int32_t wx, std::int32_t wy) {
    if (g_tool.kind != shell::tool::kMirror) return;
    erase_box();
    g_tool.kind = 0;
    const SelectionBox box = g_tool.box;
    TreeNode* copy = duplicate_selection();
    if (copy) map_and_redraw({copy}, mirror_matrix(box, wx, wy), false);
    clear_selection();
    shell::select_tool(g_tool.mirror_return_tool);
}

void clone_command() {
    const shell::PointerState& p = shell::pointer();
    clone_at(p.world_x, p.world_y);
}

void clone_at(std::int32_t x, std::int32_t y) {
    if (!command_allowed()) return;
    drop_abandoned_drag();
    // The first selected object is the one centred on the pointer; its copy
    // lies where it does, so its box is taken before the paste.
    SelectionBox b;
    const LocEntry* first = document().select_multi;
    const bool has_box = first && first->object && in_illustration(first->object) &&
                         object_point_box(first->object, b);
    TreeNode* copy = duplicate_selection();
    if (!copy) {
        rerender_both();
        return;
    }
    start_repeat_series();
    TransformMatrix centre = render::matrix_identity();
    if (has_box) {
        const std::int32_t cx = static_cast<std::int32_t>((static_cast<std::int64_t>(b.xmin) + b.xmax) / 2);
        const std::int32_t cy = static_cast<std::int32_t>((static_cast<std::int64_t>(b.ymin) + b.ymax) / 2);
        centre = move_matrix(cx, cy, x, y);
    }
    accumulate(centre);
    map_and_redraw({copy}, centre, true);
    // The Move that follows starts with the press taken at the pointer.
    g_tool.kind = shell::tool::kMove;
    shell::select_tool(shell::tool::kMove);
    begin_drag(x, y, {copy});
}

void repeat_transform_command() {
    if (!command_allowed()) return;
    if (repeat_state().counter == 0) {
        box_notice(kCloneFirst);
        return;
    }
    drop_abandoned_drag();
    if (!document().storage_root) return;
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty()) return;
    hide_selection_jewels(kListMulti);
    clear_selection();
    TreeNode* copy = paste_storage(objects.front(), false);
    if (!copy) {
        rerender_both();
        select_objects(objects);
        return;
    }
    map_and_redraw({copy}, next_repeat_matrix(), true);
}

render::TransformMatrix current_transform() { return g_tool.matrix; }
bool preview_uses_proxy() { return g_tool.use_proxy; }
bool transform_dragging() { return g_tool.dragging; }

void reset_transform_tools() {
    g_tool = ToolState{};
    WalkState& walk = walk_state();
    walk.transform_preview = false;
    walk.preview_matrix = kIdentityMatrix;
}

void abandon_transform() { drop_abandoned_drag(); }

}  // namespace kst::edit
