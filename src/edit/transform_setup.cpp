// Wires the transform tools into the shell's tool table and Modify menu.
#include "edit/transform_setup.h"

#include "edit/transform_tools.h"
#include "edit/transforms.h"
#include "shell/dispatch.h"
#include "shell/module_hooks.h"

namespace kst::edit {

// Connects the transform tools to the shell by filling its module hooks, used for dragging and
// applying, and its command hooks, used by the menu. It also registers reset_transforms, so a
// reset of the shell reaches this state too.
void init_transforms() {
    shell::ModuleHooks& h = shell::module_hooks();
    h.transform_start_drag = transform_start_drag;
    h.transform_drag_step = transform_drag_step;
    h.transform_apply = transform_apply;
    h.mirror_step = mirror_step;
    h.abandon_transform = abandon_transform;
    shell::CommandHooks& c = shell::command_hooks();
    c.transform_menu_start = transform_menu_start;
    c.clone = clone_command;
    c.mirror = mirror_command;
    c.repeat_transform = repeat_transform_command;
    shell::add_reset_function(reset_transforms);
}

// Clears both the tools' own state and what the repeat command remembers.
void reset_transforms() {
    reset_transform_tools();
    reset_repeat_state();
}

}  // namespace kst::edit
