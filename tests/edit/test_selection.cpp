// Selection: single and multiple selection with their jewels, shared
// jewels, hiding and showing, clearing, the jewels' edge rule, grabbing,
// list maintenance and its notices, and what drops the selection.
#include "edit_fixture.h"

#include <algorithm>

#include "model/pools.h"
#include "platform/input.h"
#include "render/outline.h"
#include "shell/event_loop.h"

namespace kst::edit::select_testing {
namespace {

// Checks how picks fill the single and multiple selection lists, which jewels they create and what
// appears on the screen. A test builds paths, hands them to illustrate, picks by coordinates or by
// mouse, and compares the lists, the document's jewels and captured pixels. Jewels are drawn by
// inversion, so a second drawing at the same place removes the first. A picture taken before
// selecting must therefore come back exactly after clearing. Picks build on the selection left by
// the previous one, so their order within a test matters.
class Selection : public EditFixture {};

// More than one point means either anchors sharing a place or a control point listed with its
// anchor.
int points_of(const Jewel& j) {
    int n = 0;
    for (const JewelPoint* p = j.points; p; p = p->next) ++n;
    return n;
}

// Keeps the list's order, which the curve test relies on. The pointers are a snapshot, so take a
// new one after the selection changes.
std::vector<const Jewel*> jewel_list() {
    std::vector<const Jewel*> v;
    for (const Jewel* j = document().jewels; j; j = j->next) v.push_back(j);
    return v;
}

TEST_F(Selection, PlainClickSelectsOnePathAndEmptySpaceClearsIt) {
    TreeNode* p = rect(100, 100, 200, 150);
    TreeNode* q = rect(250, 100, 300, 150);
    illustrate({p, q});
    const auto base = screen();
    const auto corner_before = capture(100, 100);

    EXPECT_EQ(pick(150, 100), p);
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});
    EXPECT_TRUE(objects(kListMulti).empty());
    EXPECT_EQ(doc().last_path, p);
    // The hit on the top edge is remembered as that edge's lineto, along with its path.
    EXPECT_EQ(op_type(doc().last_op), OpType::kLineto);
    // Four corners, the closing point sharing the start's jewel.
    EXPECT_EQ(jewel_count(), 4);
    // The corner jewel: a 7 x 7 square outline, 24 pixels flipped.
    EXPECT_EQ(differing(corner_before, capture(100, 100)), 24);

    EXPECT_EQ(pick(275, 100), q);
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{q});
    // Picking q must also erase p's jewels, so this corner looks untouched again.
    EXPECT_EQ(differing(corner_before, capture(100, 100)), 0);

    // This point is inside p but not on its outline, so it counts as empty space.
    EXPECT_EQ(pick(150, 125), nullptr);
    EXPECT_TRUE(objects(kListSingle).empty());
    EXPECT_EQ(jewel_count(), 0);
    EXPECT_EQ(screen(), base);
}

TEST_F(Selection, ClosedPathStartAndEndShareOneJewelThatMovesBoth) {
    TreeNode* p = path({100, 100, true}, {line(200, 100), line(200, 150), line(100, 100, true)});
    illustrate({p});
    select_path(p);
    Jewel* j = pick_jewel(100 * kPt, 100 * kPt, kJewelTolerance);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->kind, JewelKind::SmoothAnchor);
    // Four ops but three jewels: the moveto and the closing line both end at (100, 100) and are
    // held by one jewel.
    EXPECT_EQ(points_of(*j), 2);
    EXPECT_EQ(jewel_count(), 3);

    move_jewel_to(*j, 90 * kPt, 95 * kPt);
    OpRecord* first = p->ops;
    // Three steps from the moveto pass both plain lines and reach the closing line.
    OpRecord* closing = op_next(op_next(op_next(first)));
    for (OpRecord* op : {first, closing}) {
        const PointLoc loc = op_point(op, 0);
        EXPECT_EQ(world_of(point_x(loc)), 90 * kPt);
        EXPECT_EQ(world_of(point_y(loc)), 95 * kPt);
        // The smooth flag travels in the point's x value, so writing a new position must not lose
        // it; world_of gives the coordinate to compare.
        EXPECT_TRUE(is_smooth(point_x(loc)));
    }
}

TEST_F(Selection, CurvesGetControlJewelsOnlyInTheSingleSelection) {
    TreeNode* p = path({100, 100}, {curve(120, 60, 180, 60, 200, 100, true), line(250, 100)});
    illustrate({p});
    pick(250, 100);
    const auto full = jewel_list();
    // Three anchors plus the curve's two controls. The curve's end anchor comes before its
    // controls, hence the order checked below.
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[0]->kind, JewelKind::CornerAnchor);
    EXPECT_EQ(full[1]->kind, JewelKind::SmoothAnchor);
    EXPECT_EQ(full[2]->kind, JewelKind::StartControl);
    EXPECT_EQ(full[3]->kind, JewelKind::EndControl);
    EXPECT_EQ(full[4]->kind, JewelKind::CornerAnchor);
    // A control jewel holds its point, then the anchor it belongs to.
    ASSERT_EQ(points_of(*full[2]), 2);
    EXPECT_EQ(jewel_x(*full[2]), 120 * kPt);
    // The start control belongs to the anchor the curve leaves, stored in the op before it; the
    // end control belongs to the curve's own end point.
    EXPECT_EQ(full[2]->points->next->loc, op_point(p->ops, 0));
    EXPECT_EQ(full[3]->points->next->loc, op_point(op_next(p->ops), 0));
    for (const Jewel* j : full) EXPECT_EQ(j->state, JewelState::ShownFull);

    // Moving a control jewel leaves its anchor where it is.
    move_jewel_to(*const_cast<Jewel*>(full[2]), 110 * kPt, 50 * kPt);
    // In a curve op, point 1 is the first control and point 0 the end anchor.
    EXPECT_EQ(world_of(point_x(op_point(op_next(p->ops), 1))), 110 * kPt);
    EXPECT_EQ(world_of(point_x(op_point(p->ops, 0))), 100 * kPt);

    clear_selection();
    pick(225, 100, true);
    const auto dots = jewel_list();
    // The same path in the multiple selection: its three anchors remain and the two controls get
    // no jewel.
    ASSERT_EQ(dots.size(), 3u);
    for (const Jewel* j : dots) {
        EXPECT_TRUE(jewel_is_anchor(*j));
        EXPECT_EQ(j->state, JewelState::ShownDot);
    }
}

TEST_F(Selection, DotLookIsOnePixelForACornerAndDrawingTwiceErases) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    const auto before = capture(200, 150);
    pick(150, 100, true);
    EXPECT_EQ(differing(before, capture(200, 150)), 1);
    const Jewel* j = pick_jewel(200 * kPt, 150 * kPt, kJewelTolerance);
    ASSERT_NE(j, nullptr);
    // The first call removes the dot and the second restores it, so calls must come in pairs to
    // leave the screen as it was.
    xor_jewel(*j);
    EXPECT_EQ(capture(200, 150), before);
    xor_jewel(*j);
    EXPECT_EQ(differing(before, capture(200, 150)), 1);
}

TEST_F(Selection, AdditiveClicksBuildTheMultipleSelection) {
    TreeNode* p = rect(100, 100, 200, 150);
    TreeNode* q = rect(250, 100, 300, 150);
    illustrate({p, q});
    pick(150, 100);
    ASSERT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});

    // Ctrl+click with a path singly selected starts a multiple selection
    // holding only the new path.
    EXPECT_EQ(pick(275, 100, true), q);
    EXPECT_TRUE(objects(kListSingle).empty());
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{q});
    EXPECT_EQ(pick(150, 100, true), p);
    // The order is that of the clicks, not that of the tree, where p comes first.
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{q, p}));
    // Again on a selected path: it stays, nothing is added.
    EXPECT_EQ(pick(150, 100, true), p);
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{q, p}));
    // Four jewels for each rectangle; the repeated click on p must not add another four.
    EXPECT_EQ(jewel_count(), 8);
    // An additive click on nothing leaves the selection.
    EXPECT_EQ(pick(150, 300, true), nullptr);
    EXPECT_EQ(objects(kListMulti).size(), 2u);
    // The selection box covers both paths.
    const SelectionBox& b = selection_box();
    // The box is in world units: 100 to 200 from p and 250 to 300 from q give 100 to 300 in x.
    EXPECT_EQ(b.xmin, 100 * kPt);
    EXPECT_EQ(b.xmax, 300 * kPt);
    EXPECT_EQ(b.ymin, 100 * kPt);
    EXPECT_EQ(b.ymax, 150 * kPt);

    // A plain click replaces the whole multiple selection, even when the path clicked was part of
    // it.
    pick(150, 100);
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});
    EXPECT_TRUE(objects(kListMulti).empty());
}

TEST_F(Selection, HideAndShowFlipOnlyWhatIsNotInTheWantedState) {
    TreeNode* p = rect(100, 100, 200, 150);
    TreeNode* q = rect(250, 100, 300, 150);
    illustrate({p, q});
    const auto base = screen();
    pick(150, 100, true);
    pick(275, 100, true);
    const auto shown = screen();
    // If the jewels were not visible here, the comparisons with base below would prove nothing.
    ASSERT_NE(shown, base);
    hide_selection_jewels(kListMulti);
    EXPECT_EQ(screen(), base);
    // Each entry records whether its jewels are on the screen, and hide and show consult this
    // before drawing.
    for (const LocEntry* e = loc_list_head(kListMulti); e; e = e->next) EXPECT_EQ(e->shown, 0);
    // Without that check a second hide would invert the pixels again and bring the jewels back; a
    // second show would likewise erase them.
    hide_selection_jewels(kListMulti);
    EXPECT_EQ(screen(), base);
    show_selection_jewels(kListMulti);
    EXPECT_EQ(screen(), shown);
    show_selection_jewels(kListMulti);
    EXPECT_EQ(screen(), shown);
    // Clearing after a hide draws nothing more.
    hide_selection_jewels(kListMulti);
    // The clear has to respect the hidden state too, or it would draw the jewels while trying to
    // erase them.
    clear_selection();
    EXPECT_EQ(screen(), base);
}

TEST_F(Selection, JewelsNearTheWindowEdgeAreNeitherDrawnNorErased) {
    // World x -16 lies at window pixel 4, -15 at pixel 5.
    ASSERT_EQ(window_px(-16, 50).first, 4);
    // One path starts just outside the limit for drawing and the other just inside it, one pixel
    // apart.
    TreeNode* near_edge = path({-16, 50}, {line(100, 50)});
    TreeNode* inside = path({-15, 150}, {line(100, 150)});
    illustrate({near_edge, inside});
    const auto base = screen();
    const auto edge_before = capture(-16, 50, 3);
    pick(50, 50);
    EXPECT_EQ(differing(edge_before, capture(-16, 50, 3)), 0);
    // Only the drawing is skipped: both jewels exist, including the one at the edge.
    EXPECT_EQ(jewel_count(), 2);
    pick(50, 150);
    EXPECT_GT(differing(base, screen()), 0);
    const auto inside_before = capture(-15, 150, 3);
    clear_selection();
    // Erasing a jewel that was never drawn would leave a mark, so the match with base covers both
    // paths.
    EXPECT_EQ(screen(), base);
    // The picture taken while selected differs from the cleared one, which shows that the jewel at
    // pixel 5 really was drawn.
    EXPECT_NE(inside_before, capture(-15, 150, 3));
}

TEST_F(Selection, GrabbingAJewelAndClickingItAgainReleasesIt) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    pick(150, 100);
    const auto selected = capture(200, 100);
    // The click is one point off in x and y; the jewel is found by tolerance and keeps its own
    // position, 200.
    Jewel* j = grab_point_jewel(201 * kPt, 99 * kPt);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(doc().drag_jewel, j);
    EXPECT_TRUE(j->grabbed);
    EXPECT_EQ(jewel_x(*j), 200 * kPt);
    // The filled 5 x 5 square is added inside the outline.
    EXPECT_EQ(differing(selected, capture(200, 100)), 25);
    // Grabbing the jewel already held lets it go and returns null, so null does not always mean
    // that nothing was near.
    EXPECT_EQ(grab_point_jewel(200 * kPt, 100 * kPt), nullptr);
    EXPECT_EQ(doc().drag_jewel, nullptr);
    EXPECT_EQ(capture(200, 100), selected);
    // Nothing near the click: nothing grabbed.
    EXPECT_EQ(grab_point_jewel(150 * kPt, 125 * kPt), nullptr);

    // Jewels of the multiple selection cannot be grabbed.
    pick(150, 100, true);
    // The corner does have a jewel here, shown as a dot, but it belongs to the multiple list.
    EXPECT_EQ(grab_point_jewel(200 * kPt, 100 * kPt), nullptr);
}

TEST_F(Selection, BadListNumbersAreReportedAndChangeNothing) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    pick(150, 100);
    struct Case {
        void (*run)(TreeNode*);
        const char* text;
    } cases[] = {
        {[](TreeNode* n) { EXPECT_EQ(alloc_loc_list(2, n, nullptr), nullptr); }, "alloc_loc_list #1"},
        {[](TreeNode*) { dealloc_loc_list(5); }, " dealloc_loc_list#1 "},
        {[](TreeNode* n) { unselect_item(n, -1); }, " unselect_item#1 "},
    };
    // The cases run one after another on the same selection, so each must leave the path and its
    // four jewels as they were.
    for (const auto& c : cases) {
        c.run(p);
        EXPECT_NE(std::string(shell::last_notice()).find(c.text), std::string::npos) << c.text;
        EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});
        EXPECT_EQ(jewel_count(), 4);
    }
    // Lists 3 and 4 are real lists.
    EXPECT_NE(alloc_loc_list(kListScratch, p, nullptr), nullptr);
    // The scratch list takes an entry and is emptied again without touching the single selection.
    EXPECT_EQ(loc_list_length(kListScratch), 1);
    dealloc_loc_list(kListScratch);
    EXPECT_EQ(loc_list_length(kListScratch), 0);
}

TEST_F(Selection, UnselectItemErasesThatObjectOnly) {
    TreeNode* p = rect(100, 100, 200, 150);
    TreeNode* q = rect(250, 100, 300, 150);
    illustrate({p, q});
    // Both corners are captured before selecting, so each can be told apart later as erased or
    // still marked.
    const auto p_corner = capture(100, 100);
    const auto base_q = capture(250, 100);
    pick(150, 100, true);
    pick(275, 100, true);
    unselect_item(p, kListMulti);
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{q});
    EXPECT_EQ(jewel_count(), 4);
    EXPECT_EQ(capture(100, 100), p_corner);
    // Only a difference is asked for: q must still be marked, whatever its jewel looks like.
    EXPECT_NE(capture(250, 100), base_q);
}

TEST_F(Selection, JewelsSharedByTwoPathsSurviveForTheOtherPath) {
    TreeNode* p = path({100, 100}, {line(200, 100)});
    TreeNode* q = path({200, 100}, {line(200, 200)});
    illustrate({p, q});
    pick(150, 100, true);
    pick(200, 150, true);
    // Four anchors, but p's end and q's start meet at (200, 100) and share one jewel.
    EXPECT_EQ(jewel_count(), 3);
    unselect_item(p, kListMulti);
    ASSERT_EQ(jewel_count(), 2);
    for (const Jewel* j : jewel_list()) {
        // The shared jewel may have been made for p, so it must now name q as its path.
        EXPECT_EQ(j->path, q);
        // p's point must also leave the shared jewel, otherwise moving the jewel would still
        // change a path no longer selected.
        for (const JewelPoint* pt = j->points; pt; pt = pt->next) EXPECT_EQ(pt->path, q);
    }
}

TEST_F(Selection, ActivatingAnotherWindowOrDeletingTheTreeDropsTheSelection) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    const auto base = screen();
    pick(150, 100);
    ASSERT_EQ(jewel_count(), 4);
    shell::activate_window(final_window());
    EXPECT_TRUE(objects(kListSingle).empty());
    EXPECT_EQ(jewel_count(), 0);
    // Back to the draw window, since the picks below are made there.
    shell::activate_window(draw());

    pick(150, 100, true);
    ASSERT_EQ(objects(kListMulti).size(), 1u);
    // The list and the jewels point into the tree, so they must be emptied when its nodes are
    // deleted.
    delete_tree(doc().illustration_root);
    EXPECT_TRUE(objects(kListMulti).empty());
    EXPECT_EQ(doc().jewels, nullptr);
    EXPECT_EQ(pick(150, 100), nullptr);
    (void)base;
}

TEST_F(Selection, NoFarMemoryMeansNoJewelsButTheSelectionHolds) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    const auto base = screen();
    // At this level the pick succeeds and the path is listed, but no jewels are made and nothing
    // is drawn.
    set_memory_level(3);
    EXPECT_EQ(pick(150, 100), p);
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});
    EXPECT_EQ(jewel_count(), 0);
    EXPECT_EQ(screen(), base);
    // The level is reset before clearing, which must then cope with an entry that has no jewels
    // and draw nothing for it.
    set_memory_level(0);
    clear_selection();
    EXPECT_EQ(screen(), base);
}

TEST_F(Selection, FinalWindowAdditiveClickOnAPointPicksThePath) {
    TreeNode* p = rect(100, 100, 200, 150);
    illustrate({p});
    shell::set_current_window(&final_window());
    shell::app().tool = shell::tool::kSelect;
    const shell::PixelPos at = shell::world_to_pixel(100 * kPt, 100 * kPt, final_window());
    // Pixel positions carry 8 fractional bits, dropped here to pass whole pixels.
    EXPECT_EQ(select_at_pixel(true, 100 * kPt, 100 * kPt, at.x >> 8, at.y >> 8), p);
    // In the draw window an additive click on an anchor selects the point; here the same click
    // adds the whole path.
    EXPECT_EQ(selected_point_count(), 0);
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{p});
}

TEST_F(Selection, NoIllustrationMeansNothingHappens) {
    EXPECT_EQ(pick(100, 100), nullptr);
    EXPECT_EQ(pick(100, 100, true), nullptr);
    // With no tree and no selection, both commands must simply return.
    select_parent();
    select_child();
    EXPECT_EQ(jewel_count(), 0);
}

// The select tool through the event loop: plain click, Ctrl+click and
// right click on the screen, and a press on a jewel that starts the drag.
TEST_F(Selection, EventLoopClicksReachTheSelection) {
    TreeNode* p = rect(100, 100, 200, 150);
    TreeNode* q = rect(250, 100, 300, 150);
    illustrate({p, q});
    shell::app().tool = shell::tool::kSelect;
    auto [px, py] = screen_px(150, 100);
    click(px, py);
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});

    auto [qx, qy] = screen_px(275, 150);
    platform::input().set_shift_flags(platform::kCtrl);
    click(qx, qy);
    // The flag stays set until changed, so leaving it would turn the later plain clicks into
    // additive ones.
    platform::input().set_shift_flags(0);
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{q});
    click(px, py, platform::Button::Right);
    // A right click without Ctrl adds to the selection just as Ctrl+click does.
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{q, p}));

    // Back to a single selection, because only its jewels can be grabbed by the press below.
    click(px, py);
    ASSERT_EQ(objects(kListSingle), std::vector<TreeNode*>{p});
    auto [cx, cy] = screen_px(200, 150);
    move_to(cx, cy);
    press();
    // The button is still down: the press alone grabs the corner and switches to the drag tool.
    EXPECT_EQ(shell::app().tool, shell::tool::kDragPoints);
    EXPECT_NE(doc().drag_jewel, nullptr);
}

}  // namespace
}  // namespace kst::edit::select_testing
