// File > Output for print files and EPS: the BuildMode checks of the menu
// items, the file-name dialogs (" GRAYSCALE HALFTONE ", " Color PostScript ",
// " Encapsulated PostScript ") with their default names, and the output
// options dialog whose SAVE writes a print file. EPS is written as soon as
// its name is confirmed.
#pragma once

#include <string>

#include "postscript/prolog.h"

namespace kst::postscript {

inline constexpr const char* kGrayRefusal =
    "You must be in 'Grayscale BuildMode' to do a grayscale PostScript print file. ";
inline constexpr const char* kColourRefusal =
    "You must be in 'Spotcolor BuildMode' to do a COLOR PostScript print file. ";
inline constexpr const char* kOutputOptionsCodeNotice = "**open_outopts_req";

inline constexpr const char* kDefaultGrayName = "gray.ps";
inline constexpr const char* kDefaultColourName = "color.ps";
inline constexpr const char* kDefaultEpsName = "encap.eps";

// Menu item numbers of File > Output as the dispatcher passes them.
constexpr int kOutputGray = 0;
constexpr int kOutputColour = 1;
constexpr int kOutputProcess = 2;
constexpr int kOutputSpot = 3;
constexpr int kOutputEps = 4;

// The command hook: opens the item's file dialog, or shows its refusal.
void output_dialog(int item);

// The request waiting for the output options dialog.
struct OutputRequest {
    PsKind kind = PsKind::Gray;
    std::string name;
    bool pending = false;
};
const OutputRequest& output_request();
// Opens the output options for a print file of `kind` written to `name` (a
// file or a printer port such as "lpt1"); their SAVE writes it.
void open_outopts_req(PsKind kind, const std::string& name);

// The separation items and the plates of a confirmed separation request
// belong to the separation module; until it installs these, the two
// separation items do nothing.
struct SeparationHooks {
    void (*open_dialog)(int item) = nullptr;
    void (*write_plates)(PsKind kind, const std::string& name) = nullptr;
};
SeparationHooks& separation_hooks();

// Installs the command hook and the dialog handlers, fills the file-name
// fields with their default names and registers the reset.
void init_postscript_output();
// The output options, the emitter state and the pending request back to
// their start values.
void reset_postscript_output();

}  // namespace kst::postscript
