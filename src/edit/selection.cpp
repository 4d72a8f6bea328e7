// Selection lists, picking with the select tool, selected points, the parent
// chain and the selection box; see selection.h.
#include "edit/selection.h"

#include <array>
#include <new>

#include "edit/constraints.h"
#include "edit/hit_test.h"
#include "edit/jewels.h"
#include "model/model_hooks.h"
#include "model/pools.h"
#include "model/traverse.h"
#include "render/matrix.h"
#include "render/outline.h"
#include "shell/app_state.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

// Keeps the selection lists, up to two selected points, the parent chain and the selection box, in
// step with the jewels and markers on screen. A click runs from select_at through select_at_pixel
// to select_click, which picks an object and then fills either a point slot or a list. The single
// and multiple lists hang on the document, while the scratch and chain lists, the slots and the
// box live in g_sel. The box is computed from the jewels, so jewels have to be built or deleted
// before it is recomputed.
constexpr int kPointSlots = 2;

// The pixel is kept from the moment of drawing, so that the XOR erase hits the same spot even if
// the op has moved since.
struct PointSlot {
    SelectedPoint point;
    std::int32_t px = 0, py = 0;  // where its marker was drawn
};

struct SelectionState {
    LocEntry* scratch = nullptr;  // list 3
    LocEntry* chain = nullptr;    // list 4
    TreeNode* chain_object = nullptr;
    // True only after select_parent has climbed. While it is false, the next climb starts again
    // from the document's last_path.
    bool chain_active = false;
    std::array<PointSlot, kPointSlots> slots{};
    SelectionBox box;
};

SelectionState g_sel;

// Returns the address of the head, so callers can append and unlink in place; an unknown list
// number gives null.
LocEntry** head_of(int list) {
    DocumentState& d = document();
    switch (list) {
        case kListSingle: return &d.select_single;
        case kListMulti: return &d.select_multi;
        case kListScratch: return &g_sel.scratch;
        case kListChain: return &g_sel.chain;
        default: return nullptr;
    }
}

// The head is cleared first, so the list already reads as empty while its entries go. Entries are
// built by placement new in a pool block, hence the explicit destructor before nfree.
void free_list(LocEntry*& head) {
    LocEntry* e = head;
    head = nullptr;
    while (e) {
        LocEntry* next = e->next;
        e->~LocEntry();
        nfree(e);
        e = next;
    }
}

void message_box(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) fn(text);
}

// World position of a selected point's op (its end point).
void point_world(const SelectedPoint& p, std::int32_t& x, std::int32_t& y) {
    const PointLoc loc = op_point(p.op, 0);
    x = world_of(point_x(loc));
    y = world_of(point_y(loc));
}

bool marker_pixel(OpRecord* op, std::int32_t& px, std::int32_t& py) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return false;
    SelectedPoint p{op, nullptr};
    std::int32_t x = 0, y = 0;
    point_world(p, x, y);
    const shell::PixelPos pos = shell::world_to_pixel(x, y, *win);
    // Pixel positions carry eight fraction bits: 700 >> 8 gives pixel 2.
    px = pos.x >> 8;
    py = pos.y >> 8;
    return true;
}

// Draws the marker of a point about to be selected; false when it cannot be
// drawn (the point is then not selected).
bool mark_point(int slot, OpRecord* op, TreeNode* path) {
    std::int32_t px = 0, py = 0;
    if (!marker_pixel(op, px, py) || !xor_point_marker(px, py)) return false;
    PointSlot& s = g_sel.slots[static_cast<std::size_t>(slot)];
    s.point = {op, path};
    s.px = px;
    s.py = py;
    // A selected point also makes its path the one from which select_parent climbs.
    document().last_path = path;
    set_reference_point(op, path);
    return true;
}

// Lists 0, 1 and 4 and the jewels, without touching the point slots.
void clear_object_selection() {
    // Hiding comes before freeing, because the jewels are needed to erase their marks.
    // chain_object keeps its value; only chain_active is dropped.
    hide_all_jewels();
    free_all_jewels();
    dealloc_loc_list(kListSingle);
    dealloc_loc_list(kListMulti);
    dealloc_loc_list(kListChain);
    g_sel.chain_active = false;
    selection_box() = SelectionBox{};
}

void widen(SelectionBox& b, render::WorldPoint p) {
    b.xmin = std::min(b.xmin, p.x);
    b.xmax = std::max(b.xmax, p.x);
    b.ymin = std::min(b.ymin, p.y);
    b.ymax = std::max(b.ymax, p.y);
}

// During a transform preview the box is measured through the preview matrix; otherwise the
// identity leaves the points as they are.
render::TransformMatrix box_matrix() {
    const WalkState& w = walk_state();
    return render::matrix_from_floats(w.transform_preview ? w.preview_matrix : kIdentityMatrix);
}

// The box of the multiple selection: its jewels and its text frames.
void recompute_selection_box() {
    // Starts from an empty box each time, since a box that is only widened could not shrink when
    // an object leaves the list.
    SelectionBox b;
    const render::TransformMatrix m = box_matrix();
    for (const LocEntry* e = document().select_multi; e; e = e->next) {
        for (TreeNode* path : paths_of(e->object)) {
            for (const Jewel* j = document().jewels; j; j = j->next) {
                if (j->path == path) widen(b, render::transform_point(m, {jewel_x(*j), jewel_y(*j)}));
            }
            for (const OpRecord* op = path->ops; op; op = op_next(op)) {
                if (op_type(op) != OpType::kTextblock) continue;
                const PlacementBox pb = op_placement(op);
                // All four corners are needed, as any of them can be the outermost one once the
                // frame is rotated.
                for (auto [x, y] : {std::pair{pb.p0x, pb.p0y}, {pb.p1x, pb.p1y}, {pb.p2x, pb.p2y}, {pb.p3x, pb.p3y}})
                    widen(b, render::transform_point(m, {x, y}));
            }
        }
    }
    selection_box() = b;
}

bool inside_selected_group(const TreeNode* p) {
    for (const LocEntry* e = document().select_multi; e; e = e->next)
        if (is_group(e->object) && object_contains(e->object, p)) return true;
    return false;
}

// Drops from lists 0 and 1 every object lying inside `outer`, through the
// scratch list.
void unselect_inside(TreeNode* outer) {
    // Collected first and removed afterwards, because unselect_item frees the entries this walk
    // would still be standing on. An object found in both lists is collected twice, and its second
    // removal does nothing.
    dealloc_loc_list(kListScratch);
    for (int list : {kListSingle, kListMulti}) {
        for (const LocEntry* e = loc_list_head(list); e; e = e->next)
            if (object_contains(outer, e->object)) alloc_loc_list(kListScratch, e->object, nullptr);
    }
    for (const LocEntry* e = g_sel.scratch; e; e = e->next) {
        unselect_item(e->object, kListSingle);
        unselect_item(e->object, kListMulti);
    }
    dealloc_loc_list(kListScratch);
}

// The order matters: the box is computed from both the list entry and its jewels, so it comes
// last.
void add_to_multi(TreeNode* object, OpRecord* extra) {
    jewel_walk(object, JewelWalk::Build, JewelLook::Dot);
    alloc_loc_list(kListMulti, object, extra);
    recompute_selection_box();
}

// Steps 2 to 8 of a select-tool click.
TreeNode* select_click(bool additive, std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py) {
    DocumentState& d = document();
    shell::Window* win = shell::current_window();
    if (d.illustration_root == nullptr || win == nullptr) return nullptr;
    const SelectedPoint slot0 = g_sel.slots[0].point;
    const bool slot0_filled = slot0.op != nullptr;
    // Slot 1 is filled only after slot 0, so a filled slot 1 means both are taken and a third
    // point is refused.
    if (additive) {
        if (g_sel.slots[1].point.op != nullptr) {
            message_box(kTooManyPoints);
            return nullptr;
        }
        if (slot0_filled && !is_endpoint(slot0.path, slot0.op)) {
            message_box(kPointsMustBeEnds);
            return nullptr;
        }
    }
    TreeNode* hit = pick_object_at(x, y, px, py);
    OpRecord* hit_op = d.hit_op;
    const bool point_hit = hit != nullptr && last_pick_result() == render::kPickPointHit;
    // In a final window the select tool treats a hit on a point as a hit on its whole path, so the
    // point handling below is skipped.
    const bool final_point = shell::app().tool == shell::tool::kSelect && shell::is_final(*win) && point_hit;

    if (!final_point) {
        // With a point already selected, a miss clears everything and ends the click. A hit on an
        // object's body clears the points and goes on to select that object.
        if (slot0_filled) {
            if (hit == nullptr) {
                clear_selection();
                return nullptr;
            }
            if (!point_hit) clear_selection();
        }
        if (additive && point_hit) {
            const SelectedPoint s0 = g_sel.slots[0].point;
            // A lone first point may lie inside a path, as Split requires. A second one is
            // accepted only when both are endpoints, as Join requires.
            if (s0.op != nullptr && (!is_endpoint(s0.path, s0.op) || !is_endpoint(hit, hit_op))) {
                message_box(kPointsMustBeEnds);
                return nullptr;
            }
            if (path_has_text(hit)) return nullptr;
            if (s0.op != nullptr) {
                std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                point_world(s0, x0, y0);
                point_world({hit_op, hit}, x1, y1);
                // Compared by position, so the same point cannot fill both slots; nor can two
                // different ends lying at the same place.
                if (x0 == x1 && y0 == y1) return nullptr;
                return mark_point(1, hit_op, hit) ? hit : nullptr;
            }
            std::int32_t mx = 0, my = 0;
            // Tested before the clearing, so a marker that does not fit leaves the object
            // selection untouched.
            if (!marker_pixel(hit_op, mx, my) || !point_marker_fits(mx, my)) return nullptr;
            clear_object_selection();
            return mark_point(0, hit_op, hit) ? hit : nullptr;
        }
        // Reached with a filled slot only by a plain click on another point, which changes
        // nothing.
        if (g_sel.slots[0].point.op != nullptr) return nullptr;
    }

    // An additive click also drops a single selection; that object is not carried over into the
    // multiple list.
    if (!additive || d.select_single != nullptr) clear_selection();
    if (additive && list_contains(kListMulti, hit)) return hit;
    if (additive && d.select_multi != nullptr && hit != nullptr) {
        // The selected group already covers this object, so adding it would select it twice.
        if (inside_selected_group(hit)) return nullptr;
        unselect_inside(hit);
    }
    // Tested this late so that a plain click on empty space still clears the selection above.
    if (hit == nullptr) return nullptr;
    d.last_path = hit;
    d.last_op = hit_op;
    g_sel.chain_object = hit;
    g_sel.chain_active = false;
    if (additive) {
        add_to_multi(hit, hit_op);
    } else {
        jewel_walk(hit, JewelWalk::Build, JewelLook::Full);
        alloc_loc_list(kListSingle, hit, hit_op);
    }
    // The chain restarts with the picked object as its only entry, so select_child has nothing to
    // step back to until a parent is added.
    dealloc_loc_list(kListChain);
    alloc_loc_list(kListChain, hit, nullptr);
    return hit;
}

}  // namespace

// --- location lists ---

LocEntry* alloc_loc_list(int list, TreeNode* object, OpRecord* extra) {
    // Appends at the tail, which keeps the chain list in climbing order for select_child.
    // Duplicates are not checked. Null means an unknown list or no memory.
    LocEntry** head = head_of(list);
    if (head == nullptr) {
        notice_line("alloc_loc_list #1");
        return nullptr;
    }
    void* block = nralloc_mem(sizeof(LocEntry));
    if (block == nullptr) return nullptr;
    LocEntry* e = new (block) LocEntry{};
    e->object = object;
    e->extra = extra;
    e->shown = 1;
    while (*head) head = &(*head)->next;
    *head = e;
    return e;
}

// Frees the entries only; the objects and their jewels are left alone.
void dealloc_loc_list(int list) {
    LocEntry** head = head_of(list);
    if (head == nullptr) {
        notice_line(" dealloc_loc_list#1 ");
        return;
    }
    free_list(*head);
}

void unselect_item(TreeNode* object, int list) {
    LocEntry** link = head_of(list);
    if (link == nullptr) {
        notice_line(" unselect_item#1 ");
        return;
    }
    if (!list_contains(list, object)) return;
    // The jewels go while the object is still listed, and the box is recomputed after the
    // unlinking, since it walks the list.
    if (list == kListSingle || list == kListMulti) jewel_walk(object, JewelWalk::Delete, JewelLook::Full);
    // Walks by the address of the link, so the head needs no special case. After a removal the
    // link stays put, and the loop runs on to take out duplicates: removing A from A, B, A leaves
    // B.
    while (LocEntry* e = *link) {
        if (e->object == object) {
            *link = e->next;
            e->~LocEntry();
            nfree(e);
        } else {
            link = &e->next;
        }
    }
    if (list == kListMulti) recompute_selection_box();
}

LocEntry* loc_list_head(int list) {
    LocEntry** head = head_of(list);
    return head ? *head : nullptr;
}

int loc_list_length(int list) {
    int n = 0;
    for (const LocEntry* e = loc_list_head(list); e; e = e->next) ++n;
    return n;
}

bool list_contains(int list, const TreeNode* object) {
    if (object == nullptr) return false;
    for (const LocEntry* e = loc_list_head(list); e; e = e->next)
        if (e->object == object) return true;
    return false;
}

// --- picking ---

TreeNode* select_at(bool additive, std::int32_t x, std::int32_t y) {
    // Without a window the pixel stays at (0, 0), but select_click then returns null before using
    // it.
    std::int32_t px = 0, py = 0;
    if (const shell::Window* win = shell::current_window()) {
        const shell::PixelPos p = shell::world_to_pixel(x, y, *win);
        px = p.x >> 8;
        py = p.y >> 8;
    }
    return select_at_pixel(additive, x, y, px, py);
}

TreeNode* select_at_pixel(bool additive, std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py) {
    return select_click(additive, x, y, px, py);
}

Jewel* grab_point_jewel(std::int32_t x, std::int32_t y) {
    DocumentState& d = document();
    const std::int32_t tol = scaled_tolerance(kJewelTolerance);
    Jewel* j = pick_jewel(x, y, tol);
    if (j == nullptr || j->points == nullptr) return nullptr;
    const OpRecord* op = j->points->op;
    // An anchor whose next op is a text block cannot be grabbed.
    if (op != nullptr && op_next(op) != nullptr && op_type(op_next(op)) == OpType::kTextblock) return nullptr;
    // A click on a grabbed jewel lets it go and returns null, so a caller gets a jewel only when a
    // new grab begins.
    if (j->grabbed) {
        xor_jewel_grabbed(*j);
        j->grabbed = false;
        if (d.drag_jewel == j) d.drag_jewel = nullptr;
        return nullptr;
    }
    if (j->state != JewelState::ShownFull) return nullptr;
    // The previous grab is undone first, which keeps at most one jewel grabbed through drag_jewel.
    if (d.drag_jewel != nullptr && d.drag_jewel != j && d.drag_jewel->grabbed) {
        xor_jewel_grabbed(*d.drag_jewel);
        d.drag_jewel->grabbed = false;
    }
    // The flag is set before the drawing here and cleared after it on release, so both XOR calls
    // see the jewel as grabbed.
    j->grabbed = true;
    xor_jewel_grabbed(*j);
    d.drag_jewel = j;
    return j;
}

// The old selection goes even when path is not a path, so a null argument leaves nothing selected.
// Callers set last_op beforehand, as it is stored in the new entry.
void select_path(TreeNode* path) {
    clear_selection();
    if (!is_path(path)) return;
    DocumentState& d = document();
    d.last_path = path;
    g_sel.chain_object = path;
    jewel_walk(path, JewelWalk::Build, JewelLook::Full);
    alloc_loc_list(kListSingle, path, d.last_op);
    alloc_loc_list(kListChain, path, nullptr);
}

// --- clearing, hiding and showing ---

void clear_selection() {
    clear_object_selection();
    clear_selected_points();
}

void on_activate() { clear_selection(); }

void hide_selection_jewels(int list) {
    if (list != kListSingle && list != kListMulti) return;
    for (LocEntry* e = loc_list_head(list); e; e = e->next) {
        // The shown flag keeps hiding and showing paired: a second hide in a row skips the entry.
        if (!e->shown) continue;
        jewel_walk(e->object, JewelWalk::Hide, JewelLook::Full);
        e->shown = 0;
    }
    if (list == kListMulti) recompute_selection_box();
}

void show_selection_jewels(int list) {
    if (list != kListSingle && list != kListMulti) return;
    for (LocEntry* e = loc_list_head(list); e; e = e->next) {
        if (e->shown) continue;
        jewel_walk(e->object, JewelWalk::Show, JewelLook::Full);
        e->shown = 1;
    }
    if (list == kListMulti) recompute_selection_box();
}

// --- SelectParent / SelectChild ---

void select_parent() {
    DocumentState& d = document();
    TreeNode* root = d.illustration_root;
    if (root == nullptr) return;
    if (!g_sel.chain_active) {
        // A new climb starts from the last picked object.
        g_sel.chain_object = d.last_path;
        dealloc_loc_list(kListChain);
        if (g_sel.chain_object == nullptr) return;
        alloc_loc_list(kListChain, g_sel.chain_object, nullptr);
    }
    if (g_sel.chain_object == nullptr) return;
    // The container of the object's sibling chain: a later sibling has no
    // group whose child link names it directly.
    TreeNode* parent = find_container(root, g_sel.chain_object);
    // The climb ends below the root, so the Illustration itself is never selected.
    if (parent == nullptr || parent == root) return;
    // Drops the child and anything else inside the parent, so that no object is selected both
    // alone and through its group.
    unselect_inside(parent);
    g_sel.chain_object = parent;
    g_sel.chain_active = true;
    add_to_multi(parent, nullptr);
    alloc_loc_list(kListChain, parent, nullptr);
    clear_selected_points();
}

// Steps back to the chain entry before the current object. With a chain of A, G, H and H current,
// H leaves both lists and G is selected; at A there is no earlier entry and nothing happens.
void select_child() {
    if (document().select_multi == nullptr || !g_sel.chain_active) return;
    LocEntry* before = nullptr;
    LocEntry* e = g_sel.chain;
    while (e && e->object != g_sel.chain_object) {
        before = e;
        e = e->next;
    }
    if (e == nullptr || before == nullptr) return;
    TreeNode* earlier = before->object;
    unselect_item(g_sel.chain_object, kListMulti);
    unselect_item(g_sel.chain_object, kListChain);
    add_to_multi(earlier, nullptr);
    g_sel.chain_object = earlier;
}

TreeNode* chain_object() { return g_sel.chain_object; }
bool chain_active() { return g_sel.chain_active; }

// --- selected points ---

int selected_point_count() {
    // Slot 1 is never filled while slot 0 is empty, so testing slot 0 first is enough.
    if (g_sel.slots[0].point.op == nullptr) return 0;
    return g_sel.slots[1].point.op == nullptr ? 1 : 2;
}

// A slot out of range gives an empty point, whose null op marks it as unset.
SelectedPoint selected_point(int slot) {
    if (slot < 0 || slot >= kPointSlots) return {};
    return g_sel.slots[static_cast<std::size_t>(slot)].point;
}

void clear_selected_points() {
    for (PointSlot& s : g_sel.slots) {
        if (s.point.op != nullptr) xor_point_marker(s.px, s.py);
        s = PointSlot{};
    }
}

// --- selection box ---

SelectionBox& selection_box() { return g_sel.box; }

// Frees without erasing any mark on screen, unlike clear_selection. The lists must go before g_sel
// is overwritten, because it holds the heads of the scratch and chain lists.
void free_selection_lists() {
    free_all_jewels();
    for (int list : {kListSingle, kListMulti, kListScratch, kListChain}) dealloc_loc_list(list);
    g_sel = SelectionState{};
}

void reset_selection() { free_selection_lists(); }

}  // namespace kst::edit
