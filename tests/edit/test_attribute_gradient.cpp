// The gradient command: the turned bounding box, the checks made before
// anything changes, and the ops a path carries afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "edit/attributes.h"
#include "edit/gradient_command.h"
#include "edit/plot_tool.h"
#include "edit_fixture.h"
#include "model/copy_tree.h"
#include "model/model_hooks.h"
#include "model/pools.h"
#include "platform/heap.h"
#include "render/colour.h"

namespace kst::edit::select_testing {
namespace {

// Lists the whole chain, drawing ops included, so comparing two results catches ops that were
// added, removed or reordered.
std::vector<int> kinds(const TreeNode* path) {
    std::vector<int> out;
    for (const OpRecord* op = path->ops; op; op = op_next(op)) out.push_back(op_type(op));
    return out;
}

const OpRecord* first_of(const TreeNode* path, int type) {
    for (const OpRecord* op = path->ops; op; op = op_next(op))
        if (op_type(op) == type) return op;
    return nullptr;
}

// Levels run from 0 to 15: level 12 gives gray 192, while 16 would wrap to 0 in the byte.
ColourSpec gray_colour(int level) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(level);
    c.gray = static_cast<std::uint8_t>(level * 16);
    return c;
}

// Float rotation leaves the corners within a few units of the exact ones.
constexpr int kTolerance = 4;

// The expected corner is in points and the actual one in world units, 256 to the point, so the
// tolerance of 4 is 1/64 point.
void expect_near_point(render::WorldPoint got, int x_pt, int y_pt) {
    EXPECT_LE(std::abs(got.x - x_pt * kPt), kTolerance) << got.x << " vs " << x_pt * kPt;
    EXPECT_LE(std::abs(got.y - y_pt * kPt), kTolerance) << got.y << " vs " << y_pt * kPt;
}

class AttributeGradient : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        capture_message_boxes();
        // The command refuses to run in spot colour mode, so the tests start in gray. Fill 12 and
        // back 3 differ from the colour 5 used in a path below, which shows which colour an op
        // came from.
        render::set_buildmode(shell::kBuildGrayScale);
        doc().attr_fill = gray_colour(12);
        doc().attr_back = gray_colour(3);
    }
    // The tail ops land between the outline and the stroke that path() appends at the end.
    static TreeNode* rect_with(int x0, int y0, int x1, int y1, std::vector<OpRecord*> tail) {
        return path({x0, y0}, {line(x1, y0), line(x1, y1), line(x0, y1), line(x0, y0)}, std::move(tail));
    }
    // A moveto, a text block and a fill, with no stroke. The moveto's bounding box is the single
    // start point.
    static TreeNode* text_path(int x, int y) {
        OpRecord* move = init_moveto(stored(x), stored(y), x * kPt, y * kPt, x * kPt, y * kPt);
        OpRecord* text = init_textblock(PlacementBox::axis_aligned(x * kPt, y * kPt, 10 * kPt, 10 * kPt), 12,
                                        init_text_char('A'), "Sample", 0, 0, 0);
        op_set_next(move, text);
        op_set_next(text, init_fill());
        return make_path_node(nullptr, move);
    }
};

TEST_F(AttributeGradient, BoxAtAngle90HasTheRectangleCornersInTurnedOrder) {
    TreeNode* r = rect_with(10, 20, 110, 70, {});
    std::array<render::WorldPoint, 4> box{};
    ASSERT_TRUE(gradient_box(r, 90, box));
    // The first edge follows the angle: at 90 it runs from y 70 down to y 20, at 360 from x 10 to
    // x 110. The corners are the same, but the cycle starts one place earlier at 90.
    expect_near_point(box[0], 10, 70);
    expect_near_point(box[1], 10, 20);
    expect_near_point(box[2], 110, 20);
    expect_near_point(box[3], 110, 70);
    ASSERT_TRUE(gradient_box(r, 360, box));
    expect_near_point(box[0], 10, 20);
    expect_near_point(box[1], 110, 20);
    expect_near_point(box[2], 110, 70);
    expect_near_point(box[3], 10, 70);
    // This path was never linked into the illustration, so the test frees it itself. The ops go
    // first, since they are reached through the node.
    free_op_chain(r->ops);
    free_tree_node_block(r);
}

TEST_F(AttributeGradient, BoxOfADiamondAt45IsTheDiamondItself) {
    // Turned by 45 degrees the diamond is an axis-aligned square, so its
    // box turned back is the diamond; curve controls inside it change nothing.
    TreeNode* p = path({100, 0}, {line(200, 100), curve(150, 150, 120, 180, 100, 200), line(0, 100), line(100, 0)});
    // Both curve controls satisfy x + y = 300, the line of the edge from (200,100) to (100,200),
    // so the curve stays on that edge and cannot widen the box.
    std::array<render::WorldPoint, 4> box{};
    ASSERT_TRUE(gradient_box(p, 45, box));
    std::vector<std::pair<int, int>> want{{100, 0}, {200, 100}, {100, 200}, {0, 100}};
    // Each corner may match any of the wanted points, so the order is left open here. The
    // allowance is twice the usual one.
    for (const render::WorldPoint& c : box) {
        bool matched = false;
        for (auto [x, y] : want)
            matched |= std::abs(c.x - x * kPt) <= 2 * kTolerance && std::abs(c.y - y * kPt) <= 2 * kTolerance;
        EXPECT_TRUE(matched) << c.x << "," << c.y;
    }
    free_op_chain(p->ops);
    free_tree_node_block(p);
}

TEST_F(AttributeGradient, ChecksRefuseBeforeAnythingChanges) {
    TreeNode* a = rect_with(10, 10, 50, 50, {init_fill()});
    TreeNode* t = text_path(70, 30);
    illustrate({a, t});
    const auto a_before = kinds(a), t_before = kinds(t);

    // Nothing is selected yet, which gives the first of the three refusals expected below.
    apply_gradient();
    render::set_buildmode(shell::kBuildSpotColor);
    alloc_loc_list(kListMulti, a, nullptr);
    apply_gradient();
    // Back to gray, so that the next refusal can only come from the text path.
    render::set_buildmode(shell::kBuildGrayScale);
    // This adds to the selection; a is still in the list from the step before.
    alloc_loc_list(kListMulti, t, nullptr);
    doc().last_path = t;
    apply_gradient();
    EXPECT_EQ(boxes(), (std::vector<std::string>{kGradientNothingSelected, kGradientNeedsGrayscale,
                                                 kGradientNotOnText}));
    EXPECT_EQ(kinds(a), a_before);
    EXPECT_EQ(kinds(t), t_before);

    // Only the last picked path counts: with a picked last, the text path
    // in the selection gets its gradient too.
    doc().last_path = a;
    apply_gradient();
    // Still three boxes, so this run was not refused.
    EXPECT_EQ(boxes().size(), 3u);
    EXPECT_NE(first_of(a, OpType::kGradfill), nullptr);
    EXPECT_NE(first_of(t, OpType::kGradfill), nullptr);
}

TEST_F(AttributeGradient, PathGetsColoursGradientAndFillAheadOfItsStroke) {
    TreeNode* a = rect_with(10, 20, 110, 70,
                            {init_setincol(gray_colour(5)), init_gradfill(0, {1, 2, 3, 4, 5, 6, 7, 8}, 10), init_fill()});
    // b has no colour op of its own and takes colour 5 from the setincol in a. The command
    // replaces that op with colour 12, which would recolour b if nothing made up for it.
    TreeNode* b = rect_with(120, 20, 150, 70, {init_fill()});
    illustrate({a, b});
    alloc_loc_list(kListMulti, a, nullptr);
    doc().last_path = a;
    gradient_settings().angle = 90;
    gradient_settings().fast = true;
    apply_gradient();
    EXPECT_TRUE(boxes().empty());
    // One setincol and one gradfill remain, so the path's earlier ones were replaced. The colours
    // come before the gradient, and the stroke stays last.
    EXPECT_EQ(kinds(a), (std::vector<int>{OpType::kMoveto, OpType::kLineto, OpType::kLineto, OpType::kLineto,
                                          OpType::kLineto, OpType::kSetincol, OpType::kSetbckcol,
                                          OpType::kGradfill, OpType::kFill, OpType::kStroke}));
    const OpRecord* g = first_of(a, OpType::kGradfill);
    // The op's sub value carries the fast setting: 1 here, and 0 after the second run with it
    // switched off.
    EXPECT_EQ(op_sub(g), 1);
    EXPECT_EQ(grad_angle(g), 90);
    // Corners 0 and 2 are opposite ends of the box and match those of the same rectangle in the 90
    // degree box test.
    expect_near_point({grad_corner_x(g, 0), grad_corner_y(g, 0)}, 10, 70);
    expect_near_point({grad_corner_x(g, 2), grad_corner_y(g, 2)}, 110, 20);
    EXPECT_EQ(op_colour(first_of(a, OpType::kSetincol)), gray_colour(12));
    EXPECT_EQ(op_colour(first_of(a, OpType::kSetbckcol)), gray_colour(3));
    // b was filled with colour 5 and still is.
    state_in_force(doc().illustration_root, b, false);
    // state_in_force() leaves its result in doc().inherited_state, so it has to be called just
    // before this read.
    EXPECT_EQ(doc().inherited_state.fill, gray_colour(5));

    // Again: the old gradient is replaced, not added to.
    gradient_settings().fast = false;
    apply_gradient();
    int gradients = 0;
    for (const OpRecord* op = a->ops; op; op = op_next(op)) gradients += op_type(op) == OpType::kGradfill;
    EXPECT_EQ(gradients, 1);
    EXPECT_EQ(op_sub(first_of(a, OpType::kGradfill)), 0);
}

}  // namespace
}  // namespace kst::edit::select_testing

namespace kst::edit::select_testing {
namespace {

// The notice hook is a lambda without captures, so the texts it collects need static storage that
// it can reach through a function.
std::vector<std::string>& notice_texts() {
    static std::vector<std::string> texts;
    return texts;
}

// With memory running out at every step of the command, the path is left
// with a well-formed chain: a plain fill when the gradient could not be made
// (and the notice line says so), or none of the new ops at all.
TEST_F(AttributeGradient, RunningOutOfMemoryLeavesAPlainFillAndSaysSo) {
    model_hooks().show_message = [](const char* t) { notice_texts().emplace_back(t ? t : ""); };
    platform::BudgetHeap& far = platform::far_heap();
    bool saw_plain_fill = false, saw_gradient = false;
    // Each step allows one more op's worth of memory.
    for (int k = 0; k < 64 && !saw_gradient; ++k) {
        SCOPED_TRACE(k);
        // Built while the heap has its full capacity, so that only the command's own allocations
        // can run short.
        TreeNode* a = rect_with(10, 20, 110, 70, {});
        ASSERT_NE(a, nullptr);
        illustrate({a});
        // illustrate() has just deleted the previous round's tree, so the old entry points to a
        // freed path and must go before the command reads the list.
        dealloc_loc_list(kListMulti);
        alloc_loc_list(kListMulti, a, nullptr);
        doc().last_path = a;
        notice_texts().clear();
        // The limit is set from the present use: round 0 leaves no free bytes, round 3 leaves 72.
        // The loop ends at the first round that yields a gradient.
        far.set_capacity(far.used() + static_cast<std::size_t>(k) * 24);
        apply_gradient();
        // Capacity and memory level are shared state. They are put back before the checks, so a
        // failed ASSERT cannot leave the heap limited and the next round can build its path.
        far.set_capacity(platform::kDefaultFarCapacity);
        set_memory_level(0);
        const std::vector<int> ops = kinds(a);
        ASSERT_EQ(ops.front(), OpType::kMoveto);
        // The stroke was there before the command, so it must still end the chain wherever memory
        // ran out.
        EXPECT_EQ(ops.back(), OpType::kStroke);
        const bool has_fill = first_of(a, OpType::kFill) != nullptr;
        const bool has_grad = first_of(a, OpType::kGradfill) != nullptr;
        if (has_grad) {
            // A gradient must come with a fill op; a chain holding only the gradient would be half
            // built.
            EXPECT_TRUE(has_fill);
            saw_gradient = true;
        } else if (has_fill) {
            saw_plain_fill = true;
            bool reported = false;
            // Other notices may arrive in the same round, so one matching text among them is
            // enough.
            for (const std::string& t : notice_texts()) reported |= t == kGradientNoMemory;
            EXPECT_TRUE(reported);
        }
    }
    // Without these two checks the loop could pass with no round ever reaching the plain fill or
    // the gradient.
    EXPECT_TRUE(saw_plain_fill);
    EXPECT_TRUE(saw_gradient);
}

}  // namespace
}  // namespace kst::edit::select_testing
