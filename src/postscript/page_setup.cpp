/*
 * Carries the page setup between the document settings and the dialog's controls.
 * page_setup_dialog fills the controls from the settings and opens the dialog; page_setup_action
 * then answers the buttons and radios. Until Apply the pending choices live in the controls alone,
 * and page_setup_save is the one place here that writes the settings. Cancel therefore has nothing
 * to undo in them.
 */
#include "postscript/page_setup.h"

#include <string>

#include "model/settings.h"
#include "shell/module_hooks.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/event_loop.h"
#include "shell/fields.h"
#include "shell/windows.h"

namespace kst::postscript {

namespace {

constexpr int kLandscape = 162, kPortrait = 163;
constexpr int kImageTabloid = 164, kImageLegal = 165, kImageLetter = 166, kImageCustom = 169;
constexpr int kWidthField = 170, kHeightField = 171;
constexpr int kOutputTabloid = 172, kOutputLegal = 173, kOutputLetter = 174;
constexpr int kRegMarks = 157, kCropMarks = 158, kNotes = 159;
constexpr std::uint8_t kOrientationPortrait = 1;
constexpr std::uint8_t kOrientationLandscape = 0;
// Digits beyond these are not read (the fields hold five characters).
constexpr int kMaxFieldDigits = 9;

shell::Dialog& dialog() { return shell::dialog_of(shell::DialogKind::PageSetup); }

// A control that is not found reads as not selected, which leads page_setup_save to its defaults.
bool selected(int id) {
    const shell::Control* c = shell::find_control(dialog(), id);
    return c && c->selected();
}

void set_selected(int id, bool on) {
    shell::Control* c = shell::find_control(dialog(), id);
    if (!c) return;
    if (on) {
        c->state = static_cast<std::uint16_t>(c->state | shell::kStateSelected);
    } else {
        // Changes the selected bit alone; the control's other state bits survive.
        c->state = static_cast<std::uint16_t>(c->state & ~shell::kStateSelected);
    }
}

// An id outside the group, such as 0, leaves the whole group unselected.
void select_one(std::initializer_list<int> group, int id) {
    for (int g : group) set_selected(g, g == id);
}

void set_field(int id, std::int32_t value) {
    if (shell::FieldText* f = shell::field_text(id)) f->text = std::to_string(value);
}

int field_number(int id) {
    const shell::FieldText* f = shell::field_text(id);
    return f ? page_field_number(f->text) : 0;
}

void redraw_field(int id) {
    shell::Dialog& d = dialog();
    const shell::Control* c = shell::find_control(d, id);
    // Nothing is painted while the dialog is closed; the text set by set_field stays in the field.
    if (!c || !shell::dialog_is_open(d)) return;
    shell::hide_cursor();
    shell::write_field_text(*c, d.x, d.y);
    shell::show_cursor();
}

std::uint8_t image_code_of(int id) {
    switch (id) {
    case kImageTabloid: return kPageTabloid;
    case kImageLegal: return kPageLegal;
    case kImageLetter: return kPageLetter;
    default: return kPageCustom;
    }
}

}  // namespace

// Skips leading blanks and stops at the first other character: "  612pt" gives 612, "-5" gives 0.
// The limit of nine digits keeps the value at 999999999 or less, so it cannot overflow a 32-bit
// int.
int page_field_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int value = 0;
    for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < kMaxFieldDigits;
         ++i, ++digits)
        value = value * 10 + (text[i] - '0');
    return value;
}

void page_setup_dialog() {
    const DocumentSettings& s = document_settings();
    // Any stored orientation other than 1 shows as landscape.
    select_one({kLandscape, kPortrait}, s.orientation == kOrientationPortrait ? kPortrait : kLandscape);
    int image = 0;
    switch (s.image_page) {
    case kPageCustom: image = kImageCustom; break;
    case kPageLegal: image = kImageLegal; break;
    case kPageLetter: image = kImageLetter; break;
    case kPageTabloid: image = kImageTabloid; break;
    // An unknown code shows a notice and leaves image at 0, so no size radio is selected; saving
    // in that state stores legal.
    default: shell::show_message(kImageCodeNotice); break;
    }
    select_one({kImageLetter, kImageLegal, kImageTabloid, kImageCustom}, image);
    int output = 0;
    switch (s.output_page) {
    case kPageLegal: output = kOutputLegal; break;
    case kPageLetter: output = kOutputLetter; break;
    case kPageTabloid: output = kOutputTabloid; break;
    default: shell::show_message(kOutputCodeNotice); break;
    }
    select_one({kOutputLetter, kOutputLegal, kOutputTabloid}, output);
    set_field(kWidthField, s.image_width);
    set_field(kHeightField, s.image_height);
    set_selected(kRegMarks, s.reg_marks != 0);
    set_selected(kCropMarks, s.crop_marks != 0);
    set_selected(kNotes, s.notes != 0);
    shell::open_dialog(dialog());
}

void page_setup_save() {
    DocumentSettings& s = document_settings();
    // Stored first because page_size_points below needs the new orientation. With neither radio
    // selected it becomes portrait.
    s.orientation = selected(kLandscape) ? kOrientationLandscape : kOrientationPortrait;
    if (selected(kImageTabloid)) {
        s.image_page = kPageTabloid;
    } else if (selected(kImageLegal)) {
        s.image_page = kPageLegal;
    } else if (selected(kImageLetter)) {
        s.image_page = kPageLetter;
    } else if (selected(kImageCustom)) {
        s.image_page = kPageCustom;
    } else {
        s.image_page = kPageLegal;
    }
    // Legal is also the result when no output radio is selected.
    s.output_page = selected(kOutputTabloid) ? kPageTabloid : selected(kOutputLetter) ? kPageLetter : kPageLegal;
    // The typed numbers count for a custom page alone. For the presets the size is computed again
    // from page code and orientation, whatever the fields show.
    if (s.image_page == kPageCustom) {
        s.image_width = field_number(kWidthField);
        s.image_height = field_number(kHeightField);
    } else {
        page_size_points(s.image_page, s.orientation, s.image_width, s.image_height);
    }
    page_size_points(s.output_page, s.orientation, s.output_width, s.output_height);
    s.reg_marks = selected(kRegMarks) ? 1 : 0;
    s.crop_marks = selected(kCropMarks) ? 1 : 0;
    s.notes = selected(kNotes) ? 1 : 0;
}

void page_setup_action(shell::Control& ctrl, shell::DialogAction action) {
    if (!ctrl.dialog) return;
    switch (action) {
    case shell::DialogAction::Apply:
        page_setup_save();
        shell::close_dialog(*ctrl.dialog, false);
        // The page outline of both windows follows the image size.
        shell::redraw_desktop();
        break;
    case shell::DialogAction::Cancel: shell::close_dialog(*ctrl.dialog, true); break;
    case shell::DialogAction::Other:
        // A preset writes its size into the fields, so a user who then picks the custom radio
        // starts from those numbers. The custom and orientation radios leave the texts as they
        // are.
        if (ctrl.id == kImageLetter || ctrl.id == kImageLegal || ctrl.id == kImageTabloid) {
            std::int32_t w = 0, h = 0;
            // Taken from the radio, since the settings still hold the old orientation until the
            // save.
            const std::uint8_t orientation = selected(kLandscape) ? kOrientationLandscape : kOrientationPortrait;
            page_size_points(image_code_of(ctrl.id), orientation, w, h);
            set_field(kWidthField, w);
            set_field(kHeightField, h);
            redraw_field(kWidthField);
            redraw_field(kHeightField);
        }
        break;
    }
}

}  // namespace kst::postscript
