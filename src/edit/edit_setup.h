// The start-up initialiser of selection, hit testing and pointer
// constraints: installs their shell, model, renderer and menu hooks, the
// Restrict dialog's handler and their reset function.
#pragma once

namespace kst::edit {

void init_selection_hooks();
// Selection, hit-test and constraint state back to start-up (nothing drawn).
void reset_selection_module();

}  // namespace kst::edit
