// The dialog table: each dialog's rectangle, title and controls. Positions
// are relative to the dialog; labels of controls relative to the control.
// Records live in deques so that the links between them stay valid.
#include "shell/dialog_table.h"

#include <array>
#include <deque>

#include "model/illustration_file.h"
#include "model/model_hooks.h"
#include "platform/headless/headless_backend.h"
#include "shell/about.h"
#include "shell/app_state.h"
#include "shell/controls.h"
#include "shell/device_errors.h"
#include "shell/dispatch.h"
#include "shell/file_requester.h"
#include "shell/module_hooks.h"
#include "shell/notices.h"
#include "shell/screen_area.h"

namespace kst::shell {

namespace {

// Owns the records of the dialogs, one slot for each DialogKind, and ties them to handlers and
// hooks. init_dialog_hooks builds the table, points the hooks at the shell's functions and
// registers reset_dialog_module. Builder fills a slot: the deques own the records, while Dialog
// and Control hold plain pointers into them. On a click the path runs backwards, from a Dialog
// through kind_of to its slot and through dialog_handler to the function to call. A rebuild
// discards the records, so pointers from find_control, field_text or owner_label must not be kept
// across it.
struct DialogSlot {
    Dialog dialog;
    std::deque<Control> controls;
    std::deque<Label> labels;
    std::deque<FieldText> fields;
    std::deque<Icon> icons;
    std::deque<SliderValue> sliders;
    std::deque<ListBox> lists;
    // Points into the labels above, and stays null for a dialog whose builder names no such label.
    Label* owner_label = nullptr;
    // Survives a rebuild, unlike the records; reset_dialog_module clears it explicitly.
    DialogHandler handler = nullptr;
};

// The array never moves its elements, so a Dialog keeps its address for the whole run.
// Control::dialog and the address comparison in kind_of rely on this.
std::array<DialogSlot, kDialogCount> g_slots;

constexpr int kButtonH = 20;
constexpr int kCancelW = 50;
constexpr int kCancelH = 18;
constexpr int kBoxSide = 16;
constexpr int kChoiceLabelX = 24;
constexpr int kCharW = 8;
constexpr int kFieldInset = 2;
constexpr int kButtonPad = 4;

// Every dialog's rectangle starts on a character cell's left edge and half a
// row down (y = 8 mod 16). Text is drawn on the character grid, so control
// positions follow from it: a button or field with its text two pixels in
// stands at x = 6 mod 8, y = 6 mod 16; Cancel, one pixel in, at 7 and 7;
// check boxes, radio buttons and dialog texts at x = 0 mod 8, y = 8 mod 16.

// Width of a button whose text starts two pixels in.
int button_width(const char* text) {
    int len = 0;
    while (text[len]) ++len;
    // Two pixels remain on either side of the text: "SAVE" gives 4 * 8 + 4 = 36.
    return len * kCharW + kButtonPad;
}

// Builds one dialog's records in order; controls are linked as they come.
class Builder {
public:
    // Empties the slot and sets its rectangle, so building a kind again replaces its records
    // instead of adding to them. The handler is carried over, because an owner may have installed
    // it earlier.
    Builder(DialogKind kind, int x, int y, int w, int h) : s_(g_slots[static_cast<int>(kind)]) {
        DialogHandler keep = s_.handler;
        s_.controls.clear();
        s_.labels.clear();
        s_.fields.clear();
        s_.icons.clear();
        s_.sliders.clear();
        s_.lists.clear();
        // This also forgets saved_area, shown and the stack link. A dialog that is still open must
        // therefore be taken down first, as reset_dialog_module does.
        s_.dialog = Dialog{};
        s_.owner_label = nullptr;
        s_.handler = keep;
        s_.dialog.x = static_cast<std::int16_t>(x);
        s_.dialog.y = static_cast<std::int16_t>(y);
        s_.dialog.width = static_cast<std::int16_t>(w);
        s_.dialog.height = static_cast<std::int16_t>(h);
    }

    // The fixed offset falls on the character grid: a dialog at y 168 puts the title at 176, which
    // is 11 rows of 16.
    Label& title(const char* text) { return dialog_label(32, 8, text); }

    // Appends at the tail, so the labels keep the order in which they were built. The returned
    // reference can be passed to owner_label.
    Label& dialog_label(int x, int y, const char* text, int kind = 0) {
        Label& l = new_label(x, y, text, kind);
        Label** tail = &s_.dialog.labels;
        while (*tail) tail = &(*tail)->next;
        *tail = &l;
        return l;
    }

    // The default text offset of two pixels fits buttons placed at 6 mod 8 and 6 mod 16; callers
    // that place a button at 7 and 7 pass 1 and 1.
    Control& button(int id, int x, int y, int w, int h, const char* text, ControlRole role,
                    int lx = 2, int ly = 2) {
        Control& c = add(id, x, y, w, h, kTypeButton, role);
        attach_label(c, lx, ly, text);
        return c;
    }
    Control& ok(int id, int x, int y, int w, const char* text) {
        return button(id, x, y, w, kButtonH, text, ControlRole::Apply);
    }
    // "Cancel" takes 6 * 8 = 48 pixels, which with one on either side makes the width of 50. At x
    // 247 in a dialog at 168 its text starts at 416, a multiple of 8.
    Control& cancel(int id, int x, int y, const char* text = "Cancel") {
        return button(id, x, y, kCancelW, kCancelH, text, ControlRole::Cancel, 1, 1);
    }
    // A text field of `chars` characters. Its width leaves two pixels each
    // side, so that text, highlight and caret share one grid origin; the
    // label goes to its left, on the grid, a few pixels before the field.
    Control& field(int id, int x, int y, int chars, const char* text, FieldKind kind) {
        // For 40 characters the width comes to 40 * 8 + 4 = 324.
        Control& c = add(id, x, y, chars * kCharW + 2 * kFieldInset, kButtonH, kTypeField, ControlRole::Field);
        c.field_kind = static_cast<std::uint8_t>(kind);
        FieldText& f = s_.fields.emplace_back();
        f.capacity = chars;
        c.field = &f;
        int len = 0;
        while (text[len]) ++len;
        // The gap brings the label back onto the grid. In a dialog at 120, a field at 54 stands at
        // 174, so the gap is 6; "File:" is 40 wide, the offset is -46 and the label starts at 128.
        int gap = (s_.dialog.x + x) % kCharW;
        // A field that already stands on the grid would touch its label, so a whole character cell
        // is left instead.
        if (gap == 0) gap = kCharW;
        attach_label(c, -(len * kCharW + gap), kFieldInset, text);
        return c;
    }
    Control& check(int id, int x, int y, const char* text) {
        Control& c = add(id, x, y, kBoxSide, kBoxSide, kTypeCheck, ControlRole::Other);
        // Without this flag save_dialog_states and restore_dialog_states would pass the box over,
        // and Cancel would keep the changed state.
        c.toggle = kToggleKeeps;
        // The offset of 24 is the 16-pixel box plus one free character cell.
        attach_label(c, kChoiceLabelX, 0, text);
        return c;
    }
    Control& radio(int id, int x, int y, const char* text) {
        Control& c = add(id, x, y, kBoxSide, kBoxSide, kTypeRadio, ControlRole::Other);
        c.toggle = kToggleKeeps;
        attach_label(c, kChoiceLabelX, 0, text);
        return c;
    }
    // Radio buttons with a picture (one 16 x 16 tile) between button and
    // label.
    Control& picture_radio(int id, int x, int y, const std::uint16_t* tile) {
        Control& c = add(id, x, y, kBoxSide, kBoxSide, kTypeRadio, ControlRole::Other);
        c.toggle = kToggleKeeps;
        Icon& icon = s_.icons.emplace_back();
        // The picture takes the place where the other radio buttons have their text; no label is
        // attached here.
        icon.x = kChoiceLabelX;
        icon.width = 16;
        icon.height = 16;
        icon.bitmap = tile;
        c.icon = &icon;
        return c;
    }
    Control& slider(int id, int x, int y, int w, int h) {
        Control& c = add(id, x, y, w, h, kTypeSlider, ControlRole::Slider);
        c.draw_options = 3;
        c.slider = &s_.sliders.emplace_back();
        return c;
    }
    // A pair of list arrows over one ListBox.
    void list_arrows(int up_id, int down_id, int x, int y, int width_chars, int rows) {
        ListBox& list = s_.lists.emplace_back();
        list.width = width_chars;
        list.rows = rows;
        Control& up = add(up_id, x, y, 16, 16, kTypeListArrow, ControlRole::ListUp);
        up.draw_options = 3;
        up.list = &list;
        up.icon = &arrow_icon(up_arrow_bitmap());
        // The lower arrow stands rows * 16 below the upper one. With one row at y 98 it comes to
        // 114, directly under the upper arrow's 16 pixels.
        Control& down = add(down_id, x, y + rows * 16, 16, 16, kTypeListArrow, ControlRole::ListDown);
        down.draw_options = 3;
        down.list = &list;
        down.icon = &arrow_icon(down_arrow_bitmap());
    }
    // A patch of colour (bitmap-less icon) the owner recolours.
    Control& swatch(int id, int x, int y, int w, int h) {
        Control& c = add(id, x, y, w, h, kTypeButton, ControlRole::Other);
        // The bitmap stays null, which makes the colour count. The patch is inset by two pixels
        // all round, so a swatch of 36 by 28 shows 32 by 24.
        Icon& icon = s_.icons.emplace_back();
        icon.x = 2;
        icon.y = 2;
        icon.width = static_cast<std::int16_t>(w - 4);
        icon.height = static_cast<std::int16_t>(h - 4);
        icon.colour = 15;
        c.icon = &icon;
        return c;
    }
    void owner_label(Label& l) { s_.owner_label = &l; }

    // Fills group first / last of the radio buttons with ids first ... last.
    void group(int first, int last) {
        Control* a = find_control(s_.dialog, first);
        Control* b = find_control(s_.dialog, last);
        for (Control* c = a; c; c = c->next) {
            c->group_first = a;
            c->group_last = b;
            if (c == b) break;
        }
    }
    // Selects one radio button of a group as the start state.
    void select(int id) {
        if (Control* c = find_control(s_.dialog, id)) c->state |= kStateSelected;
    }

private:
    // Stores the label without linking it; the caller hangs it on a dialog or on a control.
    Label& new_label(int x, int y, const char* text, int kind) {
        Label& l = s_.labels.emplace_back();
        l.kind = static_cast<std::uint8_t>(kind);
        l.x = static_cast<std::int16_t>(x);
        l.y = static_cast<std::int16_t>(y);
        l.text = text;
        return l;
    }
    // The position is relative to the control, so a negative x places the text to its left, as
    // field does.
    void attach_label(Control& c, int x, int y, const char* text) {
        Label& l = new_label(x, y, text, 0);
        Label** tail = &c.labels;
        while (*tail) tail = &(*tail)->next;
        *tail = &l;
    }
    Icon& arrow_icon(const std::uint16_t* bits) {
        Icon& icon = s_.icons.emplace_back();
        icon.width = 16;
        icon.height = 16;
        icon.bitmap = bits;
        return icon;
    }
    // Fills the common part of a control and appends it to the dialog's list. This order matters:
    // dialog_click takes the first hit, find_control the first matching id, and group the controls
    // from first to last.
    Control& add(int id, int x, int y, int w, int h, std::uint8_t type, ControlRole role) {
        Control& c = s_.controls.emplace_back();
        c.id = static_cast<std::int16_t>(id);
        c.x = static_cast<std::int16_t>(x);
        c.y = static_cast<std::int16_t>(y);
        c.width = static_cast<std::int16_t>(w);
        c.height = static_cast<std::int16_t>(h);
        c.type = type;
        c.role = static_cast<std::uint8_t>(role);
        // This link lets control_action find the handler and leave_dialog recognise its own field
        // or slider.
        c.dialog = &s_.dialog;
        Control** tail = &s_.dialog.controls;
        while (*tail) tail = &(*tail)->next;
        *tail = &c;
        return c;
    }

    DialogSlot& s_;
};

// Builds the notice, question, status and file-requester boxes. Their buttons have the role None,
// so control_action serves them by fixed id or passes them to the default handler; kStartHandlers
// has no entry for these dialogs.
void build_boxes() {
    {
        Builder b(DialogKind::Notice, 168, 168, 304, 128);
        b.button(999, 190, 6, 60, kButtonH, "  O.K. ", ControlRole::None);
    }
    {
        Builder b(DialogKind::Question, 152, 168, 336, 96);
        // Both texts are empty, so the widths 4 and 2 are the padding alone.
        b.button(989, 14, 6, 4, kButtonH, "", ControlRole::None);
        b.button(988, 127, 7, 2, kCancelH, "", ControlRole::None, 1, 1);
    }
    {
        Builder b(DialogKind::Status, 192, 136, 256, 80);
        // Must follow the Builder line, whose constructor resets the Dialog and would clear the
        // flag.
        dialog_of(DialogKind::Status).no_title_rule = true;
    }
    {
        Builder b(DialogKind::FileRequester, 120, 184, 392, 104);
        b.title("");
        b.button(120, 278, 6, 36, kButtonH, "LOAD", ControlRole::None);
        b.button(121, 327, 7, kCancelW, kCancelH, "Cancel", ControlRole::None, 1, 1);
        b.field(122, 54, 38, 40, "File:", FieldKind::FileName);
    }
}

// The file-name dialogs of PostScript output share one layout.
void build_output_file_dialog(DialogKind kind, const char* title, int ok_id) {
    // Three consecutive ids are used: the given one for CONTINUE, then Cancel, then the file
    // field, as in 190, 191 and 192. A caller must leave the two ids after its own free.
    Builder b(kind, 120, 232, 392, 104);
    b.title(title);
    b.ok(ok_id, 246, 6, 68, "CONTINUE");
    b.cancel(ok_id + 1, 327, 7);
    b.field(ok_id + 2, 54, 38, 40, "File:", FieldKind::FileName);
    // Of the kinds that share this layout, spot separation alone has the extra line and an owner
    // label.
    if (kind == DialogKind::SpotSeparation) b.owner_label(b.dialog_label(8, 72, "NUMBER of PLATES: 0 "));
}

// Builds the dialogs for inserting text, the palette, stroke, fill and restrict. Here answers
// carry the roles Apply and Cancel, and other buttons and check boxes reach the handler as Other.
void build_attribute_dialogs() {
    {
        Builder b(DialogKind::InsertText, 120, 232, 392, 168);
        b.title(" INSERT TEXT BLOCK ");
        b.ok(290, 270, 6, button_width(" O.K."), " O.K.");
        b.cancel(291, 327, 7);
        b.field(292, 54, 38, 24, "File:", FieldKind::FileName);
        // The text has 13 characters, which makes the button 108 wide; it ends at 370, inside the
        // 392 of the dialog. The file field before it ends at 250.
        b.button(296, 262, 38, button_width("Find FontName"), kButtonH, "Find FontName", ControlRole::Other);
        b.dialog_label(8, 72, "Name:");
        // Starts out empty. "Name:" runs from 8 to 48, so 56 leaves one free column before the
        // name.
        b.owner_label(b.dialog_label(56, 72, ""));
        b.field(293, 54, 102, 4, "Size:", FieldKind::UnsignedInteger);
        b.field(295, 54, 134, 40, "Text:", FieldKind::Text);
    }
    {
        // The sliders stand side by side under the value line, each under
        // its R, G or B.
        Builder b(DialogKind::Palette, 160, 168, 286, 120);
        b.title(" CHANGE PALLET COLOR'S RGB: ");
        b.button(80, 14, 38, button_width(" reset "), kButtonH, " reset ", ControlRole::Other);
        // The role Cancel makes the start handler close the dialog with its states restored,
        // whatever the button's text.
        b.button(81, 102, 38, button_width(" cancel "), kButtonH, " cancel ", ControlRole::Cancel);
        b.button(82, 214, 38, button_width(" SAVE "), kButtonH, " SAVE ", ControlRole::Apply);
        b.button(103, 16, 72, 208, 16, "", ControlRole::Other, 0, 0);
        b.swatch(102, 238, 62, 36, 28);
        // The sliders are 76 wide and 80 apart, which leaves a gap of four pixels between
        // neighbours.
        b.slider(83, 21, 96, 76, 8);
        b.slider(84, 101, 96, 76, 8);
        b.slider(85, 181, 96, 76, 8);
        // The owner label here belongs to button 103, not to the dialog. Its label list cannot be
        // empty, since button attaches a label even for an empty text.
        if (Control* c = find_control(dialog_of(DialogKind::Palette), 103)) b.owner_label(*c->labels);
    }
    {
        Builder b(DialogKind::Stroke, 168, 120, 304, 168);
        b.title(" STROKE ");
        b.ok(140, 198, 6, button_width("SAVE"), "SAVE");
        b.cancel(141, 247, 7);
        b.check(142, 16, 24, "Auto Stroke INSERT");
        // Field positions are chosen so that labels line up: 168 + 78 leaves a gap of 6, "Weight:"
        // takes 56, and the label starts at 16, under the check box.
        b.field(143, 78, 54, 6, "Weight:", FieldKind::UnsignedReal);
        b.field(144, 230, 54, 4, "MiterLim:", FieldKind::UnsignedInteger);
        // Each group's buttons run left to right for the values 0, 1, 2.
        b.dialog_label(16, 88, "CAPS:");
        b.dialog_label(160, 88, "JOIN:");
        b.picture_radio(145, 16, 104, cap_picture(0));
        b.picture_radio(146, 60, 104, cap_picture(1));
        b.picture_radio(147, 104, 104, cap_picture(2));
        b.picture_radio(148, 160, 104, join_picture(0));
        b.picture_radio(149, 204, 104, join_picture(1));
        b.picture_radio(150, 248, 104, join_picture(2));
        // Caps and joins are separate groups, so choosing one does not clear the other. Both start
        // with their middle button, the one for value 1.
        b.group(145, 147);
        b.group(148, 150);
        b.select(146);
        b.select(149);
    }
    {
        Builder b(DialogKind::Fill, 168, 120, 304, 191);
        b.title(" FILL ");
        b.ok(370, 198, 6, button_width("SAVE"), "SAVE");
        b.cancel(371, 247, 7);
        b.check(372, 16, 40, "Auto Fill INSERT");
        // The label of 15 characters takes 120 pixels plus a gap of 6, which puts its start at 16,
        // in line with the check boxes.
        b.field(373, 142, 70, 4, "Gradient Angle:", FieldKind::UnsignedInteger);
        b.check(374, 16, 104, "Fast Gradient Change ");
        b.button(375, 14, 134, button_width("APPLY GRADIENT"), kButtonH, "APPLY GRADIENT", ControlRole::Other);
    }
    {
        Builder b(DialogKind::Restrict, 168, 120, 304, 104);
        b.title(" Restrict ");
        b.ok(320, 198, 6, button_width("SAVE"), "SAVE");
        b.cancel(321, 247, 7);
        b.field(325, 166, 54, 8, "GRIDSNAP DISTANCE:", FieldKind::UnsignedReal);
    }
}

// Builds page setup, output options, the PostScript file dialogs and the print dialog. Radio
// buttons are added in screen order, and group depends on that order rather than on rising ids.
void build_output_dialogs() {
    {
        Builder b(DialogKind::PageSetup, 168, 120, 304, 216);
        b.title(" PAGE SETUP ");
        b.ok(160, 198, 6, button_width("SAVE"), "SAVE");
        b.cancel(161, 247, 7);
        b.dialog_label(16, 24, "ORIENTATION:");
        b.radio(163, 16, 40, "Portrait");
        b.radio(162, 160, 40, "Landscape");
        // The image sizes run down the left column, the output sizes down
        // the right one.
        b.dialog_label(16, 56, "IMAGE PAGESIZE:");
        b.dialog_label(160, 56, "OUTPUT PAGESIZE:");
        b.radio(169, 16, 72, "Custom");
        b.radio(166, 16, 88, "Letter");
        b.radio(165, 16, 104, "Legal");
        b.radio(164, 16, 120, "Tabloid");
        // The custom width and height stand right of the guides' heading:
        // a field is four pixels taller than a text row and reaches into
        // the rows above and below it.
        b.field(170, 150, 150, 5, "Width", FieldKind::UnsignedInteger);
        // The width field ends at 150 + 44 = 194. The label "Height" starts at 254 - 54 = 200, so
        // the two stay clear of each other.
        b.field(171, 254, 150, 5, "Height", FieldKind::UnsignedInteger);
        b.radio(174, 160, 72, "Letter");
        b.radio(173, 160, 88, "Legal");
        b.radio(172, 160, 104, "Tabloid");
        b.dialog_label(16, 168, "GUIDES:");
        b.check(157, 16, 184, "RegMrk");
        b.check(158, 112, 184, "CropMrk");
        b.check(159, 208, 184, "Notes");
        b.group(163, 162);
        b.group(169, 164);
        b.group(174, 172);
        // The start states are Landscape, a Custom image size and Letter for the output, one
        // button from each of the three groups.
        b.select(162);
        b.select(169);
        b.select(174);
    }
    {
        // Two columns: paper size over feed on the left, guides over the
        // film options on the right.
        Builder b(DialogKind::OutputOptions, 168, 120, 312, 176);
        b.title(" OUTPUT OPTIONS ");
        b.ok(270, 206, 6, button_width("SAVE"), "SAVE");
        b.cancel(271, 255, 7);
        b.dialog_label(16, 24, "PAPER SIZE:");
        b.dialog_label(136, 24, "GUIDE:");
        b.dialog_label(136, 88, "IMAGE:");
        b.dialog_label(16, 88, "FEED:");
        b.radio(272, 16, 40, "Tabloid");
        b.radio(273, 16, 56, "Legal");
        b.radio(274, 16, 72, "Letter");
        b.check(277, 136, 40, "RegMrk");
        b.check(278, 136, 56, "CropMrk");
        b.check(279, 136, 72, "Notes");
        b.check(281, 136, 104, "Negative");
        b.check(282, 136, 120, "EmulsionDown");
        b.radio(284, 16, 104, "Tray");
        b.radio(285, 16, 120, "Manual");
        b.radio(286, 16, 136, "Roll");
        b.radio(287, 16, 152, "Default");
        // Paper size and feed form two groups. The check boxes added between them belong to
        // neither and switch independently.
        b.group(272, 274);
        b.group(284, 287);
        b.select(274);
        b.select(287);
    }
    build_output_file_dialog(DialogKind::GrayPostScript, " GRAYSCALE HALFTONE ", 190);
    build_output_file_dialog(DialogKind::ColorPostScript, " Color PostScript ", 260);
    build_output_file_dialog(DialogKind::ProcessSeparation, " PROCESS COLOR SEPARATION ", 230);
    build_output_file_dialog(DialogKind::SpotSeparation, " SPOTCOLOR SEPARATION ", 210);
    build_output_file_dialog(DialogKind::EncapsulatedPostScript, " Encapsulated PostScript ", 250);
    {
        Builder b(DialogKind::Print, 168, 168, 304, 144);
        b.title(" PRINT ");
        b.ok(390, 182, 6, button_width(" PRINT "), " PRINT ");
        b.cancel(391, 247, 7);
        b.field(392, 70, 38, 4, "SCALE:", FieldKind::UnsignedInteger);
        // The heading sits left of where the field reaches into its row.
        b.dialog_label(16, 56, "PORT:");
        b.radio(393, 16, 72, "lpt1:");
        b.radio(394, 96, 72, "lpt2:");
        b.radio(395, 176, 72, "prtfile.lpt");
        b.group(393, 395);
        b.select(393);
        // The one-row list of printer modes, its text 24 characters wide,
        // ends left of its arrows.
        b.list_arrows(396, 397, 240, 98, 24, 1);
    }
}

// Closes the dialog of `ctrl` on Apply and Cancel (restoring on Cancel).
void close_on_answer(Control& ctrl, DialogAction action) {
    // Other closes nothing, so clicks on check boxes and radio buttons leave the dialog open. A
    // control without a dialog is ignored.
    if (!ctrl.dialog) return;
    if (action == DialogAction::Apply) close_dialog(*ctrl.dialog, false);
    if (action == DialogAction::Cancel) close_dialog(*ctrl.dialog, true);
}

// Indexed by DialogKind, so the entries must stay in the order of that enum. A null entry means
// that control_action calls nothing for the roles Apply, Cancel and Other.
constexpr std::array<DialogHandler, kDialogCount> kStartHandlers = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    insert_text_dialog_action,
    palette_dialog_action,
    stroke_dialog_action,
    fill_dialog_action,
    restrict_dialog_action,
    page_setup_dialog_action,
    output_options_dialog_action,
    gray_postscript_dialog_action,
    color_postscript_dialog_action,
    process_separation_dialog_action,
    spot_separation_dialog_action,
    eps_dialog_action,
    print_dialog_action,
};

// These two adapters have the plain signature that set_file_operation is given below, and pass the
// result through unchanged.
int load_illustration_file(const std::string& name) { return load_illustration(name); }
int save_illustration_file(const std::string& name) { return save_illustration(name); }

}  // namespace

// Connects the dialog code to the rest of the program. The table is built first, so that the
// records exist before a hook can reach them.
void init_dialog_hooks() {
    build_dialog_table();
    AppHooks& h = app().hooks;
    h.dialog_click_hook = dialog_click;
    h.message_box_hook = message_box;
    h.question_box_hook = question_box;
    h.file_requester_hook = close_file_requester;

    ModuleHooks& m = module_hooks();
    m.field_key = [](int scan, int ch, int) { edit_field(scan, ch); };
    // Release and motion pass no control, because the slider was already chosen when
    // control_action grabbed it.
    m.control_release = [](int sx, int sy) { slider_track(sx, sy, kSliderRelease, nullptr); };
    m.control_motion = [](int sx, int sy) { slider_track(sx, sy, kSliderDrag, nullptr); };
    m.write_about_text = [] { about_screen(false); };

    CommandHooks& c = command_hooks();
    c.file_requester = file_requester;
    c.about_screen = about_screen;

    ModelHooks& mh = model_hooks();
    mh.message_box = message_box;
    mh.question_box = question_box;
    mh.status_box = status_box;
    mh.close_status_box = close_status_box;
    mh.begin_device_errors = begin_device_errors;
    mh.set_text_buffer = set_text_buffer;
    mh.append_device_error = append_device_error;
    mh.text_buffer = text_buffer;
    mh.close_file_requester = close_file_requester;

    // The flag separates the two directions of one request kind: false registers loading, true
    // saving.
    set_file_operation(kRequestIllustration, false, load_illustration_file);
    set_file_operation(kRequestIllustration, true, save_illustration_file);

    platform::set_control_locator([](int id, int& x, int& y) { return locate_control(id, x, y); });
    begin_device_errors();
    // Registered so that a general reset also takes down the dialogs and rebuilds the table.
    add_reset_function(reset_dialog_module);
}

void reset_dialog_module() {
    // Saved areas go back first so their memory charge is returned even when
    // the stack pointer was already cleared.
    for (auto& s : g_slots) {
        // Goes through the slots instead of the stack, and clears the pointer so that an area is
        // not handed back a second time.
        if (s.dialog.saved_area) {
            restore_screen_area(s.dialog.saved_area, s.dialog.width, s.dialog.height, s.dialog.x, s.dialog.y);
            s.dialog.saved_area = nullptr;
        }
    }
    reset_dialogs();
    reset_fields();
    reset_sliders();
    reset_notices();
    reset_file_requester();
    reset_device_errors();
    // build_dialog_table keeps a handler that is not null, so without this step one installed by
    // an owner would outlive the reset.
    for (auto& s : g_slots) s.handler = nullptr;
    // Comes last, because the rebuild destroys controls and fields that the stack, an active edit
    // or a tracked slider could still point to.
    build_dialog_table();
}

// The start handlers from here on share one behaviour: they close their dialog on an answer and
// act on nothing else. An owner puts its own in place with set_dialog_handler.
void insert_text_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void palette_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void stroke_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void fill_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void restrict_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void page_setup_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void output_options_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void gray_postscript_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void color_postscript_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void process_separation_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void spot_separation_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void eps_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }
void print_dialog_action(Control& c, DialogAction a) { close_on_answer(c, a); }

void build_dialog_table() {
    // A handler an owner installed before the table was built stays.
    for (int i = 0; i < kDialogCount; ++i) {
        DialogSlot& slot = g_slots[static_cast<std::size_t>(i)];
        // Fills empty places alone, so the order in which owners register and the table is built
        // does not matter.
        if (!slot.handler) slot.handler = kStartHandlers[static_cast<std::size_t>(i)];
    }
    build_boxes();
    build_attribute_dialogs();
    build_output_dialogs();
}

// Null is accepted and leaves the dialog without a handler until the next build, which puts the
// start handler back.
void set_dialog_handler(DialogKind kind, DialogHandler handler) {
    if (kind == DialogKind::Count) return;
    g_slots[static_cast<std::size_t>(kind)].handler = handler;
}

DialogHandler dialog_handler(DialogKind kind) {
    if (kind == DialogKind::Count) return nullptr;
    return g_slots[static_cast<std::size_t>(kind)].handler;
}

Dialog& dialog_of(DialogKind kind) {
    // A reference has to be returned, so Count falls back to the notice box; the caller cannot
    // tell this from a real request for it.
    return g_slots[static_cast<std::size_t>(kind == DialogKind::Count ? DialogKind::Notice : kind)].dialog;
}

// Compares addresses, not contents. A copy of a Dialog, or one that lives outside the table, gives
// Count.
DialogKind kind_of(const Dialog& dialog) {
    for (int i = 0; i < kDialogCount; ++i)
        if (&g_slots[static_cast<std::size_t>(i)].dialog == &dialog) return static_cast<DialogKind>(i);
    return DialogKind::Count;
}

Control* find_control(Dialog& dialog, int id) {
    for (Control* c = dialog.controls; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

// Searches closed dialogs as well as open ones, in the order of the slots. An id used in two
// dialogs would find the earlier one, so ids should be unique across the table.
Control* find_control(int id) {
    for (auto& s : g_slots)
        if (Control* c = find_control(s.dialog, id)) return c;
    return nullptr;
}

FieldText* field_text(int id) {
    Control* c = find_control(id);
    // Null has two meanings here: no control has the id, or the control is not a text field.
    return c ? c->field : nullptr;
}

Label* owner_label(DialogKind kind) {
    if (kind == DialogKind::Count) return nullptr;
    // May be null for a valid kind too, so the caller must test it before writing a text.
    return g_slots[static_cast<std::size_t>(kind)].owner_label;
}

}  // namespace kst::shell
