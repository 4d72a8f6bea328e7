// The transforms' matrices and point mapping: Move, Scale (with its fixed
// axes and wide boxes), Rotate, Skew, Mirror, smooth flags, fill and text
// frames, point counts and the repeat series.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "edit/transforms.h"
#include "edit_fixture.h"

namespace kst::edit {
namespace {

using select_testing::EditFixture;
using select_testing::kPt;
using select_testing::line;
using select_testing::curve;

SelectionBox box_pt(int x0, int y0, int x1, int y1) { return {x0 * kPt, x1 * kPt, y0 * kPt, y1 * kPt}; }

render::WorldPoint map(const TransformMatrix& m, int x, int y) {
    return render::transform_point(m, {x * kPt, y * kPt});
}

// Every anchor and control point of a path, world units.
std::vector<std::array<std::int32_t, 3>> points_of(TreeNode* path) {
    std::vector<std::array<std::int32_t, 3>> v;
    for (OpRecord* op = path->ops; op; op = op_next(op)) {
        const int pairs = op_type(op) == OpType::kCurveto ? 3 : is_drawing_op(op) ? 1 : 0;
        for (int k = 0; k < pairs; ++k) {
            const PointLoc loc = op_point(op, k);
            v.push_back({world_of(point_x(loc)), world_of(point_y(loc)), point_x(loc) & 1});
        }
    }
    return v;
}

class TransformMatrices : public EditFixture {};

TEST_F(TransformMatrices, MoveIsAnExactTranslationOfEveryPoint) {
    const TransformMatrix m = move_matrix(1000, 2000, 1512, 1744);
    EXPECT_EQ(m, (TransformMatrix{1.0f, 0.0f, 0.0f, 1.0f, 2.0f, -1.0f}));
    TreeNode* p = path({10, 10, true}, {line(50, 10), curve(60, 20, 70, 30, 80, 40, true)});
    illustrate({p});
    const auto before = points_of(p);
    transform_object(p, m);
    const auto after = points_of(p);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i][0], before[i][0] + 512) << i;
        EXPECT_EQ(after[i][1], before[i][1] - 256) << i;
        EXPECT_EQ(after[i][2], before[i][2]) << "smooth flag of point " << i;
    }
    // The moveto's bounds follow the points, so hit tests find the new place.
    std::int32_t x0, y0, x1, y1;
    ASSERT_TRUE(read_region_bounds(p->ops, x0, y0, x1, y1));
    EXPECT_EQ(x0, 10 * kPt + 512);
    EXPECT_EQ(y1, 40 * kPt - 256);
}

TEST_F(TransformMatrices, PointsThrownOutOfRangeStopAtTheEdgeInsteadOfWrapping) {
    constexpr std::int32_t kEdge = (1 << 30) - 1;  // the largest world value a stored point holds
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        TransformMatrix m;
        std::int32_t want_x, want_y;  // world units, from (1000, -1000) points
    };
    const Case cases[] = {
        {"huge scale", render::matrix_scale(100000.0f, 100000.0f), kEdge, -kEdge},
        {"huge negative scale", render::matrix_scale(-1e30f, -1e30f), -kEdge, kEdge},
        {"just past the edge", render::matrix_translate(4194304.0f, -4194304.0f), kEdge, -kEdge},
        {"infinite translation", render::matrix_translate(inf, -inf), kEdge, -kEdge},
        {"not a number keeps the point", render::matrix_translate(nan, nan), 1000 * kPt, -1000 * kPt},
        {"in range is exact", render::matrix_translate(2.0f, -1.0f), 1000 * kPt + 512, -1000 * kPt - 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t sx = stored_of(1000 * kPt) | 1, sy = stored_of(-1000 * kPt);
        map_stored_point(c.m, sx, sy);
        EXPECT_EQ(world_of(sx), c.want_x);
        EXPECT_EQ(world_of(sy), c.want_y);
        EXPECT_EQ(sx & 1, 1);
        EXPECT_EQ(sy & 1, 0);
    }
}

TEST_F(TransformMatrices, SmoothFlagsSurviveRotationAndMirror) {
    TreeNode* p = path({10, 10, true}, {curve(20, 0, 30, 0, 40, 10, true), line(40, 40, false)});
    illustrate({p});
    for (const TransformMatrix& m : {rotate_matrix(0, 0, 77 * kPt, -13 * kPt), mirror_matrix(box_pt(0, 0, 40, 40), 20, 0)}) {
        transform_object(p, m);
        const auto pts = points_of(p);
        EXPECT_EQ(pts[0][2], 1);
        EXPECT_EQ(pts[1][2], 1);  // curve end
        EXPECT_EQ(pts[2][2], 0);  // control points
        EXPECT_EQ(pts[3][2], 0);
        EXPECT_EQ(pts[4][2], 0);  // corner lineto
    }
}

struct ScaleCase {
    const char* name;
    SelectionBox box;
    int press_x, press_y;  // points
    int drag_x, drag_y;
    std::int32_t fx, fy;  // 16.16
};

TEST_F(TransformMatrices, ScaleFactorsAndFixedAxes) {
    const ScaleCase cases[] = {
        {"drag the right edge out to twice the distance", box_pt(0, 0, 100, 100), 100, 50, 150, 50, 2 * 65536, 65536},
        {"pointer on the centre leaves the axis unscaled", box_pt(0, 0, 100, 100), 100, 100, 50, 50, 65536, 65536},
        {"left edge grabbed, pulled to the centre side", box_pt(0, 0, 100, 100), 0, 0, 25, 25, 32768, 32768},
        {"zero width scales only vertically", box_pt(50, 0, 50, 100), 50, 100, 200, 150, 65536, 2 * 65536},
        {"narrower than a point counts as zero wide", {0, 100, 0, 100 * kPt}, 0, 100, 300, 150, 65536, 2 * 65536},
        {"crossing the centre mirrors the axis", box_pt(0, 0, 100, 100), 100, 50, 0, 50, -65536, 65536},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScaleReference r = scale_reference(c.box, c.press_x * kPt, c.press_y * kPt);
        EXPECT_EQ(scale_factor_x(r, c.drag_x * kPt), c.fx);
        EXPECT_EQ(scale_factor_y(r, c.drag_y * kPt), c.fy);
        const TransformMatrix m = scale_matrix(r, c.drag_x * kPt, c.drag_y * kPt);
        // The box centre stays where it was.
        const std::int32_t cx = (c.box.xmin + c.box.xmax) / 2, cy = (c.box.ymin + c.box.ymax) / 2;
        const render::WorldPoint centre = render::transform_point(m, {cx, cy});
        EXPECT_NEAR(centre.x, cx, 2);
        EXPECT_NEAR(centre.y, cy, 2);
    }
}

TEST_F(TransformMatrices, ScaleOfAWideBoxAtFactorOneKeepsItsPlace) {
    // A box 2000 points wide: the offset's product of factor and width does
    // not fit in 32 bits.
    const SelectionBox b = box_pt(100, 100, 2100, 1100);
    const ScaleReference r = scale_reference(b, 2100 * kPt, 1100 * kPt);
    const TransformMatrix m = scale_matrix(r, 2100 * kPt, 1100 * kPt);
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{2100, 1100}, std::pair{1000, 600}}) {
        const render::WorldPoint p = map(m, x, y);
        EXPECT_NEAR(p.x, x * kPt, 256) << x;
        EXPECT_NEAR(p.y, y * kPt, 256) << y;
    }
    // Doubling it keeps the centre and puts the grabbed edge at the pointer.
    const TransformMatrix twice = scale_matrix(r, 3100 * kPt, 1600 * kPt);
    EXPECT_NEAR(map(twice, 2100, 1100).x, 3100 * kPt, 512);
    EXPECT_NEAR(map(twice, 1100, 600).x, 1100 * kPt, 512);
}

TEST_F(TransformMatrices, RotateFollowsThePointerAboutTheCentre) {
    // Straight above the centre: the identity, exactly.
    EXPECT_EQ(rotate_matrix(1000, 1000, 1000, 200), render::matrix_identity());
    // A quarter turn of the pointer (above -> right) turns a point above the
    // centre to its right.
    const TransformMatrix q = rotate_matrix(100 * kPt, 100 * kPt, 150 * kPt, 100 * kPt);
    const render::WorldPoint p = map(q, 100, 60);
    EXPECT_NEAR(p.x, 140 * kPt, 2);
    EXPECT_NEAR(p.y, 100 * kPt, 2);
    // Straight below: a half turn.
    const render::WorldPoint h = map(rotate_matrix(100 * kPt, 100 * kPt, 100 * kPt, 180 * kPt), 100, 60);
    EXPECT_NEAR(h.x, 100 * kPt, 2);
    EXPECT_NEAR(h.y, 140 * kPt, 2);
    // On the centre the linear part vanishes: not applicable.
    EXPECT_FALSE(is_invertible(rotate_matrix(5000, 5000, 5000, 5000)));
    EXPECT_TRUE(is_invertible(q));
}

TEST_F(TransformMatrices, SkewKeepsTheOppositeEdge) {
    const SelectionBox b = box_pt(0, 0, 100, 100);
    // Press near the top edge: horizontal shear about the bottom edge.
    const SkewReference h = skew_reference(b, 50 * kPt, 2 * kPt);
    EXPECT_TRUE(h.horizontal);
    EXPECT_EQ(h.x0, 0);
    EXPECT_EQ(h.y0, 100 * kPt);
    const TransformMatrix mh = skew_matrix(h, 50 * kPt, 0);
    EXPECT_NEAR(map(mh, 0, 0).x, 50 * kPt, 2);    // top-left follows the pointer
    EXPECT_NEAR(map(mh, 0, 0).y, 0, 2);
    EXPECT_NEAR(map(mh, 100, 100).x, 100 * kPt, 2);  // bottom edge stays
    // Press near the left edge: vertical shear about the right edge.
    const SkewReference v = skew_reference(b, 1 * kPt, 50 * kPt);
    EXPECT_FALSE(v.horizontal);
    EXPECT_EQ(v.x0, 100 * kPt);
    EXPECT_EQ(v.y0, 100 * kPt);
    const TransformMatrix mv = skew_matrix(v, 0, 150 * kPt);
    EXPECT_NEAR(map(mv, 0, 100).y, 150 * kPt, 2);
    EXPECT_NEAR(map(mv, 100, 0).y, 0, 2);
    // The pointer level with the fixed point: a large but finite shear.
    const TransformMatrix flat = skew_matrix(h, 80 * kPt, 100 * kPt);
    EXPECT_TRUE(std::isfinite(flat.c));
    EXPECT_TRUE(is_invertible(flat));
}

TEST_F(TransformMatrices, MirrorReflectsAboutThePressLine) {
    const SelectionBox b = box_pt(0, 0, 100, 40);
    // Press below the box, nearer its horizontal edges: y -> 2 py - y.
    const TransformMatrix h = mirror_matrix(b, 50 * kPt, 60 * kPt);
    EXPECT_NEAR(map(h, 10, 0).y, 120 * kPt, 2);
    EXPECT_NEAR(map(h, 10, 40).y, 80 * kPt, 2);
    EXPECT_NEAR(map(h, 10, 40).x, 10 * kPt, 2);
    // Press right of the box: x -> 2 px - x.
    const TransformMatrix v = mirror_matrix(b, 150 * kPt, 20 * kPt);
    EXPECT_NEAR(map(v, 100, 5).x, 200 * kPt, 2);
    EXPECT_NEAR(map(v, 100, 5).y, 5 * kPt, 2);
}

TEST_F(TransformMatrices, FillAndTextFramesTurnWithThePath) {
    const std::array<std::int32_t, 8> corners{0, 0, 100 * kPt, 0, 100 * kPt, 50 * kPt, 0, 50 * kPt};
    OpRecord* grad = init_gradfill(0, corners, 0);
    ASSERT_NE(grad, nullptr);
    TreeNode* p = path({0, 0}, {line(100, 0), line(100, 50)}, {grad});
    illustrate({p});
    transform_object(p, rotate_matrix(0, 0, 10 * kPt, 0));  // a quarter turn about the origin
    EXPECT_NEAR(grad_corner_x(grad, 1), 0, 2);
    EXPECT_NEAR(grad_corner_y(grad, 1), 100 * kPt, 2);
    EXPECT_NEAR(grad_corner_x(grad, 3), -50 * kPt, 2);
    EXPECT_NEAR(grad_corner_y(grad, 3), 0, 2);
}

TEST_F(TransformMatrices, TextFramesShearWithThePath) {
    OpRecord* text = init_textblock(PlacementBox::axis_aligned(0, 0, 40 * kPt, 20 * kPt), 12, nullptr, "titr", 0, 0, 0);
    ASSERT_NE(text, nullptr);
    const PlacementBox before = op_placement(text);
    TreeNode* p = path({0, 0}, {line(40, 0)}, {text});
    illustrate({p});
    // Horizontal shear about the bottom edge y = 20: x' = x - (y - 20).
    const SkewReference h = skew_reference(box_pt(0, 0, 40, 20), 20 * kPt, 0);
    const TransformMatrix m = skew_matrix(h, 20 * kPt, 0);
    transform_object(p, m);
    const PlacementBox after = op_placement(text);
    const std::array<std::pair<std::int32_t, std::int32_t>, 4> was{
        std::pair{before.p0x, before.p0y}, {before.p1x, before.p1y}, {before.p2x, before.p2y}, {before.p3x, before.p3y}};
    const std::array<std::pair<std::int32_t, std::int32_t>, 4> now{
        std::pair{after.p0x, after.p0y}, {after.p1x, after.p1y}, {after.p2x, after.p2y}, {after.p3x, after.p3y}};
    for (std::size_t i = 0; i < 4; ++i) {
        const render::WorldPoint want = render::transform_point(m, {was[i].first, was[i].second});
        EXPECT_EQ(now[i].first, want.x) << i;
        EXPECT_EQ(now[i].second, want.y) << i;
    }
    EXPECT_NE(after.p0x, before.p0x);  // the corner off the fixed edge moved
    EXPECT_EQ(after.w, before.w);      // the nominal size is not a point
    EXPECT_EQ(after.h, before.h);
}

TEST_F(TransformMatrices, PointCountWeighsCurvesAndText) {
    TreeNode* p = path({0, 0}, {line(10, 0), curve(1, 1, 2, 2, 3, 3)});
    TreeNode* q = rect(0, 0, 5, 5);
    TextChar* chars = init_text_char('a');
    ASSERT_NE(chars, nullptr);
    chars->next = init_text_char('b');
    ASSERT_NE(chars->next, nullptr);
    chars->next->next = init_text_char('c');
    ASSERT_NE(chars->next->next, nullptr);
    OpRecord* text = init_textblock(PlacementBox::axis_aligned(0, 0, 10 * kPt, 10 * kPt), 12, chars, "titr", 0, 0, 0);
    ASSERT_NE(text, nullptr);
    TreeNode* t = path({0, 0}, {}, {text});
    illustrate({p, q, t});
    EXPECT_EQ(point_count(p), 1 + 1 + 3);
    EXPECT_EQ(point_count(t), 1 + 3 * kTextPointsPerChar);
    EXPECT_EQ(point_count(doc().illustration_root), 5 + 5 + 1 + 75);
}

TEST_F(TransformMatrices, RepeatSeriesContinuesTheClonesTransform) {
    start_repeat_series();
    accumulate(move_matrix(0, 0, 100, 0));
    const TransformMatrix second = next_repeat_matrix();
    EXPECT_FLOAT_EQ(second.tx, 200.0f / 256.0f);
    const TransformMatrix third = next_repeat_matrix();
    EXPECT_FLOAT_EQ(third.tx, 300.0f / 256.0f);
    EXPECT_EQ(repeat_state().counter, 3);
    // Clone starts a new series.
    start_repeat_series();
    EXPECT_EQ(repeat_state().counter, 1);
    EXPECT_TRUE(render::is_identity(to_matrix32(repeat_state().base)));
}

}  // namespace
}  // namespace kst::edit
