// The glyph cache: lookup, marking of the entries text blocks use, purging
// of the unused ones.
#include "model/glyph_cache.h"

#include <unordered_map>

#include "model/document_state.h"
#include "model/traverse.h"

namespace kst {

namespace {

using FirstEntries = std::unordered_map<std::uint64_t, GlyphEntry*>;

// iter_RENDER mode 40: sets the used flag of the entry of every character of
// every text block in the chain. The context is the map from each pair to
// its first entry in list order (the one a search would find), so that
// marking stays linear however long the cache and the texts are.
void mark_chain(OpRecord* first, int /*mode*/, int /*reached*/, void* context) {
    const auto& entries = *static_cast<const FirstEntries*>(context);
    for (OpRecord* op = first; op; op = op->next) {
        if (op_type(op) != OpType::kTextblock) continue;
        const std::uint32_t key = font_key(text_font_name(op));
        for (const TextChar* c = op->chars; c; c = c->next) {
            const auto it = entries.find(glyph_pair(c->code, key));
            if (it != entries.end()) it->second->used = 1;
        }
    }
}

}  // namespace

GlyphEntry* find_glyph(std::uint8_t code, std::uint32_t key) {
    for (GlyphEntry* g = document().glyph_cache; g; g = g->next)
        if (g->code == code && g->font_key == key) return g;
    return nullptr;
}

int count_used_glyphs() {
    int n = 0;
    for (const GlyphEntry* g = document().glyph_cache; g; g = g->next)
        if (g->used == 1) ++n;
    return n;
}

int mark_used_glyphs(TreeNode* root) {
    FirstEntries entries;
    for (GlyphEntry* g = document().glyph_cache; g; g = g->next) {
        g->used = 0;
        entries.emplace(glyph_pair(g->code, g->font_key), g);  // keeps the first
    }
    if (root) iter_RENDER(root, root, kMarkGlyphsMode, mark_chain, &entries);
    return count_used_glyphs();
}

int purge_glyph_cache() {
    DocumentState& d = document();
    int freed = 0;
    GlyphEntry* kept = nullptr;
    GlyphEntry* g = d.glyph_cache;
    while (g) {
        GlyphEntry* next = g->next;
        if (g->used == 0) {
            (kept ? kept->next : d.glyph_cache) = next;
            free_glyph_entry(g);
            ++freed;
        } else {
            kept = g;
        }
        g = next;
    }
    return freed;
}

void append_glyph_entries(GlyphEntry* list) {
    if (!list) return;
    GlyphEntry** tail = &document().glyph_cache;
    while (*tail) tail = &(*tail)->next;
    *tail = list;
}

void free_glyph_cache() {
    DocumentState& d = document();
    GlyphEntry* g = d.glyph_cache;
    while (g) {
        GlyphEntry* next = g->next;
        free_glyph_entry(g);
        g = next;
    }
    d.glyph_cache = nullptr;
}

}  // namespace kst
