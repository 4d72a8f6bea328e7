// The selection: the single selection (one path, full jewels), the multiple
// selection (paths and groups, dot jewels) on which transforms, grouping,
// Storage and attribute commands act, up to two selected points, the parent
// chain of SelectParent / SelectChild, and the selection box. Everything here
// refers to the current window; making another window current drops it.
//
// Calling protocol for editors: hide_selection_jewels(list) before changing
// geometry and show_selection_jewels(list) afterwards, or clear_selection()
// and reselect (select_path) once the change is done.
#pragma once

#include <cstdint>

#include "model/document_state.h"
#include "model/records.h"

namespace kst {
struct Jewel;
}

namespace kst::edit {

// Location-list numbers.
constexpr int kListSingle = 0;
constexpr int kListMulti = 1;
constexpr int kListScratch = 3;
constexpr int kListChain = 4;

// Texts of the selection's notices.
inline constexpr const char* kTooManyPoints = "Do NOT select more than TWO points.";
inline constexpr const char* kPointsMustBeEnds = " 'MULTIPLE selected points'  must BOTH be ENDpoints.";

// --- location lists ---
// Appends an entry (shown) to a list; null on a bad list number or when
// near memory ran out.
LocEntry* alloc_loc_list(int list, TreeNode* object, OpRecord* extra);
// Frees a whole list (jewels are not touched).
void dealloc_loc_list(int list);
// Removes every entry of the list whose object is object; for lists 0 and 1
// the object's jewels are erased and freed first.
void unselect_item(TreeNode* object, int list);
// Head of a list (null for a bad number or an empty list).
LocEntry* loc_list_head(int list);
int loc_list_length(int list);
bool list_contains(int list, const TreeNode* object);

// --- picking ---
// The select tool's click at world (x, y); additive for Ctrl+left or right.
// Returns the picked object (null when nothing was picked).
TreeNode* select_at(bool additive, std::int32_t x, std::int32_t y);
// The same with the click pixel given (drawing-area pixels of the current
// window), as the select tool has it from the pointer.
TreeNode* select_at_pixel(bool additive, std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py);
// A plain click of the select tool, run before select_at: the grabbed jewel
// (now drag_jewel, drawn with its grabbed look, Jewel::grabbed set) or null.
// A click on the jewel already grabbed releases it and returns null. Jewels
// of the multiple selection and anchors followed by a text block are never
// grabbed.
Jewel* grab_point_jewel(std::int32_t x, std::int32_t y);
// Makes path the single selection with full jewels (after a point edit).
void select_path(TreeNode* path);

// --- clearing, hiding and showing ---
// Hides all jewels, empties lists 0, 1 and 4, frees the jewels, clears both
// point slots (erasing their markers) and the chain-active flag.
void clear_selection();
// Drops the selection when another window becomes current (on_activate_hook).
void on_activate();
void hide_selection_jewels(int list);
void show_selection_jewels(int list);

// --- SelectParent / SelectChild ---
void select_parent();
void select_child();
TreeNode* chain_object();
bool chain_active();

// --- selected points ---
struct SelectedPoint {
    OpRecord* op = nullptr;    // the op whose end point was picked
    TreeNode* path = nullptr;  // the path that owns it
};
int selected_point_count();
// Slot 0 or 1 (an empty record for any other index).
SelectedPoint selected_point(int slot);
// Erases the markers and empties both slots.
void clear_selected_points();

// --- selection box (world units, after the render matrix) ---
// The box of the multiple selection: its jewels and the frames of its text
// blocks, brought up to date whenever that selection changes or is hidden or
// shown as a whole. Empty: minima 8192000, maxima -8192000.
constexpr std::int32_t kSelectionBoxEmptyMin = 8192000;
constexpr std::int32_t kSelectionBoxEmptyMax = -8192000;
struct SelectionBox {
    std::int32_t xmin = kSelectionBoxEmptyMin, xmax = kSelectionBoxEmptyMax;
    std::int32_t ymin = kSelectionBoxEmptyMin, ymax = kSelectionBoxEmptyMax;
};
SelectionBox& selection_box();

// Frees the lists, the jewels and the point slots without drawing (Quit).
void free_selection_lists();
// Every selection global back to its start (lists freed, nothing drawn).
void reset_selection();

}  // namespace kst::edit
