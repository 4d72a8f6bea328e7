// The start of a closed path is two anchors at one place (the moveto and the
// last anchor) that share one jewel only while their smooth flags agree.
// Every point edit that touches the closing segment must leave them agreeing,
// or the start shows two jewels and a drag moves one anchor off the other.
#include <gtest/gtest.h>

#include "edit/points.h"
#include "edit_fixture.h"
#include "points_fixture.h"

namespace kst::edit::points_testing {
namespace {

using Segs = std::vector<Seg>;

// A closed path whose smooth start lies between a curve (the first segment)
// and a line (the closing segment): what the ellipse tool leaves after its
// last curve became a line.
TreeNode* smooth_start_beside_closing_line() {
    return make_path({M(0, 0, true), C(100, 100, 55, 0, 100, 45, true), C(0, 100, 100, 155, 55, 100, true),
                      L(0, 0, true)});
}

void expect_start_flags_agree(TreeNode* p) {
    const Segs s = segs_of(p);
    ASSERT_TRUE(path_closed(p));
    EXPECT_EQ(s.front().smooth, s.back().smooth) << ::testing::PrintToString(s);
}

TEST_F(PointsModelTest, ClosingLineTurnedIntoACurveKeepsTheStartFlagsTogether) {
    TreeNode* p = smooth_start_beside_closing_line();
    ASSERT_EQ(toggle_segment(p, nth_op(p, 3), nullptr), EditResult::Done);
    EXPECT_EQ(segs_of(p).back().kind, 'C');
    expect_start_flags_agree(p);
    // The closing anchor loses its flag as any converted line's anchor does,
    // and the moveto with it.
    EXPECT_FALSE(segs_of(p).front().smooth);
}

TEST_F(PointsModelTest, PointAddedOnTheClosingLineKeepsTheStartFlagsTogether) {
    TreeNode* p = smooth_start_beside_closing_line();
    ASSERT_EQ(add_vert_line(p, nth_op(p, 3), 0, 50), EditResult::Done);
    EXPECT_EQ(segs_of(p).size(), 5u);
    expect_start_flags_agree(p);
    EXPECT_FALSE(segs_of(p).front().smooth);
}

TEST_F(PointsModelTest, CurveLineCurveRoundTripOnTheClosingSegment) {
    // The ellipse's closing curve to a line keeps the smooth start (its first
    // segment is a curve); back to a curve the two start flags still agree.
    TreeNode* p = make_path({M(0, 0, true), C(100, 100, 55, 0, 100, 45, true), C(0, 100, 100, 155, 55, 100, true),
                             C(0, 0, -55, 100, -55, 0, true)});
    ASSERT_EQ(toggle_segment(p, nth_op(p, 3), nullptr), EditResult::Done);
    expect_start_flags_agree(p);
    ASSERT_EQ(toggle_segment(p, nth_op(p, 3), nullptr), EditResult::Done);
    expect_start_flags_agree(p);
}

}  // namespace
}  // namespace kst::edit::points_testing

namespace kst::edit::select_testing {
namespace {

class ClosedStartJewel : public EditFixture {};

TEST_F(ClosedStartJewel, StartStaysOneJewelAfterTheClosingSegmentGoesToALineAndBack) {
    // Smooth start, curves on both sides: the ellipse tool's kind of path.
    TreeNode* p = path({100, 100, true}, {curve(150, 100, 200, 120, 200, 150, true),
                                          curve(200, 180, 150, 200, 100, 200, true),
                                          curve(60, 200, 60, 100, 100, 100, true)});
    illustrate({p});
    OpRecord* closing = op_next(op_next(op_next(p->ops)));
    OpRecord* made = nullptr;
    ASSERT_EQ(toggle_segment(p, closing, &made), EditResult::Done);
    ASSERT_EQ(toggle_segment(p, made, &made), EditResult::Done);
    select_path(p);
    Jewel* j = pick_jewel(100 * kPt, 100 * kPt, kJewelTolerance);
    ASSERT_NE(j, nullptr);
    int points = 0;
    for (const JewelPoint* q = j->points; q; q = q->next) ++points;
    EXPECT_EQ(points, 2);
    // Moving that jewel moves both anchors: the path stays closed.
    move_jewel_to(*j, 90 * kPt, 95 * kPt);
    EXPECT_TRUE(path_closed(p));
}

}  // namespace
}  // namespace kst::edit::select_testing
