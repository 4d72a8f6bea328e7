// Text fields of dialogs: the field buffer, the six character classes, and
// in-place editing of the one active field (highlight while fresh, caret
// afterwards). The editing rules themselves are a pure function of the field,
// the caret and the key, so that they can be checked without a screen.
#pragma once

#include <string>
#include <string_view>

namespace kst::shell {

struct Control;
struct Dialog;

// The text of a text field and the copy taken when its dialog opens (Cancel
// puts it back). At most `capacity` characters are held.
struct FieldText {
    std::string text;
    std::string backup;
    int spare = 0;
    int capacity = 0;
};

enum class FieldKind : int {
    FileName = 1,
    SignedInteger = 2,
    UnsignedInteger = 3,
    SignedReal = 4,
    UnsignedReal = 5,
    Text = 6,
};

// Key codes the editor looks at.
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanBackspace = 14;
constexpr int kScanDelete = 83;
constexpr int kCharBackspace = 8;

// Whether a field of `kind` accepts `ch` with the caret at `caret` in `text`.
bool field_accepts(FieldKind kind, int ch, int caret, std::string_view text);

// The editing state of one field: text, caret and the fresh flag (true from
// activation until the first key).
struct FieldEdit {
    FieldText* field = nullptr;
    FieldKind kind = FieldKind::Text;
    int caret = 0;
    bool fresh = false;
};

// Applies one key to the edit state. Returns true when the text changed.
bool apply_field_key(FieldEdit& edit, int scan, int ch);

// --- the active field on the screen ---

// Starts editing `ctrl` (a text field of the top dialog, or of the dialog
// it belongs to): blanks it, writes its text and highlights the whole text,
// so that the first accepted key replaces it.
void activate_field(Control* ctrl, int kind);
// A key for the active field (from on_char_key or on_ext_key). Returns false
// when no field is active.
bool edit_field(int scan, int ch);
// Takes the highlight or caret off the screen; no field is active then.
void end_field_edit();

// The field being edited and its state, null/empty when none.
Control* active_field_control();
const FieldEdit& active_field_edit();
// Owning dialog of the active field (null when none).
Dialog* active_field_dialog();

// Draws a field's text on its blanked area (used by control drawing too).
void write_field_text(const Control& ctrl, int ox, int oy);

void reset_fields();

}  // namespace kst::shell
