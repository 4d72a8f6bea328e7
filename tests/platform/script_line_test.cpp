/*
 * Feeds text lines to the script parser and compares what comes back: a kind, plus the event list
 * or the fields that go with that kind. Lines that stand for input must yield exact events in
 * order, and refused lines must return false and leave a reason. The keyboard tests check the scan
 * codes and character codes that the expected key events are built from. A last test feeds
 * generated lines and looks only at properties that hold for whatever is generated, since no exact
 * result is known for them.
 */
#include "platform/headless/script_line.h"

#include <gtest/gtest.h>

#include "platform/pc_keyboard.h"

namespace kst::platform {
namespace {

using E = InputEvent;
using Events = std::vector<InputEvent>;

// One script line and the exact event list it must give; the lists are compared element by
// element, so order and length count too.
struct GoodLine {
    const char* text;
    Events events;
};

// The wanted lists show the framing rule: shift(flags) comes first and shift(0) last, even with no
// modifier. "type" frames each character by itself, so "type a B" gives nine events, three per
// character, and only the B carries the left shift flag. In "type  ." one blank ends the word and
// the second is typed.
TEST(ScriptLine, GoodLinesGiveTheirEvents) {
    const GoodLine cases[] = {
        {"move 10 20", {E::shift(0), E::move(10, 20), E::shift(0)}},
        {"  move\t639 479 ctrl", {E::shift(kCtrl), E::move(639, 479), E::shift(0)}},
        // Beyond an edge the pointer stops at it.
        {"move 640 480", {E::shift(0), E::move(639, 479), E::shift(0)}},
        {"move -1 -30000", {E::shift(0), E::move(0, 0), E::shift(0)}},
        {"click 5000 6", {E::shift(0), E::move(639, 6), E::down(Button::Left), E::up(Button::Left), E::shift(0)}},
        {"press left", {E::shift(0), E::down(Button::Left), E::shift(0)}},
        {"release right alt", {E::shift(kAlt), E::up(Button::Right), E::shift(0)}},
        {"click 5 6", {E::shift(0), E::move(5, 6), E::down(Button::Left), E::up(Button::Left), E::shift(0)}},
        {"click 5 6 right shift",
         {E::shift(kShiftLeft), E::move(5, 6), E::down(Button::Right), E::up(Button::Right), E::shift(0)}},
        {"click 5 6 ctrl", {E::shift(kCtrl), E::move(5, 6), E::down(Button::Left), E::up(Button::Left), E::shift(0)}},
        {"key Enter", {E::shift(0), E::key(28, 13), E::shift(0)}},
        {"key Space", {E::shift(0), E::key(57, 32), E::shift(0)}},
        {"key Backspace", {E::shift(0), E::key(14, 8), E::shift(0)}},
        {"key Tab", {E::shift(0), E::key(15, 9), E::shift(0)}},
        {"key Escape", {E::shift(0), E::key(1, 27), E::shift(0)}},
        {"key Delete", {E::shift(0), E::key(83, 0), E::shift(0)}},
        {"key Left", {E::shift(0), E::key(75, 0), E::shift(0)}},
        {"key Right", {E::shift(0), E::key(77, 0), E::shift(0)}},
        {"key Up", {E::shift(0), E::key(72, 0), E::shift(0)}},
        {"key Down", {E::shift(0), E::key(80, 0), E::shift(0)}},
        {"key a", {E::shift(0), E::key(30, 'a'), E::shift(0)}},
        {"key a shift", {E::shift(kShiftLeft), E::key(30, 'A'), E::shift(0)}},
        {"key A", {E::shift(kShiftLeft), E::key(30, 'A'), E::shift(0)}},
        {"key z ctrl", {E::shift(kCtrl), E::key(44, 26), E::shift(0)}},
        {"key Enter ctrl", {E::shift(kCtrl), E::key(28, 10), E::shift(0)}},
        {"key x alt", {E::shift(kAlt), E::key(45, 0), E::shift(0)}},
        {"key 1 shift", {E::shift(kShiftLeft), E::key(2, '!'), E::shift(0)}},
        {"key #", {E::shift(kShiftLeft), E::key(4, '#'), E::shift(0)}},
        {"type a B",
         {E::shift(0), E::key(30, 'a'), E::shift(0), E::shift(0), E::key(57, ' '), E::shift(0), E::shift(kShiftLeft),
          E::key(48, 'B'), E::shift(0)}},
        {"type  .", {E::shift(0), E::key(57, ' '), E::shift(0), E::shift(0), E::key(52, '.'), E::shift(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptLine line;
        std::string reason;
        // A refused line ends the whole test here, because its event list would mean nothing; the
        // two checks after it let the loop go on.
        ASSERT_TRUE(parse_script_line(c.text, line, reason)) << reason;
        EXPECT_EQ(line.kind, ScriptLine::Kind::Events);
        EXPECT_EQ(line.events, c.events);
    }
}

// One ScriptLine serves the whole test, so each parse must overwrite the kind left by the line
// before.
TEST(ScriptLine, OtherKinds) {
    ScriptLine line;
    std::string reason;
    // A lone carriage return counts as blank, and a comment may follow leading blanks.
    for (const char* blank : {"", "   ", "# a comment", "  #move 1 2", "\r"}) {
        ASSERT_TRUE(parse_script_line(blank, line, reason)) << blank;
        EXPECT_EQ(line.kind, ScriptLine::Kind::Nothing);
    }
    ASSERT_TRUE(parse_script_line("quit\r", line, reason));
    EXPECT_EQ(line.kind, ScriptLine::Kind::Quit);
    ASSERT_TRUE(parse_script_line("shot out/a.png", line, reason));
    EXPECT_EQ(line.kind, ScriptLine::Kind::Shot);
    EXPECT_EQ(line.file, "out/a.png");
    // The button and the modifier end up in fields of the line, not in shift events as they do for
    // a click.
    ASSERT_TRUE(parse_script_line("control 391 right ctrl", line, reason));
    EXPECT_EQ(line.kind, ScriptLine::Kind::Control);
    EXPECT_EQ(line.control_id, 391);
    EXPECT_EQ(line.button, Button::Right);
    EXPECT_EQ(line.flags, kCtrl);
}

// The cases pin down strictness: 99999999999 does not fit in 32 bits, "Move" fails because command
// words are case-sensitive, and "click 1 2 left ctrl alt" has one modifier too many.
TEST(ScriptLine, MalformedLinesAreRefused) {
    const char* cases[] = {
        "jump 1 2",     "move",          "move 1",          "move 1 2 3",    "move x 2",     "move 99999999999 0",
        "move 1 2 meta",   "press",         "press middle", "press left shift x",
        "release 1",    "click 1",       "click 1 2 up",    "click 1 2 left ctrl alt",       "key",
        "key Return",   "key ab",        "key a hyper",     "key a ctrl x",  "type",         "type ",
        "type caf\xc3\xa9", "control",   "control abc",     "control -4",    "control 3 4",  "shot",
        "shot a b",     "quit now",      "Move 1 2",
    };
    // A fresh reason per case makes sure that the text found was set by this very call.
    for (const char* text : cases) {
        ScriptLine line;
        std::string reason;
        EXPECT_FALSE(parse_script_line(text, line, reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

// Ctrl turns a letter into its place in the alphabet, so scan 30 with Ctrl gives 1. Keys without a
// character give 0, and so does scan 200.
TEST(PcKeyboard, CharacterCodesFollowTheModifiers) {
    struct Case {
        std::uint8_t scan, flags, ch;
    };
    const Case cases[] = {
        {30, 0, 'a'},           {30, kShiftRight, 'A'}, {30, kCtrl, 1},       {30, kAlt, 0},
        {15, kShiftLeft, 0},    {14, kCtrl, 127},       {26, kCtrl, 27},      {43, kShiftLeft, '|'},
        {53, 0, '/'},           {72, 0, 0},             {59, 0, 0},           {57, kShiftLeft, ' '},
        {41, kShiftLeft, '~'},  {200, 0, 0},
    };
    for (const auto& c : cases) {
        // The int casts make a failure print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(key_char(c.scan, c.flags), c.ch) << int(c.scan) << " " << int(c.flags);
    }
    // Names are matched without regard to case, and 0 means no such key. F10 is F1 plus nine: 59 +
    // 9 = 68.
    EXPECT_EQ(scan_for_key_name("F1"), 59);
    EXPECT_EQ(scan_for_key_name("f10"), 68);
    EXPECT_EQ(scan_for_key_name("F13"), 0);
    EXPECT_EQ(scan_for_key_name("enter"), 28);
}


// Lines assembled from the language's own words and some noise: whatever
// comes, the parser answers (under the sanitizers: without reading out of
// bounds) and a refusal always says why.
TEST(ScriptLine, RandomLinesNeverBreakTheParser) {
    const char* words[] = {"move", "press", "release", "click", "key", "type", "control", "shot", "quit",
                           "#", "left", "right", "shift", "ctrl", "alt", "Enter", "F10", "0", "639", "480",
                           "-1", "99999999999", "a", "\t", " ", "\xff", "\r", "", "x.png", "F"};
    // The fixed start value makes each run produce the same lines, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, so they are dropped before
        // the modulo is taken.
        return state >> 8;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = static_cast<int>(next() % 6);
        for (int w = 0; w < n; ++w) {
            text += words[next() % (sizeof words / sizeof words[0])];
            // One time in four no blank follows, so words run together, as "F" and "0" into "F0".
            if (next() % 4) text += ' ';
        }
        ScriptLine line;
        std::string reason;
        if (!parse_script_line(text, line, reason)) {
            ASSERT_FALSE(reason.empty()) << text;
        } else if (line.kind == ScriptLine::Kind::Events) {
            ASSERT_FALSE(line.events.empty()) << text;
        }
    }
}

}  // namespace
}  // namespace kst::platform
