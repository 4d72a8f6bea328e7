// The STROKE and FILL dialogs over the shell's dialog table.
#include "edit/attribute_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "edit/gradient_command.h"
#include "edit/plot_tool.h"
#include "model/document_state.h"

namespace kst::edit {

namespace {

// Field values and widths are fixed-point numbers in 1/256, so 2.5 is held as 640.
constexpr std::int64_t kUnit = 256;
constexpr int kRadioCount = 3;

shell::Control* control(shell::DialogKind kind, int id) {
    return shell::find_control(shell::dialog_of(kind), id);
}

// A control that cannot be found counts as not checked.
bool is_checked(shell::DialogKind kind, int id) {
    const shell::Control* c = control(kind, id);
    return c != nullptr && c->selected();
}

// Changes only the selected bit and leaves the control's other state bits as they are.
void set_checked(shell::DialogKind kind, int id, bool on) {
    shell::Control* c = control(kind, id);
    if (c == nullptr) return;
    if (on) {
        c->state |= shell::kStateSelected;
    } else {
        c->state &= static_cast<std::uint16_t>(~shell::kStateSelected);
    }
}

// Index 0..2 of the selected radio button of a group, or -1.
int selected_radio(int first_id) {
    // The buttons of a group must have consecutive ids, starting at first_id.
    for (int i = 0; i < kRadioCount; ++i)
        if (is_checked(shell::DialogKind::Stroke, first_id + i)) return i;
    return -1;
}

void set_field(int id, const std::string& text) {
    if (shell::FieldText* f = shell::field_text(id)) f->text = text;
}

// Gives nullopt for a missing field as well as for unreadable text, so the save functions treat
// both alike and keep the current value.
std::optional<std::int64_t> field_value(int id, bool decimals) {
    const shell::FieldText* f = shell::field_text(id);
    if (f == nullptr) return std::nullopt;
    return parse_field_value(f->text, decimals);
}

// A width in 1/256 point as the Weight: field shows it: at most four
// significant digits, no trailing zeros.
std::string weight_text(std::int32_t width) {
    char text[32];
    // A width of 640 shows as "2.5", and 3333, which is 13.0195 points, as "13.02".
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(width) / kUnit);
    return text;
}

}  // namespace

// Accepts digits with spaces around them and, if decimals is set, one point. "2.5" gives 2 * 256 +
// 5 * 256 / 10 = 640, and ".5" gives 128. A sign, a second point, an empty text or a point alone
// gives nullopt.
std::optional<std::int64_t> parse_field_value(std::string_view text, bool decimals) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::int64_t whole = 0;
    std::int64_t frac_num = 0, frac_den = 1;
    bool digits = false, point = false;
    for (char ch : text) {
        if (ch == '.' && decimals && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9') return std::nullopt;
        digits = true;
        const int v = ch - '0';
        if (!point) {
            // Capped at each digit, so a long run of digits cannot overflow the sum.
            whole = std::min(whole * 10 + v, kNumberCap);
        } else if (frac_den < 1000000) {
            // Six decimals are used; further ones must still be digits but do not change the
            // value, which keeps the numerator and denominator small.
            frac_num = frac_num * 10 + v;
            frac_den *= 10;
        }
    }
    if (!digits) return std::nullopt;
    // The division rounds down, so "0.999" becomes 255. The cap is applied again because scaling
    // by 256 can carry the value past it.
    return std::min(whole * kUnit + frac_num * kUnit / frac_den, kNumberCap);
}

void init_attribute_dialog_fields() {
    set_field(kIdWeightField, kWeightStartText);
    set_field(kIdMiterField, kMiterStartText);
    set_field(kIdAngleField, kAngleStartText);
    set_checked(shell::DialogKind::Stroke, kIdAutoStroke, insert_settings().auto_stroke);
    set_checked(shell::DialogKind::Fill, kIdAutoFill, insert_settings().auto_fill);
    set_checked(shell::DialogKind::Fill, kIdFastGradient, gradient_settings().fast);
}

// The check box is set from the settings at each opening. The text fields and radio buttons are
// not touched here.
void stroke_dialog() {
    set_checked(shell::DialogKind::Stroke, kIdAutoStroke, insert_settings().auto_stroke);
    shell::open_dialog(shell::dialog_of(shell::DialogKind::Stroke));
}

void fill_dialog() {
    set_checked(shell::DialogKind::Fill, kIdAutoFill, insert_settings().auto_fill);
    set_checked(shell::DialogKind::Fill, kIdFastGradient, gradient_settings().fast);
    shell::open_dialog(shell::dialog_of(shell::DialogKind::Fill));
}

// Each field is judged by itself: one that is not a number gets its old value back while the
// others are still stored.
void stroke_dialog_save() {
    DocumentState& d = document();
    // A text that is no number keeps the value in force and shows it.
    if (const auto w = field_value(kIdWeightField, true)) {
        std::int64_t width = *w;
        // The limit is compared in 1/256 units, and the field is rewritten so that it shows the
        // width really stored.
        if (width > kMaxWeight * kUnit) {
            width = kMaxWeight * kUnit;
            set_field(kIdWeightField, std::to_string(kMaxWeight));
        }
        d.attr_width = static_cast<std::int32_t>(width);
    } else {
        set_field(kIdWeightField, weight_text(d.attr_width));
    }
    if (const auto m = field_value(kIdMiterField, false)) {
        // Without decimals a point makes the text unreadable, so the parsed value is a whole
        // number times 256 unless it was capped. It is divided back to whole units for the limits
        // and scaled again when stored.
        std::int64_t miter = *m / kUnit;
        if (miter < kMinMiter) {
            miter = kMinMiter;
            set_field(kIdMiterField, std::to_string(kMinMiter));
        } else if (miter > kMaxMiter) {
            miter = kMaxMiter;
            set_field(kIdMiterField, std::to_string(kMaxMiter));
        }
        d.attr_miter = static_cast<std::int32_t>(miter * kUnit);
    } else {
        set_field(kIdMiterField, std::to_string(d.attr_miter / kUnit));
    }
    // With no button of the group selected, the join or cap in force stays.
    if (const int join = selected_radio(kIdFirstJoin); join >= 0) d.attr_join = static_cast<std::uint8_t>(join);
    if (const int cap = selected_radio(kIdFirstCap); cap >= 0) d.attr_cap = static_cast<std::uint8_t>(cap);
    insert_settings().auto_stroke = is_checked(shell::DialogKind::Stroke, kIdAutoStroke);
}

void fill_dialog_save() {
    GradientSettings& g = gradient_settings();
    if (const auto a = field_value(kIdAngleField, false)) {
        // Stored as a whole number, neither limited to a range nor wrapped here. It cannot be
        // negative, since the parser refuses a minus sign.
        g.angle = static_cast<std::int32_t>(*a / kUnit);
    } else {
        set_field(kIdAngleField, std::to_string(g.angle));
    }
    g.fast = is_checked(shell::DialogKind::Fill, kIdFastGradient);
    insert_settings().auto_fill = is_checked(shell::DialogKind::Fill, kIdAutoFill);
}

// Apply saves before closing and Cancel closes without saving; other actions leave the dialog
// open.
void stroke_dialog_action(shell::Control& ctrl, shell::DialogAction action) {
    if (ctrl.dialog == nullptr) return;
    if (action == shell::DialogAction::Apply) {
        stroke_dialog_save();
        shell::close_dialog(*ctrl.dialog, false);
    } else if (action == shell::DialogAction::Cancel) {
        shell::close_dialog(*ctrl.dialog, true);
    }
}

void fill_dialog_action(shell::Control& ctrl, shell::DialogAction action) {
    if (ctrl.dialog == nullptr) return;
    if (action == shell::DialogAction::Apply) {
        fill_dialog_save();
        shell::close_dialog(*ctrl.dialog, false);
    } else if (action == shell::DialogAction::Cancel) {
        shell::close_dialog(*ctrl.dialog, true);
    } else if (ctrl.id == kIdApplyGradient) {
        // The angle and the fast flag are stored and the dialog is closed before apply_gradient
        // runs, so the gradient settings already hold what the user just entered.
        fill_dialog_save();
        shell::close_dialog(*ctrl.dialog, false);
        apply_gradient();
    }
}

}  // namespace kst::edit
