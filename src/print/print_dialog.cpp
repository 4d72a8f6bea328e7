// The print dialog and the printing module's initialiser.
#include "print/print_dialog.h"

#include <cstdlib>
#include <string>

#include "print/band_printer.h"
#include "print/printer_output.h"
#include "print/printer_table.h"
#include "postscript/output_commands.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/module_hooks.h"

namespace kst::print {
namespace {

constexpr int kIdPrint = 390;
constexpr int kIdScale = 392;
constexpr int kIdLpt1 = 393;
constexpr int kIdLpt2 = 394;
constexpr int kIdFile = 395;
constexpr int kIdListUp = 396;
inline constexpr const char* kDefaultScale = "100";
constexpr double kPercent = 0.01;
constexpr double kSmallestScale = 0.01;

shell::ListBox* printer_list() {
    shell::Control* c = shell::find_control(shell::dialog_of(shell::DialogKind::Print), kIdListUp);
    return c != nullptr ? c->list : nullptr;
}

// A missing control counts as not selected.
bool radio_selected(int id) {
    const shell::Control* c = shell::find_control(shell::dialog_of(shell::DialogKind::Print), id);
    return c != nullptr && c->selected();
}

// Puts the list back on the settings' printer (its choice is taken only
// when " PRINT " runs).
void show_selected_printer() {
    // Undoes a selection made in the list but not printed, since settings hold the last printer
    // taken over.
    if (shell::ListBox* l = printer_list()) l->first_shown = print_settings().printer;
}

void fill_printer_list() {
    if (shell::ListBox* l = printer_list()) {
        l->items = printer_names();
        l->count = kPrinterCount;
    }
    show_selected_printer();
}

void print_dialog_action(shell::Control& ctrl, shell::DialogAction action) {
    // Apply from a control other than the print button is ignored.
    if (action == shell::DialogAction::Apply && ctrl.id == kIdPrint) {
        print_dialog_go();
    } else if (action == shell::DialogAction::Cancel) {
        if (ctrl.dialog != nullptr) shell::close_dialog(*ctrl.dialog, true);
        show_selected_printer();
    }
}

// The dialog stays open with a new scale: show it in the field.
void redraw_scale_field() {
    shell::Dialog& dialog = shell::dialog_of(shell::DialogKind::Print);
    const shell::Control* c = shell::find_control(dialog, kIdScale);
    // With the dialog closed the new text stays in the field without being drawn.
    if (c == nullptr || !shell::dialog_is_open(dialog)) return;
    shell::hide_cursor();
    shell::write_field_text(*c, dialog.x, dialog.y);
    shell::show_cursor();
}

// The PostScript entries: kind 1 or 5 to the chosen port's name.
void postscript_print(int ps_kind, const char* destination) {
    // The cast needs the hook's kinds 1 and 5 to match the values of PsKind.
    postscript::open_outopts_req(static_cast<postscript::PsKind>(ps_kind), destination);
}

}  // namespace

void open_print_dialog() {
    fill_printer_list();
    shell::open_dialog(shell::dialog_of(shell::DialogKind::Print));
}

// Takes the fields over into the print settings, checks the fit, then either prints or stays open
// with a new scale. Settings are changed before the check, because check_page_fit and print_page
// read them from there.
void print_dialog_go() {
    shell::Dialog& dialog = shell::dialog_of(shell::DialogKind::Print);
    PrintSettings& ps = print_settings();
    shell::FieldText* field = shell::field_text(kIdScale);
    const int percent = field != nullptr ? std::atoi(field->text.c_str()) : 100;
    ps.scale = percent * kPercent;
    // atoi gives 0 for an empty or non-numeric field, and a negative number ends up here too. The
    // scale becomes 1 percent, the field is changed to match, and the run goes on with that value.
    if (ps.scale <= 0.0) {
        ps.scale = kSmallestScale;
        if (field != nullptr) field->text = "1";
        redraw_scale_field();
    }
    // If none of the three buttons is selected, the earlier port stays.
    if (radio_selected(kIdLpt2)) {
        ps.port = kPortLpt2;
    } else if (radio_selected(kIdFile)) {
        ps.port = kPortFile;
    } else if (radio_selected(kIdLpt1)) {
        ps.port = kPortLpt1;
    }
    if (shell::ListBox* l = printer_list()) {
        // An index outside the table leaves the previous printer in place.
        if (l->first_shown >= 0 && l->first_shown < kPrinterCount) ps.printer = l->first_shown;
    }
    const double r = check_page_fit();
    if (r == 0.0) {
        // Closed before printing, so the dialog is gone when the status box appears.
        shell::close_dialog(dialog, false);
        print_page();
        return;
    }
    if (field != nullptr) {
        // The user has to press print again, and the scale is then read back from this text.
        // Cutting to whole percent rounds down: 0.922 becomes "92", and 0.92 still passes the
        // check.
        field->text = std::to_string(static_cast<int>(r * 100));
        redraw_scale_field();
    }
}

// Sets up the hooks, the printer list and the starting scale. The PostScript hook set here is
// cleared by reset_band_printer, so printing needs this call again after a reset.
void init_printing() {
    shell::command_hooks().print_dialog = open_print_dialog;
    shell::set_dialog_handler(shell::DialogKind::Print, print_dialog_action);
    set_postscript_print_hook(postscript_print);
    fill_printer_list();
    if (shell::FieldText* f = shell::field_text(kIdScale)) f->text = kDefaultScale;
    shell::add_reset_function(reset_printing);
}

void reset_printing() {
    reset_print_settings();
    reset_printer_output();
    reset_band_printer();
}

}  // namespace kst::print
