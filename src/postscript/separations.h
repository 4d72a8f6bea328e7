// Separations: the ProcessSeps and SpotSeps items of File > Output, their
// file-name dialogs, the spot colours that decide the plates, the plate file
// names and the loop that writes one PostScript file per plate.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postscript/prolog.h"

namespace kst::postscript {

inline constexpr const char* kSpotRefusal = "You must be in 'SpotColor BuildMode' to do a SpotColor separation.";
inline constexpr const char* kNoSpotColoursNotice = "**save_spot_color_seps";
inline constexpr const char* kPlateCountFormat = "NUMBER of PLATES: %d ";
inline constexpr const char* kDefaultSpotName = "spotsep.ps";
inline constexpr const char* kDefaultProcessName = "process.ps";

// The letter pairs of the process plates, cyan to black.
inline constexpr const char* kProcessPlateCodes[] = {"CY", "MA", "YE", "BL"};

// The requested name with the two plate characters inserted: the base name
// (after the last "\", ":" or "/", up to the first "." after it) is cut to
// six characters, the pair follows, then the dot and at most three
// characters of the extension.
std::string plate_file_name(std::string_view name, std::string_view pair);

// The palette slots the Illustration's fill and stroke colour ops use, in
// order of first use.
std::vector<int> spot_plate_slots();
// The two-digit plate number of a spot slot: its 1-based position in the
// palette-box order ("00" for a slot outside it).
std::string spot_plate_code(int slot);

// Writes every plate of a separation `kind` (ProcessPlate or SpotPlate) for
// the requested name; returns how many files were written in full.
int write_separation_plates(PsKind kind, const std::string& name);

// The menu items: the BuildMode check and the plate count, then the file
// dialog. item is kOutputProcess or kOutputSpot.
void separation_dialog(int item);

// Installs the dialog handlers and the separation hooks of the output
// commands; registers the reset.
void init_separation_commands();
void reset_separations();

}  // namespace kst::postscript
