/*
 * Executes charstring bytes as a small stack machine. run() pulls bytes through next(), which also
 * charges them against the glyph's work limit, and hands the leading byte of each item either to
 * read_number() and push() or to command() and escape(). Drawing commands read their operands from
 * the window without removing them, update the current point and pass it to the sink. Subroutine
 * calls leave through the host, which is expected to come back into run() one level deeper, so
 * nested runs share the window, the point and the failure flag.
 */
#include "text/charstring_interpreter.h"

#include "platform/console.h"

namespace kst::text {

namespace {

// First bytes of the number encodings.
constexpr std::uint8_t kFirstNumberByte = 32;
constexpr std::uint8_t kLastOneByteNumber = 246;
constexpr std::uint8_t kLastPositiveTwoByte = 250;
constexpr std::uint8_t kLastNegativeTwoByte = 254;
constexpr std::uint8_t kFourByteNumber = 255;
constexpr std::int32_t kOneByteBias = 139;
constexpr std::int32_t kTwoByteBias = 108;

// Keeps the low 16 bits, so a coordinate past the range wraps around: 32767 + 1 becomes -32768.
std::int16_t wrap16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

constexpr const char* kTruncatedText = "***ERR: charstring runs past the end of the font \n";

void report(const char* text) { platform::console_write(text); }

}  // namespace

void CharstringInterpreter::reset() {
    window_.fill(0);
    x_ = y_ = start_x_ = start_y_ = 0;
    advance_ = 0;
    flex_skip_ = 0;
    hint_replacement_ = false;
    failed_ = false;
    work_ = 0;
}

void CharstringInterpreter::clear_pending() {
    flex_skip_ = 0;
    hint_replacement_ = false;
}

// Slot 0 is the top. The shift starts at the bottom slot so that no value is overwritten before it
// has moved.
void CharstringInterpreter::push(std::int32_t v) {
    for (std::size_t i = window_.size() - 1; i > 0; --i) window_[i] = window_[i - 1];
    window_[0] = v;
}

void CharstringInterpreter::drop(int n) {
    for (int k = 0; k < n; ++k) {
        for (std::size_t i = 0; i + 1 < window_.size(); ++i) window_[i] = window_[i + 1];
        window_[window_.size() - 1] = 0;
    }
}

// Work may reach the limit exactly; the first unit past it fails the glyph. After a failure
// nothing more is added and the message is not repeated.
bool CharstringInterpreter::charge(std::int32_t work) {
    if (failed_) return false;
    work_ += work;
    if (work_ <= kMaxGlyphWork) return true;
    report("***ERR: charstring work limit passed \n");
    failed_ = true;
    return false;
}

bool CharstringInterpreter::next(CharstringInput& in, std::uint8_t& v) {
    if (failed_ || !in.next_byte(v)) return false;
    return charge(1);
}

// v must be 32 or more. 139 gives 0; 247 followed by 0 gives 108, and 250 followed by 255 gives 3
// * 256 + 255 + 108 = 1131; 251 to 254 mirror this from -108 down to -1131. 255 takes four more
// bytes, highest first, as a two's complement value.
bool CharstringInterpreter::read_number(CharstringInput& in, std::uint8_t v, std::int32_t& out) {
    if (v <= kLastOneByteNumber) {
        out = static_cast<std::int32_t>(v) - kOneByteBias;
        return true;
    }
    std::uint8_t w = 0;
    if (v <= kLastNegativeTwoByte) {
        if (!next(in, w)) return false;
        if (v <= kLastPositiveTwoByte)
            out = (static_cast<std::int32_t>(v) - 247) * 256 + w + kTwoByteBias;
        else
            out = -(static_cast<std::int32_t>(v) - 251) * 256 - w - kTwoByteBias;
        return true;
    }
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        if (!next(in, w)) return false;
        u = (u << 8) | w;
    }
    out = static_cast<std::int32_t>(u);
    return true;
}

bool CharstringInterpreter::run(CharstringInput& in, int depth) {
    if (failed_) return false;
    std::uint8_t v = 0;
    while (next(in, v)) {
        if (v >= kFirstNumberByte) {
            std::int32_t n = 0;
            if (!read_number(in, v, n)) {
                if (!failed_)
                    report(in.truncated() ? kTruncatedText
                                          : "***ERR: number cut off at the end of a charstring \n");
                failed_ = true;
                return false;
            }
            push(n);
        } else if (!command(in, v, depth)) {
            failed_ = true;
        }
        if (failed_) return false;
    }
    // next() returns false both at the end of the input and when the work limit is passed, so the
    // limit is ruled out before the input is asked about truncation.
    if (failed_) return false;
    if (in.truncated()) {
        report(kTruncatedText);
        failed_ = true;
        return false;
    }
    return true;
}

bool CharstringInterpreter::move_by(std::int64_t dx, std::int64_t dy) {
    // During flex the move is dropped whole: neither the point nor the subpath start changes, and
    // setcurrentpoint later supplies the end point.
    if (flex_skip_ > 0) {
        --flex_skip_;
        return true;
    }
    x_ = wrap16(x_ + dx);
    y_ = wrap16(y_ + dy);
    start_x_ = x_;
    start_y_ = y_;
    return sink_->move_to(x_, y_);
}

bool CharstringInterpreter::line_by(std::int64_t dx, std::int64_t dy) {
    x_ = wrap16(x_ + dx);
    y_ = wrap16(y_ + dy);
    return sink_->line_to(x_, y_);
}

bool CharstringInterpreter::curve_by(std::int64_t dx1, std::int64_t dy1, std::int64_t dx2,
                                     std::int64_t dy2, std::int64_t dx3, std::int64_t dy3) {
    // Each point builds on the one before and the first on the old current point, so all three are
    // worked out before x_ and y_ change.
    const std::int64_t c1x = x_ + dx1, c1y = y_ + dy1;
    const std::int64_t c2x = c1x + dx2, c2y = c1y + dy2;
    const std::int64_t ex = c2x + dx3, ey = c2y + dy3;
    x_ = wrap16(ex);
    y_ = wrap16(ey);
    return sink_->curve_to(wrap16(c1x), wrap16(c1y), wrap16(c2x), wrap16(c2y), x_, y_);
}

bool CharstringInterpreter::command(CharstringInput& in, std::uint8_t v, int depth) {
    const auto op = [this](int i) -> std::int64_t { return operand(i); };
    switch (v) {
    case CsOp::kHsbw:
        x_ = wrap16(op(1));
        y_ = 0;
        advance_ = wrap16(op(0));
        return true;
    case CsOp::kRmoveto: return move_by(op(1), op(0));
    case CsOp::kHmoveto: return move_by(op(0), 0);
    case CsOp::kVmoveto: return move_by(0, op(0));
    case CsOp::kRlineto: return line_by(op(1), op(0));
    case CsOp::kHlineto: return line_by(op(0), 0);
    case CsOp::kVlineto: return line_by(0, op(0));
    case CsOp::kRrcurveto: return curve_by(op(5), op(4), op(3), op(2), op(1), op(0));
    case CsOp::kVhcurveto: return curve_by(0, op(3), op(2), op(1), op(0), 0);
    case CsOp::kHvcurveto: return curve_by(op(3), 0, op(2), op(1), 0, op(0));
    case CsOp::kClosepath:
        // The closing line goes back to the subpath start, but the current point stays where it
        // was, so the sink is moved back there for the next relative command.
        return sink_->line_to(start_x_, start_y_) && sink_->move_to(x_, y_);
    case CsOp::kCallsubr: {
        if (hint_replacement_) {
            // The hint subroutine that replaces the stems: nothing to draw.
            hint_replacement_ = false;
            return true;
        }
        if (depth + 1 > kMaxSubrDepth) {
            report("***ERR: subroutines nested too deep \n");
            return false;
        }
        return host_->call_subr(*this, operand(0), depth + 1);
    }
    case CsOp::kReturn:
    case CsOp::kEndchar:
    case CsOp::kHstem:
    case CsOp::kVstem:
        return true;
    case CsOp::kEscape: return escape(in);
    default:
        report("*** err: get_integer() \n");
        push(v);
        return true;
    }
}

bool CharstringInterpreter::escape(CharstringInput& in) {
    std::uint8_t e = 0;
    if (!next(in, e)) {
        if (!failed_) report("***ERR: charstring ends inside an escape \n");
        return false;
    }
    switch (e) {
    case CsOp::kDotsection:
    case CsOp::kVstem3:
    case CsOp::kHstem3:
    case CsOp::kSeac:
    case CsOp::kPop:
        return true;
    case CsOp::kSbw:
        x_ = wrap16(operand(3));
        y_ = wrap16(operand(2));
        advance_ = wrap16(operand(1));
        return true;
    case CsOp::kDiv: {
        // 7 divided by 2 leaves 3, cut toward zero. Dividing in 64 bits keeps the lowest 32-bit
        // value over -1 from overflowing. A zero divisor stays on top as the result.
        const std::int64_t divisor = operand(0);
        if (divisor == 0) {
            report(" ***tried divide by zero. \n ");
        } else {
            window_[0] = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(static_cast<std::int64_t>(operand(1)) / divisor));
        }
        // The dividend leaves the window from under the result.
        for (std::size_t i = 1; i + 1 < window_.size(); ++i) window_[i] = window_[i + 1];
        window_[window_.size() - 1] = 0;
        return true;
    }
    case CsOp::kCallothersubr: {
        const std::int32_t n = operand(0);
        if (n == kOtherFlexStart) {
            flex_skip_ = kFlexMoves;
            drop(2);
        } else if (n == kOtherHintReplace) {
            drop(3);
            hint_replacement_ = true;
        } else if (n == kOtherFlexEnd) {
            // callsubr leaves its number in the window, so a usual flex end has, from the top, 0,
            // 3, the subroutine number, y and x. Dropping three leaves y and x for
            // setcurrentpoint.
            drop(3);
        } else {
            drop(2);
        }
        return true;
    }
    case CsOp::kSetcurrentpoint:
        x_ = wrap16(operand(1));
        y_ = wrap16(operand(0));
        return sink_->line_to(x_, y_);
    default:
        report("***ERRprocess_sub_byte 2");
        return true;
    }
}

}  // namespace kst::text
