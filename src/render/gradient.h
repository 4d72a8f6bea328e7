// Gray gradients across a parallelogram, as the halftoner asks for them: the
// tone runs from the fill colour's darkness on the edge G0-G3 toward the
// background colour's darkness over the length |G0G1|, linearly or
// logarithmically, and keeps changing at the same rate beyond the far edge
// (the halftoner clamps what it cannot show).
#pragma once

#include <array>
#include <cstdint>

#include "model/records.h"
#include "render/geometry.h"
#include "render/matrix.h"

namespace kst::render {

// Length used for a gradient whose G0 equals G1 (24.8 units).
constexpr std::int32_t kDegenerateGradientLength = 4;

struct GradientParams {
    bool logarithmic = false;
    std::array<WorldPoint, 4> corners{};  // G0 .. G3 after the render matrix
    std::int32_t length = kDegenerateGradientLength;
    int start = 0;  // darkness 0 (white) .. 135 (black)
    int end = 0;
};

// Darkness (0 white .. 135 black) of a gray value 0 .. 255.
int gray_darkness(int gray);

// Sets up the gradient of the halftoner from its geometry and the two grays.
void gradient_setup(bool logarithmic, const std::array<WorldPoint, 4>& corners,
                    const TransformMatrix& render_matrix, int fill_gray, int background_gray);
// Reads a gradfill op (flag byte, G0 .. G3) and sets up the gradient with the
// render matrix and the fill and background colours in force.
void gradient_prepare(const OpRecord* op);
const GradientParams& gradient_params();
// Desired darkness at world point p; may lie outside 0 .. 135.
int gradient_darkness(WorldPoint p);

void reset_gradient();

}  // namespace kst::render
