#include "text/glyph_outline_builder.h"

#include "platform/console.h"

namespace kst::text {

namespace {

std::int16_t flip(std::int16_t y) { return static_cast<std::int16_t>(-static_cast<std::int32_t>(y)); }

}  // namespace

bool GlyphOutlineBuilder::room() {
    if (++count_ <= kMaxGlyphOps) return true;
    platform::console_write("***ERR: too many outline points in one character \n");
    return false;
}

bool GlyphOutlineBuilder::append(OpRecord* op) {
    // A null op: the constructor has already reported the memory shortage.
    if (!op) return false;
    if (tail_) op_set_next(tail_, op);
    else head_ = op;
    tail_ = op;
    return true;
}

bool GlyphOutlineBuilder::move_to(std::int16_t x, std::int16_t y) {
    if (!room()) return false;
    return append(init_gmoveto(x, flip(y)));
}

bool GlyphOutlineBuilder::line_to(std::int16_t x, std::int16_t y) {
    if (!room()) return false;
    return append(init_glineto(x, flip(y)));
}

bool GlyphOutlineBuilder::curve_to(std::int16_t c1x, std::int16_t c1y, std::int16_t c2x,
                                   std::int16_t c2y, std::int16_t x, std::int16_t y) {
    if (!room()) return false;
    // gcurveto holds the end point first, then the two control points.
    return append(init_gcurveto(x, flip(y), c1x, flip(c1y), c2x, flip(c2y)));
}

}  // namespace kst::text
