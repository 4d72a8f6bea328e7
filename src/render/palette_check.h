// The checks that run after an illustration has been loaded: whether the
// file's BuildMode agrees with the display's, and (in SpotColor) whether the
// colours its colour ops carry agree with the display's palette. Each asks
// the user whether to change the display; without a question box the answer
// is Change.
#pragma once

namespace kst::render {

// Asks when `file_build_mode` differs from the display's; on Change switches
// the display to the other BuildMode and redraws the screen. True when the
// display was switched.
bool build_mode_check_after_load(int file_build_mode);
// In SpotColor, with an illustration present: compares the colour ops with
// the spot palette and on a difference asks; Change takes the file's colours
// into the palette (and brings every colour op of both trees in line with
// it), Ignore converts the colour ops to the palette's.
void palette_check_after_load();

// Installs both checks in the model's load hooks.
void init_palette_check_hooks();

}  // namespace kst::render
