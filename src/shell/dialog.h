// Dialog boxes: the static Dialog, Control and Icon records, the stack of
// open dialogs (each drawn over a saved screen area), clicks on controls with
// the radio-group and check-box rules, and the dispatch of a control's id to
// the fixed actions or to the owning module's handler.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "shell/fields.h"
#include "shell/list_box.h"
#include "shell/slider.h"

namespace kst::shell {

// A text drawn at an offset from its dialog or control; kind 1 shows it in
// inverse video. Menus use the same record for their item texts.
struct Label {
    std::uint8_t kind = 0;
    std::int16_t x = 0, y = 0;
    std::string text;
    Label* next = nullptr;
};

struct Icon {
    std::int16_t x = 0, y = 0;  // offset inside the control
    std::int16_t width = 0, height = 0;
    std::int16_t spare = 0;
    const std::uint16_t* bitmap = nullptr;  // 16 columns per row, one word a row
    std::int16_t colour = 0;                // used when bitmap is null
};

// Control types (the `type` byte).
constexpr std::uint8_t kTypeButton = 0x01;
constexpr std::uint8_t kTypeSlider = 0x03;
constexpr std::uint8_t kTypeField = 0x04;
constexpr std::uint8_t kTypeCheck = 0x08;
constexpr std::uint8_t kTypeRadio = 0x10;
constexpr std::uint8_t kTypeListArrow = 0x21;

constexpr std::uint16_t kStateSelected = 0x80;
constexpr std::uint16_t kSavedSelected = 0x02;
constexpr std::uint8_t kToggleKeeps = 0x01;

constexpr int kDrawAll = 32000;

// What clicking a control does beyond the fixed ids: the owner's handler
// with apply or cancel, activating a field, grabbing a slider, scrolling a
// list, or the owner's handler for any other control.
enum class ControlRole : std::uint8_t { None, Apply, Cancel, Field, Slider, ListUp, ListDown, Other };

struct Control {
    Control* next = nullptr;
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    std::uint16_t state = 0;
    std::uint8_t draw_options = 1;
    std::uint8_t toggle = 0;
    std::uint8_t type = kTypeButton;
    std::uint8_t spare = 0;
    Icon* icon = nullptr;
    std::int16_t spare2 = 0;
    Label* labels = nullptr;
    // The control's data, by type.
    FieldText* field = nullptr;
    SliderValue* slider = nullptr;
    ListBox* list = nullptr;
    std::int16_t id = 0;
    std::uint16_t saved_state = 0;
    // What the id does when the control is clicked (ControlRole) and, for
    // a text field, its field kind.
    std::uint8_t role = 0;
    std::uint8_t field_kind = 0;
    Control* group_first = nullptr;
    Control* group_last = nullptr;
    // Owning dialog (null for toolbox buttons).
    struct Dialog* dialog = nullptr;

    bool is_slider() const { return (type & kTypeSlider) == kTypeSlider && !(type & 0x20); }
    bool is_list_arrow() const { return (type & kTypeListArrow) == kTypeListArrow; }
    bool is_field() const { return (type & kTypeField) != 0; }
    bool is_check() const { return (type & kTypeCheck) != 0; }
    bool is_radio() const { return (type & kTypeRadio) != 0; }
    bool selected() const { return (state & kStateSelected) != 0; }
};

struct Dialog {
    Dialog* next = nullptr;  // the dialog below it on the stack
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    Control* controls = nullptr;
    Label* labels = nullptr;
    // The saved screen area; `shown` marks it open even when the save failed
    // for lack of memory (the area is then null).
    platform::SavedRect* saved_area = nullptr;
    bool shown = false;
    bool no_title_rule = false;  // the status box
};

bool dialog_is_open(const Dialog& d);

// Saves the area, draws frame, labels and controls, pushes it. False (and
// nothing done) when the dialog is already open.
bool open_dialog(Dialog& dialog);
// Closes the dialog; `restore` puts back toggles and field texts (Cancel).
void close_dialog(Dialog& dialog, bool restore);
void close_all_dialogs(bool restore);
// A left press while a dialog is open (dialog_click_hook).
void dialog_click(int sx, int sy);
// Dispatches a control's id.
void control_action(Control& ctrl, int sx, int sy);

// Handler of controls without a fixed action (the document's default
// control handler); null for none.
using DefaultControlHandler = void (*)(Control& ctrl, int sx, int sy);
void set_default_control_handler(DefaultControlHandler h);

// Centre of the control `id` of the top open dialog; false when that dialog
// has no such control or none is open.
bool locate_dialog_control(int id, int& x, int& y);
// The headless script's `control ID`: the top open dialog answers when one
// is open, else the toolbox's finder (installed by the toolbox).
using ControlFinder = bool (*)(int id, int& x, int& y);
void set_toolbox_control_finder(ControlFinder f);
bool locate_control(int id, int& x, int& y);

// Copies selected bits into saved_state and texts into the backups.
void save_dialog_states(Dialog& dialog);
void restore_dialog_states(Dialog& dialog);

void reset_dialogs();

}  // namespace kst::shell
