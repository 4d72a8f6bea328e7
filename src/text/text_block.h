// Text blocks: setting one line of text in a Type 1 font into a new path
// (a moveto at the insertion point followed by a textblock op), with the
// outlines of its characters kept once per (character, font) in the
// document's glyph cache.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/records.h"

namespace kst::text {

inline constexpr const char* kLoadingText = "LOADING text, please wait...";

// The placement box size of a text: H is half the point size high
// (size * 0.001 * 500 * 256), W the text's width in points times 256, both
// truncated and saturated to 32 bits.
struct TextExtent {
    std::int32_t w = 0;
    std::int32_t h = 0;
};
TextExtent text_extent(int size, double width_points);

// The cache entry of (code, key); with a font registered a missing entry is
// built from it and appended to the cache (an empty outline and the advance
// the reader holds when the character has no charstring). Null when it is
// missing and cannot be built (no font, no memory).
GlyphEntry* cached_glyph(std::uint8_t code, std::uint32_t key);

// With a font registered: the textblock op for the text at world (x, y),
// its characters chained and their entries in the cache. Null when memory
// ran out (nothing is left allocated but cache entries, which the next purge
// drops when no text uses them).
OpRecord* make_textblock(std::int32_t x, std::int32_t y, std::string_view text, int size, int p1, int p2,
                         int spacing);

// Registers the font file, sets the text into a new path at world (x, y)
// (a new illustration when there is none) and releases the font. 1 when the
// text block was made; 0 when the font could not be registered or memory
// ran out.
int insert_text(std::int32_t x, std::int32_t y, std::string_view text, std::string_view file, int size, int p1,
                int p2, int spacing);

// The path holding a textblock op, or null.
const OpRecord* textblock_of(const TreeNode* path);

}  // namespace kst::text
