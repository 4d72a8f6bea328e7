// The three fixed boxes that carry the program's notices: the notice box
// with its "O.K." button, the two-button question box (which runs a nested
// event loop until it is answered) and the button-less status box. Each box
// keeps its lines in a store of 12 slots; a text is wrapped to the box's
// width and, when the box is full, earlier lines scroll up.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kst::shell {

struct Dialog;

constexpr int kStoreSlots = 12;
constexpr int kStoreLineChars = 40;  // 39 characters and a terminating zero

// Cuts a text into lines of at most `width` characters: at the last blank
// within the first width + 1 characters (dropped), else before the last
// directory separator within them, else after `width` characters.
std::vector<std::string> wrap_text(std::string_view text, int width);

// The lines a box shows: slot n is shown on row n of the box; `row` is the
// row of the last line (1 while the box is fresh).
struct LineStore {
    std::array<std::array<char, kStoreLineChars>, kStoreSlots> slots{};
    int row = 1;

    void clear();
    // Puts a line after the last one; when that would pass `last_row`, rows
    // 3 ... last_row move up one (row 2's line is lost) and the line takes
    // the last row. Returns true when the box scrolled.
    bool add_line(std::string_view line, int last_row);
    std::string_view line(int slot) const;
};

// Where a box writes its text: first character column, row origin r0
// (line n goes to screen row r0 + n), characters per line, last row.
struct TextArea {
    int column = 0;
    int r0 = 0;
    int width = 0;
    int last_row = 0;
};
TextArea text_area(const Dialog& box, bool status);

// The boxes.
void message_box(const char* text);
int question_box(const char* text, const char* first, const char* second);
void status_box(const char* text);
void close_status_box();

// Answers of the question box's buttons.
constexpr int kAnswerFirst = 1;
constexpr int kAnswerSecond = 0;
// Control ids of the fixed boxes.
constexpr int kIdNoticeOk = 999;
constexpr int kIdQuestionFirst = 989;
constexpr int kIdQuestionSecond = 988;

Dialog& notice_box();
Dialog& question_dialog();
Dialog& status_dialog();
const LineStore& notice_lines();
const LineStore& question_lines();
const LineStore& status_lines();

// The question box's buttons (ids 989 and 988) close it with their answer.
void answer_question(int answer);
// The notice box's "O.K.".
void close_notice_box();

void reset_notices();

}  // namespace kst::shell
