// The notice, question and status boxes: wrapping a text into lines, the
// per-box line store with its scrolling, and the question box's own event
// loop, which runs until one of its two buttons is pressed.
#include "shell/notices.h"

#include <algorithm>
#include <cstring>

#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/event_loop.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"

namespace kst::shell {

namespace {

constexpr int kFirstRow = 2;
constexpr int kMaxLineChars = kStoreLineChars - 1;
constexpr int kFirstButtonPad = 4;
constexpr int kSecondButtonPad = 2;
constexpr int kSecondButtonX = 127;
constexpr int kButtonGap = 4;
constexpr int kCharCell = 8;

// Each box keeps its own store, so that a question shown over a notice
// cannot overwrite the lines the notice scrolls back into view.
LineStore g_notice_lines;
LineStore g_question_lines;
LineStore g_status_lines;

bool is_separator(char c) { return c == '\\' || c == '/'; }

void draw_row(const Dialog& box, const TextArea& area, const LineStore& store, int row) {
    const int x = area.column * 8;
    const int y = (area.r0 + row) * 16;
    fill_rect(area.width * 8, 16, x, y, app().color_light, kWriteReplace);
    std::string_view text = store.line(row);
    if (text.empty()) return;
    draw_text(x, y, text);
    fill_rect(static_cast<int>(text.size()) * 8, 16, x, y, kXorColour, kWriteXor);
    (void)box;
}

void write_wrapped(Dialog& box, LineStore& store, bool status, const char* text) {
    const TextArea area = text_area(box, status);
    if (area.last_row < kFirstRow || area.width <= 0) return;
    hide_cursor();
    for (const std::string& line : wrap_text(text ? text : "", area.width)) {
        if (store.add_line(line, area.last_row)) {
            for (int r = kFirstRow; r <= std::min(area.last_row, kStoreSlots - 1); ++r)
                draw_row(box, area, store, r);
        } else {
            draw_row(box, area, store, store.row);
        }
    }
    show_cursor();
}

void size_button(Dialog& box, int id, const char* text, int pad) {
    Control* c = find_control(box, id);
    if (!c) return;
    const std::string label = text ? text : "";
    c->width = static_cast<std::int16_t>(static_cast<int>(label.size()) * 8 + pad);
    if (c->labels) c->labels->text = label;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int width) {
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    std::string s(text);
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::size_t pos = 0;
    const std::size_t w = static_cast<std::size_t>(width);
    while (s.size() - pos > w) {
        const std::string_view window(s.data() + pos, w + 1);
        const std::size_t blank = window.rfind(' ');
        if (blank != std::string_view::npos) {
            lines.emplace_back(window.substr(0, blank));
            pos += blank + 1;
            continue;
        }
        std::size_t sep = std::string_view::npos;
        for (std::size_t i = window.size(); i-- > 1;) {
            if (is_separator(window[i])) {
                sep = i;
                break;
            }
        }
        // A separator at the very start would give an empty line and no
        // progress; it is cut after w characters instead.
        const std::size_t cut = sep != std::string_view::npos ? sep : w;
        lines.emplace_back(window.substr(0, cut));
        pos += cut;
    }
    if (pos < s.size()) lines.emplace_back(s.substr(pos));
    return lines;
}

void LineStore::clear() {
    for (auto& slot : slots) slot.fill('\0');
    row = 1;
}

bool LineStore::add_line(std::string_view text, int last_row) {
    last_row = std::clamp(last_row, kFirstRow, kStoreSlots - 1);
    auto put = [&](int slot) {
        auto& dst = slots[static_cast<std::size_t>(slot)];
        dst.fill('\0');
        const std::size_t n = std::min<std::size_t>(text.size(), kMaxLineChars);
        std::memcpy(dst.data(), text.data(), n);
    };
    const int n = row + 1;
    if (n <= last_row) {
        put(n);
        row = n;
        return false;
    }
    for (int r = kFirstRow + 1; r <= last_row; ++r)
        slots[static_cast<std::size_t>(r - 1)] = slots[static_cast<std::size_t>(r)];
    put(last_row);
    row = last_row;
    return true;
}

std::string_view LineStore::line(int slot) const {
    if (slot < 0 || slot >= kStoreSlots) return {};
    const auto& s = slots[static_cast<std::size_t>(slot)];
    return std::string_view(s.data(), ::strnlen(s.data(), s.size()));
}

TextArea text_area(const Dialog& box, bool status) {
    TextArea a;
    a.column = (box.x + 16) / 8;
    a.r0 = status ? (box.y - 24) / 16 : (box.y + 8) / 16;
    a.width = std::min(box.width / 8 - 3, kMaxLineChars);
    a.last_row = status ? box.height / 16 : box.height / 16 - 2;
    return a;
}

void message_box(const char* text) {
    Dialog& box = dialog_of(DialogKind::Notice);
    if (open_dialog(box)) g_notice_lines.clear();
    write_wrapped(box, g_notice_lines, false, text);
}

int question_box(const char* text, const char* first, const char* second) {
    modal_answer() = kModalWaiting;
    Dialog& box = dialog_of(DialogKind::Question);
    if (dialog_is_open(box)) return kAnswerSecond;
    size_button(box, kIdQuestionFirst, first, kFirstButtonPad);
    size_button(box, kIdQuestionSecond, second, kSecondButtonPad);
    // A long first answer (" CONTINUE command ") would reach under the
    // second button, and a click on what shows as the second answer would
    // give the first: the second button then moves right of the first, to
    // the next position where its text (one pixel in) meets the grid.
    Control* a = find_control(box, kIdQuestionFirst);
    Control* b = find_control(box, kIdQuestionSecond);
    if (a && b) {
        int x = kSecondButtonX;
        const int free_from = a->x + a->width + kButtonGap;
        if (free_from > x) x += ((free_from - x + kCharCell - 1) / kCharCell) * kCharCell;
        b->x = static_cast<std::int16_t>(x);
    }
    if (!open_dialog(box)) return kAnswerSecond;
    g_question_lines.clear();
    write_wrapped(box, g_question_lines, false, text);
    while (modal_answer() == kModalWaiting) {
        get_message(current_message());
        message_fork(current_message(), app_links());
    }
    return modal_answer();
}

void status_box(const char* text) {
    Dialog& box = dialog_of(DialogKind::Status);
    if (open_dialog(box)) g_status_lines.clear();
    write_wrapped(box, g_status_lines, true, text);
}

void close_status_box() { close_dialog(dialog_of(DialogKind::Status), false); }

void answer_question(int answer) {
    close_dialog(dialog_of(DialogKind::Question), false);
    modal_answer() = static_cast<std::int16_t>(answer);
}

void close_notice_box() { close_dialog(dialog_of(DialogKind::Notice), false); }

Dialog& notice_box() { return dialog_of(DialogKind::Notice); }
Dialog& question_dialog() { return dialog_of(DialogKind::Question); }
Dialog& status_dialog() { return dialog_of(DialogKind::Status); }
const LineStore& notice_lines() { return g_notice_lines; }
const LineStore& question_lines() { return g_question_lines; }
const LineStore& status_lines() { return g_status_lines; }

void reset_notices() {
    g_notice_lines.clear();
    g_question_lines.clear();
    g_status_lines.clear();
}

}  // namespace kst::shell
