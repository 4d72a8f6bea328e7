// The transforms' arithmetic: the matrices Move, Scale, Rotate, Skew and
// Mirror build from mouse positions, the mapping of every stored point of an
// object through a matrix, the point count that decides whether a preview
// shows the objects or the rectangle of their box, and the step-and-repeat
// record (base and repeat matrices in doubles, and the repeat counter).
//
// Nothing here draws; transform_tools.h runs the interactive steps.
#pragma once

#include <cstdint>

#include "edit/selection.h"
#include "model/records.h"
#include "render/matrix.h"

namespace kst::edit {

using render::TransformMatrix;

// A selection with this many points or more is previewed as its box.
constexpr int kProxyPointCount = 500;
// What a text op counts for each character it holds.
constexpr int kTextPointsPerChar = 25;
// The distance and sine used instead of zero in Rotate and Skew.
constexpr double kSmallDistance = 0.0001;
// Scale factors are 16.16 fixed point.
constexpr std::int32_t kFixedOne = 65536;

// Move: translate((x - x0) / 256, (y - y0) / 256).
TransformMatrix move_matrix(std::int32_t x0, std::int32_t y0, std::int32_t x, std::int32_t y);

// What Scale takes at the press: the box, the grabbed edges and which axes
// are fixed (a box of zero width or height, or narrower than one point).
struct ScaleReference {
    SelectionBox box;
    std::int32_t ex = 0, ey = 0;  // grabbed edges
    std::int32_t ox = 0, oy = 0;  // opposite edges
    bool fixed_x = false, fixed_y = false;
};
ScaleReference scale_reference(const SelectionBox& box, std::int32_t px, std::int32_t py);
// The 16.16 factors for the pointer at (x, y); 65536 on a fixed axis or
// where the factor comes out 0.
std::int32_t scale_factor_x(const ScaleReference& r, std::int32_t x);
std::int32_t scale_factor_y(const ScaleReference& r, std::int32_t y);
TransformMatrix scale_matrix(const ScaleReference& r, std::int32_t x, std::int32_t y);

// Rotate about (x0, y0): the identity with the pointer straight above the
// centre (decreasing y).
TransformMatrix rotate_matrix(std::int32_t x0, std::int32_t y0, std::int32_t x, std::int32_t y);

// Skew: the fixed point and the direction taken at the press.
struct SkewReference {
    std::int32_t x0 = 0, y0 = 0;
    bool horizontal = true;  // x' = x + k y (else y' = k x + y)
};
SkewReference skew_reference(const SelectionBox& box, std::int32_t px, std::int32_t py);
TransformMatrix skew_matrix(const SkewReference& r, std::int32_t x, std::int32_t y);

// Mirror at the press: about the horizontal line y = py when the press is
// nearer a top or bottom edge, else about the vertical line x = px.
TransformMatrix mirror_matrix(const SelectionBox& box, std::int32_t px, std::int32_t py);

// True when the matrix keeps areas (a zero linear part would collapse the
// objects onto one point for good).
bool is_invertible(const TransformMatrix& m);

// Maps one stored point pair (doubled values, smooth flag in bit 0 of x).
void map_stored_point(const TransformMatrix& m, std::int32_t& sx, std::int32_t& sy);
// Maps every point of one path's op chain (anchors, control points, the
// corners of gradient fills, map fills and text blocks) and rewrites its
// moveto's bounds from the new points.
void transform_path(TreeNode* path, const TransformMatrix& m);
// transform_path for every path of object (a path or a group's subtree).
void transform_object(TreeNode* object, const TransformMatrix& m);

// Moveto and lineto count 1, curveto 3, a text op 25 per character.
int point_count(TreeNode* object);
// The box of every stored point of object and of the frame corners of its
// text blocks, world units; false when it has none.
bool object_point_box(TreeNode* object, SelectionBox& box);

// --- step and repeat ---
struct Matrix64 {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};
Matrix64 to_matrix64(const TransformMatrix& m);
TransformMatrix to_matrix32(const Matrix64& m);
// Applies first, then then.
Matrix64 multiply64(const Matrix64& first, const Matrix64& then);

struct RepeatState {
    Matrix64 base;
    Matrix64 repeat;
    int counter = 0;  // 0: no clone made yet
};
RepeatState& repeat_state();
// Clone: base and repeat back to the identity, counter 1.
void start_repeat_series();
// After every applied transform: base := base, then current.
void accumulate(const TransformMatrix& current);
// RepeatTrans: the next matrix of the series (base squared the first time,
// then one more base each time); the counter goes up.
TransformMatrix next_repeat_matrix();

void reset_repeat_state();

}  // namespace kst::edit
