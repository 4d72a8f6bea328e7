// Transform matrices: point mapping, composition order, inversion and the
// placement of a box.
#include <gtest/gtest.h>

#include <cmath>

#include "render/matrix.h"

namespace kst::render {
namespace {

TEST(Matrix, IdentityLeavesPointsExact) {
    // Neither coordinate is a multiple of 256 (123457 is 482 points and 65 units), so equality
    // fails if a mapping drops the fraction of a point.
    const WorldPoint p{123457, -98765};
    EXPECT_EQ(transform_point(matrix_identity(), p), p);
    EXPECT_EQ(inverse_VERT(matrix_identity(), p), p);
    EXPECT_EQ(invert_MATRIX(matrix_identity()), matrix_identity());
}

TEST(Matrix, TranslationIsInPoints) {
    // Offsets are given in points of 256 world units, while coordinates are in units: 256 + 10 *
    // 256 = 2816 and 256 - 2 * 256 = -256. Scale factors carry no unit.
    EXPECT_EQ(transform_point(matrix_translate(10, -2), {256, 256}), (WorldPoint{2816, -256}));
    EXPECT_EQ(transform_point(matrix_scale(2, 3), {100, 100}), (WorldPoint{200, 300}));
}

TEST(Matrix, ConcatAppliesFirstThenSecond) {
    // Scale then translate differs from translate then scale.
    const TransformMatrix st = matrix_concat(matrix_scale(2, 2), matrix_translate(10, 0));
    // The left argument acts on the point first. From x = 256, st gives 256 * 2 + 2560 = 3072, or
    // 12 points; ts gives (256 + 2560) * 2 = 5632, or 22 points, because the offset is scaled too.
    const TransformMatrix ts = matrix_concat(matrix_translate(10, 0), matrix_scale(2, 2));
    EXPECT_EQ(transform_point(st, {256, 0}), (WorldPoint{12 * 256, 0}));
    EXPECT_EQ(transform_point(ts, {256, 0}), (WorldPoint{22 * 256, 0}));
    // A quarter turn maps x onto y (y downward).
    EXPECT_EQ(transform_point(matrix_rotate(0, 1), {2560, 0}), (WorldPoint{0, 2560}));
}

TEST(Matrix, InverseUndoesTheMatrix) {
    // The rotation takes cosine and sine; 0.36 + 0.64 = 1, so it adds no scaling of its own.
    const TransformMatrix m = matrix_concat(
        matrix_concat(matrix_scale(1.5f, 0.5f), matrix_rotate(0.6f, 0.8f)), matrix_translate(40, -7));
    const TransformMatrix inv = invert_MATRIX(m);
    for (const WorldPoint p : {WorldPoint{0, 0}, WorldPoint{25600, 5120}, WorldPoint{-9000, 77000}}) {
        const WorldPoint q = transform_point(m, p);
        const WorldPoint back = transform_point(inv, q);
        const WorldPoint vert = inverse_VERT(m, q);
        // q holds whole units, and undoing the 0.5 scale doubles whatever rounding lost there,
        // hence the tolerance of 2.
        EXPECT_NEAR(back.x, p.x, 2);
        EXPECT_NEAR(back.y, p.y, 2);
        EXPECT_NEAR(vert.x, p.x, 2);
        EXPECT_NEAR(vert.y, p.y, 2);
    }
}

TEST(Matrix, SingularMatrixDividesBySmallDeterminant) {
    const TransformMatrix zero{0, 0, 0, 0, 1, 2};
    const TransformMatrix inv = invert_MATRIX(zero);
    EXPECT_TRUE(std::isfinite(inv.tx));
    EXPECT_FLOAT_EQ(inv.a, 0.0f);
    EXPECT_FLOAT_EQ(inv.tx, (0 * 2 - 0 * 1) / kSmallDeterminant);
    // 1 * 4 - 2 * 2 = 0, yet the cofactors are not zero, so the substituted divisor shows in the
    // results: a is 4 and tx is -12, each over kSmallDeterminant.
    const TransformMatrix flat{1, 2, 2, 4, 3, 0};  // det = 0
    const TransformMatrix f = invert_MATRIX(flat);
    EXPECT_NEAR(f.a, 4 / kSmallDeterminant, 1.0);
    EXPECT_NEAR(f.tx, (2 * 0 - 4 * 3) / kSmallDeterminant, 10.0);
    const WorldPoint v = inverse_VERT(flat, {256, 0});
    EXPECT_NE(v.x, 0);
}

// The placement of a nominal w x h box onto a parallelogram must send the
// nominal corners onto the placement corners.
void expect_corners(const Placement& box) {
    // placement_matrix composes onto the matrix passed in, so the corner checks rely on a
    // default-constructed one being the identity.
    TransformMatrix m;
    placement_matrix(box, m);
    const WorldPoint nominal[4] = {{0, 0},
                                   {box.nominal_w, 0},
                                   {box.nominal_w, box.nominal_h},
                                   {0, box.nominal_h}};
    for (int i = 0; i < 4; ++i) {
        const WorldPoint got = transform_point(m, nominal[i]);
        // 40 units is less than a sixth of a point.
        EXPECT_NEAR(got.x, box.corners[static_cast<std::size_t>(i)].x, 40) << "corner " << i;
        EXPECT_NEAR(got.y, box.corners[static_cast<std::size_t>(i)].y, 40) << "corner " << i;
    }
}

TEST(Matrix, PlacementMapsNominalBoxOntoCorners) {
    // Moved only.
    expect_corners({{{{2560, 5120}, {28160, 5120}, {28160, 17920}, {2560, 17920}}}, 25600, 12800});
    // Moved and scaled by 2 x 0.5.
    expect_corners({{{{0, 0}, {51200, 0}, {51200, 6400}, {0, 6400}}}, 25600, 12800});
    // Rotated by 90 degrees about P0 (P1 straight below P0).
    expect_corners({{{{25600, 0}, {25600, 25600}, {12800, 25600}, {12800, 0}}}, 25600, 12800});
    // Skewed: P3 sheared to the right.
    expect_corners({{{{0, 0}, {25600, 0}, {38400, 12800}, {12800, 12800}}}, 25600, 12800});
}

TEST(Matrix, PlacementComposesOntoExistingMatrix) {
    // The nominal and placed sizes are equal, so the placement only moves by 2560, and the 100
    // points already in m add 25600.
    TransformMatrix m = matrix_translate(100, 0);
    placement_matrix({{{{2560, 0}, {28160, 0}, {28160, 25600}, {2560, 25600}}}, 25600, 25600}, m);
    EXPECT_EQ(transform_point(m, {0, 0}), (WorldPoint{2560 + 25600, 0}));
}

TEST(Matrix, PlacementWithZeroNominalSizeStaysFinite) {
    TransformMatrix m;
    // A plain ratio of placed to nominal size would divide by zero here.
    placement_matrix({{{{0, 0}, {25600, 0}, {25600, 2560}, {0, 2560}}}, 0, 0}, m);
    EXPECT_TRUE(std::isfinite(m.a));
    EXPECT_TRUE(std::isfinite(m.d));
}

}  // namespace
}  // namespace kst::render
