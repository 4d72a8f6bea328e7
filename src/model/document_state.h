// The one document record: roots of the Illustration, the Storage and the
// transform-frame tree, the glyph cache, the build/render/hit cursors, the
// selection list heads, the attribute state new ops receive, the graphics
// state in force while rendering, and the per-node handlers of iter_TRAV.
// Reached through document(); reset_document_state() returns it to the
// start-up values (it does not free trees: reset_model() does that first).
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst {

struct Jewel;  // point markers, owned by the selection code

// One entry of a selection location list (near memory).
struct LocEntry {
    LocEntry* next = nullptr;
    TreeNode* object = nullptr;  // a path or a group
    OpRecord* extra = nullptr;   // the op at which the object was picked, or null
    std::uint8_t shown = 1;      // its jewels are drawn
};

// Sentinels of an unset graphics-state member.
constexpr std::int32_t kUnsetWidth = static_cast<std::int32_t>(0xFF800000u);
constexpr std::uint8_t kUnsetJoinCap = 128;

// A graphics state: colours, width, miter, join, cap (46 bytes in the
// original record; here a plain value).
struct GState {
    ColourSpec fill;
    ColourSpec back;
    ColourSpec stroke;
    std::int32_t width = 0;
    std::int32_t miter = 0;
    std::uint8_t join = 0;
    std::uint8_t cap = 0;

    static GState all_unset() {
        GState g;
        g.fill = g.back = g.stroke = ColourSpec::unset();
        g.width = g.miter = kUnsetWidth;
        g.join = g.cap = kUnsetJoinCap;
        return g;
    }
};

// The state ops one object carries and where they sit, per state kind
// (fill colour, background colour, stroke colour, width, join/cap/miter).
struct CarriedState {
    static constexpr int kKinds = 5;
    GState needed = GState::all_unset();  // in force just ahead of the object
    GState own = GState::all_unset();     // the object's own first ops
    TreeNode* place[kKinds] = {};         // path where the own op sits or would go
    OpRecord* own_op[kKinds] = {};        // the own op, null when unset
};

// Handlers of iter_TRAV (installed at start-up).
using WriteNodeHandler = void (*)(TreeNode* node, void* extra);
using CopyNodeHandler = void (*)(TreeNode* node, TreeNode** result, TreeNode* target);
using MarkHandler = void (*)(int how, TreeNode* node);
using FindContainerHandler = TreeNode* (*)(TreeNode* root, TreeNode* node);
using ProbePathHandler = int (*)(TreeNode* path);

struct DocumentState {
    TreeNode* illustration_root = nullptr;
    TreeNode* storage_root = nullptr;
    TreeNode* box_tree = nullptr;
    GlyphEntry* glyph_cache = nullptr;
    TreeNode* last_path = nullptr;
    TreeNode* render_path = nullptr;
    TreeNode* hit_path = nullptr;
    void* hit_aux = nullptr;
    OpRecord* last_op = nullptr;
    OpRecord* render_op = nullptr;
    OpRecord* hit_op = nullptr;
    void* hit_aux2 = nullptr;
    LocEntry* select_single = nullptr;
    LocEntry* select_multi = nullptr;
    Jewel* jewels = nullptr;
    Jewel* drag_jewel = nullptr;
    PointLoc hit_point{};
    // Location of pair 0 of the current path's first moveto; null after a
    // text block is set. After loading an illustration it holds no location
    // and subpath_start_loaded is set (the original's 0xFF800000 marker).
    PointLoc subpath_start{};
    bool subpath_start_loaded = false;
    GState inherited_state = GState::all_unset();
    ColourSpec attr_fill;    // start: slot 6 (set again by the colour model at start-up)
    ColourSpec attr_back;    // start: slot 2
    ColourSpec attr_stroke;  // start: slot 2
    std::int32_t attr_width = 5120;
    std::int32_t attr_miter = 2560;
    std::uint8_t attr_join = 1;
    std::uint8_t attr_cap = 1;
    ColourSpec gs_fill;
    ColourSpec gs_back;
    ColourSpec gs_stroke;
    std::int32_t gs_width = 3840;
    std::int32_t gs_miter = 512;
    std::uint8_t gs_join = 2;
    std::uint8_t gs_cap = 2;
    CarriedState carried_state;
    std::int16_t pick_state = 0;
    std::int32_t io_count = 0;
    WriteNodeHandler on_write_node = nullptr;
    CopyNodeHandler on_copy_node = nullptr;
    MarkHandler on_mark = nullptr;
    FindContainerHandler on_find_container = nullptr;
    ProbePathHandler on_probe_path = nullptr;
};

DocumentState& document();

// The attribute state new objects get (attr_*) and the render state in force
// while drawing (gs_*), each read or written as one value.
GState attribute_state(const DocumentState& d);
void set_attribute_state(DocumentState& d, const GState& g);
GState render_state(const DocumentState& d);
void set_render_state(DocumentState& d, const GState& g);

// Start-up values of the three attribute colours (the display's defaults
// before the colour model sets its own).
ColourSpec default_fill_colour();
ColourSpec default_stroke_colour();

// Builds the transform-frame tree once (start-up): a group holding one path,
// a moveto at stored (3200, 6400) and linetos to (16000, 6400),
// (16000, 9600), (3200, 9600) and (3200, 6400). False when memory ran out.
bool init_box_tree();

// Every field back to its start value (links null, the model's own handlers
// installed: on_write_node = write_node_entry, on_find_container =
// find_container). Frees nothing.
void reset_document_state();

// Frees every tree and the glyph cache, then resets the document record, the
// settings block, the pools' counters and levels and the traversal state.
// The model hooks are kept (the shell installed them).
void reset_model();

}  // namespace kst
