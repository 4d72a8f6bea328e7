#include "postscript/separations.h"

#include <cstdio>

#include "model/document_state.h"
#include "model/settings.h"
#include "model/traverse.h"
#include "platform/files.h"
#include "postscript/emit.h"
#include "postscript/output_commands.h"
#include "postscript/ps_writer.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/event_loop.h"
#include "shell/fields.h"
#include "shell/module_hooks.h"
#include "shell/notices.h"

namespace kst::postscript {

namespace {

// Control ids of the two file dialogs and of the output options.
constexpr int kProcessContinue = 230;
constexpr int kProcessField = 232;
constexpr int kSpotContinue = 210;
constexpr int kSpotField = 212;
constexpr int kPaperTabloid = 272, kPaperLegal = 273, kPaperLetter = 274;
constexpr int kRegMarks = 277, kCropMarks = 278, kNotes = 279;

constexpr std::size_t kBaseChars = 6;
constexpr std::size_t kExtensionChars = 3;

// A separation whose name has been confirmed waits for the output options.
struct SeparationRequest {
    PsKind kind = PsKind::ProcessPlate;
    std::string name;
    bool pending = false;
};

SeparationRequest g_request;
// The output options' handler of the output commands: the separation
// handler runs it first and then writes the plates.
shell::DialogHandler g_options_handler = nullptr;
bool g_names_filled = false;

void notice(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) {
        fn(text);
    } else {
        shell::message_box(text);
    }
}

bool is_separator(char c) { return c == '\\' || c == ':' || c == '/'; }

void set_selected(shell::Dialog& d, int id, bool on) {
    shell::Control* c = shell::find_control(d, id);
    if (!c) return;
    if (on) {
        c->state = static_cast<std::uint16_t>(c->state | shell::kStateSelected);
    } else {
        c->state = static_cast<std::uint16_t>(c->state & ~shell::kStateSelected);
    }
}

// The default names go in once the dialog table exists, at the first use.
void fill_default_names() {
    if (g_names_filled) return;
    if (shell::FieldText* f = shell::field_text(kSpotField)) f->text = kDefaultSpotName;
    if (shell::FieldText* f = shell::field_text(kProcessField)) f->text = kDefaultProcessName;
    g_names_filled = true;
}

void open_file_dialog(shell::DialogKind kind, int field_id) {
    shell::Dialog& d = shell::dialog_of(kind);
    if (!shell::open_dialog(d)) return;
    if (shell::Control* field = shell::find_control(d, field_id))
        shell::activate_field(field, static_cast<int>(shell::FieldKind::FileName));
}

void options_action(shell::Control& ctrl, shell::DialogAction action);

// The output options as the output commands open them for a print file.
void open_output_options() {
    shell::Dialog& d = shell::dialog_of(shell::DialogKind::OutputOptions);
    const DocumentSettings& s = document_settings();
    int paper = kPaperLetter;
    switch (s.output_page) {
    case kPageLegal: paper = kPaperLegal; break;
    case kPageLetter: paper = kPaperLetter; break;
    case kPageTabloid: paper = kPaperTabloid; break;
    default: shell::show_message(kOutputOptionsCodeNotice); break;
    }
    for (int id : {kPaperTabloid, kPaperLegal, kPaperLetter}) set_selected(d, id, id == paper);
    set_selected(d, kRegMarks, s.reg_marks != 0);
    set_selected(d, kCropMarks, s.crop_marks != 0);
    set_selected(d, kNotes, s.notes != 0);
    const shell::DialogHandler current = shell::dialog_handler(shell::DialogKind::OutputOptions);
    if (current != options_action) {
        g_options_handler = current;
        shell::set_dialog_handler(shell::DialogKind::OutputOptions, options_action);
    }
    shell::open_dialog(d);
}

void options_action(shell::Control& ctrl, shell::DialogAction action) {
    const bool mine = g_request.pending;
    if (action != shell::DialogAction::Other) g_request.pending = false;
    // SAVE stores the options and closes the dialog; a print file's request
    // is written there, a separation's here.
    if (g_options_handler) g_options_handler(ctrl, action);
    if (mine && action == shell::DialogAction::Apply) write_separation_plates(g_request.kind, g_request.name);
}

void name_action(shell::Control& ctrl, shell::DialogAction action, PsKind kind, int field_id) {
    if (!ctrl.dialog) return;
    if (action == shell::DialogAction::Cancel) {
        g_request.pending = false;
        shell::close_dialog(*ctrl.dialog, true);
        return;
    }
    if (action != shell::DialogAction::Apply) return;
    const shell::FieldText* f = shell::field_text(field_id);
    g_request.kind = kind;
    g_request.name = f ? platform::trim_file_name(f->text) : std::string();
    g_request.pending = true;
    shell::close_dialog(*ctrl.dialog, false);
    open_output_options();
}

void process_action(shell::Control& ctrl, shell::DialogAction action) {
    name_action(ctrl, action, PsKind::ProcessPlate, kProcessField);
}

void spot_action(shell::Control& ctrl, shell::DialogAction action) {
    name_action(ctrl, action, PsKind::SpotPlate, kSpotField);
}

}  // namespace

std::string plate_file_name(std::string_view name, std::string_view pair) {
    const std::string trimmed = platform::trim_file_name(name);
    const std::string_view n = trimmed;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n.size(); ++i)
        if (is_separator(n[i])) start = i + 1;
    const std::size_t dot = n.find('.', start);
    const std::size_t base_end = dot == std::string_view::npos ? n.size() : dot;
    std::string out(n.substr(0, start));
    out += n.substr(start, std::min(base_end - start, kBaseChars));
    out += pair;
    if (dot != std::string_view::npos) {
        out += '.';
        out += n.substr(dot + 1, kExtensionChars);
    }
    return out;
}

std::vector<int> spot_plate_slots() {
    used_resources().colours.clear();
    TreeNode* root = document().illustration_root;
    if (root) {
        EmitContext ctx;
        ctx.kind = PsKind::SpotPlate;
        iter_RENDER(root, root, kCollectColoursMode, emit_path_callback, &ctx);
    }
    const auto& found = used_resources().colours;
    return {found.begin(), found.end()};
}

std::string spot_plate_code(int slot) {
    int position = 0;
    for (std::size_t i = 0; i < render::kSpotBoxOrder.size(); ++i)
        if (render::kSpotBoxOrder[i] == slot) position = static_cast<int>(i) + 1;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", position);
    return buf;
}

int write_separation_plates(PsKind kind, const std::string& name) {
    int written = 0;
    if (kind == PsKind::ProcessPlate) {
        for (int plate = kPlateCyan; plate <= kPlateBlack; ++plate)
            written += write_ps_file(plate_file_name(name, kProcessPlateCodes[plate]), kind, plate) ? 1 : 0;
    } else if (kind == PsKind::SpotPlate) {
        for (int slot : spot_plate_slots())
            written += write_ps_file(plate_file_name(name, spot_plate_code(slot)), kind, slot) ? 1 : 0;
    }
    return written;
}

void separation_dialog(int item) {
    fill_default_names();
    if (item == kOutputProcess) {
        open_file_dialog(shell::DialogKind::ProcessSeparation, kProcessField);
        return;
    }
    if (item != kOutputSpot) return;
    if (shell::app().build_mode != shell::kBuildSpotColor) {
        notice(kSpotRefusal);
        return;
    }
    const std::size_t plates = spot_plate_slots().size();
    if (plates == 0) {
        shell::show_message(kNoSpotColoursNotice);
        return;
    }
    if (shell::Label* l = shell::owner_label(shell::DialogKind::SpotSeparation)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, kPlateCountFormat, static_cast<int>(plates));
        l->text = buf;
    }
    open_file_dialog(shell::DialogKind::SpotSeparation, kSpotField);
}

void init_separation_commands() {
    SeparationHooks& h = separation_hooks();
    h.open_dialog = separation_dialog;
    h.write_plates = [](PsKind kind, const std::string& name) { write_separation_plates(kind, name); };
    shell::set_dialog_handler(shell::DialogKind::ProcessSeparation, process_action);
    shell::set_dialog_handler(shell::DialogKind::SpotSeparation, spot_action);
    shell::add_reset_function(reset_separations);
}

void reset_separations() {
    g_request = SeparationRequest{};
    g_options_handler = nullptr;
    g_names_filled = false;
    separation_hooks() = SeparationHooks{};
}

}  // namespace kst::postscript
