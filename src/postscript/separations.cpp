/*
 * Turns a process or spot separation request into PostScript files, one per plate. A menu item
 * enters through separation_dialog, which opens a file-name dialog; its handler hands the typed
 * name to open_outopts_req, and write_separation_plates is reached later through the hook
 * installed at start-up. Spot plates come from a walk of the illustration tree that fills the
 * shared used_resources().colours, and the same walk serves both the plate count in the dialog and
 * the loop that writes. init_separation_commands has to run first, and again after
 * reset_separations, which drops the hooks.
 */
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

// The name fields of the two file dialogs.
constexpr int kProcessField = 232;
constexpr int kSpotField = 212;

constexpr std::size_t kBaseChars = 6;
constexpr std::size_t kExtensionChars = 3;

// Cleared by reset_separations, so the first dialog after a reset gets the default names again;
// until then a name the user typed is kept.
bool g_names_filled = false;

void notice(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) {
        fn(text);
    } else {
        shell::message_box(text);
    }
}

bool is_separator(char c) { return c == '\\' || c == ':' || c == '/'; }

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

// CONTINUE of a separation's name dialog: the plates are written when the
// output options are saved.
void name_action(shell::Control& ctrl, shell::DialogAction action, PsKind kind, int field_id) {
    if (!ctrl.dialog) return;
    if (action == shell::DialogAction::Cancel) {
        shell::close_dialog(*ctrl.dialog, true);
        return;
    }
    if (action != shell::DialogAction::Apply) return;
    const shell::FieldText* f = shell::field_text(field_id);
    // The name is copied out before the dialog closes; a field that can't be found gives an empty
    // name, which is still passed on.
    const std::string name = f ? platform::trim_file_name(f->text) : std::string();
    shell::close_dialog(*ctrl.dialog, false);
    open_outopts_req(kind, name);
}

void process_action(shell::Control& ctrl, shell::DialogAction action) {
    name_action(ctrl, action, PsKind::ProcessPlate, kProcessField);
}

void spot_action(shell::Control& ctrl, shell::DialogAction action) {
    name_action(ctrl, action, PsKind::SpotPlate, kSpotField);
}

}  // namespace

// For "C:\art\process.ps" and "CY", start is 7, the base "process" is cut to "proces", and the
// result is "C:\art\procesCY.ps".
std::string plate_file_name(std::string_view name, std::string_view pair) {
    const std::string trimmed = platform::trim_file_name(name);
    const std::string_view n = trimmed;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n.size(); ++i)
        if (is_separator(n[i])) start = i + 1;
    // Searching from start keeps a dot in a directory name from being taken for the extension, and
    // keeps base_end from falling below start in the subtraction that follows.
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
    // The set is shared, so colours left from an earlier walk would add plates. With no
    // illustration it stays empty and so does the result.
    used_resources().colours.clear();
    TreeNode* root = document().illustration_root;
    if (root) {
        EmitContext ctx;
        ctx.kind = PsKind::SpotPlate;
        iter_RENDER(root, root, kCollectColoursMode, emit_path_callback, &ctx);
    }
    const auto& found = used_resources().colours;
    // Returned as a copy, so the loop that writes the plates doesn't depend on the shared set
    // staying unchanged.
    return {found.begin(), found.end()};
}

std::string spot_plate_code(int slot) {
    // Stays 0 for a slot outside the order; a slot found at index 4 gives "05".
    int position = 0;
    for (std::size_t i = 0; i < render::kSpotBoxOrder.size(); ++i)
        if (render::kSpotBoxOrder[i] == slot) position = static_cast<int>(i) + 1;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", position);
    return buf;
}

// A plate that fails isn't counted and doesn't stop the ones after it. Another kind writes nothing
// and returns 0.
int write_separation_plates(PsKind kind, const std::string& name) {
    int written = 0;
    if (kind == PsKind::ProcessPlate) {
        // The plate number also indexes kProcessPlateCodes, so the plate constants and that table
        // must keep the same order.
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
    g_names_filled = false;
    // Assigning a fresh object drops both hooks at once.
    separation_hooks() = SeparationHooks{};
}

}  // namespace kst::postscript
