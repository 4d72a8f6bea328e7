// Hit testing: zoom-scaled tolerances, the strict widened-box test, pick
// mode over anchors, line pieces and curves, paint order, segment-only
// picking and the jewel tolerance.
#include "edit_fixture.h"

#include "render/outline.h"

namespace kst::edit::select_testing {
namespace {

// The tests go from the tolerance arithmetic up to whole picks on small illustrations. Shapes are
// given in points, while the hit functions take world units, hence the factor kPt. A pick returns
// the path and leaves its details in shared state, namely the pick result, the hit op and the hit
// path, so these must be read before the next pick overwrites them.
struct ToleranceCase {
    std::int32_t base;
    int zoom;
    std::int32_t expected;
};

TEST(HitTestTolerance, FollowsZoomLevel) {
    // Each zoom level up halves the tolerance and each level down doubles it: 1536 becomes 96 at
    // zoom 4 and 24576 at zoom -4.
    const ToleranceCase cases[] = {
        {kBoxTolerance, 0, 1536},   {kBoxTolerance, 1, 768},     {kBoxTolerance, 4, 96},
        {kBoxTolerance, -1, 3072},  {kBoxTolerance, -4, 24576},  {kJewelTolerance, 2, 256},
        {kJewelTolerance, -3, 8192}, {kJewelTolerance, 0, 1024},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaled_tolerance(c.base, c.zoom), c.expected) << "base " << c.base << " zoom " << c.zoom;
    }
}

class HitTest : public EditFixture {};

TEST_F(HitTest, WidenedBoxIsStrictOnEverySide) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    const std::int32_t t = 1536;
    const std::int32_t xmin = 100 * kPt, xmax = 200 * kPt, ymin = 100 * kPt, ymax = 150 * kPt;
    // The middle of the box, so that each case puts only one axis to the test.
    const std::int32_t mx = 150 * kPt, my = 125 * kPt;
    struct Case {
        std::int32_t x, y;
        bool inside;
    } cases[] = {
        {xmin - t, my, false}, {xmin - t + 1, my, true}, {xmax + t, my, false}, {xmax + t - 1, my, true},
        {mx, ymin - t, false}, {mx, ymin - t + 1, true}, {mx, ymax + t, false}, {mx, ymax + t - 1, true},
    };
    for (const auto& c : cases) EXPECT_EQ(box_test(p, c.x, c.y), c.inside) << c.x << "," << c.y;

    // At zoom 4 the tolerance is 96 units.
    ASSERT_TRUE(shell::set_zoom(4, draw()));
    // box_test takes the zoom from the Draw window, so the same call now has a narrower limit: 96
    // units out misses, 95 hits.
    EXPECT_FALSE(box_test(p, xmin - 96, my));
    EXPECT_TRUE(box_test(p, xmin - 95, my));
}

TEST_F(HitTest, PickTellsPointsFromSegmentsAndMisses) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    // An anchor belongs to the op that ends there, so the corner (200, 150) is reported as the
    // right edge's op and the starting corner as the moveto. A point near an anchor counts as a
    // point hit even though it also lies on a line.
    OpRecord* moveto = p->ops;
    OpRecord* top = op_next(moveto);
    OpRecord* right = op_next(top);
    struct Case {
        int x, y;
        std::int16_t result;
        OpRecord* op;
    } cases[] = {
        {100, 100, render::kPickPointHit, moveto},
        {204, 154, render::kPickPointHit, right},     // 4 pixels off an anchor on both axes
        {150, 100, render::kPickSegmentHit, top},
        {150, 102, render::kPickSegmentHit, top},     // 2 pixels off the edge
        {150, 103, render::kPickOff, nullptr},        // 3 pixels off
        {150, 125, render::kPickOff, nullptr},        // inside the box, far from every line
        {205, 150, render::kPickOff, nullptr},
    };
    for (const auto& c : cases) {
        TreeNode* hit = pick_object(c.x * kPt, c.y * kPt);
        EXPECT_EQ(last_pick_result(), c.result) << c.x << "," << c.y;
        EXPECT_EQ(hit, c.op ? p : nullptr) << c.x << "," << c.y;
        EXPECT_EQ(doc().hit_op, c.op) << c.x << "," << c.y;
        // Rendering must work normally after every pick.
        EXPECT_EQ(doc().pick_state, render::kPickOff);
    }
}

TEST_F(HitTest, DiagonalLineAndCurveAreSteppedPixelByPixel) {
    TreeNode* diag = path({10, 10}, {line(110, 60)});
    // At its middle the curve has y = (200 + 3 * 150 + 3 * 150 + 200) / 8 = 162.5, so a pick at y
    // 162 lies about half a point away.
    TreeNode* arc = path({100, 200}, {curve(100, 150, 200, 150, 200, 200)});
    illustrate({diag, arc});
    EXPECT_EQ(pick_object(60 * kPt, 35 * kPt), diag);
    EXPECT_EQ(last_pick_result(), render::kPickSegmentHit);
    EXPECT_EQ(pick_object(60 * kPt, 39 * kPt), nullptr);

    // The curve's middle lies at (150, 162.5).
    EXPECT_EQ(pick_object(150 * kPt, 162 * kPt), arc);
    EXPECT_EQ(last_pick_result(), render::kPickSegmentHit);
    EXPECT_EQ(op_type(doc().hit_op), OpType::kCurveto);
    // The piece is the short stretch of the curve that was hit, in 256ths of a pixel. It must
    // reach within 3 pixels of the pick and have some width in x.
    const HitPiece& piece = last_hit_piece();
    const auto [cx, cy] = window_px(150, 162);
    EXPECT_LE(std::min(piece.x0, piece.x1) >> 8, cx + 3);
    EXPECT_GE(std::max(piece.x0, piece.x1) >> 8, cx - 3);
    EXPECT_NE(piece.x0, piece.x1);
    // Between the curve and its chord, 12.5 points from the curve: being enclosed by the shape is
    // not a hit.
    EXPECT_EQ(pick_object(150 * kPt, 175 * kPt), nullptr);
}

TEST_F(HitTest, FirstPathInPaintOrderWinsAndGroupsAreSearched) {
    TreeNode* a = rect(100, 100, 200, 150);
    TreeNode* b = rect(150, 100, 250, 150);
    TreeNode* c = rect(300, 300, 340, 340);
    illustrate({a, b, group({c})});
    // The top edges of a and b overlap from x 150 to 200, so this point lies on both and the order
    // decides. At 225 only b is left.
    EXPECT_EQ(pick_object(175 * kPt, 100 * kPt), a);
    EXPECT_EQ(pick_object(225 * kPt, 100 * kPt), b);
    // The pick returns the path inside the group, not the group.
    EXPECT_EQ(pick_object(320 * kPt, 340 * kPt), c);
}

TEST_F(HitTest, PickSegmentLooksAtLastPathOnlyAndIgnoresAnchors) {
    TreeNode* a = rect(100, 100, 200, 150);
    TreeNode* b = rect(300, 100, 400, 150);
    illustrate({a, b});
    doc().last_path = b;
    // The point is on a's top edge, but a is not last_path.
    EXPECT_FALSE(pick_segment(150 * kPt, 100 * kPt));
    // On b's corner the walk reports the segment through it, not the point.
    EXPECT_TRUE(pick_segment(300 * kPt, 100 * kPt));
    EXPECT_EQ(doc().hit_path, b);
    EXPECT_EQ(last_pick_result(), render::kPickSegmentHit);
    EXPECT_TRUE(is_drawing_op(doc().hit_op));
    doc().last_path = nullptr;
    // Without a last_path there is no fallback to searching the other paths.
    EXPECT_FALSE(pick_segment(150 * kPt, 100 * kPt));
}

TEST_F(HitTest, PickJewelToleranceIsStrict) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    select_path(p);
    const std::int32_t x = 100 * kPt, y = 100 * kPt;
    // Nearly 1024 off on both axes still hits, though the straight distance is about 1447. Each
    // axis is therefore compared by itself, and exactly 1024 on either one misses.
    ASSERT_NE(pick_jewel(x + 1023, y - 1023, 1024), nullptr);
    EXPECT_EQ(jewel_x(*pick_jewel(x + 1023, y, 1024)), x);
    EXPECT_EQ(pick_jewel(x + 1024, y, 1024), nullptr);
    EXPECT_EQ(pick_jewel(x, y - 1024, 1024), nullptr);
}

TEST_F(HitTest, EndpointsAndTextPaths) {
    TreeNode* open = path({10, 10}, {line(50, 10), line(50, 50)});
    illustrate({open});
    OpRecord* first = open->ops;
    OpRecord* middle = op_next(first);
    OpRecord* last = op_next(middle);
    EXPECT_TRUE(is_endpoint(open, first));
    // Lines meet on both sides of this anchor, so it is no end of the path.
    EXPECT_FALSE(is_endpoint(open, middle));
    EXPECT_TRUE(is_endpoint(open, last));  // only the stroke follows it
    EXPECT_FALSE(path_has_text(open));
    // A null path is answered with false.
    EXPECT_FALSE(is_endpoint(nullptr, first));
}

}  // namespace
}  // namespace kst::edit::select_testing
