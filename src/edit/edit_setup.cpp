// Wiring of selection, hit testing and constraints into the program.
#include "edit/edit_setup.h"

#include "edit/constraints.h"
#include "edit/hit_test.h"
#include "edit/selection.h"
#include "model/model_hooks.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/module_hooks.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

// The select tool's click: the pointer's screen pixel becomes a pixel of
// the current window's drawing area.
void select_tool_click(std::int32_t wx, std::int32_t wy, int sx, int sy, bool additive) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    select_at_pixel(additive, wx, wy, sx - (win->x + win->border), sy - (win->y + win->title_h));
}

bool grab_point(std::int32_t wx, std::int32_t wy, int, int) { return grab_point_jewel(wx, wy) != nullptr; }

// Before a tree is deleted: its markers go and nothing may refer to it.
void before_tree_delete() {
    clear_selection();
    clear_reference_point();
}

void restrict_dialog(shell::Control& ctrl, shell::DialogAction action) {
    if (ctrl.dialog == nullptr) return;
    if (action == shell::DialogAction::Apply) {
        restrict_dialog_save();
        shell::close_dialog(*ctrl.dialog, false);
    } else if (action == shell::DialogAction::Cancel) {
        shell::close_dialog(*ctrl.dialog, true);
    }
}

}  // namespace

void init_selection_hooks() {
    shell::AppHooks& a = shell::app().hooks;
    a.on_activate_hook = on_activate;
    a.drag_hook = constrain_pointer;

    shell::ModuleHooks& m = shell::module_hooks();
    m.select_at = select_tool_click;
    m.grab_point_jewel = grab_point;
    m.free_selection_lists = free_selection_lists;
    m.pointer_spacing = grid_distance;

    shell::CommandHooks& c = shell::command_hooks();
    c.select_parent = select_parent;
    c.select_child = select_child;
    c.set_values_dialog = open_restrict_dialog;
    c.restriction_mode = restriction_mode;
    c.set_restriction_mode = set_restriction_mode;

    model_hooks().pre_delete = before_tree_delete;
    shell::set_dialog_handler(shell::DialogKind::Restrict, restrict_dialog);
    init_pick_hooks();
    shell::add_reset_function(reset_selection_module);
}

void reset_selection_module() {
    reset_selection();
    reset_hit_test();
    reset_constraints();
}

}  // namespace kst::edit
