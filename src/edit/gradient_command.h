// APPLY GRADIENT: every path of the multiple selection gets a plain fill with
// the fill and background colours and a gradfill op whose box is the path's
// bounding box taken in a frame turned by the gradient angle and turned back.
// The gradient settings (angle, fast variant) live here; the fill dialog
// edits them.
#pragma once

#include <array>
#include <cstdint>

#include "model/records.h"
#include "render/geometry.h"

namespace kst::edit {

inline constexpr const char* kGradientNothingSelected = "Nothing is SELECTED.";
inline constexpr const char* kGradientNeedsGrayscale = "Only insert GRADIENT fills in 'Grayscale BuildMode'.";
inline constexpr const char* kGradientNotOnText = "Do NOT apply GRADIENT fills to a TEXT block.";
inline constexpr const char* kGradientNoMemory = "**ERR: noMEM for insert_mapfill()\n";

// How long the gradient box stays on the screen (pause units).
constexpr int kGradientBoxPause = 50;

struct GradientSettings {
    std::int32_t angle = 360;  // whole degrees
    bool fast = false;         // the gradfill's variant byte
};
GradientSettings& gradient_settings();

// The gradient box of a path: its points turned by angle degrees, their
// bounding rectangle, and its corners (xmin, ymin), (xmax, ymin),
// (xmax, ymax), (xmin, ymax) turned back, in world units. False when the
// path has no point.
bool gradient_box(const TreeNode* path, std::int32_t angle, std::array<render::WorldPoint, 4>& box);

void apply_gradient();

void reset_gradient_settings();

}  // namespace kst::edit
