// The charstring name of each printable character code.
#pragma once

#include <cstdint>
#include <string_view>

namespace kst::text {

constexpr int kFirstGlyphCode = 32;
constexpr int kLastGlyphCode = 126;

// Letters name themselves; the other codes 32..126 have fixed names. Empty
// for a code outside 32..126 (no glyph).
std::string_view glyph_name(int code);

}  // namespace kst::text
