// The rectangle and ellipse tools through the mouse: the shape a press
// makes, the drag of its far corner (Alt keeps it square), and that the tool
// stays the shape tool so that the drag and release reach it.
#include <gtest/gtest.h>

#include <vector>

#include "../shell/shell_fixture.h"
#include "edit/selection.h"
#include "edit/shape_tools.h"
#include "model/document_state.h"
#include "shell/module_hooks.h"
#include "shell/toolbox.h"
#include "shell/view_mapping.h"
#include "shell/window.h"
#include "points_fixture.h"

namespace kst::edit::points_testing {
namespace {

using shell::testing::ShellFixture;
using Segs = std::vector<Seg>;

// Drives the rectangle and ellipse tools and compares the path they leave, point by point, with
// coordinates worked out from the mouse position. A press creates a small shape of fixed size, a
// drag moves its far corner, and the release ends the phase but keeps the tool. Tests choose the
// tool in the toolbox first, then press at a window pixel and use world_at for the matching world
// position. Where exact sizes or Alt matter, they call the tool's step function directly between
// press and release.
class ShapeToolTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }
    void choose(int tool) {
        int bx = 0, by = 0;
        // A failed ASSERT here leaves only choose, not the test that called it.
        ASSERT_TRUE(shell::locate_toolbox_control(tool, bx, by));
        click(bx, by);
        ASSERT_EQ(shell::app().tool, tool);
    }
    static int ox() { return shell::window(0).x + shell::window(0).border; }
    static int oy() { return shell::window(0).y + shell::window(0).title_h; }
    static shell::WorldPos world_at(int px, int py) {
        return shell::pixel_to_world(px * 256, py * 256, shell::window(0));
    }
};

TEST_F(ShapeToolTest, RectanglePressMakesSquareThenDragMovesFarCorner) {
    choose(shell::tool::kRectangle);
    move_to(ox() + 50, oy() + 60);
    press();
    EXPECT_EQ(shell::app().tool, shell::tool::kRectangle);
    EXPECT_EQ(shell::app().tool_phase, shell::kPhaseHeld);
    TreeNode* p = document().last_path;
    ASSERT_NE(p, nullptr);
    const shell::WorldPos a = world_at(50, 60);
    // The square of 40 units exists before any drag. Its fifth point repeats the first to close
    // it.
    EXPECT_EQ(segs_of(p), (Segs{M(a.x, a.y), L(a.x + 40, a.y), L(a.x + 40, a.y + 40), L(a.x, a.y + 40), L(a.x, a.y)}));

    move_to(ox() + 150, oy() + 100);
    release();
    const shell::WorldPos b = world_at(150, 100);
    // The pressed corner stays fixed: the far corner takes both new coordinates and its two
    // neighbours one each.
    EXPECT_EQ(segs_of(p), (Segs{M(a.x, a.y), L(b.x, a.y), L(b.x, b.y), L(a.x, b.y), L(a.x, a.y)}));
    EXPECT_EQ(shell::app().tool, shell::tool::kRectangle);
    EXPECT_EQ(shell::app().tool_phase, shell::kPhaseInitial);
    EXPECT_TRUE(list_contains(kListSingle, p));
    // The outline is drawn once: its top edge is inverted, the inside is not.
    EXPECT_NE(pixel(ox() + 100, oy() + 60), pixel(ox() + 100, oy() + 80));

    // A second rectangle is a new path after the first.
    move_to(ox() + 200, oy() + 200);
    press();
    release();
    // Press and release without a move still make a shape, linked after the first one.
    EXPECT_EQ(p->next, document().last_path);
}

TEST_F(ShapeToolTest, AltDragKeepsTheCornerOnTheDiagonal) {
    struct Case {
        std::int32_t x, y, want_x, want_y;
    };
    const Case cases[] = {
        {1000, 5000, 5000, 5000},     // taller than wide: x follows y
        {5000, 1000, 5000, 5000},     // wider than tall: y follows x
        {-3000, 2000, -3000, -3000},  // signs kept: the box goes up-left
    };
    for (const Case& c : cases) {
        std::int32_t x = c.x, y = c.y;
        // x and y are changed in place. In these cases the coordinate farther from the start is
        // copied to the other, sign included: (-3000, 2000) becomes (-3000, -3000).
        diagonal_corner(0, 0, x, y);
        EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
    }
    choose(shell::tool::kRectangle);
    move_to(ox() + 50, oy() + 60);
    press();
    const shell::WorldPos a = world_at(50, 60);
    // The step gets the Alt flag directly. A drag of 3000 by 1000 becomes 3000 by 3000, and the
    // release must keep that although the mouse itself never moved.
    rect_tool_step(a.x + 3000, a.y + 1000, shell::kShiftAlt, shell::kToolStepDrag);
    release();
    const Segs s = segs_of(document().last_path);
    EXPECT_EQ(s[2], L(a.x + 3000, a.y + 3000));
}

TEST_F(ShapeToolTest, EllipsePressMakesSmoothFourCurveEllipse) {
    choose(shell::tool::kEllipse);
    move_to(ox() + 50, oy() + 60);
    press();
    EXPECT_EQ(shell::app().tool, shell::tool::kEllipse);
    const shell::WorldPos a = world_at(50, 60);
    TreeNode* p = document().last_path;
    const std::int32_t x0 = a.x, y0 = a.y, x = a.x + 2048, y = a.y + 2048;
    // Integer arithmetic, multiplying first: 2048 * 11 / 40 = 563. Taking 11 / 40 first would give
    // 0. The box is square, so both distances are equal.
    const std::int32_t cx = x0 + 1024, cy = y0 + 1024, h = 2048 * 11 / 40, r = h;
    // The path starts at (cx, y0) and passes (x, cy), (cx, y) and (x0, cy) before returning; each
    // C names its end point first, then its two controls.
    EXPECT_EQ(segs_of(p), (Segs{M(cx, y0, true), C(x, cy, cx + h, y0, x, cy - r, true),
                                C(cx, y, x, cy + r, cx + h, y, true), C(x0, cy, cx - h, y, x0, cy + r, true),
                                C(cx, y0, x0, cy - r, cx - h, y0, true)}));
    release();
}

TEST_F(ShapeToolTest, EllipseDraggedToUnevenBox) {
    choose(shell::tool::kEllipse);
    move_to(ox() + 50, oy() + 60);
    press();
    const shell::WorldPos a = world_at(50, 60);
    // An odd height is passed on purpose, to pin down the rounding.
    ellipse_tool_step(a.x + 400, a.y + 801, shell::kShiftNone, shell::kToolStepDrag);
    release();
    const std::int32_t x0 = a.x, y0 = a.y, x = a.x + 400, y = a.y + 801;
    // Half of 801 is cut to 400. Measured from y0, the controls beside (x, cy) and (x0, cy) are
    // then at 180 and 620, which is 180 from one edge but 181 from the other.
    const std::int32_t cx = x0 + 200, cy = y0 + 400, h = 110, r = 220;  // 801 * 11 / 40 = 220
    const Segs s = segs_of(document().last_path);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0], M(cx, y0, true));
    EXPECT_EQ(s[1], C(x, cy, cx + h, y0, x, cy - r, true));
    EXPECT_EQ(s[3], C(x0, cy, cx - h, y, x0, cy + r, true));
}

TEST_F(ShapeToolTest, ShapesAreRefusedInTheFinalWindow) {
    std::vector<std::string> notices;
    static std::vector<std::string>* sink = nullptr;
    // The hook's lambda captures nothing and reaches this test's local list through the static
    // pointer, which must be set before a notice can arrive.
    sink = &notices;
    shell::app().hooks.message_box_hook = [](const char* t) { sink->emplace_back(t); };
    shell::set_current_window(&shell::window(1));
    choose(shell::tool::kRectangle);
    const shell::Window& f = shell::window(1);
    click(f.x + f.border + 40, f.y + f.title_h + 40);
    // The refusal comes before anything is created: there is not even a root group.
    EXPECT_EQ(document().illustration_root, nullptr);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "Only attempt this command in a DRAW window.");
}

}  // namespace
}  // namespace kst::edit::points_testing
