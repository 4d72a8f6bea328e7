// The document's glyph cache: the list of GlyphEntry records shared by all
// text blocks, looked up by (character code, font key), first match wins.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst {

GlyphEntry* find_glyph(std::uint8_t code, std::uint32_t key);
// The (character code, font key) pair as one value, for sets and maps.
constexpr std::uint64_t glyph_pair(std::uint8_t code, std::uint32_t key) {
    return (static_cast<std::uint64_t>(key) << 8) | code;
}
// Clears every used flag, then sets it on the entries the text blocks of the
// tree at root use (iter_RENDER mode 40); returns how many entries are used.
int mark_used_glyphs(TreeNode* root);
// Frees every entry whose used flag is 0; returns the number freed.
int purge_glyph_cache();
int count_used_glyphs();
// Appends a list to the end of the cache.
void append_glyph_entries(GlyphEntry* list);
// Frees the whole cache.
void free_glyph_cache();

}  // namespace kst
