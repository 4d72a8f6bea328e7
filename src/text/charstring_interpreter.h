// The Type 1 charstring interpreter: turns the plain bytes of a charstring
// (and of the subroutines it calls) into moves, lines and curves handed to an
// OutlineSink, and the advance width. Hints are skipped, flex comes out as one
// straight line through setcurrentpoint, accented composition is not done.
//
// Operands live in a window of the six newest numbers: a new number pushes
// the oldest out, a consumed one leaves from the top and a 0 fills in at the
// bottom, so neither overflow nor underflow can reach outside it.
//
// Calling protocol: begin_glyph() before each top-level charstring, then
// run(); the state (point, window, flex counter, hint flag, advance) carries
// over between charstrings as the font's glyphs are built one after another.
// A failure (malformed charstring, sink refusal) stops the run and every
// nested one; failed() says so until the next begin_glyph().
#pragma once

#include <array>
#include <cstdint>

namespace kst::text {

// Subroutine calls may nest this deep.
constexpr int kMaxSubrDepth = 10;
// Bytes one glyph may interpret, subroutines included.
constexpr std::int32_t kMaxGlyphWork = 1 << 20;
constexpr int kOperandWindow = 6;
// Moves the flex start skips: the reference point and the six curve points.
constexpr int kFlexMoves = 7;

// Command bytes and escape codes.
struct CsOp {
    static constexpr std::uint8_t kHstem = 1;
    static constexpr std::uint8_t kVstem = 3;
    static constexpr std::uint8_t kVmoveto = 4;
    static constexpr std::uint8_t kRlineto = 5;
    static constexpr std::uint8_t kHlineto = 6;
    static constexpr std::uint8_t kVlineto = 7;
    static constexpr std::uint8_t kRrcurveto = 8;
    static constexpr std::uint8_t kClosepath = 9;
    static constexpr std::uint8_t kCallsubr = 10;
    static constexpr std::uint8_t kReturn = 11;
    static constexpr std::uint8_t kEscape = 12;
    static constexpr std::uint8_t kHsbw = 13;
    static constexpr std::uint8_t kEndchar = 14;
    static constexpr std::uint8_t kRmoveto = 21;
    static constexpr std::uint8_t kHmoveto = 22;
    static constexpr std::uint8_t kVhcurveto = 30;
    static constexpr std::uint8_t kHvcurveto = 31;
    // After kEscape.
    static constexpr std::uint8_t kDotsection = 0;
    static constexpr std::uint8_t kVstem3 = 1;
    static constexpr std::uint8_t kHstem3 = 2;
    static constexpr std::uint8_t kSeac = 6;
    static constexpr std::uint8_t kSbw = 7;
    static constexpr std::uint8_t kDiv = 12;
    static constexpr std::uint8_t kCallothersubr = 16;
    static constexpr std::uint8_t kPop = 17;
    static constexpr std::uint8_t kSetcurrentpoint = 33;
};

// Othersubr numbers with a meaning here.
constexpr std::int32_t kOtherFlexEnd = 0;
constexpr std::int32_t kOtherFlexStart = 1;
constexpr std::int32_t kOtherHintReplace = 3;

// The plain bytes of one charstring or subroutine, its lead bytes already
// dropped. next_byte is false at its end; truncated() tells whether that end
// came early (the font ended inside it).
class CharstringInput {
public:
    virtual bool next_byte(std::uint8_t& v) = 0;
    virtual bool truncated() const = 0;

protected:
    ~CharstringInput() = default;
};

// Receives the outline in character space (y upwards). A false return stops
// the interpreter (the sink could not keep the point).
class OutlineSink {
public:
    virtual bool move_to(std::int16_t x, std::int16_t y) = 0;
    virtual bool line_to(std::int16_t x, std::int16_t y) = 0;
    virtual bool curve_to(std::int16_t c1x, std::int16_t c1y, std::int16_t c2x, std::int16_t c2y,
                          std::int16_t x, std::int16_t y) = 0;

protected:
    ~OutlineSink() = default;
};

class CharstringInterpreter;

// Runs subroutine `number` at nesting `depth`: finds it, and calls
// interpreter.run() on its bytes. Reports its own failures; returns false
// when the glyph cannot go on.
class SubrHost {
public:
    virtual bool call_subr(CharstringInterpreter& interpreter, std::int32_t number, int depth) = 0;

protected:
    ~SubrHost() = default;
};

class CharstringInterpreter {
public:
    CharstringInterpreter(OutlineSink& sink, SubrHost& host) : sink_(&sink), host_(&host) {}

    void set_sink(OutlineSink& sink) { sink_ = &sink; }
    void begin_glyph() {
        failed_ = false;
        work_ = 0;
    }
    // Interprets one charstring at nesting depth (0 for a glyph's own);
    // false when it failed.
    bool run(CharstringInput& in, int depth = 0);
    bool failed() const { return failed_; }
    // Adds work that is not a byte of its own (a subroutine call); false,
    // and the glyph failed, once the glyph's limit is passed.
    bool charge(std::int32_t work);

    // Everything back to the start state (zero window, point and advance).
    void reset();
    // Clears the flex counter and the hint-replacement flag (after a glyph
    // that failed half-way, so the next one starts clean).
    void clear_pending();

    std::int16_t advance() const { return advance_; }
    std::int16_t x() const { return x_; }
    std::int16_t y() const { return y_; }
    int flex_skip() const { return flex_skip_; }
    bool hint_replacement() const { return hint_replacement_; }
    // Operand i from the top (0 = top).
    std::int32_t operand(int i) const { return window_[static_cast<std::size_t>(i)]; }

private:
    void push(std::int32_t v);
    void drop(int n);
    bool read_number(CharstringInput& in, std::uint8_t v, std::int32_t& out);
    bool command(CharstringInput& in, std::uint8_t v, int depth);
    bool escape(CharstringInput& in);
    bool move_by(std::int64_t dx, std::int64_t dy);
    bool line_by(std::int64_t dx, std::int64_t dy);
    bool curve_by(std::int64_t dx1, std::int64_t dy1, std::int64_t dx2, std::int64_t dy2,
                  std::int64_t dx3, std::int64_t dy3);
    bool next(CharstringInput& in, std::uint8_t& v);

    OutlineSink* sink_;
    SubrHost* host_;
    std::array<std::int32_t, kOperandWindow> window_{};
    std::int16_t x_ = 0, y_ = 0;
    std::int16_t start_x_ = 0, start_y_ = 0;
    std::int16_t advance_ = 0;
    int flex_skip_ = 0;
    bool hint_replacement_ = false;
    bool failed_ = false;
    std::int32_t work_ = 0;
};

}  // namespace kst::text
