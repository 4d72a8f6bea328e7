// The font reader over small fonts built by the tests: the header name,
// registration with its subroutine table, building characters by name, and
// malformed fonts refused without crashing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "model/pools.h"
#include "platform/heap.h"
#include "text/charstring_interpreter.h"
#include "text/glyph_names.h"
#include "text_fixture.h"
#include "type1_font_builder.h"

namespace kst::test {
namespace {

using text::CsOp;

// A font with flex and hint-replacement subroutines and a few characters.
TestFont sample_font() {
    // The order of both lists matters to the tests: charstrings call subroutines by index, and
    // NameInsideAnotherCharactersDataIsNotTaken relies on A being first and C last. Adding or
    // removing a subroutine also changes the expected count of 6 and the "dup 6" message.
    TestFont f;
    // Entries 0 to 2 end, start and extend a flex, 3 only returns, and 4 hands its argument to
    // other-subroutine 3 and calls whatever number is popped back.
    f.subrs = {
        Cs().n(3).n(0).esc(CsOp::kCallothersubr).esc(CsOp::kPop).esc(CsOp::kPop)
            .esc(CsOp::kSetcurrentpoint).op(CsOp::kReturn),
        Cs().n(0).n(1).esc(CsOp::kCallothersubr).op(CsOp::kReturn),
        Cs().n(0).n(2).esc(CsOp::kCallothersubr).op(CsOp::kReturn),
        Cs().op(CsOp::kReturn),
        Cs().n(1).n(3).esc(CsOp::kCallothersubr).esc(CsOp::kPop).op(CsOp::kCallsubr).op(CsOp::kReturn),
        Cs().n(100).op(CsOp::kHlineto).op(CsOp::kReturn),  // 5: a drawing subroutine
    };
    // A: a triangle; y grows upwards in the font.
    f.glyphs.push_back({"A", Cs().n(10).n(600).op(CsOp::kHsbw).n(0).n(0).op(CsOp::kRmoveto)
                                 .n(300).n(700).op(CsOp::kRlineto).n(300).n(-700).op(CsOp::kRlineto)
                                 .op(CsOp::kClosepath).op(CsOp::kEndchar), {}, {}});
    // bracketleft: through subroutine 5, with a hint replacement before it.
    f.glyphs.push_back({"bracketleft", Cs().n(20).n(300).op(CsOp::kHsbw).n(0).n(-50).op(CsOp::kRmoveto)
                                           .n(9).n(4).op(CsOp::kCallsubr).n(5).op(CsOp::kCallsubr)
                                           .op(CsOp::kEndchar), {}, {}});
    // grave: a flex.
    {
        // The seven moves add up to (140, 3), which would end at y 503, but the arguments to
        // subroutine 0 name 140 501 as the end point. The expected line to (140, -501) shows that
        // the arguments win.
        Cs c;
        c.n(0).n(400).op(CsOp::kHsbw).n(0).n(500).op(CsOp::kRmoveto).n(1).op(CsOp::kCallsubr);
        for (int i = 0; i < 7; ++i) c.n(20).n(i % 2).op(CsOp::kRmoveto).n(2).op(CsOp::kCallsubr);
        c.n(50).n(140).n(501).n(0).op(CsOp::kCallsubr).op(CsOp::kEndchar);
        f.glyphs.push_back({"grave", c, {}, {}});
    }
    f.glyphs.push_back({"quotesingle", Cs().n(0).n(250).op(CsOp::kHsbw).op(CsOp::kEndchar), {}, {}});
    // Calls a subroutine the font does not have.
    f.glyphs.push_back({"B", Cs().n(0).n(999).op(CsOp::kHsbw).n(0).n(0).op(CsOp::kRmoveto)
                                 .n(77).op(CsOp::kCallsubr), {}, {}});
    // Its length reaches past the end of the file.
    f.glyphs.push_back({"C", Cs().n(0).n(1).op(CsOp::kHsbw), {}, std::string("99999")});
    return f;
}

class ReaderTest : public TextTest {
protected:
    // Registers straight from memory, without a file; gives 1 when the font is accepted and 0 when
    // it is refused.
    int set(const TestFont& f) { return text::set_font_bytes(build_font(f)); }
};

// Results are 1 for a name found, 0 for a readable file without a usable name, and -1 for a file
// that cannot be opened, with the system error stored through the optional last argument.
TEST_F(ReaderTest, CheckPfbReadsTheNameAfterTheFirstColon) {
    struct Case {
        Bytes file;
        int result;
        std::string name;
    };
    auto b = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // A search from the first byte would stop at this 0x3A and take the wrong text as the name, so
    // the six-byte segment header has to be passed over first.
    Bytes pfb_colon = {0x80, 1, 0x3A, 0x01, 0, 0};  // the segment length holds a ':'
    const std::string head = "%!FontType1-1.0: Bold-Font 001.002\n";
    pfb_colon.insert(pfb_colon.end(), head.begin(), head.end());
    // White space after the colon is skipped, line ends included, and the name runs to the next
    // white space. A colon 300 bytes in is too late, a name that meets the end of the file without
    // a delimiter is refused, and 40 letters are cut to 29.
    const Case cases[] = {
        {b(head), 1, "Bold-Font"},
        {b("%!FontType1-1.0:\t \r\nSpaced\r"), 1, "Spaced"},
        {pfb_colon, 1, "Bold-Font"},
        {b("no colon at all\n"), 0, ""},
        {b(std::string(300, 'x') + ": Late \n"), 0, ""},
        {b("%!PS: NoDelimiter"), 0, ""},
        {b("%!PS:   \n\n"), 0, ""},
        {b("%!PS: " + std::string(40, 'N') + " 1.0\n"), 1, std::string(29, 'N')},
        {{}, 0, ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = "h" + std::to_string(i++) + ".pfb";
        ASSERT_TRUE(write_file(path, c.file));
        std::string name;
        EXPECT_EQ(text::check_pfb(path, name), c.result) << path;
        // The name is compared only on success; the refused cases make no demand on what the
        // output string holds.
        if (c.result == 1) {
            EXPECT_EQ(name, c.name);
        }
    }
    std::string name;
    int err = 0;
    EXPECT_EQ(text::check_pfb("missing.pfb", name, &err), -1);
    EXPECT_EQ(err, ENOENT);
}

TEST_F(ReaderTest, RegistrationRecordsEverySubroutineAndShowsItsWindows) {
    // The same font goes through once as a plain file and once in segments, and both must give the
    // same record, windows and table.
    for (bool pfb : {false, true}) {
        TestFont f = sample_font();
        f.pfb = pfb;
        ASSERT_TRUE(write_file("font.pfb", build_font(f)));
        // SetUp runs once per test, not per pass, so the log is emptied here to keep the first
        // pass out of the second one's counts.
        text_log() = TextHookLog{};
        ASSERT_EQ(text::set_font("font.pfb"), 1);
        EXPECT_EQ(text::font_record().open, 1);
        EXPECT_STREQ(text::font_record().font_name, "TestFont-Regular");
        EXPECT_EQ(text_log().status, (std::vector<std::string>{"...REGISTERING TestFont-Regular",
                                                               "...'TestFont-Regular' is REGISTERED."}));
        // One window: the second line joins the first, and the window goes
        // after the pause.
        EXPECT_EQ(text_log().window_calls,
                  (std::vector<std::string>{"show ...REGISTERING TestFont-Regular",
                                            "show ...'TestFont-Regular' is REGISTERED.", "pause", "close"}));
        EXPECT_EQ(text_log().closes, 1);
        EXPECT_EQ(text_log().pauses, 1);
        ASSERT_EQ(text::font_record().subr_count, 6);
        // Each entry stands just after its "dup N ": the length and marker follow.
        for (int i = 0; i < 6; ++i) {
            text::StreamMark m;
            ASSERT_TRUE(text::subr_entry(i, m));
            text::FontStream s(text::font_record().image);
            s.seek(m);
            // The shortest subroutine is a single return, stored as 5 bytes with its lead, so any
            // stated length must exceed 4.
            EXPECT_GT(text::read_binary_length(s), 4) << i;
        }
        text::StreamMark m;
        // Valid indexes are 0 to 5 for six subroutines; both neighbours of that range must be
        // refused rather than read.
        EXPECT_FALSE(text::subr_entry(6, m));
        EXPECT_FALSE(text::subr_entry(-1, m));
        text::release_font();
        EXPECT_EQ(text::font_record().open, 0);
        // After release even an index that was valid before gives no entry.
        EXPECT_FALSE(text::subr_entry(0, m));
    }
}

TEST_F(ReaderTest, SubroutineCountsOfOneToFourDigits) {
    // The count in the text follows the number of subroutines, so the digits parsed must match
    // entries really present. Zero is a valid count: the font registers with an empty table.
    for (int n : {0, 5, 120, 1100}) {
        TestFont f;
        for (int i = 0; i < n; ++i) f.subrs.push_back(Cs().op(CsOp::kReturn));
        f.glyphs.push_back({"A", Cs().n(0).n(1).op(CsOp::kHsbw), {}, {}});
        ASSERT_EQ(set(f), 1) << n;
        EXPECT_EQ(text::font_record().subr_count, n);
    }
}

// Each case damages one thing in an otherwise good font and expects result 0, a message on
// standard output and a record with neither an open font nor a table.
TEST_F(ReaderTest, RefusedRegistrationsLeaveNoFontAndNoWindow) {
    struct Case {
        const char* what;
        TestFont font;
        std::string text;
    };
    // Every call starts from a new sample font, so one case's change cannot reach the next.
    auto with = [](auto change) {
        TestFont f = sample_font();
        change(f);
        return f;
    };
    // Some messages name something other than the damage: a missing CharStrings is also reported
    // as a missing '/Subrs'. With a count of 9 the entries 0 to 5 are found and the search fails
    // at "dup 6".
    const Case cases[] = {
        {"no CharStrings", with([](TestFont& f) { f.with_charstrings = false; }), "**ERR: cant find '/Subrs'  \n"},
        {"no Subrs", with([](TestFont& f) { f.with_subrs = false; }), "**ERR: cant find '/Subrs'  \n"},
        {"no count", with([](TestFont& f) { f.subrs_count_text = "many"; }), "can't figure out numbytes"},
        {"count too high", with([](TestFont& f) { f.subrs_count_text = "9"; }), "**get_subrs cant find dup 6  \n"},
        {"absurd count", with([](TestFont& f) { f.subrs_count_text = "999999999"; }), "too many Subrs"},
        {"no eexec line end", with([](TestFont& f) { f.eexec_eol = " "; }), "**ERR: cant find '/Subrs'  \n"},
    };
    for (const auto& c : cases) {
        text_log() = TextHookLog{};
        // Google Test allows one standard output capture at a time, so each capture has to be
        // ended before the next begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(set(c.font), 0) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.text), std::string::npos) << c.what;
        EXPECT_EQ(text::font_record().open, 0);
        EXPECT_EQ(text::font_record().subr_table, nullptr);
        // A refused font must close a window for every status line it showed. A successful
        // registration differs, with two lines sharing one close.
        EXPECT_EQ(text_log().closes, static_cast<int>(text_log().status.size())) << c.what;
    }
    // A font registered before is released by the next attempt, failed or not.
    ASSERT_EQ(set(sample_font()), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(set(cases[0].font), 0);
    testing::internal::GetCapturedStdout();
    // Refusal of 'A' proves the earlier font is gone; had it survived the failed attempt, this
    // would build.
    EXPECT_EQ(text::build_glyph('A'), 0);
}

TEST_F(ReaderTest, SubroutineTableFromAnExhaustedNearHeapIsRefused) {
    platform::near_heap().fail_next(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(set(sample_font()), 0);
    // The message is checked as well as the result because a malformed font also gives 0; the text
    // ties the refusal to the allocation.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("**ERR: cant  alloc '*jump'  \n"), std::string::npos);
}

TEST_F(ReaderTest, CharactersAreBuiltByNameWithYPointingDown) {
    ASSERT_EQ(set(sample_font()), 1);
    // The path starts at the side bearing, 10, and each y is negated, so 700 up becomes -700.
    // Closing the path adds the line back to (10, 0) and then a move to (610, 0), where the path
    // stood before closing.
    EXPECT_EQ(build('A'), (std::vector<GlyphOp>{gm(10, 0), gl(310, -700), gl(610, 0), gl(10, 0), gm(610, 0)}));
    EXPECT_EQ(text::font_record().advance, 600);
    // '[' is "bracketleft": the hint subroutine 9 is skipped, subroutine 5 drawn.
    EXPECT_EQ(build('['), (std::vector<GlyphOp>{gm(20, 50), gl(120, 50)}));
    EXPECT_EQ(text::font_record().advance, 300);
    // '`' is "grave": the flex gives no moveto of its own and one line.
    EXPECT_EQ(build('`'), (std::vector<GlyphOp>{gm(0, -500), gl(140, -501)}));
    int r = 0;
    // An empty chain alone does not mean refusal: this character has a width but no outline, so
    // the result must be checked too.
    EXPECT_TRUE(build('\'', &r).empty());
    EXPECT_EQ(r, 1);
    EXPECT_EQ(text::font_record().advance, 250);
}

TEST_F(ReaderTest, CharactersWithoutAGlyphKeepThePreviousAdvance) {
    ASSERT_EQ(set(sample_font()), 1);
    // Sets the advance to 250, the value each refused character below must leave in place.
    ASSERT_EQ(text::build_glyph('\''), 1);
    free_op_chain(text::take_glyph_ops());
    struct Case {
        int code;
        const char* text;
    };
    // B is the telling case: its charstring states a width of 999 before the bad call, so the
    // advance may only be taken over once the whole character has succeeded. Codes outside the
    // printable range have an empty text, which matches any output, so no message is demanded of
    // them.
    const Case cases[] = {
        {'Z', " cant find /Z  \n"},            // no charstring
        {'B', "***ERR: get_subrs(ftell) \n"},  // calls a missing subroutine
        {'C', "past the end of the font"},     // length beyond the file
        {31, ""}, {127, ""}, {200, ""}, {-5, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // Starts at 1 so that the 0 expected below must come from the call.
        int r = 1;
        EXPECT_TRUE(build(c.code, &r).empty()) << c.code;
        EXPECT_EQ(r, 0) << c.code;
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.text), std::string::npos) << c.code;
        EXPECT_EQ(text::font_record().advance, 250) << c.code;
    }
    // The font stays usable after a refused character.
    EXPECT_EQ(build('A').size(), 5u);
}

TEST_F(ReaderTest, OpPoolFailureRefusesTheCharacterAndFreesItsOps) {
    ASSERT_EQ(set(sample_font()), 1);
    ASSERT_EQ(text::build_glyph('\''), 1);
    // Read after registration and a first build, so memory the font itself holds is part of the
    // baseline.
    const std::size_t used = platform::far_heap().used();
    // Room for A's first op only: the second allocation fails.
    testing::internal::CaptureStdout();
    // The room is the full block size of one moveto, not just its record size, since the block is
    // what the heap charges for.
    platform::far_heap().set_capacity(used + op_block_size(op_size(OpType::kGmoveto)));
    int r = 1;
    EXPECT_TRUE(build('A', &r).empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 0);
    ASSERT_FALSE(text_log().notices.empty());
    EXPECT_NE(text_log().notices.back().find("noMEM"), std::string::npos);
    // Back at the baseline, so the one op that did fit was freed with the refused character.
    EXPECT_EQ(platform::far_heap().used(), used);
    EXPECT_EQ(text::font_record().advance, 250);
    // The cap must be lifted before the next build, which needs room for all five ops.
    platform::reset_heap_capacities();
    EXPECT_EQ(build('A').size(), 5u);
}

TEST_F(ReaderTest, GlyphsAppendAfterTheTailUntilTaken) {
    ASSERT_EQ(set(sample_font()), 1);
    // Calls build_glyph directly, because the fixture's build() takes and frees the chain each
    // time and would hide the appending. Two ops per '[' make four in one chain.
    ASSERT_EQ(text::build_glyph('['), 1);
    ASSERT_EQ(text::build_glyph('['), 1);
    OpRecord* ops = text::take_glyph_ops();
    EXPECT_EQ(glyph_ops(ops).size(), 4u);
    // Taking the chain empties the record's head and leaves the caller to free the ops.
    EXPECT_EQ(text::font_record().glyph_head, nullptr);
    free_op_chain(ops);
}

TEST_F(ReaderTest, AlternativeMarkersAndLineEnds) {
    for (const char* eol : {"\r", "\n", "\r\n"}) {
        // The Private text defines only RD whichever marker is used, so "-|" must be accepted as
        // it stands and not through a definition.
        for (const char* rd : {"RD", "-|"}) {
            TestFont f = sample_font();
            f.eexec_eol = eol;
            f.rd = rd;
            ASSERT_EQ(set(f), 1) << rd;
            // '[' calls subroutines 4 and 5, so the marker is read both in the subroutine entries
            // and in the character's own.
            EXPECT_EQ(build('[').size(), 2u) << rd;
        }
    }
}

TEST_F(ReaderTest, NameInsideAnotherCharactersDataIsNotTaken) {
    TestFont f = sample_font();
    // The lead bytes of A's charstring encrypt to "/Z "; the real Z comes
    // after the other characters.
    f.glyphs[0].cipher_lead = std::array<std::uint8_t, 4>{'/', 'Z', ' ', '1'};
    // Index 4 puts Z after quotesingle but ahead of C, whose stated length of 99999 would carry a
    // walk by lengths past the end of the file. Z also has no endchar, and it is still built.
    f.glyphs.insert(f.glyphs.begin() + 4, {"Z", Cs().n(0).n(321).op(CsOp::kHsbw).n(7).n(8).op(CsOp::kRmoveto), {}, {}});
    ASSERT_EQ(set(f), 1);
    EXPECT_EQ(build('Z'), (std::vector<GlyphOp>{gm(7, -8)}));
    EXPECT_EQ(text::font_record().advance, 321);
    EXPECT_EQ(build('A').size(), 5u);
}

// Every cut of a font, in both forms, is read without crashing; whatever
// registers builds each character or refuses it.
TEST_F(ReaderTest, TruncatedFontsAreReadSafely) {
    for (bool pfb : {false, true}) {
        TestFont f = sample_font();
        f.pfb = pfb;
        const Bytes whole = build_font(f);
        int registered = 0;
        testing::internal::CaptureStdout();
        // The range includes both the empty file and the whole font, so at least the last pass is
        // expected to register.
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            // A refused cut leaves no font registered, so there is nothing to build from.
            if (text::set_font_bytes(cut) != 1) continue;
            ++registered;
            // Results are ignored on purpose, as a cut may remove any character. The ops of all
            // codes pile up in one chain, which is freed once per cut.
            for (int code = text::kFirstGlyphCode; code <= text::kLastGlyphCode; ++code) text::build_glyph(code);
            free_op_chain(text::take_glyph_ops());
        }
        testing::internal::GetCapturedStdout();
        // Only cuts past the subroutines' definitions register.
        EXPECT_GT(registered, 0);
        EXPECT_LT(registered, static_cast<int>(whole.size()));
        // The last pass leaves the whole font registered, so it is released before the next form
        // is tried.
        text::release_font();
    }
}

TEST_F(ReaderTest, CorruptedBytesAreReadSafely) {
    const Bytes whole = build_font(sample_font());
    testing::internal::CaptureStdout();
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 400; ++round) {
        // Each round starts from the undamaged font, so flips do not build up from round to round.
        Bytes b = whole;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Position and bit number come from different bits of the seed, and the lowest four
            // are left out because the low bits of such a generator repeat quickly. Up to three
            // bits change per round, anywhere in the file.
            b[(seed >> 8) % b.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
        }
        // Either result is accepted and nothing is asserted; a round passes by coming back without
        // a crash.
        if (text::set_font_bytes(b) == 1)
            for (int code : {'A', '[', '`', '\'', 'B', 'C'}) text::build_glyph(code);
        free_op_chain(text::take_glyph_ops());
    }
    testing::internal::GetCapturedStdout();
    text::release_font();
}

TEST_F(ReaderTest, ResetReleasesTheFont) {
    ASSERT_EQ(set(sample_font()), 1);
    // Unlike the release checked earlier, this also expects the font name to be emptied.
    text::reset_font_reader();
    EXPECT_EQ(text::font_record().open, 0);
    EXPECT_EQ(text::font_record().font_name[0], '\0');
    EXPECT_EQ(text::build_glyph('A'), 0);
}

// Needs no font or fixture, as the mapping depends on the code alone. Letters map to themselves,
// digits and punctuation to words, and 31 and 127, just outside the printable range, to an empty
// name.
TEST(GlyphNames, CodesMapToCharstringNames) {
    const std::pair<int, const char*> cases[] = {
        {32, "space"}, {'!', "exclam"}, {'\'', "quotesingle"}, {'0', "zero"}, {'@', "at"},
        {'A', "A"}, {'Z', "Z"}, {'[', "bracketleft"}, {'\\', "backslash"}, {'`', "grave"},
        {'a', "a"}, {'z', "z"}, {'{', "braceleft"}, {'~', "asciitilde"},
        {31, ""}, {127, ""}, {0, ""}, {255, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(text::glyph_name(code), name) << code;
}

}  // namespace
}  // namespace kst::test
