// Point editing on bare paths: the smooth-point rules, reversal, deleting and
// adding anchors, the two toggles, Split, Join and the removal of a node.
#include <gtest/gtest.h>

#include "edit/points.h"
#include "model/traverse.h"
#include "platform/heap.h"
#include "points_fixture.h"

namespace kst::edit::points_testing {
namespace {

using Segs = std::vector<Seg>;

// ------------------------------------------------------ smooth rules

struct NormalizeCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::vector<Seg> in;
    // One flag per op in path order, with the moveto's flag first.
    std::vector<bool> smooth_after;
};

class NormalizeTest : public PointsModelTest, public ::testing::WithParamInterface<NormalizeCase> {};

// The ops are linked by hand in place of the chain make_path built. The first op replaces the
// freed chain in p->ops, so a case needs at least one segment.
TEST_P(NormalizeTest, AppliesBothRules) {
    const NormalizeCase& c = GetParam();
    TreeNode* p = make_path({});
    free_op_chain(p->ops);
    OpRecord* tail = nullptr;
    for (const Seg& s : c.in) {
        OpRecord* op = make_seg(s);
        if (tail) op_set_next(tail, op);
        else p->ops = op;
        tail = op;
    }
    normalize_smooth_flags(p);
    std::vector<bool> got;
    for (const Seg& s : segs_of(p)) got.push_back(s.smooth);
    EXPECT_EQ(got, c.smooth_after);
}

// An anchor keeps its flag only with a curve on at least one side, and a closed path's start
// counts the closing segment as a neighbour. In the last case (10, 0) lies between two lines and
// is cleared, (10, 10) keeps its flag because the closing curve leaves it, and the moveto keeps
// its flag because that curve arrives there.
INSTANTIATE_TEST_SUITE_P(
    Rules, NormalizeTest,
    ::testing::Values(
        NormalizeCase{"open_lines_lose_all", {M(0, 0, true), L(10, 0, true), L(10, 10, true), L(20, 10, true)},
                      {false, false, false, false}},
        NormalizeCase{"line_before_curve_keeps",
                      {M(0, 0), L(10, 0, true), C(20, 0, 12, 0, 18, 0, true)},
                      {false, true, false}},
        NormalizeCase{"closed_keeps_start",
                      {M(0, 0, true), C(100, 0, 0, -50, 100, -50, true), C(0, 0, 100, 50, 0, 50, true)},
                      {true, true, true}},
        NormalizeCase{"closed_lines_clear_between_only",
                      {M(0, 0, true), L(10, 0, true), L(10, 10, true), C(0, 0, 5, 10, 0, 5, true)},
                      {true, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ reversal

TEST_F(PointsModelTest, ReorderReversesAnchorsSwapsControlsAndKeepsTail) {
    // A smooth flag travels with its anchor, while the segment kind travels with the span between
    // two anchors. The curve from (10, 0) to (20, 10) therefore ends at (10, 0) after the
    // reversal, with its controls swapped, and (20, 10) is reached by a line but stays smooth.
    TreeNode* p = make_path({M(0, 0), L(10, 0), C(20, 10, 12, 0, 20, 4, true), L(30, 10)}, true, true);
    ASSERT_TRUE(segment_reorder(p));
    EXPECT_EQ(segs_of(p), (Segs{M(30, 10), L(20, 10, true), C(10, 0, 20, 4, 12, 0), L(0, 0)}));
    EXPECT_EQ(tail_kinds(p), (std::vector<int>{OpType::kFill, OpType::kStroke}));
    // A second reversal must restore the original exactly, flags and control order included.
    ASSERT_TRUE(segment_reorder(p));
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), L(10, 0), C(20, 10, 12, 0, 20, 4, true), L(30, 10)}));
}

// The second moveto makes the reversal fail, and it must do so before any op is changed.
TEST_F(PointsModelTest, ReorderRefusesASecondSubpath) {
    TreeNode* p = make_path({M(0, 0), L(10, 0), M(20, 0), L(30, 0)});
    const Segs before = segs_of(p);
    EXPECT_FALSE(segment_reorder(p));
    EXPECT_EQ(segs_of(p), before);
}

// -------------------------------------------------------- delete_anchor

TEST_F(PointsModelTest, DeletingClosedSquareStartLeavesClosedTriangleFromPrecedingCorner) {
    TreeNode* p = make_path({M(0, 0), L(100, 0), L(100, 100), L(0, 100), L(0, 0)});
    // The closing L(0, 0) goes with the deleted corner, and the moveto takes over the preceding
    // corner (0, 100). Since the last remaining segment also ends at (0, 100), the path is still
    // closed, now with three segments.
    EXPECT_EQ(delete_anchor(p, p->ops), EditResult::Done);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 100), L(100, 0), L(100, 100), L(0, 100)}));
    EXPECT_TRUE(path_closed(p));
}

TEST_F(PointsModelTest, DeletingClosedStartThroughItsLastAnchorActsTheSame) {
    TreeNode* p = make_path({M(0, 0), L(100, 0), L(100, 100), L(0, 100), L(0, 0)});
    // Op 4 is the closing line, whose anchor coincides with the moveto. Either op names the same
    // corner, so the result must match the test above.
    EXPECT_EQ(delete_anchor(p, nth_op(p, 4)), EditResult::Done);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 100), L(100, 0), L(100, 100), L(0, 100)}));
}

TEST_F(PointsModelTest, DeleteAnchorCases) {
    struct Case {
        const char* name;
        Segs in;
        int op_index;
        EditResult result;
        Segs out;
    };
    // Deleting an open start turns the next anchor into the moveto. The last two cases are the
    // lower limits: an open path of two anchors and a closed path of two distinct anchors both
    // refuse, each with its own result code, and keep their ops.
    const Case cases[] = {
        {"open_start", {M(0, 0), L(10, 0), L(20, 5)}, 0, EditResult::Done, {M(10, 0), L(20, 5)}},
        {"open_interior", {M(0, 0), L(10, 0), L(20, 5)}, 1, EditResult::Done, {M(0, 0), L(20, 5)}},
        {"open_last", {M(0, 0), L(10, 0), L(20, 5)}, 2, EditResult::Done, {M(0, 0), L(10, 0)}},
        {"open_too_few", {M(0, 0), L(10, 0)}, 1, EditResult::OpenTooFew, {M(0, 0), L(10, 0)}},
        {"closed_two", {M(0, 0), C(100, 0, 0, -9, 100, -9), C(0, 0, 100, 9, 0, 9)}, 1, EditResult::ClosedTooFew,
         {M(0, 0), C(100, 0, 0, -9, 100, -9), C(0, 0, 100, 9, 0, 9)}},
    };
    for (const Case& c : cases) {
        reset_model();
        TreeNode* p = make_path({});
        free_op_chain(p->ops);
        // The chain has just been freed, so the pointer is emptied before the case's own ops are
        // linked in.
        p->ops = nullptr;
        OpRecord* tail = nullptr;
        for (const Seg& s : c.in) {
            OpRecord* op = make_seg(s);
            if (tail) op_set_next(tail, op);
            else p->ops = op;
            tail = op;
        }
        EXPECT_EQ(delete_anchor(p, nth_op(p, c.op_index)), c.result) << c.name;
        EXPECT_EQ(segs_of(p), c.out) << c.name;
    }
}

// ------------------------------------------------------------- add_vert

TEST_F(PointsModelTest, AddOnLineBeyondFarEndUsesDistanceNotProjection) {
    TreeNode* p = make_path({M(0, 0), L(1000, 0)});
    // The click is about 1500.3 from the segment's end (1000, 0). Laid back along the line, that
    // distance passes the moveto and lands on x = -500: the new anchor is not clamped to the
    // segment, and the click's 30 units of y are dropped.
    ASSERT_EQ(add_vert_line(p, nth_op(p, 1), -500, 30), EditResult::Done);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), L(-500, 0), L(1000, 0)}));
}

TEST_F(PointsModelTest, AddOnDiagonalLineStaysOnIt) {
    TreeNode* p = make_path({M(0, 0), L(1000, 1000)});
    ASSERT_EQ(add_vert_line(p, nth_op(p, 1), 300, 320), EditResult::Done);
    const Segs s = segs_of(p);
    ASSERT_EQ(s.size(), 3u);
    // The click (300, 320) lies off the diagonal, so equal coordinates show that the new anchor
    // was put on the line and not at the click.
    EXPECT_EQ(s[1].x, s[1].y);
    EXPECT_EQ(s[1].x, 310);  // 1000 - trunc(975 * cos 45)
    EXPECT_EQ(s[2], L(1000, 1000));
}

TEST_F(PointsModelTest, AddOnCurveKeepsOuterControlsAndMakesSmoothAnchorAtClick) {
    TreeNode* p = make_path({M(0, 0), C(800, 0, 0, 400, 800, 400)});
    // The click is the curve's midpoint, and the last two arguments give a horizontal direction
    // there. The new controls sit 100 to either side of the click along it. The outer controls
    // stay at (0, 400) and (800, 400), where an exact halving would pull them in to (0, 200) and
    // (800, 200), so the shape may change slightly.
    ASSERT_EQ(add_vert_curve(p, nth_op(p, 1), 400, 300, 256.0, 0.0), EditResult::Done);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), C(400, 300, 0, 400, 300, 300, true), C(800, 0, 500, 300, 800, 400)}));
}

TEST_F(PointsModelTest, AddVertRefusesOtherKinds) {
    TreeNode* p = make_path({M(0, 0), L(100, 0)});
    EXPECT_EQ(add_vert_curve(p, nth_op(p, 1), 50, 0, 1, 0), EditResult::NotActed);
    EXPECT_EQ(add_vert_line(p, p->ops, 50, 0), EditResult::NotActed);
    // The moveto is not counted as a segment, so 1 means that neither refused call added an
    // anchor.
    EXPECT_EQ(count_segments(p), 1);
}

// -------------------------------------------------------- toggle_smooth

TEST_F(PointsModelTest, SmoothToggleRefusesOpenEndpointsAndPlainLines) {
    TreeNode* open = make_path({M(0, 0), C(100, 0, 0, 50, 100, 50), C(200, 0, 100, -50, 200, -50)});
    bool now = false;
    EXPECT_EQ(toggle_smooth(open, open->ops, now), EditResult::SmoothAtEndpoint);
    EXPECT_EQ(toggle_smooth(open, nth_op(open, 2), now), EditResult::SmoothAtEndpoint);
    // Only the interior anchor can be toggled on an open path. The out parameter reports the state
    // after the toggle, so it reads true and then false.
    ASSERT_EQ(toggle_smooth(open, nth_op(open, 1), now), EditResult::Done);
    EXPECT_TRUE(now);
    EXPECT_TRUE(segs_of(open)[1].smooth);
    ASSERT_EQ(toggle_smooth(open, nth_op(open, 1), now), EditResult::Done);
    EXPECT_FALSE(now);
    EXPECT_FALSE(segs_of(open)[1].smooth);

    TreeNode* lines = make_path({M(0, 0), L(10, 0), L(20, 0)});
    // This anchor is interior too, but it has a line on both sides, and a smooth anchor needs at
    // least one curve.
    EXPECT_EQ(toggle_smooth(lines, nth_op(lines, 1), now), EditResult::SmoothNeedsCurve);
    EXPECT_FALSE(segs_of(lines)[1].smooth);
}

TEST_F(PointsModelTest, SmoothToggleOnClosedStartSetsBothCoincidentFlags) {
    TreeNode* p = make_path({M(0, 0), L(100, 0), L(100, 100), C(0, 0, 50, 100, 0, 50)});
    bool now = false;
    // The start has a line after it and the closing curve before it, and that one curve is enough.
    // The toggle is made through the moveto here and through the closing anchor below, and each
    // must change both flags.
    ASSERT_EQ(toggle_smooth(p, p->ops, now), EditResult::Done);
    Segs s = segs_of(p);
    EXPECT_TRUE(s.front().smooth);
    EXPECT_TRUE(s.back().smooth);
    ASSERT_EQ(toggle_smooth(p, nth_op(p, 3), now), EditResult::Done);
    s = segs_of(p);
    EXPECT_FALSE(s.front().smooth);
    EXPECT_FALSE(s.back().smooth);
}

// ------------------------------------------------------- toggle_segment

TEST_F(PointsModelTest, LineBecomesCurveWithQuarterControls) {
    TreeNode* p = make_path({M(0, 0), L(400, 800)}, true, true);
    OpRecord* made = nullptr;
    // The controls go a quarter and three quarters of the way along the line: from (0, 0) to (400,
    // 800) that is (100, 200) and (300, 600). The op handed back sits at the old op's place in the
    // chain, with the fill and stroke still behind it.
    ASSERT_EQ(toggle_segment(p, nth_op(p, 1), &made), EditResult::Done);
    EXPECT_EQ(made, nth_op(p, 1));
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), C(400, 800, 100, 200, 300, 600)}));
    EXPECT_EQ(tail_kinds(p), (std::vector<int>{OpType::kFill, OpType::kStroke}));
}

TEST_F(PointsModelTest, OnlyCurveBesideSmoothAnchorBecomingLineLeavesCorner) {
    TreeNode* p = make_path({M(0, 0), L(100, 0, true), C(200, 100, 150, 0, 200, 50), L(300, 100)});
    // The curve was the only one touching the smooth anchor (100, 0). Once it is a line, that
    // anchor lies between two lines and must lose its flag.
    ASSERT_EQ(toggle_segment(p, nth_op(p, 2), nullptr), EditResult::Done);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), L(100, 0), L(200, 100), L(300, 100)}));
}

TEST_F(PointsModelTest, LastCurveOfClosedPathKeepsFlagOnlyBesideSmoothCurvedStart) {
    // Moveto smooth, first segment a curve: the last anchor keeps its flag.
    TreeNode* keep = make_path({M(0, 0, true), C(100, 0, 0, -50, 100, -50), L(100, 100), C(0, 0, 50, 100, 0, 50, true)});
    // The closing segment becomes a line, but the first segment still curves away from the start,
    // so both coincident flags may stay.
    ASSERT_EQ(toggle_segment(keep, nth_op(keep, 3), nullptr), EditResult::Done);
    EXPECT_TRUE(segs_of(keep).back().smooth);
    EXPECT_TRUE(segs_of(keep).front().smooth);
    // First segment a line: both coincident flags go.
    TreeNode* drop = make_path({M(0, 0, true), L(100, 0), L(100, 100), C(0, 0, 50, 100, 0, 50, true)});
    ASSERT_EQ(toggle_segment(drop, nth_op(drop, 3), nullptr), EditResult::Done);
    EXPECT_FALSE(segs_of(drop).back().smooth);
    EXPECT_FALSE(segs_of(drop).front().smooth);
}

// --------------------------------------------------------------- split

TEST_F(PointsModelTest, SplitOpenPathAtInteriorAnchorMakesFollowingPath) {
    TreeNode* p = make_path({M(0, 0), L(100, 0), L(200, 0), L(300, 0)}, true, true);
    TreeNode* made = nullptr;
    // The kept path's end is moved by the offset in x and y, from (200, 0) to (1736, 1536), so
    // that the two ends don't coincide. The new path starts at the true anchor, comes next in the
    // tree and has its own fill and stroke.
    ASSERT_EQ(split_at(p, nth_op(p, 2), 1536, &made), EditResult::Done);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(p->next, made);
    EXPECT_EQ(segs_of(p), (Segs{M(0, 0), L(100, 0), L(1736, 1536)}));
    EXPECT_EQ(segs_of(made), (Segs{M(200, 0), L(300, 0)}));
    EXPECT_EQ(tail_kinds(p), (std::vector<int>{OpType::kFill, OpType::kStroke}));
    EXPECT_EQ(tail_kinds(made), (std::vector<int>{OpType::kFill, OpType::kStroke}));
    EXPECT_TRUE(made->flags & TreeNode::kFollower);
}

TEST_F(PointsModelTest, SplitClosedPathOpensItAtTheAnchor) {
    TreeNode* p = make_path({M(0, 0), L(100, 0), L(100, 100), L(0, 100), L(0, 0)});
    // A closed path stays one path. Its ops are rotated to start at the chosen anchor, the doubled
    // start (0, 0) is reduced to one anchor, and the end is moved from (100, 100) to (1636, 1636),
    // which leaves the path open.
    ASSERT_EQ(split_at(p, nth_op(p, 2), 1536, nullptr), EditResult::Done);
    EXPECT_EQ(segs_of(p), (Segs{M(100, 100), L(0, 100), L(0, 0), L(100, 0), L(1636, 1636)}));
}

TEST_F(PointsModelTest, SplitClosedStartMovesLastAnchorAndClearsStartFlag) {
    TreeNode* p = make_path({M(0, 0, true), C(100, 0, 0, -50, 100, -50), C(0, 0, 100, 50, 0, 50, true)});
    // At the start no rotation is needed: the last anchor alone moves by the offset, and the
    // moveto, now an open endpoint, gives up its smooth flag.
    ASSERT_EQ(split_at(p, p->ops, 1536, nullptr), EditResult::Done);
    const Segs s = segs_of(p);
    EXPECT_FALSE(s.front().smooth);
    EXPECT_EQ(s.back().x, 1536);
    EXPECT_EQ(s.back().y, 1536);
    EXPECT_FALSE(path_closed(p));
}

TEST_F(PointsModelTest, SplitRefusals) {
    TreeNode* open = make_path({M(0, 0), L(100, 0), L(200, 0)});
    EXPECT_EQ(split_at(open, open->ops, 1536, nullptr), EditResult::SplitAtEndpoint);
    EXPECT_EQ(split_at(open, nth_op(open, 2), 1536, nullptr), EditResult::SplitAtEndpoint);
    TreeNode* one = make_path({M(0, 0), L(100, 0)});
    // This anchor is an endpoint as well, so the result shows that the segment count takes
    // precedence over the endpoint refusal.
    EXPECT_EQ(split_at(one, nth_op(one, 1), 1536, nullptr), EditResult::SplitTooFew);
    EXPECT_EQ(segs_of(open), (Segs{M(0, 0), L(100, 0), L(200, 0)}));
}

// ---------------------------------------------------------------- join

TEST_F(PointsModelTest, JoinReversesBothAsNeededAndKeepsSecondPathsOps) {
    TreeNode* a = make_path({M(0, 0), L(100, 0)}, false, true);
    TreeNode* b = make_path({M(500, 0), L(600, 0)}, true, false);
    TreeNode* root = document().illustration_root;
    // The second path survives. It is reversed to end at its picked anchor (500, 0), and the first
    // path is added from its own picked end. That end, (100, 0), merges into (500, 0), leaving (0,
    // 0) as the last anchor. The first path's stroke is dropped with its node, so the survivor
    // must take over the first-child place and flag.
    ASSERT_EQ(join_at(a, nth_op(a, 1), b, b->ops), EditResult::Done);
    EXPECT_EQ(segs_of(b), (Segs{M(600, 0), L(500, 0), L(0, 0)}));
    EXPECT_EQ(tail_kinds(b), (std::vector<int>{OpType::kFill}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->child, b);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_TRUE(b->flags & TreeNode::kFirstChild);
    EXPECT_FALSE(b->flags & TreeNode::kFollower);
}

TEST_F(PointsModelTest, JoinOnOnePathClosesIt) {
    TreeNode* p = make_path({M(0, 0), L(100, 0), L(100, 100, true)});
    // Picking both ends of one path closes it by moving the moveto from (0, 0) onto the last
    // anchor (100, 100). The expected start is not smooth, as only lines meet there.
    ASSERT_EQ(join_at(p, p->ops, p, nth_op(p, 2)), EditResult::Done);
    EXPECT_TRUE(path_closed(p));
    EXPECT_EQ(segs_of(p).front(), M(100, 100));
}

TEST_F(PointsModelTest, JoinRefusesAClosedPath) {
    TreeNode* a = make_path({M(0, 0), L(100, 0), L(0, 0)});
    TreeNode* b = make_path({M(500, 0), L(600, 0)});
    TreeNode* root = document().illustration_root;
    // One closed path is enough to refuse, and both nodes must stay linked in their old order.
    EXPECT_EQ(join_at(a, a->ops, b, b->ops), EditResult::BothMustBeOpen);
    EXPECT_EQ(root->child, a);
    EXPECT_EQ(a->next, b);
}

// ------------------------------------------------- allocation failures

TEST_F(PointsModelTest, EditsNeedingANewOpChangeNothingWhenMemoryIsOut) {
    // All attempts run on this one path, so each must leave it intact for the next. Op 1 is a line
    // and op 2 a curve, which gives every edit a segment of the kind it accepts.
    TreeNode* p = make_path({M(0, 0), L(100, 0), C(200, 0, 120, 50, 180, 50), L(300, 0)}, true, true);
    const Segs before = segs_of(p);
    struct Attempt {
        const char* name;
        EditResult (*run)(TreeNode*);
    };
    const Attempt attempts[] = {
        {"add on line", [](TreeNode* q) { return add_vert_line(q, nth_op(q, 1), 50, 0); }},
        {"add on curve", [](TreeNode* q) { return add_vert_curve(q, nth_op(q, 2), 150, 30, 1, 0); }},
        {"line to curve", [](TreeNode* q) { return toggle_segment(q, nth_op(q, 1), nullptr); }},
        {"curve to line", [](TreeNode* q) { return toggle_segment(q, nth_op(q, 2), nullptr); }},
        {"split", [](TreeNode* q) { return split_at(q, nth_op(q, 2), 1536, nullptr); }},
    };
    for (const Attempt& a : attempts) {
        // A failure is set on both heaps, so the test does not depend on which one an edit asks
        // first.
        platform::far_heap().fail_next(1);
        platform::near_heap().fail_next(1);
        EXPECT_EQ(a.run(p), EditResult::NoMemory) << a.name;
        platform::reset_heap_capacities();
        EXPECT_EQ(segs_of(p), before) << a.name;
        // A split that fails must not leave a partly built path linked behind this one.
        EXPECT_EQ(p->next, nullptr) << a.name;
    }
}

TEST_F(PointsModelTest, JoinMovesTheJoinedPathsStateToItsFollower) {
    // A carries a fill colour that the path after it relied on.
    TreeNode* a = make_path({M(0, 0), L(100, 0)});
    ColourSpec red;
    red.slot = 4;
    OpRecord* col = init_setincol(red);
    // The colour op takes over the rest of the chain before the last segment is pointed at it. In
    // the other order the ops after that segment would be lost.
    op_set_next(col, op_next(nth_op(a, 1)));
    op_set_next(nth_op(a, 1), col);
    TreeNode* b = make_path({M(500, 0), L(600, 0)});
    TreeNode* c = make_path({M(900, 0), L(950, 50)});
    // The first path's node goes away, so its colour op has to move into the path that followed
    // it, or the later paths would lose that colour.
    ASSERT_EQ(join_at(a, a->ops, b, nth_op(b, 1)), EditResult::Done);
    EXPECT_EQ(document().illustration_root->child, b);
    EXPECT_EQ(b->next, c);
    bool carried = false;
    // Only the presence of such an op is checked, not its slot or its place in the chain.
    for (OpRecord* op = b->ops; op; op = op_next(op)) carried |= op_type(op) == OpType::kSetincol;
    EXPECT_TRUE(carried);
}

}  // namespace
}  // namespace kst::edit::points_testing
