// The 8 x 16 title glyphs of window titles, the toolbox title and the
// free-memory digits: 0-9 and D r a w P i e v T o l b x k K F n.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kst::shell {

using TitleGlyph = std::array<std::uint8_t, 16>;

// The glyph of `ch`, or null when the set has none.
const TitleGlyph* title_glyph(char ch);
// Draws `text` with draw_glyph8 from (x, y), 8 pixels per character, in the
// current colour and write mode; characters without a glyph are skipped
// (their cell stays as it was).
void draw_title_text(int x, int y, std::string_view text);

}  // namespace kst::shell
