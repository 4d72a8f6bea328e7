// The 2 x 3 transform matrix of six 32-bit floats that places map fills and
// text blocks, transforms points in the render traversal and carries the
// transform tools' results. A point (x, y) in world units maps to
//   x' = 256 * (a*x/256 + c*y/256 + tx),  y' = 256 * (b*x/256 + d*y/256 + ty)
// truncated: the translation is in points (units of 256 world units).
// Composition follows PostScript: matrix_concat(A, B) applies A, then B.
#pragma once

#include <array>
#include <cstdint>

#include "render/geometry.h"

namespace kst::render {

struct TransformMatrix {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    friend bool operator==(const TransformMatrix&, const TransformMatrix&) = default;
};

// The determinant used instead of a zero one.
constexpr float kSmallDeterminant = 0.0001f;

TransformMatrix matrix_identity();
TransformMatrix matrix_scale(float sx, float sy);
TransformMatrix matrix_translate(float tx, float ty);
// (cos, sin, -sin, cos, 0, 0).
TransformMatrix matrix_rotate(float cos_a, float sin_a);
TransformMatrix matrix_concat(const TransformMatrix& first, const TransformMatrix& then);
bool is_identity(const TransformMatrix& m);

// Six floats a b c d tx ty, as the traversal and the AppState keep them.
TransformMatrix matrix_from_floats(const std::array<float, 6>& f);
std::array<float, 6> matrix_to_floats(const TransformMatrix& m);
// The render matrix of the traversal in progress.
TransformMatrix current_render_matrix();

// The identity returns p unchanged (no rounding through floats).
WorldPoint transform_point(const TransformMatrix& m, WorldPoint p);
// A zero determinant reports a notice and is replaced by kSmallDeterminant.
TransformMatrix invert_MATRIX(const TransformMatrix& m);
WorldPoint inverse_VERT(const TransformMatrix& m, WorldPoint p);

// Corners of a placement parallelogram in world units (P0 the nominal
// top-left, P1 along the nominal width, P3 along the nominal height, P2
// opposite P0) with the nominal width and height of what it places.
struct Placement {
    std::array<WorldPoint, 4> corners{};
    std::int32_t nominal_w = 0;
    std::int32_t nominal_h = 0;
};

// Composes onto m the placement of the box: a point of the nominal box is
// scaled, skewed, rotated, flipped and translated to P0, then mapped by m.
void placement_matrix(const Placement& box, TransformMatrix& m);

}  // namespace kst::render
