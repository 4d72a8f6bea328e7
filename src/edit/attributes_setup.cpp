// Wiring of the attribute commands into the program.
#include "edit/attributes_setup.h"

#include "edit/attribute_dialogs.h"
#include "edit/attributes.h"
#include "edit/gradient_command.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/module_hooks.h"
#include "shell/toolbox.h"

namespace kst::edit {

// Plugs the fill, stroke and dialog functions into the shell's callback tables, which is how the
// menu and the paint button reach them. Registering a callback runs nothing yet; only the field
// texts are set at once.
void init_attribute_commands() {
    shell::CommandHooks& c = shell::command_hooks();
    c.fill_dialog = fill_dialog;
    c.stroke_dialog = stroke_dialog;
    shell::ToolboxActions& t = shell::toolbox_actions();
    t.apply_fill = apply_fill;
    t.apply_stroke = apply_stroke;
    shell::set_dialog_handler(shell::DialogKind::Stroke, stroke_dialog_action);
    shell::set_dialog_handler(shell::DialogKind::Fill, fill_dialog_action);
    // Writes into the dialogs' fields, so the dialog table has to exist by now.
    init_attribute_dialog_fields();
    shell::add_reset_function(reset_attribute_module);
}

void reset_attribute_module() { reset_gradient_settings(); }

}  // namespace kst::edit
