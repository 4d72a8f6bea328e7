// Wiring of text blocks into the program: the text tool's click, the
// " INSERT TEXT BLOCK " dialog (its field defaults, "Find FontName", O.K.
// and Cancel), and the renderer's text hooks.
#pragma once

#include <cstdint>

namespace kst::text {

// Control ids of the text dialog.
constexpr int kTextOkId = 290;
constexpr int kTextCancelId = 291;
constexpr int kTextFileField = 292;
constexpr int kTextSizeField = 293;
constexpr int kTextTextField = 295;
constexpr int kFindFontNameId = 296;

inline constexpr const char* kDefaultFontFile = "titr____.pfb";
inline constexpr const char* kDefaultText = "YourText";
inline constexpr const char* kDefaultSize = "100";

inline constexpr const char* kNameNotFound = "Unable to FIND file.";
inline constexpr const char* kNameNotPostScript = "NOT a 'PostScript' file.";

// The text tool's click at world (x, y): remembered, and the dialog opened.
void place_text(std::int32_t x, std::int32_t y);
// The dialog's " O.K." with its fields as they stand.
void text_dialog_ok();
// "Find FontName": the font name (or why there is none) on the Name: line.
void find_font_name();

// The initialiser: tool hook, dialog handler, field defaults, render hooks
// and the reset function.
void init_text_blocks();
// The remembered insertion point back to its start.
void reset_text_blocks();

}  // namespace kst::text
