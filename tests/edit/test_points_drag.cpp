// Dragging points: anchors carry their own control points, smooth anchors
// keep their tangents on one line, control points beside a line stay on it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/model_hooks.h"

#include "edit/jewels.h"
#include "edit/point_drag.h"
#include "points_fixture.h"

namespace kst::edit::points_testing {
namespace {

using Segs = std::vector<Seg>;

// A jewel over pair k of op (a control point jewel also names its anchor).
struct TestJewel {
    JewelPoint first;
    JewelPoint second;
    Jewel jewel;
    TestJewel(TreeNode* path, JewelKind kind, OpRecord* op, int k, OpRecord* second_op = nullptr) {
        first.loc = op_point(op, k);
        first.op = op;
        if (second_op) {
            second.loc = op_point(second_op, 0);
            second.op = second_op;
            first.next = &second;
        }
        jewel.kind = kind;
        jewel.points = &first;
        jewel.path = path;
    }
};

TEST_F(PointsModelTest, CornerAnchorBetweenCurvesCarriesItsControlPoints) {
    TreeNode* p = make_path({M(0, 0), C(100, 0, 0, 50, 80, 20), C(200, 0, 120, 20, 200, 50)});
    TestJewel j(p, JewelKind::CornerAnchor, nth_op(p, 1), 0);
    drag_jewel_to(j.jewel, 110, 30);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), C(110, 30, 0, 50, 90, 50), C(200, 0, 130, 50, 200, 50)}));
}

TEST_F(PointsModelTest, StartControlOfSmoothAnchorTurnsTheOppositeOne) {
    TreeNode* p = make_path({M(0, 0), C(100, 0, 0, 50, 50, 0, true), C(200, 0, 150, 0, 200, 50)});
    TestJewel j(p, JewelKind::StartControl, nth_op(p, 2), 1, nth_op(p, 1));
    drag_jewel_to(j.jewel, 100, 80);
    const Segs s = segs_of(p);
    EXPECT_EQ(s[2].c1x, 100);
    EXPECT_EQ(s[2].c1y, 80);
    // Opposite side of the anchor, at its former distance 50.
    EXPECT_EQ(s[1].c2x, 100);
    EXPECT_EQ(s[1].c2y, -50);
    EXPECT_EQ(s[1].x, 100);
    EXPECT_TRUE(s[1].smooth);
}

TEST_F(PointsModelTest, ControlBesideLineIntoSmoothAnchorStaysOnTheLine) {
    TreeNode* p = make_path({M(0, 0), L(100, 100, true), C(300, 100, 150, 150, 300, 50)});
    TestJewel j(p, JewelKind::StartControl, nth_op(p, 2), 1, nth_op(p, 1));
    drag_jewel_to(j.jewel, 180, 130);
    const Segs s = segs_of(p);
    EXPECT_EQ(s[2].c1x, 130);
    EXPECT_EQ(s[2].c1y, 130);
}

TEST_F(PointsModelTest, SmoothAnchorBetweenLineAndCurveKeepsTangentAlongTheLine) {
    TreeNode* p = make_path({M(0, 0), L(100, 0, true), C(200, 100, 150, 0, 200, 50)});
    TestJewel j(p, JewelKind::SmoothAnchor, nth_op(p, 1), 0);
    drag_jewel_to(j.jewel, 100, 100);
    const Segs s = segs_of(p);
    EXPECT_EQ(s[1], L(100, 100, true));
    // Beyond the new anchor on the line from (0, 0), 50 away: 100 + 50/sqrt 2.
    EXPECT_EQ(s[2].c1x, 135);
    EXPECT_EQ(s[2].c1y, 135);
    EXPECT_EQ(s[2].c2x, 200);
}

TEST_F(PointsModelTest, CornerAnchorTurnsFarSmoothNeighboursControlPoint) {
    // (100, 0) is smooth between the line from the dragged corner and a curve.
    TreeNode* p = make_path({M(0, 0), L(100, 0, true), C(200, 100, 150, 0, 200, 50)});
    TestJewel j(p, JewelKind::CornerAnchor, p->ops, 0);
    drag_jewel_to(j.jewel, 100, -100);
    const Segs s = segs_of(p);
    EXPECT_EQ(s[0], M(100, -100));
    // From the new corner through (100, 0), beyond it at distance 50.
    EXPECT_EQ(s[2].c1x, 100);
    EXPECT_EQ(s[2].c1y, 50);
}

TEST_F(PointsModelTest, ClosedStartMovesBothAnchorsAndSharedControlsOnce) {
    TreeNode* p = make_path({M(0, 0), C(100, 0, 10, -20, 90, -20), C(0, 0, 90, 20, 10, 20)});
    TestJewel j(p, JewelKind::CornerAnchor, p->ops, 0, nth_op(p, 2));
    drag_jewel_to(j.jewel, 5, 7);
    EXPECT_EQ(segs_of(p), (Segs{M(5, 7), C(100, 0, 15, -13, 90, -20), C(5, 7, 90, 20, 15, 27)}));
}

TEST_F(PointsModelTest, GradientFrameFollowsThePointsAtItsAngle) {
    TreeNode* p = make_path({M(0, 0), L(400, 0), C(400, 300, 500, 100, 450, 300), L(0, 0)});
    const std::array<std::int32_t, 8> stale{0, 0, 1, 0, 1, 1, 0, 1};
    OpRecord* g0 = init_gradfill(0, stale, 0);
    op_set_next(g0, op_next(nth_op(p, 3)));
    op_set_next(nth_op(p, 3), g0);
    fit_gradient_frames(p);
    // Angle 0: the box of all points, control points included.
    const std::int32_t want[8] = {0, 0, 500, 0, 500, 300, 0, 300};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grad_corner_x(g0, i), want[2 * i]) << i;
        EXPECT_EQ(grad_corner_y(g0, i), want[2 * i + 1]) << i;
    }
    // Angle 90: the same box, its corners within rounding of the same places.
    op_set_s32(g0, kGradAngleOffset, 90);
    fit_gradient_frames(p);
    int matched = 0;
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            matched += std::abs(grad_corner_x(g0, i) - want[2 * k]) <= 1 && std::abs(grad_corner_y(g0, i) - want[2 * k + 1]) <= 1;
        }
    }
    EXPECT_EQ(matched, 4);
}

// A map fill's frame follows the points in whole cells (byte 47 is the cell
// size); its nominal size, and so its bitmap, stays as loaded.
TEST_F(PointsModelTest, MapFrameFollowsThePointsInWholeCells) {
    static std::vector<std::string> notices;
    notices.clear();
    model_hooks().show_message = [](const char* t) { notices.emplace_back(t); };
    struct Case {
        std::int8_t cell;
        std::int32_t right, bottom;  // the frame's far corner
        bool notice;
    } cases[] = {{64, 512, 330, false}, {100, 500, 310, false}, {0, 500, 300, true}, {-64, 512, 330, false}};
    for (const Case& c : cases) {
        TreeNode* p = make_path({M(0, 10), L(400, 10), C(400, 300, 500, 100, 450, 300), L(0, 10)});
        const PlacementBox stale = PlacementBox::axis_aligned(7, 7, 3, 3);
        const std::array<std::uint8_t, 2> bitmap{0xA5, 0x5A};
        OpRecord* m = init_mapfill(1, stale, 9, static_cast<std::uint8_t>(c.cell), bitmap);
        ASSERT_NE(m, nullptr);
        op_set_next(m, op_next(nth_op(p, 3)));
        op_set_next(nth_op(p, 3), m);
        notices.clear();
        fit_map_frames(p);
        const PlacementBox b = op_placement(m);
        EXPECT_EQ(b.p0x, 0) << int{c.cell};
        EXPECT_EQ(b.p0y, 10) << int{c.cell};
        EXPECT_EQ(b.p1x, c.right) << int{c.cell};
        EXPECT_EQ(b.p1y, 10) << int{c.cell};
        EXPECT_EQ(b.p2x, c.right) << int{c.cell};
        EXPECT_EQ(b.p2y, c.bottom) << int{c.cell};
        EXPECT_EQ(b.p3x, 0) << int{c.cell};
        EXPECT_EQ(b.p3y, c.bottom) << int{c.cell};
        EXPECT_EQ(b.w, 3);
        EXPECT_EQ(b.h, 3);
        EXPECT_EQ(mapfill_bitmap(m)[0], 0xA5);
        EXPECT_EQ(op_u8(m, 46), 9);
        EXPECT_EQ(notices.size(), c.notice ? 1u : 0u) << int{c.cell};
        if (c.notice && !notices.empty()) {
            EXPECT_EQ(notices[0], "***  alter_partreg #1 ");
        }
    }
}

}  // namespace
}  // namespace kst::edit::points_testing
