// Text fields: which characters each field kind accepts, the editing rules
// (the first key of a fresh field replaces the text; later keys insert, or
// overwrite when the field is full), and the highlight and caret on screen.
#include "shell/fields.h"

#include <algorithm>
#include <cstring>

#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"

namespace kst::shell {

namespace {

// Edits the one active text field of a dialog and keeps its picture in step. apply_field_key works
// only on the text, caret and fresh flag in a FieldEdit, while activate_field, edit_field and
// end_field_edit add the drawing around it. The highlight and caret are drawn with XOR, so drawing
// the same mark twice removes it; the old mark must therefore go before the text or caret changes.
// g_edit and active_field() describe the same field and have to be set and cleared together.
constexpr const char* kFileNamePunctuation = ":.$&%'()-@^{}~`!#_\\/";
constexpr int kCharWidth = 8;
constexpr int kCharHeight = 16;
constexpr int kCaretHeight = 3;
// Measured from the top of the character cell, so the caret bar starts two pixels below the
// 16-pixel character.
constexpr int kCaretDrop = 18;
constexpr int kTextInset = 2;

FieldEdit g_edit;

bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }
bool is_letter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool is_sign(int ch) { return ch == '+' || ch == '-'; }
bool has_point(std::string_view text) { return text.find('.') != std::string_view::npos; }

// A capacity of 0 gives 0 and not -1.
int last_caret(const FieldText& f) { return std::max(0, f.capacity - 1); }

// Screen origin of a field's text grid: the control inside its dialog,
// centred by the part of the size that is not a whole character.
void grid_origin(const Control& ctrl, int& x, int& y) {
    int ox = ctrl.dialog ? ctrl.dialog->x : 0;
    int oy = ctrl.dialog ? ctrl.dialog->y : 0;
    // Half of the leftover width goes on the left: a width of 100 holds 12 cells, or 96 pixels,
    // and the remaining 4 give an offset of 2.
    int xo = (ctrl.width - (ctrl.width / kCharWidth) * kCharWidth) / 2;
    int yo = (ctrl.height - (ctrl.height / kCharHeight) * kCharHeight) / 2;
    x = ox + ctrl.x + xo;
    y = oy + ctrl.y + yo;
}

void xor_highlight(const Control& ctrl) {
    int x = 0, y = 0;
    grid_origin(ctrl, x, y);
    int len = ctrl.field ? static_cast<int>(ctrl.field->text.size()) : 0;
    // An empty field has no highlight, so drawing and removing it are both skipped.
    if (len > 0) fill_rect(len * kCharWidth, kCharHeight, x, y, kXorColour, kWriteXor);
}

void xor_caret(const Control& ctrl, int caret) {
    int x = 0, y = 0;
    grid_origin(ctrl, x, y);
    fill_rect(kCharWidth, kCaretHeight, x + caret * kCharWidth, y + kCaretDrop, kXorColour,
              kWriteXor);
}

void rewrite_field(const Control& ctrl) {
    int ox = ctrl.dialog ? ctrl.dialog->x : 0;
    int oy = ctrl.dialog ? ctrl.dialog->y : 0;
    write_field_text(ctrl, ox, oy);
}

}  // namespace

bool field_accepts(FieldKind kind, int ch, int caret, std::string_view text) {
    switch (kind) {
        case FieldKind::FileName:
            // The test for ch > 0 is needed because strchr also finds the terminating zero, and
            // keys without a character arrive as 0.
            return is_letter(ch) || is_digit(ch) ||
                   (ch > 0 && ch < 128 && std::strchr(kFileNamePunctuation, ch) != nullptr);
        case FieldKind::SignedInteger:
            // A sign is taken only at the very start of the text.
            return is_digit(ch) || (is_sign(ch) && caret == 0);
        case FieldKind::UnsignedInteger:
            return is_digit(ch);
        case FieldKind::SignedReal:
            return is_digit(ch) || (is_sign(ch) && caret == 0) || (ch == '.' && !has_point(text));
        case FieldKind::UnsignedReal:
            return is_digit(ch) || (ch == '.' && !has_point(text));
        case FieldKind::Text:
            return ch >= 32 && ch <= 126;
    }
    return false;
}

bool apply_field_key(FieldEdit& e, int scan, int ch) {
    if (!e.field) return false;
    FieldText& f = *e.field;
    std::string& t = f.text;
    const int len = static_cast<int>(t.size());
    // Arrows and Delete count as editing keys only without a character. The keypad uses the same
    // scan codes for digits, so code 75 with '4' is typed text.
    const bool left = scan == kScanLeft && ch == 0;
    const bool right = scan == kScanRight && ch == 0;
    const bool backspace = ch == kCharBackspace || (scan == kScanBackspace && ch == 0);
    const bool del = scan == kScanDelete && ch == 0;
    // Brings the caret back into range in case the text was shortened since the last key.
    e.caret = std::clamp(e.caret, 0, len);
    bool changed = false;

    if (left) {
        if (e.caret > 0) --e.caret;
    } else if (right) {
        // The caret may stand just after the text but not move beyond the last cell: with capacity
        // 8 it stops at 3 for three characters and at 7 for eight.
        if (e.caret < f.capacity - 1 && e.caret < len) ++e.caret;
    } else if (backspace) {
        // This works in a fresh field too. The caret starts at the end, so "abc" becomes "ab" and
        // is not cleared.
        if (e.caret > 0) {
            --e.caret;
            t.erase(static_cast<std::size_t>(e.caret), 1);
            changed = true;
        }
    } else if (del && !e.fresh) {
        if (e.caret < len) {
            t.erase(static_cast<std::size_t>(e.caret), 1);
            changed = true;
        }
    } else if (f.capacity > 0 && field_accepts(e.kind, ch, e.caret, t)) {
        // The first accepted key replaces the whole old text. With a capacity of 1 the caret stays
        // on the only cell.
        if (e.fresh) {
            t.assign(1, static_cast<char>(ch));
            e.caret = f.capacity == 1 ? 0 : 1;
        } else {
            // A caret past the last cell (a full field activated and then
            // moved right) types into the last cell, so the key is kept.
            if (e.caret >= f.capacity) e.caret = f.capacity - 1;
            // A full field overwrites: the character under the caret goes first, so the length
            // stays the same. With capacity 4, "abcd", caret 1 and key x, the text becomes "axcd"
            // and the caret 2.
            if (len >= f.capacity || e.caret >= f.capacity) {
                if (e.caret < len) t.erase(static_cast<std::size_t>(e.caret), 1);
            }
            e.caret = std::min(e.caret, static_cast<int>(t.size()));
            t.insert(t.begin() + e.caret, static_cast<char>(ch));
            if (static_cast<int>(t.size()) > f.capacity) t.resize(static_cast<std::size_t>(f.capacity));
            if (e.caret < f.capacity - 1) ++e.caret;
        }
        changed = true;
    } else if (e.fresh) {
        // A refused key, Delete included, leaves a fresh text as it is. The caret steps back from
        // behind a full text to its last cell, from 8 to 7 for capacity 8.
        e.caret = std::min(e.caret, last_caret(f));
    }
    // Any key ends the fresh state, even a refused one; edit_field counts on this when it draws a
    // caret afterwards.
    e.fresh = false;
    return changed;
}

void write_field_text(const Control& ctrl, int ox, int oy) {
    if (!ctrl.field) return;
    int x = ox + ctrl.x + kTextInset;
    int y = oy + ctrl.y + kTextInset;
    // Spaces over the full capacity wipe what a longer earlier text left behind.
    draw_text(x, y, std::string(static_cast<std::size_t>(std::max(0, ctrl.field->capacity)), ' '));
    draw_text(x, y, ctrl.field->text);
}

void activate_field(Control* ctrl, int kind) {
    if (!ctrl || !ctrl->field) return;
    // The previous field must be ended while g_edit still describes the mark it has on screen.
    if (active_field()) end_field_edit();
    FieldText& f = *ctrl->field;
    // The capacity can be smaller than the stored text, which is cut here so the caret and
    // highlight stay in bounds.
    if (static_cast<int>(f.text.size()) > f.capacity) f.text.resize(static_cast<std::size_t>(std::max(0, f.capacity)));
    active_field() = ctrl;
    g_edit.field = &f;
    // Kind numbers outside 1 to 6 are treated as plain text.
    g_edit.kind = (kind >= 1 && kind <= 6) ? static_cast<FieldKind>(kind) : FieldKind::Text;
    g_edit.caret = static_cast<int>(f.text.size());
    hide_cursor();
    rewrite_field(*ctrl);
    xor_highlight(*ctrl);
    show_cursor();
    g_edit.fresh = true;
}

bool edit_field(int scan, int ch) {
    Control* ctrl = active_field();
    if (!ctrl || !ctrl->field) return false;
    hide_cursor();
    // The fresh flag tells which mark is on screen. It has to be read before apply_field_key
    // clears it and moves the caret.
    if (g_edit.fresh)
        xor_highlight(*ctrl);
    else
        xor_caret(*ctrl, g_edit.caret);
    if (apply_field_key(g_edit, scan, ch)) rewrite_field(*ctrl);
    xor_caret(*ctrl, g_edit.caret);
    show_cursor();
    return true;
}

void end_field_edit() {
    Control* ctrl = active_field();
    if (!ctrl) return;
    hide_cursor();
    if (g_edit.fresh)
        xor_highlight(*ctrl);
    else
        xor_caret(*ctrl, g_edit.caret);
    show_cursor();
    active_field() = nullptr;
    g_edit = FieldEdit{};
}

Control* active_field_control() { return active_field(); }
const FieldEdit& active_field_edit() { return g_edit; }
Dialog* active_field_dialog() { return active_field() ? active_field()->dialog : nullptr; }

// Forgets the edit without drawing, so a mark still on screen stays there; end_field_edit is the
// one that removes it.
void reset_fields() {
    g_edit = FieldEdit{};
    active_field() = nullptr;
}

}  // namespace kst::shell
