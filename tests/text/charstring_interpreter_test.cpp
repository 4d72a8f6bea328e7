// The charstring interpreter on plain bytes: numbers, path commands, the
// operand window, division, the flex and hint-replacement othersubrs,
// subroutine nesting and the limits that stop malformed charstrings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "text/charstring_interpreter.h"
#include "type1_font_builder.h"

namespace kst::test {
namespace {

using text::CharstringInterpreter;
using text::CsOp;

// Serves the bytes one at a time and returns false at the end. It keeps a reference, so the bytes
// must outlive it. truncated() turns true only once all bytes are read, and only if the test asked
// for it, which separates a font that breaks off from a charstring that simply ends.
class PlainInput final : public text::CharstringInput {
public:
    explicit PlainInput(const Bytes& b, bool truncated_end = false) : b_(b), truncated_end_(truncated_end) {}
    bool next_byte(std::uint8_t& v) override {
        if (i_ >= b_.size()) return false;
        v = b_[i_++];
        return true;
    }
    bool truncated() const override { return truncated_end_ && i_ >= b_.size(); }

private:
    const Bytes& b_;
    std::size_t i_ = 0;
    bool truncated_end_;
};

struct Seg {
    char kind;  // 'm', 'l', 'c'
    std::vector<int> v;
    friend bool operator==(const Seg&, const Seg&) = default;
};

// GoogleTest finds this function through the namespace of Seg and uses it to print segments when a
// comparison fails.
void PrintTo(const Seg& s, std::ostream* os) {
    *os << s.kind << "(";
    for (int x : s.v) *os << x << " ";
    *os << ")";
}

class RecordingSink final : public text::OutlineSink {
public:
    std::vector<Seg> segs;
    // A negative value accepts everything. Otherwise this many segments are stored and the next
    // one is refused with false, which the interpreter must treat as a failure.
    int refuse_after = -1;
    bool move_to(std::int16_t x, std::int16_t y) override { return add({'m', {x, y}}); }
    bool line_to(std::int16_t x, std::int16_t y) override { return add({'l', {x, y}}); }
    bool curve_to(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t x,
                  std::int16_t y) override {
        return add({'c', {a, b, c, d, x, y}});
    }

private:
    bool add(Seg s) {
        if (refuse_after >= 0 && static_cast<int>(segs.size()) >= refuse_after) return false;
        segs.push_back(std::move(s));
        return true;
    }
};

class MapHost final : public text::SubrHost {
public:
    std::map<std::int32_t, Bytes> subrs;
    std::vector<std::int32_t> called;
    int deepest = 0;
    // The interpreter calls this for a subroutine, and it runs the bytes on the same interpreter,
    // so operands and the current point carry over. The number is noted before the lookup, so
    // unknown ones are listed too. The depth is passed on unchanged.
    bool call_subr(CharstringInterpreter& in, std::int32_t number, int depth) override {
        called.push_back(number);
        deepest = std::max(deepest, depth);
        auto it = subrs.find(number);
        if (it == subrs.end()) return false;
        PlainInput input(it->second);
        return in.run(input, depth);
    }
};

class InterpreterTest : public ::testing::Test {
protected:
    RecordingSink sink;
    MapHost host;
    // Declared after sink and host because members are built in this order and the interpreter is
    // given both.
    CharstringInterpreter interp{sink, host};

    bool run(const Bytes& cs) {
        // Each run starts a new glyph, but the segments in the sink and the calls noted by the
        // host are kept, so a test with several runs sees them add up.
        interp.begin_glyph();
        PlainInput in(cs);
        return interp.run(in);
    }
};

TEST_F(InterpreterTest, NumberEncodingsDecodeAtTheirBoundaries) {
    // Bytes 32 to 246 stand for the byte minus 139. From 247 a second byte follows: {250, 255} is
    // 3 * 256 + 255 + 108 = 1131, and 251 to 254 mirror this below zero. 255 is followed by four
    // bytes, highest first, as a signed 32-bit number.
    const std::vector<std::pair<Bytes, std::int32_t>> cases = {
        {{32}, -107},           {{139}, 0},         {{246}, 107},
        {{247, 0}, 108},        {{250, 255}, 1131}, {{251, 0}, -108},
        {{254, 255}, -1131},    {{255, 0, 0, 0, 0}, 0},
        {{255, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{255, 0x80, 0, 0, 0}, INT32_MIN},
        {{255, 0x00, 0x01, 0x86, 0xA0}, 100000},
    };
    for (const auto& [bytes, value] : cases) {
        ASSERT_TRUE(run(bytes));
        EXPECT_EQ(interp.operand(0), value) << int(bytes[0]);
    }
}

TEST_F(InterpreterTest, PathCommandsMoveTheCurrentPoint) {
    Cs cs;
    cs.n(50).n(600).op(CsOp::kHsbw)              // point (50, 0), advance 600
        .n(10).n(20).op(CsOp::kRmoveto)         // (60, 20)
        .n(5).op(CsOp::kHmoveto)                // (65, 20)
        .n(-5).op(CsOp::kVmoveto)               // (65, 15)
        .n(1).n(2).op(CsOp::kRlineto)           // (66, 17)
        .n(3).op(CsOp::kHlineto)                // (69, 17)
        .n(4).op(CsOp::kVlineto)                // (69, 21)
        .n(1).n(2).n(3).n(4).n(5).n(6).op(CsOp::kRrcurveto)
        .n(10).n(20).n(30).n(40).op(CsOp::kVhcurveto)
        .n(1).n(2).n(3).n(4).op(CsOp::kHvcurveto)
        .op(CsOp::kClosepath);
    ASSERT_TRUE(run(cs));
    EXPECT_EQ(interp.advance(), 600);
    // Segments hold absolute points although the commands give offsets. hsbw sets the start point
    // without producing a segment. closepath draws back to the last moveto but leaves the current
    // point alone, so a move to (141, 80) follows.
    const std::vector<Seg> want = {
        {'m', {60, 20}},
        {'m', {65, 20}},
        {'m', {65, 15}},
        {'l', {66, 17}},
        {'l', {69, 17}},
        {'l', {69, 21}},
        {'c', {70, 23, 73, 27, 78, 33}},
        {'c', {78, 43, 98, 73, 138, 73}},  // d1 (0,10) d2 (20,30) d3 (40,0)
        {'c', {139, 73, 141, 76, 141, 80}},  // d1 (1,0) d2 (2,3) d3 (0,4)
        {'l', {65, 15}},                   // back to the subpath start
        {'m', {141, 80}},                  // and a move at the current point
    };
    EXPECT_EQ(sink.segs, want);
}

TEST_F(InterpreterTest, SbwSetsBothSideBearingsAndTheAdvance) {
    // The operands are the two side bearings and the advance in x and y. The move by (0, 0) is
    // there only to make the start point visible, as sbw yields no segment.
    ASSERT_TRUE(run(Cs().n(30).n(-40).n(700).n(0).esc(CsOp::kSbw).n(0).n(0).op(CsOp::kRmoveto)));
    EXPECT_EQ(interp.advance(), 700);
    ASSERT_EQ(sink.segs.size(), 1u);
    EXPECT_EQ(sink.segs[0], (Seg{'m', {30, -40}}));
}

TEST_F(InterpreterTest, WindowKeepsTheSixNewestOperands) {
    Cs cs;
    for (int i = 1; i <= 30; ++i) cs.n(i);
    ASSERT_TRUE(run(cs));
    // operand(0) is the newest value, so the window holds 30 down to 25. The 24 older ones fall
    // out without an error.
    for (int i = 0; i < text::kOperandWindow; ++i) EXPECT_EQ(interp.operand(i), 30 - i);
}

TEST_F(InterpreterTest, CommandsWithoutOperandsReadZeros) {
    // A fresh window: every operand is 0, so nothing moves and nothing fails.
    ASSERT_TRUE(run(Cs().op(CsOp::kRrcurveto).op(CsOp::kRlineto).esc(CsOp::kSetcurrentpoint)));
    // The second line comes from setcurrentpoint, which draws to the point it is given.
    const std::vector<Seg> want = {{'c', {0, 0, 0, 0, 0, 0}}, {'l', {0, 0}}, {'l', {0, 0}}};
    EXPECT_EQ(sink.segs, want);
    // Operands dropped by callothersubr leave zeros below.
    ASSERT_TRUE(run(Cs().n(7).n(8).n(9).n(2).esc(CsOp::kCallothersubr)));
    EXPECT_EQ(interp.operand(0), 8);
    EXPECT_EQ(interp.operand(1), 7);
    EXPECT_EQ(interp.operand(5), 0);
}

TEST_F(InterpreterTest, DivisionAndDivisionByZero) {
    struct Case {
        std::int32_t a, b, top, second;
    };
    const Case cases[] = {
        {7, 2, 3, 5},     // 7 / 2 = 3 (the 5 below comes up)
        {-7, 2, -3, 5},   // truncates towards zero
        {9, 0, 0, 5},     // divisor 0: the top stays, the dividend still leaves
        {INT32_MIN, -1, INT32_MIN, 5},  // wraps instead of overflowing
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // The 5 pushed first shows how far the operands moved: div takes two values and leaves
        // one, so 5 must be second, even after a division by zero.
        ASSERT_TRUE(run(Cs().n(5).n(c.a).n(c.b).esc(CsOp::kDiv)));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(interp.operand(0), c.top) << c.a << "/" << c.b;
        EXPECT_EQ(interp.operand(1), c.second);
        EXPECT_EQ(out.find("tried divide by zero") != std::string::npos, c.b == 0);
    }
}

// The flex sequence as fonts write it: subroutine 1 starts it, each of the
// seven points is an rmoveto followed by subroutine 2, subroutine 0 ends it.
TEST_F(InterpreterTest, FlexBecomesOneStraightLineToItsEndPoint) {
    host.subrs[0] = Cs().n(3).n(0).esc(CsOp::kCallothersubr).esc(CsOp::kPop).esc(CsOp::kPop)
                        .esc(CsOp::kSetcurrentpoint).op(CsOp::kReturn);
    host.subrs[1] = Cs().n(0).n(1).esc(CsOp::kCallothersubr).op(CsOp::kReturn);
    host.subrs[2] = Cs().n(0).n(2).esc(CsOp::kCallothersubr).op(CsOp::kReturn);
    Cs cs;
    cs.n(0).n(500).op(CsOp::kHsbw).n(100).n(100).op(CsOp::kRmoveto).n(1).op(CsOp::kCallsubr);
    // Moves inside a flex produce no segments. The seven add up to 70 in x and, with four steps of
    // -1 and three of +1, to -1 in y, so from (100, 100) they end at (170, 99), the same point the
    // closing call names.
    for (int i = 0; i < 7; ++i) cs.n(10).n(i % 2 ? 1 : -1).op(CsOp::kRmoveto).n(2).op(CsOp::kCallsubr);
    cs.n(50).n(170).n(99).n(0).op(CsOp::kCallsubr).n(5).op(CsOp::kHlineto);
    ASSERT_TRUE(run(cs));
    const std::vector<Seg> want = {{'m', {100, 100}}, {'l', {170, 99}}, {'l', {175, 99}}};
    EXPECT_EQ(sink.segs, want);
    EXPECT_EQ(interp.flex_skip(), 0);
}

TEST_F(InterpreterTest, HintReplacementSkipsTheNextSubroutineCall) {
    // Subroutine 4 as fonts write it: "1 3 callothersubr pop callsubr".
    host.subrs[4] = Cs().n(1).n(3).esc(CsOp::kCallothersubr).esc(CsOp::kPop).op(CsOp::kCallsubr)
                        .op(CsOp::kReturn);
    host.subrs[7] = Cs().n(5).op(CsOp::kHlineto).op(CsOp::kReturn);
    // The 9 stays below the 4 and would be the target of the callsubr inside subroutine 4.
    // Othersubr 3 marks that one call to be skipped. If the mark were not cleared there, the call
    // of 7 would be lost as well.
    ASSERT_TRUE(run(Cs().n(0).n(0).op(CsOp::kRmoveto).n(9).n(4).op(CsOp::kCallsubr)
                        .n(7).op(CsOp::kCallsubr)));
    // The hint subroutine 9 is never entered; the call after it runs.
    EXPECT_EQ(host.called, (std::vector<std::int32_t>{4, 7}));
    EXPECT_FALSE(interp.hint_replacement());
    ASSERT_EQ(sink.segs.size(), 2u);
    EXPECT_EQ(sink.segs[1], (Seg{'l', {5, 0}}));
}

TEST_F(InterpreterTest, SelfCallingSubroutineStopsAtTheNestingLimit) {
    host.subrs[3] = Cs().n(3).op(CsOp::kCallsubr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(run(Cs().n(3).op(CsOp::kCallsubr)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("nested too deep"), std::string::npos);
    EXPECT_TRUE(interp.failed());
    // The host is entered at the limit itself but never beyond it, so the refusal comes before the
    // next call.
    EXPECT_EQ(host.deepest, text::kMaxSubrDepth);
}

TEST_F(InterpreterTest, WorkLimitStopsAnExplodingCallTree) {
    // Each level calls the next ten times, within the nesting limit: 10^8
    // calls of the last unless stopped.
    for (int i = 0; i < 8; ++i) {
        Cs c;
        // Eight levels of ten calls each reach subroutine 8 about 10^8 times while nesting stays
        // shallow, so the depth limit cannot catch this and only a count of the work done can.
        for (int k = 0; k < 10; ++k) c.n(i + 1).op(CsOp::kCallsubr);
        host.subrs[i] = c;
    }
    host.subrs[8] = Cs().n(1).n(1).op(CsOp::kRlineto);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(run(Cs().n(0).op(CsOp::kCallsubr)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("work limit"), std::string::npos);
}

TEST_F(InterpreterTest, MalformedBytesAreRefusedOrReported) {
    struct Case {
        Bytes bytes;
        bool truncated_end;
        bool ok;
        const char* text;
    };
    // The same bytes {255, 1, 2} give different messages depending on whether the font itself ends
    // there. Two complete numbers also fail in a font that breaks off. Unknown commands are only
    // reported, and the run goes on to succeed.
    const Case cases[] = {
        {{247}, false, false, "number cut off"},
        {{255, 1, 2}, false, false, "number cut off"},
        {{255, 1, 2}, true, false, "past the end of the font"},
        {{139, 139}, true, false, "past the end of the font"},
        {{12}, false, false, "ends inside an escape"},
        {{12, 99}, false, true, "***ERRprocess_sub_byte 2"},
        {{0}, false, true, "*** err: get_integer() \n"},
        {{2}, false, true, "*** err: get_integer() \n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // The run() helper cannot set the truncated flag, so the glyph is started and run by hand
        // here.
        interp.begin_glyph();
        PlainInput in(c.bytes, c.truncated_end);
        EXPECT_EQ(interp.run(in), c.ok) << c.text;
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.text), std::string::npos) << c.text;
    }
    // An unknown command byte goes into the window as a number.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(run({2}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(interp.operand(0), 2);
}

TEST_F(InterpreterTest, SinkRefusalStopsTheGlyph) {
    // The move is accepted and the first line refused. The run fails there, and only the move is
    // left in the sink.
    sink.refuse_after = 1;
    EXPECT_FALSE(run(Cs().n(1).n(1).op(CsOp::kRmoveto).n(2).op(CsOp::kHlineto).n(3).op(CsOp::kHlineto)));
    EXPECT_EQ(sink.segs.size(), 1u);
}

TEST_F(InterpreterTest, CoordinatesWrapToSixteenBitsWithoutOverflow) {
    ASSERT_TRUE(run(Cs().n5(INT32_MAX).n5(INT32_MAX).op(CsOp::kRmoveto).n5(INT32_MAX).op(CsOp::kHlineto)));
    ASSERT_EQ(sink.segs.size(), 2u);
    // The low 16 bits of INT32_MAX are all ones, which is -1. Adding INT32_MAX again wraps x to -2
    // in 32 bits, and the cut to 16 bits keeps it.
    EXPECT_EQ(sink.segs[0], (Seg{'m', {-1, -1}}));
    EXPECT_EQ(sink.segs[1], (Seg{'l', {-2, -1}}));
}

}  // namespace
}  // namespace kst::test
