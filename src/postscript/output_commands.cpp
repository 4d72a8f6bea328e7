/*
 * Carries an output command from the menu item to the written file. A confirmed gray or colour
 * print name becomes a pending request and opens the output options, whose Apply stores the
 * options and then writes the request; EPS is written straight from its name dialog. There is a
 * single request, so a new one replaces one still waiting, and Cancel in either dialog of the
 * print route drops it. init_postscript_output connects the menu hook and the dialog handlers, so
 * it has to run before any of this can start from the menu.
 */
#include "postscript/output_commands.h"

#include "model/settings.h"
#include "platform/files.h"
#include "postscript/emit.h"
#include "postscript/output_settings.h"
#include "postscript/ps_writer.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/fields.h"
#include "shell/module_hooks.h"
#include "shell/event_loop.h"
#include "shell/notices.h"

namespace kst::postscript {

namespace {

OutputRequest g_request;
SeparationHooks g_separation;

// Control ids of the dialogs.
constexpr int kGrayField = 192;
constexpr int kColourField = 262;
constexpr int kEpsField = 252;
constexpr int kPaperTabloid = 272, kPaperLegal = 273, kPaperLetter = 274;
constexpr int kRegMarks = 277, kCropMarks = 278, kNotes = 279, kNegative = 281, kEmulsion = 282;
constexpr int kFeedTrayId = 284, kFeedManualId = 285, kFeedRollId = 286, kFeedDefaultId = 287;

void notice(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) fn(text);
}

// A control that cannot be found counts as not selected.
bool selected(int id) {
    const shell::Control* c = shell::find_control(shell::dialog_of(shell::DialogKind::OutputOptions), id);
    return c && (c->state & shell::kStateSelected) != 0;
}

void set_selected(int id, bool on) {
    shell::Control* c = shell::find_control(shell::dialog_of(shell::DialogKind::OutputOptions), id);
    if (!c) return;
    if (on) {
        c->state = static_cast<std::uint16_t>(c->state | shell::kStateSelected);
    } else {
        c->state = static_cast<std::uint16_t>(c->state & ~shell::kStateSelected);
    }
}

void open_file_dialog(shell::DialogKind kind, int field_id) {
    shell::Dialog& d = shell::dialog_of(kind);
    // If the dialog does not open, its name field is not activated either.
    if (!shell::open_dialog(d)) return;
    if (shell::Control* field = shell::find_control(d, field_id))
        shell::activate_field(field, static_cast<int>(shell::FieldKind::FileName));
}

// A missing field gives an empty name, which callers cannot tell from a field left blank.
std::string field_name(int field_id) {
    const shell::FieldText* f = shell::field_text(field_id);
    return f ? platform::trim_file_name(f->text) : std::string();
}

void open_output_options() {
    const DocumentSettings& s = document_settings();
    // Letter stays the choice for an unknown page code, after the notice has been shown.
    int paper = kPaperLetter;
    switch (s.output_page) {
    case kPageLegal: paper = kPaperLegal; break;
    case kPageLetter: paper = kPaperLetter; break;
    case kPageTabloid: paper = kPaperTabloid; break;
    default: shell::show_message(kOutputOptionsCodeNotice); break;
    }
    // Sets all three controls, not just the chosen one, so a selection left from an earlier
    // opening is cleared.
    for (int id : {kPaperTabloid, kPaperLegal, kPaperLetter}) set_selected(id, id == paper);
    // Only these three marks come from the document. The negative, emulsion and feed controls are
    // not touched here and keep the state they have.
    set_selected(kRegMarks, s.reg_marks != 0);
    set_selected(kCropMarks, s.crop_marks != 0);
    set_selected(kNotes, s.notes != 0);
    shell::open_dialog(shell::dialog_of(shell::DialogKind::OutputOptions));
}

void save_output_options() {
    OutputOptions& o = output_options();
    // With none of the paper controls selected this falls back to letter.
    o.outpagesiz = selected(kPaperTabloid) ? kPageTabloid : selected(kPaperLegal) ? kPageLegal : kPageLetter;
    std::int32_t w = 0, h = 0;
    // The size depends on the document's orientation as well as the page. It is stored in the
    // options, where compute_placement reads it, so a later change of orientation does not reach
    // it until the options are saved again.
    page_size_points(static_cast<std::uint8_t>(o.outpagesiz), document_settings().orientation, w, h);
    o.paper_w = w;
    o.paper_h = h;
    o.regmarks = selected(kRegMarks) ? 1 : 0;
    o.cropmarks = selected(kCropMarks) ? 1 : 0;
    o.margnotes = selected(kNotes) ? 1 : 0;
    o.negimage = selected(kNegative) ? 1 : 0;
    o.emulsion_down = selected(kEmulsion) ? 1 : 0;
    // Separate tests, not a chain: with no feed control selected the earlier feed stays, and with
    // several the last test wins.
    if (selected(kFeedTrayId)) o.feed = kFeedTray;
    if (selected(kFeedManualId)) o.feed = kFeedManual;
    if (selected(kFeedRollId)) o.feed = kFeedRoll;
    if (selected(kFeedDefaultId)) o.feed = kFeedDefault;
}

void write_request() {
    if (!g_request.pending) return;
    // Cleared before the writer runs, so the request cannot be written a second time.
    g_request.pending = false;
    // Any other kind goes to the separation hook; if none is installed, the request is dropped
    // without a notice.
    if (g_request.kind == PsKind::Gray || g_request.kind == PsKind::Colour) {
        write_ps_file(g_request.name, g_request.kind, 0);
    } else if (g_separation.write_plates) {
        g_separation.write_plates(g_request.kind, g_request.name);
    }
}

// The common start of the output dialogs' actions: Cancel closes the dialog
// (and drops the waiting print request when `drops_request`); true only for
// Apply.
bool applied(shell::Control& ctrl, shell::DialogAction action, bool drops_request) {
    // A control without a dialog is ignored, so after a true result callers may use ctrl.dialog
    // unchecked.
    if (!ctrl.dialog) return false;
    if (action == shell::DialogAction::Cancel) {
        if (drops_request) g_request.pending = false;
        shell::close_dialog(*ctrl.dialog, true);
        return false;
    }
    return action == shell::DialogAction::Apply;
}

// CONTINUE of a print file's name dialog: the request waits for the output
// options.
void print_name_action(shell::Control& ctrl, shell::DialogAction action, PsKind kind, int field_id) {
    if (!applied(ctrl, action, true)) return;
    g_request.kind = kind;
    g_request.name = field_name(field_id);
    // Nothing is written yet: the request stays pending until the options dialog opened below is
    // applied or cancelled.
    g_request.pending = true;
    shell::close_dialog(*ctrl.dialog, false);
    open_output_options();
}

void gray_action(shell::Control& ctrl, shell::DialogAction action) {
    print_name_action(ctrl, action, PsKind::Gray, kGrayField);
}

void colour_action(shell::Control& ctrl, shell::DialogAction action) {
    print_name_action(ctrl, action, PsKind::Colour, kColourField);
}

void eps_action(shell::Control& ctrl, shell::DialogAction action) {
    // EPS never makes a request, so cancelling its dialog leaves a waiting print request alone.
    if (!applied(ctrl, action, false)) return;
    const std::string name = field_name(kEpsField);
    shell::close_dialog(*ctrl.dialog, false);
    // Both build modes allow EPS; the mode only decides between the gray and the colour form.
    write_ps_file(name, shell::app().build_mode == shell::kBuildGrayScale ? PsKind::GrayEps : PsKind::ColourEps, 0);
}

void output_options_action(shell::Control& ctrl, shell::DialogAction action) {
    if (!applied(ctrl, action, true)) return;
    // Saved before the request is written, so the choices just made are already in
    // output_options() when the writer runs.
    save_output_options();
    shell::close_dialog(*ctrl.dialog, false);
    write_request();
}

void set_default_name(int field_id, const char* name) {
    if (shell::FieldText* f = shell::field_text(field_id)) f->text = name;
}

}  // namespace

const OutputRequest& output_request() { return g_request; }

// Joins the print route just after the name dialog, with the name given by the caller; a request
// still waiting is overwritten.
void open_outopts_req(PsKind kind, const std::string& name) {
    g_request.kind = kind;
    g_request.name = name;
    g_request.pending = true;
    open_output_options();
}
SeparationHooks& separation_hooks() { return g_separation; }

void output_dialog(int item) {
    // The gray and colour print items exclude each other: in either mode one opens its dialog and
    // the other shows its refusal.
    const bool gray_mode = shell::app().build_mode == shell::kBuildGrayScale;
    switch (item) {
    case kOutputGray:
        if (!gray_mode) {
            notice(kGrayRefusal);
            return;
        }
        open_file_dialog(shell::DialogKind::GrayPostScript, kGrayField);
        break;
    case kOutputColour:
        if (gray_mode) {
            notice(kColourRefusal);
            return;
        }
        open_file_dialog(shell::DialogKind::ColorPostScript, kColourField);
        break;
    case kOutputEps: open_file_dialog(shell::DialogKind::EncapsulatedPostScript, kEpsField); break;
    case kOutputProcess:
    case kOutputSpot:
        if (g_separation.open_dialog) g_separation.open_dialog(item);
        break;
    default: break;
    }
}

void init_postscript_output() {
    shell::command_hooks().output_dialog = output_dialog;
    shell::set_dialog_handler(shell::DialogKind::GrayPostScript, gray_action);
    shell::set_dialog_handler(shell::DialogKind::ColorPostScript, colour_action);
    shell::set_dialog_handler(shell::DialogKind::EncapsulatedPostScript, eps_action);
    shell::set_dialog_handler(shell::DialogKind::OutputOptions, output_options_action);
    set_default_name(kGrayField, kDefaultGrayName);
    set_default_name(kColourField, kDefaultColourName);
    set_default_name(kEpsField, kDefaultEpsName);
    shell::add_reset_function(reset_postscript_output);
}

// The file-name fields and the separation hooks are not part of the reset and keep their current
// values.
void reset_postscript_output() {
    reset_output_options();
    reset_emitter();
    g_request = OutputRequest{};
}

}  // namespace kst::postscript
