// The palette editor behind Options > Toolbar > ChngPaltColor: adjusts the
// red, green and blue of the colour in the palette box clicked last with
// three sliders, showing the change on the screen at once and carrying it
// into every colour op of that slot. " reset " returns to the colour the
// editor started with, " cancel " does that and closes, " SAVE " keeps it.
#pragma once

namespace kst::shell {

struct Control;

// Program-wide ids of the editor's controls.
constexpr int kPaletteResetId = 80;
constexpr int kPaletteCancelId = 81;
constexpr int kPaletteSaveId = 82;
constexpr int kPaletteRedSliderId = 83;
constexpr int kPaletteGreenSliderId = 84;
constexpr int kPaletteBlueSliderId = 85;
constexpr int kPalettePreviewId = 102;
constexpr int kPaletteValueLineId = 103;

// The menu command: the refusals, or the dialog opened on the last clicked
// box. True when the dialog opened.
bool open_palette_editor();
// What a slider move does (also the " reset " step).
void palette_sliders_moved();
// The slot being edited, -1 when the editor is not running.
int palette_editor_slot();

// Installs the dialog handler and the slider handler.
void init_palette_editor();
void reset_palette_editor();

}  // namespace kst::shell
