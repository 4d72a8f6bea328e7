// The glyph cache: lookup, marking of the entries text blocks use, purging
// of the unused ones.
#include "model/glyph_cache.h"

#include "model/document_state.h"
#include "model/traverse.h"

namespace kst {

namespace {

// iter_RENDER mode 40: sets the used flag of the entry of every character of
// every text block in the chain.
void mark_chain(OpRecord* first, int /*mode*/, int /*reached*/, void* /*context*/) {
    for (OpRecord* op = first; op; op = op->next) {
        if (op_type(op) != OpType::kTextblock) continue;
        const std::uint32_t key = font_key(text_font_name(op));
        for (const TextChar* c = op->chars; c; c = c->next)
            if (GlyphEntry* g = find_glyph(c->code, key)) g->used = 1;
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
    for (GlyphEntry* g = document().glyph_cache; g; g = g->next) g->used = 0;
    if (root) iter_RENDER(root, root, kMarkGlyphsMode, mark_chain, nullptr);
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
