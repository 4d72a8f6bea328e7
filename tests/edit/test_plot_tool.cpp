// The plot tool on the running program: the op chain of new paths (state
// ops only where the attributes changed, paint ops last), the repair of the
// path that follows, lines and curves, the continuation of an open path, and
// the whole road through the mouse in the Draw window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "edit/constraints.h"
#include "edit/plot_tool.h"
#include "edit/points.h"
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

std::vector<std::string> g_notices;

std::vector<int> kinds(const TreeNode* path) {
    std::vector<int> out;
    for (const OpRecord* op = path->ops; op; op = op_next(op)) out.push_back(op_type(op));
    return out;
}

class PlotToolTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        g_notices.clear();
        shell::app().hooks.message_box_hook = [](const char* text) { g_notices.emplace_back(text); };
    }
    // Screen pixel of a world point in the Draw window.
    static void screen_of(std::int32_t wx, std::int32_t wy, int& sx, int& sy) {
        const shell::Window& w = shell::window(0);
        const shell::PixelPos p = shell::world_to_pixel(wx, wy, w);
        sx = w.x + w.border + (p.x >> 8);
        sy = w.y + w.title_h + (p.y >> 8);
    }
    // World point at a pixel of the Draw window's drawing area.
    static shell::WorldPos world_at(int px, int py) {
        return shell::pixel_to_world(px * 256, py * 256, shell::window(0));
    }
};

constexpr int kMoveto = OpType::kMoveto, kLineto = OpType::kLineto, kCurveto = OpType::kCurveto;
constexpr int kFill = OpType::kFill, kStroke = OpType::kStroke, kInCol = OpType::kSetincol;
constexpr int kStkCol = OpType::kSetstkcol, kStkWid = OpType::kSetstkwid, kStkAtb = OpType::kSetstkatb;

TEST_F(PlotToolTest, NewPathsCarryOnlyTheStateThatChanged) {
    DocumentState& d = document();
    TreeNode* first = plot_start_path(1000, 2000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(d.illustration_root, nullptr);
    EXPECT_EQ(d.illustration_root->child, first);
    EXPECT_EQ(kinds(first), (std::vector<int>{kMoveto, kInCol, kFill}));
    EXPECT_EQ(d.last_path, first);
    EXPECT_EQ(d.last_op, first->ops);
    ASSERT_TRUE(plot_add_line(5000, 2000));

    // Same attributes: no state ops at all.
    TreeNode* second = plot_start_path(9000, 9000);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(kinds(second), (std::vector<int>{kMoveto, kFill}));
    ASSERT_TRUE(plot_add_line(9500, 9000));

    // Stroking on: the three stroke state ops and the stroke op, in order.
    insert_settings().auto_stroke = true;
    TreeNode* third = plot_start_path(12000, 9000);
    EXPECT_EQ(kinds(third), (std::vector<int>{kMoveto, kStkCol, kStkWid, kStkAtb, kFill, kStroke}));
    ASSERT_TRUE(plot_add_line(13000, 9000));

    // Only the width changed since.
    d.attr_width = 1234;
    TreeNode* fourth = plot_start_path(15000, 9000);
    EXPECT_EQ(kinds(fourth), (std::vector<int>{kMoveto, kStkWid, kFill, kStroke}));
    EXPECT_EQ(op_stroke_width(op_next(fourth->ops)), 1234);
}

TEST_F(PlotToolTest, LoneMovetoIsMovedInsteadOfStartingAnother) {
    TreeNode* p = plot_start_path(1000, 1000);
    TreeNode* again = plot_start_path(3000, 4000);
    EXPECT_EQ(again, p);
    EXPECT_EQ(p->next, nullptr);
    EXPECT_EQ(segs_of(p), (std::vector<Seg>{M(3000, 4000)}));
}

// A text path has no segments either, but a plot click after it (with its
// moveto as the last op, as selecting it leaves it) starts a path of its own
// and leaves the text where it was.
TEST_F(PlotToolTest, PlotAfterATextPathLeavesTheTextAlone) {
    TreeNode* text = plot_start_path(1000, 1000);
    ASSERT_NE(text, nullptr);
    const PlacementBox box{};
    OpRecord* block = init_textblock(box, 100, nullptr, "Font", 0, 0, 0);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(insert_op_after(block, text->ops, text, false));
    document().last_path = text;
    document().last_op = text->ops;
    TreeNode* next = plot_start_path(3000, 4000);
    EXPECT_NE(next, text);
    EXPECT_EQ(segs_of(text).front(), M(1000, 1000));
}

TEST_F(PlotToolTest, PathInsertedBeforeAnotherLeavesItsColourAlone) {
    DocumentState& d = document();
    TreeNode* a = plot_start_path(1000, 1000);
    plot_add_line(2000, 1000);
    const ColourSpec colour_a = d.attr_fill;
    TreeNode* b = plot_start_path(3000, 1000);  // inherits colour_a, carries no setincol
    plot_add_line(4000, 1000);
    ASSERT_EQ(kinds(b), (std::vector<int>{kMoveto, kLineto, kFill}));

    // A new colour, and the new path goes between a and b.
    d.attr_fill.slot = static_cast<std::uint16_t>(colour_a.slot == 9 ? 10 : 9);
    d.last_path = a;
    d.last_op = last_segment(a);
    TreeNode* c = plot_start_path(5000, 1000);
    ASSERT_EQ(a->next, c);
    ASSERT_EQ(c->next, b);
    EXPECT_EQ(kinds(c), (std::vector<int>{kMoveto, kInCol, kFill}));
    // b is still drawn in the colour it had.
    ASSERT_EQ(kinds(b), (std::vector<int>{kMoveto, kLineto, kInCol, kFill}));
    EXPECT_TRUE(op_colour(nth_op(b, 2)) == colour_a);
    EXPECT_TRUE(state_after(d.illustration_root, b).fill == colour_a);
}

// A new path inserted ahead of others: a follower whose own fill op the new
// colour makes redundant loses it, and a filled path behind a stroke-only
// follower keeps the colour it inherited.
TEST_F(PlotToolTest, PathInsertedAheadKeepsTheLookOfEveryLaterPath) {
    DocumentState& d = document();
    TreeNode* a = plot_start_path(1000, 1000);
    plot_add_line(2000, 1000);
    const ColourSpec colour_a = d.attr_fill;
    ColourSpec other = colour_a;
    other.slot = static_cast<std::uint16_t>(colour_a.slot == 9 ? 10 : 9);

    // b: stroke only, then c: filled with the colour it inherits from a,
    // then e: its own fill op in the other colour.
    insert_settings().auto_fill = false;
    insert_settings().auto_stroke = true;
    TreeNode* b = plot_start_path(3000, 1000);
    plot_add_line(4000, 1000);
    insert_settings().auto_fill = true;
    insert_settings().auto_stroke = false;
    TreeNode* c = plot_start_path(5000, 1000);
    plot_add_line(6000, 1000);
    ASSERT_EQ(kinds(c), (std::vector<int>{kMoveto, kLineto, kFill}));

    // The new path between a and b is filled in the other colour.
    d.attr_fill = other;
    d.last_path = a;
    d.last_op = last_segment(a);
    TreeNode* n = plot_start_path(7000, 1000);
    ASSERT_EQ(a->next, n);
    ASSERT_EQ(n->next, b);
    EXPECT_TRUE(state_after(d.illustration_root, c).fill == colour_a);
    EXPECT_EQ(kinds(b).front(), kMoveto);
    for (int k : kinds(b)) EXPECT_NE(k, kInCol);  // b paints no fill: it needs no colour

    // A follower whose own colour is the new one: its op has become redundant.
    d.attr_fill = colour_a;
    d.last_path = a;
    d.last_op = last_segment(a);
    TreeNode* m = plot_start_path(8000, 1000);
    plot_add_line(8500, 1000);
    ASSERT_EQ(a->next, m);
    ASSERT_EQ(m->next, n);
    EXPECT_EQ(kinds(n), (std::vector<int>{kMoveto, kInCol, kFill}));  // n keeps its own, different colour
    d.attr_fill = other;
    d.last_path = m;
    d.last_op = last_segment(m);
    TreeNode* p = plot_start_path(9000, 1000);
    ASSERT_EQ(m->next, p);
    EXPECT_EQ(kinds(n), (std::vector<int>{kMoveto, kFill}));
    EXPECT_TRUE(state_after(d.illustration_root, n).fill == other);
    EXPECT_TRUE(state_after(d.illustration_root, c).fill == colour_a);
}

TEST_F(PlotToolTest, CurveControlsAtQuarterAndThreeQuarters) {
    plot_start_path(0, 0);
    ASSERT_TRUE(plot_add_curve(400, 800));
    ASSERT_TRUE(plot_add_line(1000, 800));
    TreeNode* p = document().last_path;
    EXPECT_EQ(segs_of(p), (std::vector<Seg>{M(0, 0), C(400, 800, 100, 200, 300, 600), L(1000, 800)}));
    EXPECT_EQ(kinds(p).back(), kFill);
    EXPECT_EQ(document().last_op, nth_op(p, 2));
}

TEST_F(PlotToolTest, ClicksInTheDrawWindowBuildThePath) {
    int bx = 0, by = 0;
    ASSERT_TRUE(shell::locate_toolbox_control(shell::tool::kPlot, bx, by));
    click(bx, by);
    ASSERT_EQ(shell::app().tool, shell::tool::kPlot);
    const shell::Window& w = shell::window(0);
    const int ox = w.x + w.border, oy = w.y + w.title_h;
    click(ox + 60, oy + 60);
    EXPECT_EQ(shell::app().tool, shell::tool::kPlotContinue);
    click(ox + 160, oy + 60);
    click(ox + 160, oy + 160, platform::Button::Right);
    TreeNode* p = document().last_path;
    ASSERT_NE(p, nullptr);
    const std::vector<Seg> s = segs_of(p);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].kind, 'L');
    EXPECT_EQ(s[2].kind, 'C');
    const shell::WorldPos end = world_at(160, 160);
    EXPECT_EQ(s[2].x, end.x);
    EXPECT_EQ(s[2].y, end.y);
    // The outline is on screen: the line's middle pixel is inverted.
    EXPECT_NE(pixel(ox + 110, oy + 60), pixel(ox + 110, oy + 100));
    // The path is the single selection.
    EXPECT_TRUE(list_contains(kListSingle, p));
}

TEST_F(PlotToolTest, ContinuingFromTheMovetoReversesThePath) {
    TreeNode* p = plot_start_path(world_at(40, 40).x, world_at(40, 40).y);
    plot_add_line(world_at(120, 40).x, world_at(120, 40).y);
    plot_add_line(world_at(120, 120).x, world_at(120, 120).y);
    clear_selection();
    // Ctrl-less right click of the select tool on the moveto selects the point.
    shell::app().tool = shell::tool::kSelect;
    int sx = 0, sy = 0;
    screen_of(world_at(40, 40).x, world_at(40, 40).y, sx, sy);
    click(sx, sy, platform::Button::Right);
    ASSERT_EQ(selected_point_count(), 1);
    ASSERT_TRUE(continue_path());
    EXPECT_EQ(segs_of(p).front().x, world_at(120, 120).x);
    EXPECT_EQ(segs_of(p).back().x, world_at(40, 40).x);
    EXPECT_EQ(document().last_op, last_segment(p));
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(PlotToolTest, ContinuingNeedsOneEndpoint) {
    plot_start_path(world_at(40, 40).x, world_at(40, 40).y);
    plot_add_line(world_at(120, 40).x, world_at(120, 40).y);
    plot_add_line(world_at(120, 120).x, world_at(120, 120).y);
    clear_selection();
    shell::app().tool = shell::tool::kSelect;
    EXPECT_FALSE(continue_path());  // nothing selected: a new path next
    EXPECT_TRUE(g_notices.empty());
    int sx = 0, sy = 0;
    screen_of(world_at(120, 40).x, world_at(120, 40).y, sx, sy);
    click(sx, sy, platform::Button::Right);
    ASSERT_EQ(selected_point_count(), 1);
    EXPECT_FALSE(continue_path());
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], kContinueNotEnd);
    EXPECT_EQ(selected_point_count(), 0);
}

TEST_F(PlotToolTest, BoundsAreKeptWhereNoWindowDrawsThePath) {
    shell::window(0).draw_mode = shell::kDrawBitmapOnly;
    plot_start_path(1000, 2000);
    plot_add_curve(5000, 3000);
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    ASSERT_TRUE(read_region_bounds(document().last_path->ops, xmin, ymin, xmax, ymax));
    EXPECT_EQ(xmin, 1000);
    EXPECT_EQ(ymin, 2000);
    EXPECT_EQ(xmax, 5000);
    EXPECT_EQ(ymax, 3000);
}

}  // namespace
}  // namespace kst::edit::points_testing

namespace kst::edit::points_testing {
namespace {

// Every point the plot tool makes becomes the XYaxis reference, so Alt pulls
// the pointer onto the lines through the point just made.
TEST_F(PlotToolTest, EveryPlottedPointBecomesTheAxisReference) {
    struct Step {
        char kind;  // 'M' start, 'L' line, 'C' curve
        std::int32_t x, y;
    } steps[] = {{'M', 2560, 2560}, {'M', 5120, 2560}, {'L', 12800, 2560}, {'C', 12800, 10240}, {'L', 5120, 10240}};
    for (const Step& s : steps) {
        if (s.kind == 'M') {
            ASSERT_NE(plot_start_path(s.x, s.y), nullptr);
        } else if (s.kind == 'L') {
            ASSERT_TRUE(plot_add_line(s.x, s.y));
        } else {
            ASSERT_TRUE(plot_add_curve(s.x, s.y));
        }
        const DocumentState& d = document();
        EXPECT_EQ(reference_op(), d.last_op) << s.kind << " " << s.x;
        EXPECT_EQ(reference_path(), d.last_path) << s.kind << " " << s.x;
        ASSERT_NE(reference_op(), nullptr);
        EXPECT_EQ(world_point(reference_op(), 0).x, s.x);
        EXPECT_EQ(world_point(reference_op(), 0).y, s.y);
    }
    // The pull itself: a pointer further off in x than in y takes the last
    // point's y.
    set_restriction_mode(kRestrictXYAxis);
    const shell::Window& w = shell::window(0);
    std::int32_t wx = 15000, wy = 11000;
    const shell::PixelPos rel = shell::world_to_pixel(wx, wy, w);
    std::int32_t sfx = rel.x, sfy = rel.y;
    constrain_pointer(rel.x, rel.y, sfx, sfy, wx, wy);
    EXPECT_EQ(wx, 15000);
    EXPECT_EQ(wy, 10240);
}

// Continuing from a path's moveto reverses it; the picked point, now the
// last anchor, stays the reference.
TEST_F(PlotToolTest, ContinuedEndpointIsTheAxisReference) {
    TreeNode* p = plot_start_path(2560, 2560);
    plot_add_line(12800, 2560);
    plot_add_line(12800, 10240);
    clear_selection();
    const shell::PixelPos px = shell::world_to_pixel(2560, 2560, shell::window(0));
    select_at_pixel(true, 2560, 2560, px.x >> 8, px.y >> 8);
    ASSERT_EQ(selected_point_count(), 1);
    ASSERT_TRUE(continue_path());
    EXPECT_EQ(reference_path(), p);
    EXPECT_EQ(reference_op(), document().last_op);
    EXPECT_EQ(world_point(reference_op(), 0).x, 2560);
}

}  // namespace
}  // namespace kst::edit::points_testing
