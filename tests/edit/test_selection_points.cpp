// Selected points (Ctrl+click on anchors: at most two, both endpoints when
// two) and the parent chain of SelectParent and SelectChild.
#include "edit_fixture.h"

#include "shell/dispatch.h"

namespace kst::edit::select_testing {
namespace {

class SelectedPoints : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        capture_message_boxes();
        // Two open paths of three anchors each, and a third one.
        a = path({100, 100}, {line(150, 100), line(200, 100)});
        b = path({100, 200}, {line(150, 200), line(200, 200)});
        c = path({100, 300}, {line(200, 300)});
        illustrate({a, b, c});
        base = screen();
    }
    TreeNode* a = nullptr;
    TreeNode* b = nullptr;
    TreeNode* c = nullptr;
    std::vector<std::uint8_t> base;
};

TEST_F(SelectedPoints, TwoEndpointsAreSelectedAndAThirdIsRefused) {
    EXPECT_EQ(pick(100, 100, true), a);
    EXPECT_EQ(selected_point_count(), 1);
    EXPECT_EQ(selected_point(0).op, a->ops);
    EXPECT_EQ(selected_point(0).path, a);
    EXPECT_TRUE(objects(kListSingle).empty());
    EXPECT_TRUE(objects(kListMulti).empty());
    // The marker: a 7 x 7 outline and a filled 5 x 5 square.
    EXPECT_EQ(differing(base, screen()), 49);
    // The point picked becomes the constraint's reference point.
    EXPECT_EQ(reference_op(), a->ops);

    EXPECT_EQ(pick(200, 200, true), b);
    EXPECT_EQ(selected_point_count(), 2);
    EXPECT_EQ(doc().last_path, b);
    EXPECT_EQ(pick(200, 300, true), nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{kTooManyPoints});
    EXPECT_EQ(selected_point_count(), 2);

    // A plain click on empty space drops both points and their markers.
    pick(300, 400);
    EXPECT_EQ(selected_point_count(), 0);
    EXPECT_EQ(screen(), base);
}

TEST_F(SelectedPoints, MultiplePointsMustBothBeEndpoints) {
    struct Case {
        Pt first, second;
        int count_after;
        bool refused;
    } cases[] = {
        {{150, 100}, {200, 200}, 1, true},   // first is a middle point
        {{100, 100}, {150, 200}, 1, true},   // second is a middle point
        {{100, 100}, {100, 200}, 2, false},  // two movetos
        {{200, 100}, {100, 300}, 2, false},
    };
    for (const auto& t : cases) {
        boxes().clear();
        pick(t.first.x, t.first.y, true);
        ASSERT_EQ(selected_point_count(), 1);
        pick(t.second.x, t.second.y, true);
        EXPECT_EQ(selected_point_count(), t.count_after);
        EXPECT_EQ(boxes().size(), t.refused ? 1u : 0u);
        if (t.refused) {
            EXPECT_EQ(boxes()[0], kPointsMustBeEnds);
        }
        pick(300, 400);
        EXPECT_EQ(screen(), base);
    }
}

TEST_F(SelectedPoints, SecondClickAtTheSameLocationIsIgnored) {
    pick(100, 100, true);
    const auto marked = screen();
    EXPECT_EQ(pick(101, 99, true), nullptr);
    EXPECT_EQ(selected_point_count(), 1);
    EXPECT_EQ(screen(), marked);
}

TEST_F(SelectedPoints, PlainClicksWhilePointsAreSelected) {
    pick(100, 100, true);
    // A plain click on a point keeps the point selection as it is.
    EXPECT_EQ(pick(200, 200), nullptr);
    EXPECT_EQ(selected_point_count(), 1);
    // A plain click on a segment drops the point and selects the path.
    EXPECT_EQ(pick(175, 200), b);
    EXPECT_EQ(selected_point_count(), 0);
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{b});
}

TEST_F(SelectedPoints, PointSelectionClearsTheObjectSelection) {
    pick(175, 200);
    ASSERT_EQ(objects(kListSingle).size(), 1u);
    EXPECT_EQ(pick(100, 100, true), a);
    EXPECT_TRUE(objects(kListSingle).empty());
    EXPECT_EQ(jewel_count(), 0);
    EXPECT_EQ(differing(base, screen()), 49);
}

TEST_F(SelectedPoints, PointsNearTheWindowEdgeAreNotSelected) {
    TreeNode* edge = path({-16, 150}, {line(50, 150)});
    illustrate({edge});
    base = screen();
    EXPECT_EQ(pick(-16, 150, true), nullptr);
    EXPECT_EQ(selected_point_count(), 0);
    EXPECT_EQ(screen(), base);
}

TEST_F(SelectedPoints, TextPathsGiveNoPointsAndNoGrabsButWidenTheBox) {
    const PlacementBox frame = PlacementBox::axis_aligned(100 * kPt, 380 * kPt, 60 * kPt, 20 * kPt);
    TreeNode* text = path({100, 380}, {}, {init_textblock(frame, 12, nullptr, "titr", 0, 0, 0)});
    TreeNode* r = rect(200, 380, 240, 400);
    illustrate({group({text, r})});
    base = screen();
    EXPECT_EQ(pick(100, 380, true), nullptr);
    EXPECT_EQ(selected_point_count(), 0);
    EXPECT_EQ(screen(), base);

    EXPECT_EQ(pick(100, 380), text);
    EXPECT_EQ(grab_point_jewel(100 * kPt, 380 * kPt), nullptr);
    EXPECT_EQ(doc().drag_jewel, nullptr);

    pick(220, 380);
    select_parent();
    const SelectionBox& box = selection_box();
    EXPECT_EQ(box.xmin, std::min(frame.p0x, std::min(frame.p1x, std::min(frame.p2x, frame.p3x))));
    EXPECT_EQ(box.xmax, 240 * kPt);
    EXPECT_EQ(box.ymax, std::max(400 * kPt, std::max(frame.p0y, std::max(frame.p2y, frame.p3y))));
}

// --- the parent chain ---

class ParentChain : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        // root: outer(inner(a, b), c), d
        a = rect(100, 100, 140, 140);
        b = rect(160, 100, 200, 140);
        c = rect(100, 200, 200, 240);
        d = rect(300, 100, 340, 140);
        inner = group({a, b});
        outer = group({inner, c});
        illustrate({outer, d});
    }
    TreeNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *inner = nullptr, *outer = nullptr;
};

TEST_F(ParentChain, ClimbsAndRetracesTheRoute) {
    const auto base = screen();
    // b is not its group's first child: its group is still found.
    ASSERT_EQ(pick(180, 100), b);
    select_parent();
    EXPECT_TRUE(objects(kListSingle).empty());
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{inner});
    EXPECT_TRUE(chain_active());
    EXPECT_EQ(jewel_count(), 8);
    select_parent();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{outer});
    EXPECT_EQ(jewel_count(), 12);
    EXPECT_EQ(objects(kListChain), (std::vector<TreeNode*>{b, inner, outer}));
    // The root group is never selected this way.
    select_parent();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{outer});
    EXPECT_EQ(chain_object(), outer);

    select_child();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{inner});
    EXPECT_EQ(jewel_count(), 8);
    select_child();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{b});
    EXPECT_EQ(jewel_count(), 4);
    select_child();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{b});
    clear_selection();
    EXPECT_EQ(screen(), base);
}

TEST_F(ParentChain, PathInTheRootGroupAndChildAfterAPlainClickDoNothing) {
    pick(320, 100);
    select_parent();
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{d});
    EXPECT_TRUE(objects(kListMulti).empty());
    EXPECT_FALSE(chain_active());

    pick(120, 100);
    select_child();
    EXPECT_EQ(objects(kListSingle), std::vector<TreeNode*>{a});
    EXPECT_TRUE(objects(kListMulti).empty());
}

TEST_F(ParentChain, AdditiveClickInsideASelectedGroupChangesNothing) {
    pick(120, 100);
    select_parent();
    ASSERT_EQ(objects(kListMulti), std::vector<TreeNode*>{inner});
    const auto selected = screen();
    EXPECT_EQ(pick(180, 140, true), nullptr);
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{inner});
    EXPECT_EQ(screen(), selected);
    EXPECT_EQ(pick(320, 140, true), d);
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{inner, d}));
    // A new pick ends the climb: SelectParent starts again from d.
    select_parent();
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{inner, d}));
}

TEST_F(ParentChain, SelectParentDropsSelectedObjectsInsideTheParent) {
    pick(320, 140, true);
    pick(150, 240, true);
    ASSERT_EQ(objects(kListMulti), (std::vector<TreeNode*>{d, c}));
    select_parent();
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{d, outer}));
    // The box covers d and the whole outer group.
    EXPECT_EQ(selection_box().xmin, 100 * kPt);
    EXPECT_EQ(selection_box().xmax, 340 * kPt);
    EXPECT_EQ(selection_box().ymax, 240 * kPt);
}

TEST_F(ParentChain, MenuCommandsReachTheChain) {
    pick(120, 100);
    // Modify menu (index 2): SelectParent is item 1, SelectChild item 2.
    ASSERT_NE(shell::command_hooks().select_parent, nullptr);
    shell::command_hooks().select_parent();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{inner});
    shell::command_hooks().select_child();
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{a});
}

}  // namespace
}  // namespace kst::edit::select_testing
