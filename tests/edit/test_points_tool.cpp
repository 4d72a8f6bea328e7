// The point tool, Split, Join and the point drag driven through the mouse on
// the running program, with the selection's jewels and point slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "edit/jewels.h"
#include "edit/plot_tool.h"
#include "edit/points_setup.h"
#include "edit/selection.h"
#include "model/document_state.h"
#include "shell/toolbox.h"
#include "shell/view_mapping.h"
#include "shell/window.h"
#include "points_fixture.h"

namespace kst::edit::points_testing {
namespace {

using shell::testing::ShellFixture;
using Segs = std::vector<Seg>;

// Runs the point tool, Split, Join and the anchor drag by simulated mouse input, then checks the
// segments, jewels and notices they leave. A test draws its paths with plot, sets the tool with
// use and clicks at screen positions from sx and sy, while w turns the same window pixels into the
// world coordinates expected in the segments. Refusals are read from g_notices. It stands at
// namespace scope because the message box hook that fills it is a lambda without captures.
std::vector<std::string> g_notices;

class PointToolTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        // The list outlives each test, so it is emptied here, after start(), to hold only what the
        // test itself provokes.
        g_notices.clear();
        shell::app().hooks.message_box_hook = [](const char* text) { g_notices.emplace_back(text); };
    }
    // pixel_to_world takes pixels in 1/256 steps: pixel 40 goes in as 10240.
    static shell::WorldPos w(int px, int py) { return shell::pixel_to_world(px * 256, py * 256, shell::window(0)); }
    // Screen position of a window pixel: past the border in x and, in sy, below the title bar in
    // y. The same pair given to w and to sx/sy therefore names one spot.
    static int sx(int px) { return shell::window(0).x + shell::window(0).border + px; }
    static int sy(int py) { return shell::window(0).y + shell::window(0).title_h + py; }
    // A path through window pixels, drawn and singly selected.
    TreeNode* plot(std::initializer_list<std::pair<int, int>> pixels) {
        // The first pair opens the path and each later one adds a line, so three pairs give a
        // moveto and two segments.
        bool first = true;
        for (auto [px, py] : pixels) {
            if (first) plot_start_path(w(px, py).x, w(px, py).y);
            else plot_add_line(w(px, py).x, w(px, py).y);
            first = false;
        }
        return document().last_path;
    }
    void use(int tool) { shell::app().tool = static_cast<std::int16_t>(tool); }
};

TEST_F(PointToolTest, LeftClickOnJewelDeletesAnchorAndOnSegmentAddsOne) {
    TreeNode* p = plot({{40, 40}, {140, 40}, {140, 140}});
    ASSERT_TRUE(point_tool_ready());
    use(shell::tool::kPoint);
    click(sx(140), sy(40));
    // Deleting the middle anchor leaves the start joined straight to (140, 140) by one line, and
    // three jewels become two.
    EXPECT_EQ(segs_of(p), (Segs{M(w(40, 40).x, w(40, 40).y), L(w(140, 140).x, w(140, 140).y)}));
    EXPECT_TRUE(list_contains(kListSingle, p));
    EXPECT_EQ(jewel_count(), 2);
    // Too few segments now: refused with its notice, nothing changes.
    click(sx(140), sy(140));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], kOpenNeedsTwo);
    EXPECT_EQ(count_segments(p), 1);
    // A click on the diagonal line adds an anchor on it.
    click(sx(90), sy(90));
    ASSERT_EQ(count_segments(p), 2);
    // Index 0 is the moveto, so the new anchor is at index 1.
    const Seg mid = segs_of(p)[1];
    // The line runs at 45 degrees, so a point on it has equal x and y offsets from the start; 2
    // units are allowed for rounding.
    EXPECT_NEAR(mid.x - w(40, 40).x, mid.y - w(40, 40).y, 2);
    EXPECT_EQ(jewel_count(), 3);
}

TEST_F(PointToolTest, RightClicksToggleSegmentThenSmoothness) {
    TreeNode* p = plot({{40, 40}, {140, 40}, {240, 40}});
    use(shell::tool::kPoint);
    // The interior anchor between two lines cannot be smooth.
    click(sx(140), sy(40), platform::Button::Right);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], kSmoothNeedsCurve);
    // The second line becomes a curve.
    click(sx(190), sy(40), platform::Button::Right);
    ASSERT_EQ(segs_of(p)[2].kind, 'C');
    // Now the anchor may be smooth, and its jewel says so.
    click(sx(140), sy(40), platform::Button::Right);
    EXPECT_TRUE(segs_of(p)[1].smooth);
    bool smooth_jewel = false;
    // No other anchor of this path was made smooth, so one smooth jewel anywhere in the list is
    // enough.
    for (const Jewel* j = document().jewels; j; j = j->next) smooth_jewel |= j->kind == JewelKind::SmoothAnchor;
    EXPECT_TRUE(smooth_jewel);
    // An endpoint of an open path is refused.
    click(sx(40), sy(40), platform::Button::Right);
    EXPECT_EQ(g_notices.back(), kSmoothNotEndpoint);
    EXPECT_FALSE(segs_of(p)[0].smooth);
}

TEST_F(PointToolTest, SplitAtSelectedInteriorPointMakesTwoPaths) {
    TreeNode* p = plot({{40, 40}, {140, 40}, {240, 40}});
    // plot leaves the path selected; the test drops that so that only the point picked below is
    // selected.
    clear_selection();
    use(shell::tool::kSelect);
    click(sx(140), sy(40), platform::Button::Right);
    ASSERT_EQ(selected_point_count(), 1);
    split_path();
    EXPECT_TRUE(g_notices.empty());
    ASSERT_NE(p->next, nullptr);
    // The first half's new end is moved by 1536 units in x and y, while the second half starts
    // exactly at the split point.
    EXPECT_EQ(segs_of(p).back(), L(w(140, 40).x + 1536, w(140, 40).y + 1536));
    EXPECT_EQ(segs_of(p->next), (Segs{M(w(140, 40).x, w(140, 40).y), L(w(240, 40).x, w(240, 40).y)}));
    EXPECT_EQ(selected_point_count(), 0);
}

TEST_F(PointToolTest, SplitAndJoinRefusals) {
    plot({{40, 40}, {140, 40}, {240, 40}});
    clear_selection();
    split_path();
    EXPECT_EQ(g_notices.back(), kSplitOnePoint);
    join_paths();
    EXPECT_EQ(g_notices.back(), kJoinTwoEnds);
    use(shell::tool::kSelect);
    click(sx(40), sy(40), platform::Button::Right);
    ASSERT_EQ(selected_point_count(), 1);
    split_path();
    EXPECT_EQ(g_notices.back(), kSplitNotEndpoint);
    // The window is checked before the points: the notice is neither the one for a missing point
    // nor the one for an endpoint.
    shell::set_current_window(&shell::window(1));
    split_path();
    EXPECT_EQ(g_notices.back(), kDrawWindowOnly);
}

TEST_F(PointToolTest, JoinTwoOpenPathsAtSelectedEndpoints) {
    TreeNode* a = plot({{40, 40}, {140, 40}});
    TreeNode* b = plot({{40, 140}, {140, 140}});
    clear_selection();
    use(shell::tool::kSelect);
    click(sx(140), sy(40), platform::Button::Right);   // A's last anchor
    click(sx(140), sy(140), platform::Button::Right);  // B's last anchor
    ASSERT_EQ(selected_point_count(), 2);
    join_paths();
    EXPECT_TRUE(g_notices.empty());
    TreeNode* root = document().illustration_root;
    ASSERT_NE(root, nullptr);
    // B is the path that survives, as the root's only child.
    EXPECT_EQ(root->child, b);
    EXPECT_EQ(b->next, nullptr);
    (void)a;
    // The two selected ends merge into B's: A's (140, 40) disappears and A is followed backwards
    // to (40, 40), so four anchors become three.
    EXPECT_EQ(segs_of(b), (Segs{M(w(40, 140).x, w(40, 140).y), L(w(140, 140).x, w(140, 140).y),
                                L(w(40, 40).x, w(40, 40).y)}));
    EXPECT_EQ(document().last_path, b);
}

TEST_F(PointToolTest, SelectToolDragsAnAnchor) {
    TreeNode* p = plot({{40, 40}, {140, 40}, {140, 140}});
    use(shell::tool::kSelect);
    move_to(sx(140), sy(40));
    press();
    // The press alone switches the tool to the drag; the release must switch it back and let go of
    // the jewel.
    ASSERT_EQ(shell::app().tool, shell::tool::kDragPoints);
    move_to(sx(170), sy(60));
    release();
    EXPECT_EQ(shell::app().tool, shell::tool::kSelect);
    EXPECT_EQ(segs_of(p)[1], L(w(170, 60).x, w(170, 60).y));
    EXPECT_EQ(document().drag_jewel, nullptr);
}

}  // namespace
}  // namespace kst::edit::points_testing
