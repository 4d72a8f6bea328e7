// The document record, its start values, and the reset of the whole model.
#include "model/document_state.h"

#include <tuple>

#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model/pools.h"
#include "model/settings.h"
#include "model/traverse.h"

namespace kst {

namespace {

ColourSpec spec_of(std::uint16_t slot, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t gray) {
    ColourSpec c;
    c.slot = slot;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.gray = gray;
    return c;
}

}  // namespace

ColourSpec default_fill_colour() { return spec_of(6, 40, 21, 127, 38); }
ColourSpec default_stroke_colour() { return spec_of(2, 106, 186, 68, 149); }

namespace {

// Members not set here keep the initial values from their declarations. on_copy_node therefore
// starts null, and COPY_OBJECT installs copy_node the first time it copies a group.
DocumentState start_state() {
    DocumentState d;
    d.attr_fill = default_fill_colour();
    d.attr_back = default_stroke_colour();
    d.attr_stroke = default_stroke_colour();
    d.on_write_node = write_node_entry;
    d.on_find_container = find_container;
    return d;
}

}  // namespace

DocumentState& document() {
    // Built on the first call. Resets assign into this same object, so a reference held across one
    // stays valid but sees the start values.
    static DocumentState state = start_state();
    return state;
}

namespace {

// The members in GState's order, as references, so that one assignment
// reads or writes all seven.
template <class Doc>
auto attribute_fields(Doc& d) {
    // The order must match fields(): width and miter share a type, as do join and cap, so a
    // swapped pair would compile and silently exchange values.
    return std::tie(d.attr_fill, d.attr_back, d.attr_stroke, d.attr_width, d.attr_miter, d.attr_join, d.attr_cap);
}
template <class Doc>
auto render_fields(Doc& d) {
    return std::tie(d.gs_fill, d.gs_back, d.gs_stroke, d.gs_width, d.gs_miter, d.gs_join, d.gs_cap);
}
template <class State>
auto fields(State& g) {
    return std::tie(g.fill, g.back, g.stroke, g.width, g.miter, g.join, g.cap);
}

}  // namespace

GState attribute_state(const DocumentState& d) {
    GState g;
    // Assigning one tuple of references to another copies the seven values through them into g.
    fields(g) = attribute_fields(d);
    return g;
}

void set_attribute_state(DocumentState& d, const GState& g) { attribute_fields(d) = fields(g); }

GState render_state(const DocumentState& d) {
    GState g;
    fields(g) = render_fields(d);
    return g;
}

void set_render_state(DocumentState& d, const GState& g) { render_fields(d) = fields(g); }

bool init_box_tree() {
    DocumentState& d = document();
    if (d.box_tree) return true;
    // The last corner repeats the moveto's point, so four linetos close a frame 12800 wide and
    // 3200 high.
    static constexpr std::int32_t kCorners[4][2] = {{16000, 6400}, {16000, 9600}, {3200, 9600}, {3200, 6400}};
    OpRecord* first = init_moveto(3200, 6400, 0, 0, 0, 0);
    OpRecord* last = first;
    for (const auto& c : kCorners) {
        // Catches a failed moveto on the first pass and a failed lineto on later ones; a failed
        // last lineto is caught by the test of last below.
        if (!last) break;
        last->next = init_lineto(c[0], c[1]);
        last = last->next;
    }
    TreeNode* path = last ? make_path_node(nullptr, first) : nullptr;
    TreeNode* group = path ? make_group_node(nullptr, nullptr) : nullptr;
    if (!group) {
        // The ops are freed through first, because the chain can exist when no path node was made.
        free_op_chain(first);
        free_tree_node_block(path);
        return false;
    }
    link_child(group, path);
    // Stored only once complete, so after a failure box_tree is still null and a later call builds
    // afresh.
    d.box_tree = group;
    return true;
}

void reset_document_state() { document() = start_state(); }

void reset_model() {
    DocumentState& d = document();
    free_whole_tree(d.illustration_root);
    free_whole_tree(d.storage_root);
    free_whole_tree(d.box_tree);
    d.illustration_root = d.storage_root = d.box_tree = nullptr;
    // Must precede reset_document_state, which overwrites the list head this call walks from.
    free_glyph_cache();
    reset_document_state();
    reset_document_settings();
    reset_pools();
    reset_traverse();
}

}  // namespace kst
