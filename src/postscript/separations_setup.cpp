/*
 * Connects page marks, page setup and separations to the shell by filling its hooks and dialog
 * handlers, so these features are reachable only after this has run.
 */
#include "postscript/separations_setup.h"

#include "postscript/page_marks.h"
#include "postscript/page_setup.h"
#include "postscript/separations.h"
#include "shell/app_state.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"

namespace kst::postscript {

void init_separations_module() {
    shell::app().hooks.page_marks_hook = draw_page_marks;
    shell::command_hooks().page_setup_dialog = page_setup_dialog;
    shell::set_dialog_handler(shell::DialogKind::PageSetup, page_setup_action);
    init_separation_commands();
}

}  // namespace kst::postscript
