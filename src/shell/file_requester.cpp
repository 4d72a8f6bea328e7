// The file requester and the operations it runs.
#include "shell/file_requester.h"

#include <array>

#include "model/illustration_file.h"
#include "platform/files.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"

namespace kst::shell {

namespace {

// Runs load and save requests through one shared dialog. file_requester fits the dialog to a
// request type by attaching its name buffer and setting the button and title, then opens it.
// file_requester_go looks up the operation installed for that type and direction, runs it on the
// typed name and closes the dialog on success. g_type links the two steps, and the name buffers
// outlive the dialog, so a name is offered again next time.
constexpr int kTypeSlots = 10;
constexpr int kNameCapacity = 40;
constexpr int kMemoryStatusAfterRequest = 0;

struct TypeInfo {
    const char* title_word;  // null: the whole title is given
    const char* title;
    const char* default_name;
    // A value of -1 marks a type number with no request, which known_type refuses.
    int buffer;  // index into g_names
};

// Types 6 and 8 share the buffer of the PCX save name.
constexpr std::array<TypeInfo, kTypeSlots> kTypes = {{
    {nullptr, nullptr, nullptr, -1},
    {nullptr, nullptr, nullptr, -1},
    {"ILLUSTRATION", nullptr, "sample1.kst", 0},
    {"STORAGE", nullptr, "nupart.kst", 1},
    {"BITMAP", nullptr, "bitmap.pcx", 2},
    {nullptr, nullptr, nullptr, -1},
    {"WINDOW", nullptr, "image.pcx", 3},
    {nullptr, nullptr, nullptr, -1},
    {"SCREEN", nullptr, "image.pcx", 3},
    {nullptr, "CONVERT .TIFF to .PCX", "scan.tif ", 4},
}};

std::array<FieldText, 5> g_names;
// Slots stay null until set_file_operation fills them.
std::array<FileOperation, kTypeSlots> g_load{};
std::array<FileOperation, kTypeSlots> g_save{};
int g_type = 0;

// The range is tested first, so the table is never indexed out of bounds.
bool known_type(int type) { return type >= 0 && type < kTypeSlots && kTypes[static_cast<std::size_t>(type)].buffer >= 0; }

Dialog& requester() { return dialog_of(DialogKind::FileRequester); }

Control* go_button() { return find_control(requester(), kIdRequesterGo); }

// The direction is not stored but read from the button: "SAVE" contains a capital S and "LOAD"
// does not. Changing these labels would change which operation runs.
bool is_save_request() {
    Control* go = go_button();
    return go && go->labels && go->labels->text.find('S') != std::string::npos;
}

}  // namespace

FieldText* requester_name(int type) {
    if (!known_type(type)) return nullptr;
    return &g_names[static_cast<std::size_t>(kTypes[static_cast<std::size_t>(type)].buffer)];
}

int requester_type() { return g_type; }

// Sets text, backup and capacity together. The shared buffer is visited twice, with the same
// default both times.
void init_default_file_names() {
    for (int t = 0; t < kTypeSlots; ++t) {
        if (!known_type(t)) continue;
        FieldText& f = *requester_name(t);
        f.text = kTypes[static_cast<std::size_t>(t)].default_name;
        f.backup = f.text;
        f.capacity = kNameCapacity;
    }
}

void set_file_operation(int type, bool save, FileOperation op) {
    // Any slot in range is accepted, including those of unknown types, whose operations
    // file_requester_go never reaches.
    if (type < 0 || type >= kTypeSlots) return;
    (save ? g_save : g_load)[static_cast<std::size_t>(type)] = op;
}

void file_requester(int type, bool save) {
    if (!known_type(type)) return;
    Dialog& d = requester();
    // The requester serves one request at a time; its texts are not changed
    // under an open requester.
    if (dialog_is_open(d)) return;
    g_type = type;
    Control* field = find_control(d, kIdRequesterField);
    if (!field) return;
    field->field = requester_name(type);
    // One character takes 8 pixels, so a field 200 pixels wide holds 25. This replaces the
    // capacity set with the default names.
    field->field->capacity = field->width / 8;
    if (Control* go = go_button(); go && go->labels) go->labels->text = save ? "SAVE" : "LOAD";
    const TypeInfo& info = kTypes[static_cast<std::size_t>(type)];
    if (d.labels) {
        // Only the TIFF type has no title word, so its title is the same for load and save.
        d.labels->text = info.title_word ? std::string(save ? "Save " : "Load ") + info.title_word : info.title;
    }
    if (type == kRequestIllustration) {
        if (auto fn = app().hooks.on_activate_hook) fn();
    }
    // The field becomes active only if the dialog really opened; otherwise keys would go to a
    // field that is not on screen.
    if (open_dialog(d)) activate_field(field, static_cast<int>(FieldKind::FileName));
}

void file_requester_go() {
    if (!known_type(g_type)) return;
    const bool save = is_save_request();
    // The TIFF conversion runs the same way whichever button it shows.
    FileOperation op = (save ? g_save : g_load)[static_cast<std::size_t>(g_type)];
    // An operation installed in just one of the two tables is thus found from either button.
    if (g_type == kRequestTiff && !op) op = (save ? g_load : g_save)[static_cast<std::size_t>(g_type)];
    const std::string name = platform::trim_file_name(requester_name(g_type)->text);
    int ok = 0;
    // With no operation installed ok stays 0, and the requester remains open just as after a
    // failure.
    if (op) ok = op(name);
    if (auto fn = app().hooks.memory_status_hook) fn(kMemoryStatusAfterRequest);
    // The operations close the requester themselves on success; one that
    // does not is closed here.
    if (ok && dialog_is_open(requester())) close_file_requester(false);
}

void close_file_requester(bool cancel) {
    // The dialog closes before the waiting action runs, so that action does not start under an
    // open requester.
    close_dialog(requester(), cancel);
    run_pending_action(cancel);
}

// Names and capacities are emptied as well, so init_default_file_names has to run again before the
// defaults are back.
void reset_file_requester() {
    g_type = 0;
    g_load.fill(nullptr);
    g_save.fill(nullptr);
    for (FieldText& f : g_names) f = FieldText{};
}

}  // namespace kst::shell
