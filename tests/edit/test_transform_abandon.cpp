// The transform tools where a command or the object kind takes them off
// their usual road: a waiting or dragging transform that another transform
// command abandons, and the Clone of a text block, whose box is its frame.
#include <gtest/gtest.h>

#include "edit/transform_setup.h"
#include "edit/transform_tools.h"
#include "edit/transforms.h"
#include "edit_fixture.h"
#include "shell/dispatch.h"
#include "shell/menu_tree.h"
#include "shell/toolbox.h"

namespace kst::edit {
namespace {

using select_testing::EditFixture;
using select_testing::kPt;

class TransformAbandon : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        capture_message_boxes();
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
    static std::int32_t anchor_x(TreeNode* p) { return world_of(point_x(op_point(p->ops, 0))); }
};

// A transform that a RepeatTrans abandons leaves a tool that works: the
// press after it is the select tool's, not a press of a transform that no
// longer runs.
TEST_F(TransformAbandon, RepeatTransDuringAMoveGivesTheSelectToolBack) {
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
TEST_F(TransformAbandon, RepeatTransAbandonsAWaitingMirror) {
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
TEST_F(TransformAbandon, CloneCentresATextFrameOnThePointer) {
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
TEST_F(TransformAbandon, OtherMenuCommandsAbandonAWaitingMove) {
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
