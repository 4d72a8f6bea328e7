// Options > PageSetup: the " PAGE SETUP " dialog that sets orientation,
// image size, output page size and the guides kept in the document
// settings (and so in illustration files).
#pragma once

#include <string_view>

namespace kst::shell {
struct Control;
enum class DialogAction;
}  // namespace kst::shell

namespace kst::postscript {

inline constexpr const char* kImageCodeNotice = "**open_document_request1";
inline constexpr const char* kOutputCodeNotice = "**open_document_request2";

// Shows the current settings in the dialog and opens it.
void page_setup_dialog();
// What SAVE stores, from the dialog's controls, without closing it.
void page_setup_save();
// The dialog's owner handler: SAVE, Cancel and the image-size radios.
void page_setup_action(shell::Control& ctrl, shell::DialogAction action);

// A Width or Height text as the dialog reads it: its leading digits, 0 for
// none.
int page_field_number(std::string_view text);

}  // namespace kst::postscript
