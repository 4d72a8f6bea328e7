// The start-up initialiser of the attribute commands: the Options menu's
// StrokeDialog and FillDialog, the paint button's fill and stroke, the two
// dialogs' handlers and start texts, and the reset of their settings.
#pragma once

namespace kst::edit {

void init_attribute_commands();
// The gradient settings back to their start values.
void reset_attribute_module();

}  // namespace kst::edit
