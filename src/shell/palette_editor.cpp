// The palette editor dialog: refusals, slider values to colour, the value
// line, and the three buttons.
#include "shell/palette_editor.h"

#include <cstdio>

#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/controls.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/module_hooks.h"
#include "shell/toolbox.h"

namespace kst::shell {

namespace {

// Runs an editing session on one palette slot. Opening it records the slot and its starting
// colour, loads the sliders from that colour and then shows the dialog. Each slider move is
// written straight to the live palette, so cancelling has to write the starting colour back, while
// saving only closes the dialog. A slot of -1 means that no session is running, and slider moves
// are then ignored.
constexpr const char* kRefuseMode = "You can only adjust palette color's RGB in SPOTCOLOR BuildMode.";
constexpr const char* kRefuseHidden = "Need a VISABLE toolbox to change palette.";
constexpr const char* kRefuseSystemGray = "You can NOT adjust SYSTEM GRAYS (black, white, lite gray, dark gray).";
constexpr int kSliderScale = 256;

struct EditorState {
    int slot = -1;
    render::PaletteEntry start{};
};
EditorState g_editor;

Dialog& editor_dialog() { return dialog_of(DialogKind::Palette); }

void alert(const char* text) {
    if (app().hooks.message_box_hook != nullptr) app().hooks.message_box_hook(text);
}

SliderValue* slider_of(int id) {
    Control* c = find_control(editor_dialog(), id);
    return c != nullptr ? c->slider : nullptr;
}

// The component sits in the high byte of the slider value, and slider_component shifts it back
// down: 200 is stored as 51200 and read as 200. The top value 255 gives 65280, which still fits
// the 16 bits.
void set_slider(int id, int component) {
    if (SliderValue* v = slider_of(id)) v->horizontal = static_cast<std::uint16_t>(component * kSliderScale);
}

int slider_component(int id) {
    const SliderValue* v = slider_of(id);
    return v != nullptr ? v->horizontal >> 8 : 0;
}

// Changes only the label's text; it reaches an open dialog when redraw_editor draws the labels.
void set_value_line(int red, int green, int blue) {
    Label* line = owner_label(DialogKind::Palette);
    if (line == nullptr) return;
    char text[64];
    std::snprintf(text, sizeof text, "R%3d      G%3d       B%3d", red, green, blue);
    line->text = text;
}

// The icon holds the slot number, not an RGB value, so it is set once at opening and stays right
// while the slot's colour changes.
void set_preview_colour() {
    Control* c = find_control(editor_dialog(), kPalettePreviewId);
    if (c != nullptr && c->icon != nullptr) c->icon->colour = static_cast<std::int16_t>(g_editor.slot);
}

void redraw_editor() {
    Dialog& d = editor_dialog();
    if (!dialog_is_open(d)) return;
    hide_cursor();
    draw_labels(d.labels, d.x, d.y);
    draw_controls(d.controls, kDrawAll, d.x, d.y);
    show_cursor();
}

void load_sliders(const render::PaletteEntry& e) {
    set_slider(kPaletteRedSliderId, e.red);
    set_slider(kPaletteGreenSliderId, e.green);
    set_slider(kPaletteBlueSliderId, e.blue);
}

void close_editor(bool restore) {
    close_dialog(editor_dialog(), restore);
    g_editor.slot = -1;
}

void editor_action(Control& ctrl, DialogAction) {
    // Without a session there is no colour to put back, so any button just closes the dialog that
    // owns it.
    if (g_editor.slot < 0) {
        if (ctrl.dialog != nullptr) close_dialog(*ctrl.dialog, ctrl.id == kPaletteCancelId);
        return;
    }
    const render::PaletteEntry& s = g_editor.start;
    switch (ctrl.id) {
        case kPaletteResetId:
            // Loading the sliders changes only their stored values; the call after it carries them
            // to the palette and the screen. The gray is worked out afresh there, whereas cancel
            // writes back the recorded one.
            load_sliders(s);
            palette_sliders_moved();
            break;
        case kPaletteCancelId:
            render::set_pallet_color(g_editor.slot, s.red, s.green, s.blue, s.gray);
            // The colour ops took on the edited colour while the sliders
            // moved; they follow the palette back.
            render::refresh_colour_ops();
            close_editor(true);
            break;
        case kPaletteSaveId: close_editor(false); break;
        default: break;
    }
}

void slider_moved(Control& ctrl) {
    // The range test relies on the three slider ids being consecutive, with red lowest and blue
    // highest.
    if (ctrl.id < kPaletteRedSliderId || ctrl.id > kPaletteBlueSliderId) return;
    if (ctrl.dialog != &editor_dialog()) return;
    palette_sliders_moved();
}

}  // namespace

bool open_palette_editor() {
    if (render::build_mode() != kBuildSpotColor) {
        alert(kRefuseMode);
        return false;
    }
    if (!toolbox_shown()) {
        alert(kRefuseHidden);
        return false;
    }
    const int box = last_clicked_box();
    // A negative box is refused with the same message as the system grays.
    if (box >= render::kFirstSystemGrayBox || box < 0) {
        alert(kRefuseSystemGray);
        return false;
    }
    // The slot must be set first: the starting colour is looked up with it, and set_preview_colour
    // reads it.
    g_editor.slot = render::box_slot(box);
    g_editor.start = render::colour_model().live[static_cast<std::size_t>(g_editor.slot)];
    load_sliders(g_editor.start);
    set_value_line(g_editor.start.red, g_editor.start.green, g_editor.start.blue);
    set_preview_colour();
    if (!open_dialog(editor_dialog())) {
        // The palette has not been written yet, so ending the session is all there is to undo.
        g_editor.slot = -1;
        return false;
    }
    return true;
}

void palette_sliders_moved() {
    if (g_editor.slot < 0) return;
    const int red = slider_component(kPaletteRedSliderId);
    const int green = slider_component(kPaletteGreenSliderId);
    const int blue = slider_component(kPaletteBlueSliderId);
    const bool spot = render::build_mode() == kBuildSpotColor;
    // Outside the spot colour mode the gray is the plain average, rounded down: 10, 20 and 31 give
    // 20.
    const int gray = spot ? render::gray_of_rgb(red, green, blue) : (red + green + blue) / 3;
    set_value_line(red, green, blue);
    // The new colour and value line are in place before the redraw, so the dialog is drawn with
    // both.
    render::set_pallet_color(g_editor.slot, red, green, blue, gray);
    redraw_editor();
    if (spot) render::refresh_colour_ops();
}

int palette_editor_slot() { return g_editor.slot; }

// Forgets the session only; the dialog and the palette are not touched here.
void reset_palette_editor() { g_editor = EditorState{}; }

void init_palette_editor() {
    set_dialog_handler(DialogKind::Palette, editor_action);
    set_slider_moved_handler(slider_moved);
    add_reset_function(reset_palette_editor);
}

}  // namespace kst::shell
