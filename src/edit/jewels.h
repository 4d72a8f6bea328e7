// Jewels: the exclusive-or markers of the selected objects' points. One jewel
// stands for one distinct stored point location of the selected paths (points
// of several ops at the same stored coordinates, flag bit included, share it);
// control-point jewels are made for the single selection only. Drawing a
// jewel twice erases it, so the list records what is on screen, not a backing
// store. The list itself hangs from document().jewels; the records come from
// the far pool and a failed allocation simply leaves the jewel out.
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

namespace kst {

enum class JewelState : std::uint8_t { ShownFull, ShownDot, HiddenFull, HiddenDot };
enum class JewelKind : std::uint8_t { CornerAnchor, SmoothAnchor, StartControl, EndControl };

// One stored point a jewel moves: the pair's location, the op holding it
// and that op's path.
struct JewelPoint {
    JewelPoint* next = nullptr;
    PointLoc loc{};
    OpRecord* op = nullptr;
    TreeNode* path = nullptr;
};

struct Jewel {
    Jewel* next = nullptr;
    JewelState state = JewelState::ShownFull;
    JewelKind kind = JewelKind::CornerAnchor;
    // For a control point: the control point first, then its anchor.
    JewelPoint* points = nullptr;
    TreeNode* path = nullptr;
    bool grabbed = false;
};

namespace edit {

// The looks a walk over a path's jewels can apply.
enum class JewelLook : std::uint8_t { Full, Dot };
// What a walk over one object does to its jewels.
enum class JewelWalk : std::uint8_t { Build, Hide, Show, Delete };

// Runs one walk over every path of object (a path or a group): Build makes
// (and draws) the missing jewels in the given look; Hide and Show erase or
// redraw the object's shown or hidden jewels; Delete erases what is shown and
// frees the object's jewels. Jewels and their order follow the ops.
void jewel_walk(TreeNode* object, JewelWalk walk, JewelLook look);

// Erases every shown jewel (each becomes hidden).
void hide_all_jewels();
// Frees every jewel (nothing is drawn or erased) and clears drag_jewel.
void free_all_jewels();

// The paths of an object in paint order (the object itself for a path; a
// group's own subtree, not its siblings).
std::vector<TreeNode*> paths_of(TreeNode* object);
// True when inner lies somewhere below the group outer.
bool object_contains(TreeNode* outer, const TreeNode* inner);

bool jewel_is_shown(const Jewel& jewel);
bool jewel_is_dot(const Jewel& jewel);
bool jewel_is_anchor(const Jewel& jewel);

// Draws (exclusive-or) one jewel in its current look; skipped when its pixel
// lies within 4 pixels of the current window's clip edge or outside it.
void xor_jewel(const Jewel& jewel);
// Draws or erases the grabbed look that is added to the normal one.
void xor_jewel_grabbed(const Jewel& jewel);

// The world location of a jewel (its first point, halved).
std::int32_t jewel_x(const Jewel& jewel);
std::int32_t jewel_y(const Jewel& jewel);

// Number of jewels in the list (tests and the editors' checks).
int jewel_count();

// Moves the jewel to the world location (x, y), keeping each stored x's
// smooth flag: every point of an anchor jewel, only the control point of a
// control jewel.
void move_jewel_to(Jewel& jewel, std::int32_t x, std::int32_t y);

// The 7 x 7 outline and filled 5 x 5 square of a selected point, at the
// window pixel (px, py); false (nothing drawn) when the point lies within 4
// pixels of the window's edge or outside it.
bool xor_point_marker(std::int32_t px, std::int32_t py);
// True when the marker at (px, py) would be drawn.
bool point_marker_fits(std::int32_t px, std::int32_t py);

}  // namespace edit
}  // namespace kst
