// The title glyphs are a bold cut of the display's text font: each row is
// widened by one pixel to the right, which sets titles apart from menu text.
#include "shell/title_glyphs.h"

#include <array>

#include "platform/font8x16.h"
#include "shell/graphics.h"

namespace kst::shell {

namespace {

constexpr std::string_view kGlyphSet = "0123456789DrawPievTolbxkKFn";

struct GlyphTable {
    std::array<TitleGlyph, kGlyphSet.size()> glyphs{};
    GlyphTable() {
        for (std::size_t i = 0; i < kGlyphSet.size(); ++i) {
            const auto& src = platform::font8x16_glyph(static_cast<std::uint8_t>(kGlyphSet[i]));
            for (std::size_t row = 0; row < 16; ++row) {
                glyphs[i][row] = static_cast<std::uint8_t>(src[row] | (src[row] >> 1));
            }
        }
    }
};

const GlyphTable& table() {
    static const GlyphTable t;
    return t;
}

}  // namespace

const TitleGlyph* title_glyph(char ch) {
    const auto at = kGlyphSet.find(ch);
    if (at == std::string_view::npos) return nullptr;
    return &table().glyphs[at];
}

void draw_title_text(int x, int y, std::string_view text) {
    for (char ch : text) {
        if (const TitleGlyph* g = title_glyph(ch)) draw_glyph8(x, y, *g);
        x += 8;
    }
}

}  // namespace kst::shell
