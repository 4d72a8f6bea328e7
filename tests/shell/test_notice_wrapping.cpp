// Wrapping notice texts into lines and the line store's scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/dialog.h"
#include "shell/notices.h"

namespace kst::shell {
namespace {

using Lines = std::vector<std::string>;

// One row of the table below: the text and width go to wrap_text, and its result must equal the
// lines exactly, in number, order and content.
struct WrapCase {
    const char* what;
    const char* text;
    int width;
    Lines lines;
};

TEST(WrapText, BreaksAtBlankThenSeparatorThenHard) {
    // A worked row: in "aaa bbb ccc" at width 8 the last blank is at index 7, so the line is "aaa
    // bbb" and "ccc" starts after the blank. A blank at index 5 still serves width 5, because the
    // blank itself is dropped. A separator is kept and opens the next line: the backslash at index
    // 10 of the drive path leaves ten characters before it.
    const WrapCase cases[] = {
        {"short text is one line", "Nothing is SELECTED.", 35, {"Nothing is SELECTED."}},
        {"exactly the width is one line", "abcde", 5, {"abcde"}},
        {"break at the last blank, blank dropped", "aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
        {"a blank just past the width still counts", "abcde fgh", 5, {"abcde", "fgh"}},
        {"no blank: break before the last backslash", "C:\\dir\\sub\\file.kst", 12,
         {"C:\\dir\\sub", "\\file.kst"}},
        {"no blank: break before the last slash", "/home/user/drawings/a.kst", 12,
         {"/home/user", "/drawings", "/a.kst"}},
        {"no blank or separator: hard break after width", "abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"a separator only at the start gives a hard break", "\\abcdefgh", 4, {"\\abc", "defg", "h"}},
        {"blank preferred over a later backslash", "ab c\\dddd", 6, {"ab", "c\\dddd"}},
        {"line ends become blanks", "first line\nsecond", 11, {"first line", "second"}},
        {"empty text gives no line", "", 10, {}},
    };
    for (const WrapCase& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.lines) << c.what;
}

TEST(WrapText, EveryLineFitsAndNothingButDroppedBlanksIsLost) {
    // The path at the end has 46 characters and no blank, more than the widest line tried, so
    // every width also needs breaks at slashes or hard ones.
    const std::string text =
        "Unable to FIND file.(No such file or directory) /very/long/path/name/without/blanks/at/all.kst";
    for (int width = 1; width <= 39; ++width) {
        std::string joined;
        for (const std::string& l : wrap_text(text, width)) {
            ASSERT_LE(static_cast<int>(l.size()), width);
            joined += l;
        }
        // A break at a blank drops that blank, so the joined lines can't equal the text. Taking
        // the blanks out of both sides leaves what must survive in order.
        std::string without_blanks;
        for (char c : text)
            if (c != ' ') without_blanks += c;
        std::string joined_without_blanks;
        for (char c : joined)
            if (c != ' ') joined_without_blanks += c;
        EXPECT_EQ(joined_without_blanks, without_blanks) << "width " << width;
    }
}

TEST(TextArea, GeometryOfTheThreeBoxes) {
    Dialog notice;
    notice.x = 168;
    notice.y = 168;
    notice.width = 304;
    notice.height = 128;
    Dialog question;
    question.x = 152;
    question.y = 168;
    question.width = 336;
    question.height = 96;
    Dialog status;
    status.x = 192;
    status.y = 136;
    status.width = 256;
    status.height = 80;

    // The expected widths agree with box width / 8 - 3: 304 gives 35, 336 gives 39 and 256 gives
    // 29. Only the status box passes true.
    const TextArea n = text_area(notice, false);
    EXPECT_EQ(n.column, 23);
    EXPECT_EQ(n.r0, 11);
    EXPECT_EQ(n.width, 35);
    EXPECT_EQ(n.last_row, 6);  // rows 2-6: five lines
    const TextArea q = text_area(question, false);
    EXPECT_EQ(q.width, 39);
    EXPECT_EQ(q.last_row, 4);  // three lines
    const TextArea s = text_area(status, true);
    EXPECT_EQ(s.r0, 7);
    EXPECT_EQ(s.width, 29);
    EXPECT_EQ(s.last_row, 5);  // four lines
}

// Lines numbered "L1", "L2", ... added one at a time to a fresh store.
std::vector<std::string> shown_after(int added, int last_row) {
    LineStore store;
    store.clear();
    for (int i = 1; i <= added; ++i) store.add_line("L" + std::to_string(i), last_row);
    std::vector<std::string> rows;
    // Row 2 is the first text row and store.row the last filled one. The strings are copied, so
    // they outlive the local store.
    for (int r = 2; r <= store.row; ++r) rows.emplace_back(store.line(r));
    return rows;
}

TEST(LineStore, ScrollsAfterTheBoxIsFull) {
    struct Case {
        const char* box;
        int last_row;
        int added;
        Lines shown;
    };
    // A box holds last_row - 1 lines, as rows start at 2. With last row 6 and nine lines added,
    // five remain, L5 to L9.
    const Case cases[] = {
        {"notice, five lines fit", 6, 5, {"L1", "L2", "L3", "L4", "L5"}},
        {"notice, the sixth scrolls", 6, 6, {"L2", "L3", "L4", "L5", "L6"}},
        {"notice, many more", 6, 9, {"L5", "L6", "L7", "L8", "L9"}},
        {"question, three lines fit", 4, 3, {"L1", "L2", "L3"}},
        {"question, the fourth scrolls", 4, 4, {"L2", "L3", "L4"}},
        {"status, four lines fit", 5, 4, {"L1", "L2", "L3", "L4"}},
        {"status, the fifth scrolls", 5, 5, {"L2", "L3", "L4", "L5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_after(c.added, c.last_row), c.shown) << c.box;
}

TEST(LineStore, NeverWritesPastItsLastSlotOrLineLength) {
    LineStore store;
    store.clear();
    const std::string long_line(100, 'x');
    // Forty lines from row 2 would end at row 41, short of 50, so the box never scrolls and only
    // the store's own limit can stop the row.
    for (int i = 0; i < 40; ++i) store.add_line(long_line, 50);  // an absurd last row
    EXPECT_EQ(store.row, kStoreSlots - 1);
    EXPECT_EQ(store.line(store.row).size(), static_cast<std::size_t>(kStoreLineChars - 1));
    // One past the last slot reads as empty text.
    EXPECT_TRUE(store.line(kStoreSlots).empty());
}

}  // namespace
}  // namespace kst::shell
