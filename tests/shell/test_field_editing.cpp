// Text field character classes and editing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/fields.h"

namespace kst::shell {
namespace {

// Editing keys are recognised by these scan codes, whereas the typed characters below are sent
// with scan code 0.
constexpr int kBackspaceScan = 14;
constexpr int kDeleteScan = 83;
constexpr int kLeftScan = 75;
constexpr int kRightScan = 77;

// The caret and the present text belong to the question, because whether a sign or a point is
// allowed depends on both and not just on the character.
struct AcceptCase {
    FieldKind kind;
    int ch;
    int caret;
    const char* text;
    bool accepted;
};

TEST(FieldAccepts, CharacterClassesOfTheSixKinds) {
    // A sign is allowed at caret 0 alone: '-' is taken at 0 in "12" and refused at 2. A real field
    // refuses a second '.', wherever the caret is. Text takes the printable codes, with 31 and 127
    // as the refused neighbours of the range from space to '~'.
    const AcceptCase cases[] = {
        {FieldKind::FileName, 'a', 0, "", true},
        {FieldKind::FileName, 'Z', 0, "", true},
        {FieldKind::FileName, '7', 0, "", true},
        {FieldKind::FileName, '\\', 0, "", true},
        {FieldKind::FileName, '/', 0, "", true},  // the directory separator here
        {FieldKind::FileName, '~', 0, "", true},
        {FieldKind::FileName, '_', 0, "", true},
        {FieldKind::FileName, ' ', 0, "", false},
        {FieldKind::FileName, '*', 0, "", false},
        {FieldKind::FileName, '?', 0, "", false},
        {FieldKind::FileName, '"', 0, "", false},
        {FieldKind::FileName, 0, 0, "", false},
        {FieldKind::SignedInteger, '5', 3, "123", true},
        {FieldKind::SignedInteger, '-', 0, "12", true},
        {FieldKind::SignedInteger, '+', 0, "", true},
        {FieldKind::SignedInteger, '-', 2, "12", false},
        {FieldKind::SignedInteger, '.', 0, "", false},
        {FieldKind::UnsignedInteger, '-', 0, "", false},
        {FieldKind::UnsignedInteger, '0', 0, "", true},
        {FieldKind::UnsignedInteger, 'x', 0, "", false},
        {FieldKind::SignedReal, '.', 1, "1", true},
        {FieldKind::SignedReal, '.', 3, "1.5", false},
        {FieldKind::SignedReal, '-', 0, "1.5", true},
        {FieldKind::SignedReal, '-', 1, "1.5", false},
        {FieldKind::UnsignedReal, '.', 0, "", true},
        {FieldKind::UnsignedReal, '.', 2, "2.", false},
        {FieldKind::UnsignedReal, '+', 0, "", false},
        {FieldKind::Text, ' ', 0, "", true},
        {FieldKind::Text, '~', 0, "", true},
        {FieldKind::Text, 31, 0, "", false},
        {FieldKind::Text, 127, 0, "", false},
        {FieldKind::Text, 13, 0, "", false},
    };
    for (const AcceptCase& c : cases) {
        EXPECT_EQ(field_accepts(c.kind, c.ch, c.caret, c.text), c.accepted)
            << "kind " << static_cast<int>(c.kind) << " char " << c.ch << " caret " << c.caret
            << " text '" << c.text << "'";
    }
}

struct Key {
    int scan;
    int ch;
};
// The cast through unsigned char keeps codes above 127 from turning into negative numbers where
// char is signed.
Key chr(char c) { return {0, static_cast<unsigned char>(c)}; }
constexpr Key kLeft{kLeftScan, 0};
constexpr Key kRight{kRightScan, 0};
// Backspace brings character 8 along with its scan code, while the arrows and Delete bring 0.
constexpr Key kBackspace{kBackspaceScan, 8};
constexpr Key kDelete{kDeleteScan, 0};

struct EditCase {
    const char* what;
    FieldKind kind;
    // The most characters the text may hold; the caret's highest place after a key is one less.
    int capacity;
    const char* start;
    std::vector<Key> keys;
    const char* text;
    int caret;
};

// Each case activates a field (caret at the end, fresh) and types its keys.
TEST(FieldEditing, RulesOfFreshAndContinuedEditing) {
    // The first accepted character replaces a fresh text; any other first key just ends freshness.
    // Acceptance is judged against the old text and caret, so '-' is refused on a fresh "12"
    // (caret 2) but taken on an empty field, and '.' is refused on "8.0" although it would have
    // replaced it. Once the field is full, typing overwrites: with capacity 3, a, b, c leave the
    // caret at 2, and d then replaces c, giving "abd".
    const EditCase cases[] = {
        {"first key replaces the whole text", FieldKind::FileName, 40, "sample1.kst", {chr('a')}, "a", 1},
        {"typing after the first key inserts", FieldKind::FileName, 40, "sample1.kst",
         {chr('a'), chr('b'), chr('c')}, "abc", 3},
        {"replacing key in a one-character field", FieldKind::UnsignedInteger, 1, "7", {chr('3')}, "3", 0},
        {"arrow first keeps the text and ends freshness", FieldKind::Text, 40, "abc", {kLeft, chr('X')},
         "abXc", 3},
        {"right arrow stops at the text's end", FieldKind::Text, 40, "ab", {kLeft, kRight, kRight, chr('c')},
         "abc", 3},
        {"backspace on a fresh field deletes the last character", FieldKind::Text, 40, "abc", {kBackspace},
         "ab", 2},
        {"backspace at position 0 does nothing", FieldKind::Text, 40, "ab", {kLeft, kLeft, kBackspace},
         "ab", 0},
        {"delete removes the character at the caret", FieldKind::Text, 40, "abc", {kLeft, kLeft, kDelete},
         "ac", 1},
        {"delete on a fresh field is refused", FieldKind::Text, 40, "abc", {kDelete}, "abc", 3},
        {"refused first key keeps text, caret within capacity - 1", FieldKind::UnsignedInteger, 3, "100",
         {chr('x')}, "100", 2},
        {"signed field refuses '-' right after activation", FieldKind::SignedInteger, 6, "12", {chr('-')},
         "12", 2},
        {"signed field takes '-' at position 0", FieldKind::SignedInteger, 6, "12",
         {kLeft, kLeft, chr('-')}, "-12", 1},
        {"signed field takes '-' as the replacing key of an empty field", FieldKind::SignedInteger, 6, "",
         {chr('-'), chr('4')}, "-4", 2},
        {"real field keeps one '.'", FieldKind::UnsignedReal, 8, "",
         {chr('1'), chr('.'), chr('5'), chr('.'), chr('2')}, "1.52", 4},
        {"a '.' is refused as first key when the text has one", FieldKind::SignedReal, 8, "8.0", {chr('.')},
         "8.0", 3},
        {"full field overwrites at the caret", FieldKind::Text, 4, "abcd",
         {kLeft, kLeft, kLeft, chr('X'), chr('Y')}, "aXYd", 3},
        {"full field at its last position overwrites the last character", FieldKind::Text, 4, "abcd",
         {kLeft, chr('Z'), chr('Q')}, "abcQ", 3},
        {"filling up to capacity then overwriting", FieldKind::Text, 3, "",
         {chr('a'), chr('b'), chr('c'), chr('d')}, "abd", 2},
        // Activation puts the caret after the last character of a full
        // field; Right leaves it there, and the key typed next must not be
        // lost past the capacity.
        {"full field, caret past the last cell: the key takes the last cell", FieldKind::Text, 4, "abcd",
         {kRight, chr('Z')}, "abcZ", 3},
        {"full field, caret past the last cell: each key replaces the last", FieldKind::FileName, 3, "abc",
         {kRight, chr('x'), chr('y')}, "aby", 2},
    };
    for (const EditCase& c : cases) {
        FieldText f;
        f.text = c.start;
        f.capacity = c.capacity;
        FieldEdit e;
        // The edit state points to the text and does not hold a copy, so f has to live as long as
        // e; the results are read from f.
        e.field = &f;
        e.kind = c.kind;
        // For a full field this is one place past the last cell, for example 4 with "abcd" and
        // capacity 4. The first key must bring it back to 3 at most.
        e.caret = static_cast<int>(f.text.size());
        e.fresh = true;
        for (const Key& k : c.keys) apply_field_key(e, k.scan, k.ch);
        EXPECT_EQ(f.text, c.text) << c.what;
        EXPECT_EQ(e.caret, c.caret) << c.what;
        EXPECT_LE(static_cast<int>(f.text.size()), c.capacity) << c.what;
        // Holds for refused keys too: an 'x' typed into "100" changes no text but still ends
        // freshness.
        EXPECT_FALSE(e.fresh) << c.what;
    }
}

// Checks the limits after each of 400 keys. The first round leaves "ba", and the second already
// reaches five characters at its 'c', so the later rounds work on a field that keeps filling up.
TEST(FieldEditing, NeverHoldsMoreThanCapacityWhateverIsTyped) {
    FieldText f;
    f.capacity = 5;
    FieldEdit e;
    e.field = &f;
    e.kind = FieldKind::Text;
    e.fresh = true;
    const Key keys[] = {chr('a'), kLeft, chr('b'), kRight, kRight, chr('c'), kDelete, kBackspace};
    for (int round = 0; round < 50; ++round) {
        for (const Key& k : keys) {
            apply_field_key(e, k.scan, k.ch);
            // ASSERT ends the test at the first broken limit, before further keys act on a state
            // that is already wrong.
            ASSERT_LE(static_cast<int>(f.text.size()), f.capacity);
            ASSERT_GE(e.caret, 0);
            ASSERT_LE(e.caret, static_cast<int>(f.text.size()));
            // Stricter than the line above when the field is full: with five characters a caret of
            // 5 would pass there, but the last allowed place is 4.
            ASSERT_LE(e.caret, f.capacity - 1);
        }
    }
}

}  // namespace
}  // namespace kst::shell
