// Builds one character's outline as a chain of glyph ops (gmoveto, glineto,
// gcurveto) from the interpreter's moves, lines and curves. Character-space y
// is negated so that glyph coordinates grow downwards like the screen.
//
// The chain is appended after `tail` (or starts at `head`); the builder owns
// nothing: the caller takes the chain, or frees it when the glyph failed.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "text/charstring_interpreter.h"

namespace kst::text {

// Most glyph ops one character may have.
constexpr int kMaxGlyphOps = 8192;

class GlyphOutlineBuilder final : public OutlineSink {
public:
    GlyphOutlineBuilder(OpRecord*& head, OpRecord*& tail) : head_(head), tail_(tail) {}

    bool move_to(std::int16_t x, std::int16_t y) override;
    bool line_to(std::int16_t x, std::int16_t y) override;
    bool curve_to(std::int16_t c1x, std::int16_t c1y, std::int16_t c2x, std::int16_t c2y,
                  std::int16_t x, std::int16_t y) override;

    int count() const { return count_; }

private:
    bool room();
    bool append(OpRecord* op);

    OpRecord*& head_;
    OpRecord*& tail_;
    int count_ = 0;
};

}  // namespace kst::text
