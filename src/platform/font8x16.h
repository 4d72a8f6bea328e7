// The 8 x 16 text font of the display: 256 glyphs of 16 rows, bit 7 leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace kst::platform {

const std::array<std::uint8_t, 16>& font8x16_glyph(std::uint8_t ch);

}  // namespace kst::platform
