// The separation module's start-up: the separation items of File > Output,
// Options > PageSetup and the page marks of the Final window.
#pragma once

namespace kst::postscript {

// Installs the command, dialog and page-mark hooks; called once by
// init_application at the page-mark slot.
void init_separations_module();

}  // namespace kst::postscript
