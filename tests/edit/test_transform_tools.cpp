// The transform tools driven as the event loop drives them: menu command,
// first press, motions, second press; Mirror, Clone and RepeatTrans; the
// refusals; the preview that erases itself and the box proxy of large
// selections; a waiting or dragging transform that a later command
// abandons; the Clone of a text block, whose box is its frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "edit/transform_setup.h"
#include "edit/transform_tools.h"
#include "edit/transforms.h"
#include "edit_fixture.h"
#include "shell/dispatch.h"
#include "shell/menu_tree.h"
#include "shell/module_hooks.h"
#include "shell/toolbox.h"

namespace kst::edit {
namespace {

using select_testing::EditFixture;
using select_testing::kPt;
using select_testing::line;

class TransformTools : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        capture_message_boxes();
    }

    static std::int32_t anchor_x(TreeNode* p, int n = 0) {
        OpRecord* op = p->ops;
        for (int i = 0; i < n; ++i) op = op_next(op);
        return world_of(point_x(op_point(op, 0)));
    }
    static std::int32_t anchor_y(TreeNode* p, int n = 0) {
        OpRecord* op = p->ops;
        for (int i = 0; i < n; ++i) op = op_next(op);
        return world_of(point_y(op_point(op, 0)));
    }
    static int top_level_count() {
        int n = 0;
        for (TreeNode* c = doc().illustration_root->child; c; c = c->next) ++n;
        return n;
    }
    static TreeNode* top_level(int i) {
        TreeNode* c = doc().illustration_root->child;
        while (c && i-- > 0) c = c->next;
        return c;
    }
    // A whole drag: command, press, motions, press.
    static void drag(int tool, std::int32_t x0, std::int32_t y0, std::vector<std::pair<std::int32_t, std::int32_t>> moves) {
        transform_menu_start(tool, 0, 0);
        transform_start_drag(tool, x0, y0);
        for (auto [x, y] : moves) transform_drag_step(tool, x, y);
        const auto [x, y] = moves.empty() ? std::pair{x0, y0} : moves.back();
        transform_apply(tool, x, y);
    }
};

TEST_F(TransformTools, MoveRunsThroughItsPhasesAndMovesEveryPoint) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    transform_menu_start(shell::tool::kMove, 0, 0);
    EXPECT_EQ(shell::app().tool, shell::tool::kMove);
    EXPECT_EQ(shell::app().tool_phase, shell::kPhaseHeld);
    transform_start_drag(shell::tool::kMove, 30 * kPt, 30 * kPt);
    EXPECT_EQ(shell::app().tool_phase, shell::kPhaseInitial);
    transform_drag_step(shell::tool::kMove, 30 * kPt + 200, 30 * kPt);
    transform_drag_step(shell::tool::kMove, 30 * kPt + 512, 30 * kPt - 256);
    EXPECT_EQ(current_transform(), (TransformMatrix{1.0f, 0.0f, 0.0f, 1.0f, 2.0f, -1.0f}));
    transform_apply(shell::tool::kMove, 30 * kPt + 512, 30 * kPt - 256);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(anchor_x(r, i) % kPt, 512 % kPt) << i;
    }
    EXPECT_EQ(anchor_x(r), 10 * kPt + 512);
    EXPECT_EQ(anchor_y(r), 10 * kPt - 256);
    EXPECT_EQ(anchor_x(r, 2), 50 * kPt + 512);
    EXPECT_EQ(shell::app().tool, shell::tool::kSelect);
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{r});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TransformTools, PreviewsEraseThemselves) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    const auto with_marks = screen();
    transform_menu_start(shell::tool::kRotate, 0, 0);
    EXPECT_NE(differing(with_marks, screen()), 0);  // the selection box
    transform_start_drag(shell::tool::kRotate, 30 * kPt, 30 * kPt);
    const auto dragging = screen();  // box erased, marks hidden, outline shown
    transform_drag_step(shell::tool::kRotate, 30 * kPt, 10 * kPt);  // the identity
    EXPECT_EQ(differing(dragging, screen()), 0);
    transform_drag_step(shell::tool::kRotate, 50 * kPt, 20 * kPt);
    EXPECT_NE(differing(dragging, screen()), 0);
    transform_drag_step(shell::tool::kRotate, 30 * kPt, 0);
    EXPECT_EQ(differing(dragging, screen()), 0);
}

TEST_F(TransformTools, AnAbandonedPreviewLeavesHitTestsOnTheObject) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    transform_menu_start(shell::tool::kMove, 0, 0);
    transform_start_drag(shell::tool::kMove, 30 * kPt, 30 * kPt);
    transform_drag_step(shell::tool::kMove, 130 * kPt, 130 * kPt);
    // Another tool is chosen instead of the second press.
    shell::select_tool(shell::tool::kSelect);
    clear_selection();
    EXPECT_EQ(pick(10, 30), r);
    EXPECT_EQ(pick(110, 130), nullptr);
}

TEST_F(TransformTools, ASecondCommandReplacesTheFirstOnesBox) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    transform_menu_start(shell::tool::kMove, 0, 0);
    const auto one_box = screen();
    transform_menu_start(shell::tool::kScale, 0, 0);
    EXPECT_EQ(differing(one_box, screen()), 0);
    EXPECT_EQ(shell::app().tool, shell::tool::kScale);
    mirror_command(0, 0);
    EXPECT_EQ(differing(one_box, screen()), 0);
}

TEST_F(TransformTools, RefusalsChangeNothing) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    for (int tool : {shell::tool::kMove, shell::tool::kScale, shell::tool::kRotate, shell::tool::kSkew})
        transform_menu_start(tool, 0, 0);
    mirror_command(0, 0);
    clone_at(0, 0);
    repeat_transform_command();
    ASSERT_EQ(boxes().size(), 7u);
    for (const std::string& b : boxes()) EXPECT_EQ(b, kSelectPathOrGroup);
    EXPECT_EQ(shell::app().tool, shell::tool::kSelect);

    ASSERT_NE(pick(10, 30, true), nullptr);
    boxes().clear();
    repeat_transform_command();
    EXPECT_EQ(boxes(), std::vector<std::string>{kCloneFirst});

    boxes().clear();
    shell::set_current_window(&final_window());
    transform_menu_start(shell::tool::kMove, 0, 0);
    clone_at(0, 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Only attempt this command in a DRAW window.",
                                                 "Only attempt this command in a DRAW window."}));
    EXPECT_EQ(shell::app().tool, shell::tool::kSelect);
    EXPECT_EQ(top_level_count(), 1);
    EXPECT_EQ(anchor_x(r), 10 * kPt);
}

TEST_F(TransformTools, RotateOntoTheCentreIsNotApplied) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    drag(shell::tool::kRotate, 30 * kPt, 30 * kPt, {{40 * kPt, 30 * kPt}, {30 * kPt, 30 * kPt}});
    EXPECT_EQ(anchor_x(r), 10 * kPt);
    EXPECT_EQ(anchor_y(r, 2), 50 * kPt);
    EXPECT_EQ(shell::app().tool, shell::tool::kSelect);
}

TEST_F(TransformTools, ASelectionDroppedDuringTheDragEndsTheTransform) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    shell::refresh_window(false, final_window());
    const auto unselected = screen();
    ASSERT_NE(pick(10, 30, true), nullptr);
    transform_menu_start(shell::tool::kSkew, 0, 0);
    transform_start_drag(shell::tool::kSkew, 30 * kPt, 10 * kPt);
    transform_drag_step(shell::tool::kSkew, 60 * kPt, 10 * kPt);
    clear_selection();  // as another window being made current does
    transform_apply(shell::tool::kSkew, 60 * kPt, 10 * kPt);
    EXPECT_EQ(anchor_x(r), 10 * kPt);
    EXPECT_EQ(shell::app().tool, shell::tool::kSelect);
    EXPECT_FALSE(transform_dragging());
    EXPECT_EQ(differing(unselected, screen()), 0);  // no preview left behind
}

TEST_F(TransformTools, AGroupAndItsSelectedMemberMoveOnce) {
    TreeNode* a = rect(10, 10, 30, 30);
    TreeNode* b = rect(60, 10, 80, 30);
    TreeNode* g = group({a, b});
    illustrate({g, rect(100, 100, 120, 120)});
    ASSERT_TRUE(alloc_loc_list(kListMulti, g, nullptr));
    ASSERT_TRUE(alloc_loc_list(kListMulti, a, nullptr));
    drag(shell::tool::kMove, 0, 0, {{10 * kPt, 0}});
    EXPECT_EQ(anchor_x(a), 20 * kPt);
    EXPECT_EQ(anchor_x(b), 70 * kPt);
}

TEST_F(TransformTools, MirrorAddsAReflectionAndKeepsTheOriginal) {
    TreeNode* r = path({10, 10}, {line(50, 10), line(50, 30)});
    illustrate({r});
    ASSERT_NE(pick(30, 10, true), nullptr);
    shell::select_tool(shell::tool::kPoint);
    mirror_command(0, 0);
    EXPECT_EQ(shell::app().tool, shell::tool::kMirror);
    mirror_step(100 * kPt, 20 * kPt);  // right of the box: about x = 100
    ASSERT_EQ(top_level_count(), 2);
    EXPECT_EQ(top_level(0), r);
    EXPECT_EQ(anchor_x(r), 10 * kPt);
    TreeNode* copy = top_level(1);
    EXPECT_EQ(anchor_x(copy), 190 * kPt);
    EXPECT_EQ(anchor_x(copy, 1), 150 * kPt);
    EXPECT_EQ(anchor_y(copy, 2), 30 * kPt);
    EXPECT_EQ(loc_list_head(kListMulti), nullptr);
    EXPECT_EQ(shell::app().tool, shell::tool::kPoint);
    EXPECT_NE(doc().storage_root, nullptr);
}

TEST_F(TransformTools, CloneFollowsTheMouseAndRepeatContinuesTheSeries) {
    TreeNode* r = rect(10, 10, 50, 50);  // centre (30, 30)
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    clone_at(80 * kPt, 30 * kPt);
    ASSERT_EQ(top_level_count(), 2);
    TreeNode* clone = top_level(1);
    EXPECT_EQ(anchor_x(clone), 60 * kPt);  // centred on the pointer
    EXPECT_EQ(anchor_x(r), 10 * kPt);
    EXPECT_EQ(shell::app().tool, shell::tool::kMove);
    EXPECT_TRUE(transform_dragging());
    // The move that follows: 20 points further right.
    transform_drag_step(shell::tool::kMove, 100 * kPt, 30 * kPt);
    transform_apply(shell::tool::kMove, 100 * kPt, 30 * kPt);
    EXPECT_EQ(anchor_x(clone), 80 * kPt);  // 70 points from the original

    repeat_transform_command();
    ASSERT_EQ(top_level_count(), 3);
    EXPECT_EQ(anchor_x(top_level(2)), 150 * kPt);
    EXPECT_EQ(anchor_y(top_level(2)), 10 * kPt);
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{top_level(2)});
    repeat_transform_command();
    ASSERT_EQ(top_level_count(), 4);
    EXPECT_EQ(anchor_x(top_level(3)), 220 * kPt);
}

TEST_F(TransformTools, CloneCentresTheFirstSelectedObjectOnThePointer) {
    TreeNode* a = rect(10, 10, 30, 30);
    TreeNode* b = rect(60, 10, 80, 30);  // centre (70, 20)
    illustrate({a, b});
    ASSERT_TRUE(alloc_loc_list(kListMulti, b, nullptr));  // b is selected first
    ASSERT_TRUE(alloc_loc_list(kListMulti, a, nullptr));
    clone_at(100 * kPt, 50 * kPt);
    ASSERT_EQ(top_level_count(), 3);
    // Both copies move by b's centre to the pointer: (30, 30).
    std::vector<std::int32_t> xs;
    for (TreeNode* p : paths_of(top_level(2))) xs.push_back(anchor_x(p));
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<std::int32_t>{40 * kPt, 90 * kPt}));
    EXPECT_EQ(anchor_y(paths_of(top_level(2)).front()), 40 * kPt);
    EXPECT_EQ(anchor_x(a), 10 * kPt);
    EXPECT_EQ(anchor_x(b), 60 * kPt);
}

TEST_F(TransformTools, ScaleOfATransformedCloneRepeatsAsAScale) {
    TreeNode* r = rect(0, 0, 10, 10);
    illustrate({r});
    ASSERT_NE(pick(0, 5, true), nullptr);
    clone_at(5 * kPt, 5 * kPt);  // on top of the original
    transform_apply(shell::tool::kMove, 5 * kPt, 5 * kPt);
    // Double the clone about its centre (5, 5): grab the right edge, pull to 15.
    drag(shell::tool::kScale, 10 * kPt, 5 * kPt, {{15 * kPt, 5 * kPt}});
    EXPECT_EQ(anchor_x(top_level(1), 2), 15 * kPt);
    repeat_transform_command();
    // The third copy is scaled four times about the same centre.
    EXPECT_EQ(anchor_x(top_level(2)), -15 * kPt);
    EXPECT_EQ(anchor_x(top_level(2), 2), 25 * kPt);
}

TEST_F(TransformTools, LargeSelectionsPreviewTheirBox) {
    // 1 moveto + n linetos: 499 and 500 points.
    for (int points : {499, 500}) {
        SCOPED_TRACE(points);
        std::vector<select_testing::Seg> segs;
        for (int i = 1; i < points; ++i) segs.push_back(line(10 + (i % 40), 10 + i / 10));
        TreeNode* p = path({10, 10}, segs);
        illustrate({p});
        ASSERT_TRUE(alloc_loc_list(kListMulti, p, nullptr));
        transform_menu_start(shell::tool::kMove, 0, 0);
        SelectionBox b = selection_box();
        if (b.xmin > b.xmax) {
            ASSERT_TRUE(object_point_box(p, b));
        }
        transform_start_drag(shell::tool::kMove, 0, 0);
        EXPECT_EQ(preview_uses_proxy(), points >= kProxyPointCount);
        if (points >= kProxyPointCount) {
            // The proxy's moveto and four linetos run round the box.
            ASSERT_NE(doc().box_tree, nullptr);
            TreeNode* proxy = doc().box_tree->child;
            ASSERT_TRUE(is_path(proxy));
            const std::int32_t want[5][2] = {
                {b.xmin, b.ymin}, {b.xmax, b.ymin}, {b.xmax, b.ymax}, {b.xmin, b.ymax}, {b.xmin, b.ymin}};
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(anchor_x(proxy, k), want[k][0]) << k;
                EXPECT_EQ(anchor_y(proxy, k), want[k][1]) << k;
            }
        }
        transform_drag_step(shell::tool::kMove, 512, 0);
        transform_apply(shell::tool::kMove, 512, 0);
        EXPECT_EQ(anchor_x(p), 12 * kPt);
        clear_selection();
    }
}

TEST_F(TransformTools, InstalledInTheShellAtStartUp) {
    const shell::ModuleHooks& h = shell::module_hooks();
    EXPECT_NE(h.transform_start_drag, nullptr);
    EXPECT_NE(h.transform_drag_step, nullptr);
    EXPECT_NE(h.transform_apply, nullptr);
    EXPECT_NE(h.mirror_step, nullptr);
}

// A transform that a RepeatTrans abandons leaves a tool that works: the
// press after it is the select tool's, not a press of a transform that no
// longer runs.
TEST_F(TransformTools, RepeatTransDuringAMoveGivesTheSelectToolBack) {
    struct Case {
        const char* name;
        bool clone;  // the Move is the one Clone starts, else a Move command
        bool press;  // the Move's first press was made
    };
    const Case cases[] = {
        {"clone still following the mouse", true, true},
        {"move dragging", false, true},
        {"move waiting for its press", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeNode* r = rect(10, 10, 50, 50);
        illustrate({r});
        ASSERT_NE(pick(10, 30, true), nullptr);
        if (c.clone) {
            clone_at(30 * kPt, 30 * kPt);  // a series exists from here on
        } else {
            start_repeat_series();
            transform_menu_start(shell::tool::kMove, 0, 0);
            if (c.press) transform_start_drag(shell::tool::kMove, 30 * kPt, 30 * kPt);
        }
        if (c.press) transform_drag_step(shell::tool::kMove, 60 * kPt, 30 * kPt);
        repeat_transform_command();
        EXPECT_FALSE(transform_dragging());
        EXPECT_EQ(shell::app().tool, shell::tool::kSelect);
        clear_selection();
    }
}

// A Mirror waiting for its press is abandoned by RepeatTrans: the press that
// follows makes no reflection and the tool remembered by Mirror is back.
TEST_F(TransformTools, RepeatTransAbandonsAWaitingMirror) {
    TreeNode* r = rect(10, 10, 50, 50);
    illustrate({r});
    ASSERT_NE(pick(10, 30, true), nullptr);
    clone_at(30 * kPt, 30 * kPt);
    transform_apply(shell::tool::kMove, 30 * kPt, 30 * kPt);
    ASSERT_EQ(top_level_count(), 2);
    shell::select_tool(shell::tool::kPoint);
    mirror_command(0, 0);
    ASSERT_EQ(shell::app().tool, shell::tool::kMirror);
    repeat_transform_command();
    ASSERT_EQ(top_level_count(), 3);
    EXPECT_EQ(shell::app().tool, shell::tool::kPoint);
    mirror_step(200 * kPt, 30 * kPt);  // a press as a stale Mirror would take it
    EXPECT_EQ(top_level_count(), 3);
    EXPECT_EQ(shell::app().tool, shell::tool::kPoint);
}

// Clone centres the first selected object's box on the pointer; a text
// block's box is its frame, not only the point its path starts at.
TEST_F(TransformTools, CloneCentresATextFrameOnThePointer) {
    OpRecord* text =
        init_textblock(PlacementBox::axis_aligned(10 * kPt, 10 * kPt, 40 * kPt, 20 * kPt), 12, nullptr, "titr", 0, 0, 0);
    ASSERT_NE(text, nullptr);
    TreeNode* t = path({10, 10}, {}, {text});  // frame (10, 10)-(50, 30), centre (30, 20)
    illustrate({t});
    ASSERT_TRUE(alloc_loc_list(kListMulti, t, nullptr));
    clone_at(100 * kPt, 100 * kPt);
    ASSERT_EQ(top_level_count(), 2);
    TreeNode* copy = top_level(1);
    OpRecord* frame = op_next(copy->ops);
    ASSERT_EQ(op_type(frame), OpType::kTextblock);
    const PlacementBox p = op_placement(frame);
    EXPECT_EQ(p.p0x, 80 * kPt);
    EXPECT_EQ(p.p0y, 90 * kPt);
    EXPECT_EQ(p.p2x, 120 * kPt);
    EXPECT_EQ(p.p2y, 110 * kPt);
    EXPECT_EQ(anchor_x(copy), 80 * kPt);
    EXPECT_EQ(anchor_x(t), 10 * kPt);
}

// Any menu command between a transform command and its second press
// abandons the transform; a release that chooses nothing does not.
TEST_F(TransformTools, OtherMenuCommandsAbandonAWaitingMove) {
    init_transforms();
    using shell::command_code;
    struct Case {
        const char* name;
        int code;
        bool abandons;
    };
    const Case cases[] = {
        {"Window > ReRender", command_code(shell::menu::kWindow, shell::window_item::kWinCommands, 0), true},
        {"Options > Toolbar > ShowCoords", command_code(shell::menu::kOptions, shell::options_item::kToolbar, 1), true},
        {"a release on nothing", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeNode* r = rect(10, 10, 50, 50);
        illustrate({r});
        ASSERT_NE(pick(10, 30, true), nullptr);
        transform_menu_start(shell::tool::kMove, 0, 0);
        transform_start_drag(shell::tool::kMove, 30 * kPt, 30 * kPt);
        transform_drag_step(shell::tool::kMove, 60 * kPt, 30 * kPt);
        ASSERT_TRUE(transform_dragging());
        shell::dispatch_command(c.code, 0, 0);
        EXPECT_EQ(transform_dragging(), !c.abandons);
        EXPECT_EQ(shell::app().tool == shell::tool::kSelect, c.abandons);
        // The next press moves nothing once the Move was abandoned.
        if (c.abandons) EXPECT_EQ(anchor_x(r), 10 * kPt);
        repeat_transform_command();  // ends whatever still waits
        shell::select_tool(shell::tool::kSelect);
        clear_selection();
    }
}

}  // namespace
}  // namespace kst::edit
