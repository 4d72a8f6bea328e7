// Text insertion: the glyph cache lookups and builds, the textblock op with
// its character chain and placement box, and its new path in the tree.
#include "text/text_block.h"

#include <cmath>
#include <limits>

#include "edit/plot_tool.h"
#include "edit/selection.h"
#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/model_hooks.h"
#include "shell/app_state.h"
#include "text/type1_reader.h"

namespace kst::text {

namespace {

constexpr double kThousandth = 0.001;
constexpr double kWorldPerPoint = 256.0;
// The box is half the point size high: 500 of the 1000 glyph units.
constexpr double kHalfGlyphUnits = 500.0;

std::int32_t saturate(double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(v));
}

std::int16_t to16(int v) {
    if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(v);
}

void status(const char* text) {
    if (auto fn = model_hooks().status_box) fn(text);
}

void close_status() {
    if (auto fn = model_hooks().close_status_box) fn();
}

// The path the text goes into. A path that already holds a text block is
// never taken over as "the path being built" (its lone moveto would be moved
// and a second text block put beside the first).
TreeNode* new_text_path(std::int32_t x, std::int32_t y) {
    DocumentState& d = document();
    if (textblock_of(d.last_path) != nullptr) d.last_op = nullptr;
    return edit::plot_start_path(x, y);
}

}  // namespace

TextExtent text_extent(int size, double width_points) {
    TextExtent e;
    e.h = saturate(size * kThousandth * kHalfGlyphUnits * kWorldPerPoint);
    e.w = saturate(width_points * kWorldPerPoint);
    return e;
}

GlyphEntry* cached_glyph(std::uint8_t code, std::uint32_t key) {
    if (GlyphEntry* g = find_glyph(code, key)) return g;
    FontRecord& f = font_record();
    if (!f.open) return nullptr;
    free_op_chain(take_glyph_ops());
    // A character without charstring still gets an entry: no outline, the
    // advance the reader was left with.
    build_glyph(code);
    OpRecord* ops = take_glyph_ops();
    GlyphEntry* g = init_glyph_entry(ops, f.advance, code, key);
    if (g == nullptr) {
        free_op_chain(ops);
        return nullptr;
    }
    append_glyph_entries(g);
    return g;
}

OpRecord* make_textblock(std::int32_t x, std::int32_t y, std::string_view text, int requested_size, int p1,
                         int p2, int spacing) {
    // The op holds a 16-bit size; the box is made for the size it holds.
    const std::int16_t size = to16(requested_size);
    const FontRecord& f = font_record();
    if (!f.open) return nullptr;
    const std::string_view font_name(f.font_name);
    const std::uint32_t key = font_key(font_name);
    const double s = size * kThousandth;
    double width = 0.0;
    TextChar* first = nullptr;
    TextChar* last = nullptr;
    for (const char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        GlyphEntry* g = cached_glyph(code, key);
        TextChar* c = g ? init_text_char(code) : nullptr;
        if (c == nullptr) {
            free_text_chars(first);
            return nullptr;
        }
        (last ? last->next : first) = c;
        last = c;
        width += g->advance * s + spacing;
    }
    const TextExtent e = text_extent(size, width);
    const PlacementBox box = PlacementBox::axis_aligned(x, y, e.w, e.h);
    OpRecord* op = init_textblock(box, size, first, font_name, to16(p1), to16(p2), to16(spacing));
    if (op == nullptr) free_text_chars(first);
    return op;
}

const OpRecord* textblock_of(const TreeNode* path) {
    if (!is_path(path)) return nullptr;
    for (const OpRecord* op = path->ops; op; op = op_next(op))
        if (op_type(op) == OpType::kTextblock) return op;
    return nullptr;
}

int insert_text(std::int32_t x, std::int32_t y, std::string_view text, std::string_view file, int size, int p1,
                int p2, int spacing) {
    if (!set_font(file)) return 0;
    status(kLoadingText);
    OpRecord* op = make_textblock(x, y, text, size, p1, p2, spacing);
    TreeNode* path = op ? new_text_path(x, y) : nullptr;
    DocumentState& d = document();
    if (path == nullptr) {
        free_op(op);
        close_status();
        release_font();
        return 0;
    }
    edit::clear_selection();
    d.subpath_start = PointLoc{};
    d.subpath_start_loaded = false;
    close_status();
    edit::redraw_path_outline(path);
    // last_op stays on the moveto; the plot tool never takes a text path
    // over, and the text tool stays current.
    insert_op_after(op, d.last_op, path, false);
    edit::redraw_path_outline(path);
    shell::app().tool = shell::tool::kText;
    release_font();
    return 1;
}

}  // namespace kst::text
