// Every dialog of the program as static data: rectangle, title, controls
// with their program-wide ids, labels, field kinds and radio groups; and the
// owner handlers that the dialogs' OK, Cancel and other controls call. The
// owning modules replace the do-nothing handlers with their own at start-up
// and open their dialogs with open_dialog(dialog_of(...)).
#pragma once

#include "shell/dialog.h"

namespace kst::shell {

enum class DialogKind : int {
    Notice,
    Question,
    Status,
    FileRequester,
    InsertText,
    Palette,
    Stroke,
    Fill,
    Restrict,
    PageSetup,
    OutputOptions,
    GrayPostScript,
    ColorPostScript,
    ProcessSeparation,
    SpotSeparation,
    EncapsulatedPostScript,
    Print,
    Count,
};
constexpr int kDialogCount = static_cast<int>(DialogKind::Count);

enum class DialogAction { Apply, Cancel, Other };

// An owner's handler: Apply for the OK id N, Cancel for N + 1 (the handler
// closes the dialog, restoring on Cancel), Other for the dialog's remaining
// buttons, check boxes and radio buttons.
using DialogHandler = void (*)(Control& ctrl, DialogAction action);
void set_dialog_handler(DialogKind kind, DialogHandler handler);
DialogHandler dialog_handler(DialogKind kind);

// Builds every dialog (controls, labels, groups, field buffers); called by
// the dialog initialiser and again after a reset. Handlers already
// installed are kept; the others start as the do-nothing ones below.
void build_dialog_table();

Dialog& dialog_of(DialogKind kind);
// The dialog a control belongs to, as a kind; Count for none of the table.
DialogKind kind_of(const Dialog& dialog);
// A control by its program-wide id, in any dialog of the table.
Control* find_control(int id);
Control* find_control(Dialog& dialog, int id);
// The text buffer of the field `id` (null when `id` is no field).
FieldText* field_text(int id);
// The label of a dialog whose text an owner fills in (the spot separation
// dialog's plate count, the text dialog's font name, the palette value
// line).
Label* owner_label(DialogKind kind);

// The dialog initialiser: builds the table and installs the dialog click,
// notice, question and file requester hooks, the field-key and
// tracked-control routing, the model's notice and device-error calls and
// the headless control locator.
void init_dialog_hooks();
// Returns every dialog, field, notice and requester global to its state
// before start-up (registered as a reset function).
void reset_dialog_module();

// Handlers of the dialogs built by later modules: they close the dialog on
// Apply and Cancel and do nothing else yet.
void insert_text_dialog_action(Control& ctrl, DialogAction action);
void palette_dialog_action(Control& ctrl, DialogAction action);
void stroke_dialog_action(Control& ctrl, DialogAction action);
void fill_dialog_action(Control& ctrl, DialogAction action);
void restrict_dialog_action(Control& ctrl, DialogAction action);
void page_setup_dialog_action(Control& ctrl, DialogAction action);
void output_options_dialog_action(Control& ctrl, DialogAction action);
void gray_postscript_dialog_action(Control& ctrl, DialogAction action);
void color_postscript_dialog_action(Control& ctrl, DialogAction action);
void process_separation_dialog_action(Control& ctrl, DialogAction action);
void spot_separation_dialog_action(Control& ctrl, DialogAction action);
void eps_dialog_action(Control& ctrl, DialogAction action);
void print_dialog_action(Control& ctrl, DialogAction action);

}  // namespace kst::shell
