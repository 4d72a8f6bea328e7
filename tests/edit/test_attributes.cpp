// Apply fill and apply stroke on the running program: what each leaves in
// the op chains of the selected paths, the repair of the path that follows,
// groups standing for their paths, and the empty-selection notice.
#include <gtest/gtest.h>

#include <vector>

#include "edit/attributes.h"
#include "edit/plot_tool.h"
#include "edit_fixture.h"
#include "model/copy_tree.h"
#include "render/colour.h"
#include "shell/toolbox.h"

namespace kst::edit::select_testing {
namespace {

// These tests drive apply_fill and apply_stroke through the shared document. Each builds paths as
// op chains, selects some of them, sets the attributes and insert switches, runs a command and
// inspects the chains. Drawing state set by one path carries on to the paths painted after it, so
// the checks cover the followers as well as the path that was selected. Two views are used
// together: kinds gives the exact op order, and fill_in_force gives the colour that results from
// it.
constexpr int kMoveto = OpType::kMoveto, kLineto = OpType::kLineto;
constexpr int kFill = OpType::kFill, kStroke = OpType::kStroke, kInCol = OpType::kSetincol;
constexpr int kBckCol = OpType::kSetbckcol, kGrad = OpType::kGradfill, kMap = OpType::kMapfill;
constexpr int kStkCol = OpType::kSetstkcol, kStkWid = OpType::kSetstkwid, kStkAtb = OpType::kSetstkatb;

// Drops the payloads and keeps type and order, so a comparison also catches a doubled or misplaced
// op. Values have to be checked separately through first_of.
std::vector<int> kinds(const TreeNode* path) {
    std::vector<int> out;
    for (const OpRecord* op = path->ops; op; op = op_next(op)) out.push_back(op_type(op));
    return out;
}

// The drawing ops of a closed rectangle path (moveto and four linetos).
std::vector<int> rect_ops(std::vector<int> tail) {
    std::vector<int> v{kMoveto, kLineto, kLineto, kLineto, kLineto};
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// Null means the path has no such op, which the tests also use to prove absence.
const OpRecord* first_of(const TreeNode* path, int type) {
    for (const OpRecord* op = path->ops; op; op = op_next(op))
        if (op_type(op) == type) return op;
    return nullptr;
}

// Gray follows the slot, so two test colours differ in both fields. Slot 9 gives gray 144; slots
// above 15 would wrap around in the eight bits.
ColourSpec slot_colour(int slot) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(slot);
    c.gray = static_cast<std::uint8_t>(slot * 16);
    return c;
}

class Attributes : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        // Notices are collected and read back with boxes(), so a test can check both that one
        // appeared and that none did.
        capture_message_boxes();
    }
    // A rectangle whose own ops (ahead of its closing stroke) are `tail`.
    static TreeNode* rect_with(int x0, int y0, int x1, int y1, std::vector<OpRecord*> tail) {
        return path({x0, y0}, {line(x1, y0), line(x1, y1), line(x0, y1), line(x0, y0)}, std::move(tail));
    }
    // The colour in force for the fill of `path` when it is drawn.
    static ColourSpec fill_in_force(TreeNode* path) {
        // The result lands in the document's inherited_state, which the next call overwrites.
        // Returning a copy lets a test hold the colour from before a command and compare it
        // afterwards.
        state_in_force(doc().illustration_root, path, false);
        return doc().inherited_state.fill;
    }
};

TEST_F(Attributes, EmptySelectionShowsTheNoticeAndChangesNothing) {
    TreeNode* a = rect_with(10, 10, 50, 50, {init_fill()});
    illustrate({a});
    const auto before = kinds(a);
    apply_fill();
    apply_stroke();
    EXPECT_EQ(boxes(), (std::vector<std::string>{kNothingSelected, kNothingSelected}));
    EXPECT_EQ(kinds(a), before);
}

TEST_F(Attributes, FillReplacesTheWholeFillStateOfThePath) {
    const std::uint8_t bitmap[2] = {0, 0};
    TreeNode* a = rect_with(10, 10, 50, 50,
                            {init_setincol(slot_colour(3)), init_setbckcol(slot_colour(4)),
                             init_gradfill(0, {0, 0, 1, 0, 1, 1, 0, 1}, 45),
                             init_mapfill(1, PlacementBox::axis_aligned(0, 0, 1, 1), 0, 0, bitmap), init_fill()});
    illustrate({a});
    // Proves the map op was in the chain to begin with, so its absence after the command is the
    // command's doing.
    ASSERT_NE(first_of(a, kMap), nullptr);
    // The point lies on the left edge, halfway down. A point in the interior would be far from
    // every line and miss.
    ASSERT_NE(pick(10, 30, true), nullptr);
    doc().attr_fill = slot_colour(9);
    apply_fill();
    // Only the input colour comes back. The background colour, gradient and map are gone, and the
    // new colour op stands ahead of the fill that uses it.
    EXPECT_EQ(kinds(a), rect_ops({kInCol, kFill, kStroke}));
    EXPECT_EQ(op_colour(first_of(a, kInCol)), slot_colour(9));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Attributes, FillWithInsertOffLeavesThePathsUnfilled) {
    TreeNode* a = rect_with(10, 10, 50, 50, {init_setincol(slot_colour(3)), init_setbckcol(slot_colour(4)),
                                             init_gradfill(1, {0, 0, 1, 0, 1, 1, 0, 1}, 90), init_fill()});
    TreeNode* b = rect_with(60, 10, 90, 50, {init_fill()});
    illustrate({a, b});
    // Both picks pass true, so the second adds to the selection and a single command strips both
    // rectangles.
    pick(10, 30, true);
    pick(60, 30, true);
    // With this switch off, apply_fill takes the fill away instead of putting one in.
    insert_settings().auto_fill = false;
    apply_fill();
    EXPECT_EQ(kinds(a), rect_ops({kStroke}));
    // b inherited colours 3 and 4 but draws only its stroke now: it needs
    // neither, so it gets no repair ops.
    EXPECT_EQ(kinds(b), rect_ops({kStroke}));
}

TEST_F(Attributes, ColourAlreadyInForceGivesAFillButNoColourOp) {
    TreeNode* a = rect_with(10, 10, 50, 50, {init_setincol(slot_colour(9)), init_fill()});
    TreeNode* b = rect_with(60, 10, 90, 50, {});
    illustrate({a, b});
    pick(60, 30, true);
    // The same colour that a leaves in force. b has no fill at all, so the command must add the
    // fill op but can leave the colour to inheritance.
    doc().attr_fill = slot_colour(9);
    apply_fill();
    EXPECT_EQ(kinds(b), rect_ops({kFill, kStroke}));
    EXPECT_EQ(fill_in_force(b), slot_colour(9));
}

// The follower keeps the colour it was drawn with, in every combination of
// what the re-filled path ends up carrying.
TEST_F(Attributes, FollowerKeepsItsLook) {
    struct Case {
        const char* name;
        bool insert;
        int new_colour;
        bool follower_own;         // the follower sets colour 9 itself
        std::vector<int> follower; // the follower's ops after the command
    };
    // The path a starts with colour 3 in each row. In the first, a loses it, so b needs its own op
    // to stay at 3. In the second, a turns to 5 and b again needs 3. In the third nothing changes
    // for b. In the last, a turns to 9, which b sets as well, so b's op is dropped.
    const Case cases[] = {
        {"removed colour is given to the follower", false, 9, false, rect_ops({kInCol, kFill, kStroke})},
        {"changed colour is given to the follower", true, 5, false, rect_ops({kInCol, kFill, kStroke})},
        {"same colour again needs no repair", true, 3, false, rect_ops({kFill, kStroke})},
        {"follower's own op became redundant", true, 9, true, rect_ops({kFill, kStroke})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OpRecord*> follower_tail;
        if (c.follower_own) follower_tail.push_back(init_setincol(slot_colour(9)));
        follower_tail.push_back(init_fill());
        TreeNode* a = rect_with(10, 10, 50, 50, {init_setincol(slot_colour(3)), init_fill()});
        TreeNode* b = rect_with(60, 10, 90, 50, follower_tail);
        illustrate({a, b});
        // Must be read before the command runs; it is the look the follower has to keep.
        const ColourSpec b_before = fill_in_force(b);
        clear_selection();
        pick(10, 30, true);
        insert_settings().auto_fill = c.insert;
        doc().attr_fill = slot_colour(c.new_colour);
        apply_fill();
        EXPECT_EQ(kinds(b), c.follower);
        EXPECT_EQ(fill_in_force(b), b_before);
        // With insert off, a has no fill left, so its colour is not checked.
        if (c.insert) {
            EXPECT_EQ(fill_in_force(a), slot_colour(c.new_colour));
        }
    }
}

TEST_F(Attributes, ColourReachesAFilledPathBehindAStrokeOnlyFollower) {
    // b only strokes: the colour a leaves in force is what c fills with.
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "insert on" : "insert off");
        TreeNode* a = rect_with(10, 10, 50, 50, {init_setincol(slot_colour(3)), init_fill()});
        TreeNode* b = rect_with(60, 10, 90, 50, {});
        TreeNode* c = rect_with(100, 10, 130, 50, {init_fill()});
        illustrate({a, b, c});
        clear_selection();
        pick(10, 30, true);
        insert_settings().auto_fill = insert;
        doc().attr_fill = slot_colour(5);
        apply_fill();
        EXPECT_EQ(kinds(b), rect_ops({kStroke}));
        // The repair can't stop at the next path. b doesn't fill and gets nothing, while c, two
        // places on, receives colour 3 whether a lost its colour or changed it to 5.
        EXPECT_EQ(kinds(c), rect_ops({kInCol, kFill, kStroke}));
        EXPECT_EQ(fill_in_force(c), slot_colour(3));
    }
}

TEST_F(Attributes, GroupStandsForItsPathsInDrawingOrder) {
    TreeNode* a = rect_with(10, 10, 20, 20, {});
    TreeNode* b = rect_with(30, 10, 40, 20, {});
    TreeNode* c = rect_with(50, 10, 60, 20, {});
    TreeNode* inner = group({b, c});
    TreeNode* g = group({a, inner});
    illustrate({g});
    pick(10, 15, true);
    ASSERT_EQ(objects(kListMulti).size(), 1u);
    // The pick took the outermost object under the pointer, or the path.
    const std::vector<TreeNode*> paths = selected_paths();
    if (objects(kListMulti).front() == g) {
        EXPECT_EQ(paths, (std::vector<TreeNode*>{a, b, c}));
    } else {
        EXPECT_EQ(paths, (std::vector<TreeNode*>{a}));
    }
    // Selecting the group and a path inside it lists each path once.
    dealloc_loc_list(kListMulti);
    // The order of selection is deliberately not the drawing order. The result b, c, a shows that
    // the list follows the selection, with the group expanded in place and the second mention of c
    // ignored.
    alloc_loc_list(kListMulti, inner, nullptr);
    alloc_loc_list(kListMulti, c, nullptr);
    alloc_loc_list(kListMulti, a, nullptr);
    EXPECT_EQ(selected_paths(), (std::vector<TreeNode*>{b, c, a}));
    doc().attr_fill = slot_colour(7);
    apply_fill();
    for (TreeNode* p : {a, b, c}) EXPECT_EQ(fill_in_force(p), slot_colour(7));
    // b was done first and got the colour op; once a (drawn before b) sets
    // the same colour, b's op is redundant and goes.
    EXPECT_EQ(kinds(a), rect_ops({kInCol, kFill, kStroke}));
    EXPECT_EQ(kinds(b), rect_ops({kFill, kStroke}));
    // Only a ends up with a colour op; b and c inherit slot 7 from it.
    EXPECT_EQ(kinds(c), rect_ops({kFill, kStroke}));
}

TEST_F(Attributes, StrokeInsertsOnlyTheStateThatDiffersAndEndsWithTheStroke) {
    // Leaves colour, width and line attributes in force for b, which has none of its own. What b
    // needs is then just the difference from these values.
    TreeNode* a = rect_with(10, 10, 50, 50,
                            {init_setstkcol(slot_colour(2)), init_setstkwid(512), init_setstkatb(1, 1, 2560), init_fill()});
    TreeNode* b = rect_with(60, 10, 90, 50, {init_fill()});
    illustrate({a, b});
    pick(60, 30, true);
    insert_settings().auto_stroke = true;
    DocumentState& d = doc();
    d.attr_stroke = slot_colour(2);
    d.attr_width = 3 * kPt;
    d.attr_join = 1;
    d.attr_cap = 1;
    d.attr_miter = 2560;
    apply_stroke();
    // Colour and attributes are in force already; only the width differs.
    EXPECT_EQ(kinds(b), rect_ops({kStkWid, kFill, kStroke}));
    EXPECT_EQ(op_stroke_width(first_of(b, kStkWid)), 3 * kPt);

    // The width in the document is unchanged, yet its op must survive the second run, because it
    // still differs from the 512 inherited from a. The new cap and colour add their two ops, and
    // the old width op is replaced, not doubled.
    d.attr_cap = 2;
    d.attr_stroke = slot_colour(5);
    apply_stroke();
    EXPECT_EQ(kinds(b), rect_ops({kStkCol, kStkWid, kStkAtb, kFill, kStroke}));
    EXPECT_EQ(op_cap(first_of(b, kStkAtb)), 2);
    EXPECT_EQ(op_colour(first_of(b, kStkCol)), slot_colour(5));
}

TEST_F(Attributes, StrokeWithInsertOffRemovesTheStrokeAndRepairsTheFollower) {
    // b strokes with the width it inherits from here, so removing a's stroke state would change
    // how b looks.
    TreeNode* a = rect_with(10, 10, 50, 50, {init_setstkwid(1024), init_fill()});
    TreeNode* b = rect_with(60, 10, 90, 50, {});
    illustrate({a, b});
    pick(10, 30, true);
    insert_settings().auto_stroke = false;
    apply_stroke();
    // The width op goes along with the stroke, while the fill stays.
    EXPECT_EQ(kinds(a), rect_ops({kFill}));
    EXPECT_EQ(kinds(b), rect_ops({kStkWid, kStroke}));
    EXPECT_EQ(op_stroke_width(first_of(b, kStkWid)), 1024);
}

TEST_F(Attributes, PaintButtonAppliesFillOnLeftAndStrokeOnRight) {
    TreeNode* a = rect_with(10, 10, 50, 50, {});
    illustrate({a});
    pick(10, 30, true);
    // The right click can only insert a stroke with this switch on.
    insert_settings().auto_stroke = true;
    doc().attr_width = 7 * kPt;
    int x = 0, y = 0;
    ASSERT_TRUE(shell::locate_toolbox_control(shell::kPaintButtonId, x, y));
    click(x, y);
    EXPECT_NE(first_of(a, kFill), nullptr);
    // The left click must leave the stroke state alone; otherwise the check after the right click
    // would prove nothing.
    EXPECT_EQ(first_of(a, kStkWid), nullptr);
    click(x, y, platform::Button::Right);
    ASSERT_NE(first_of(a, kStkWid), nullptr);
    EXPECT_EQ(op_stroke_width(first_of(a, kStkWid)), 7 * kPt);
    // The state ops go in ahead of the stroke, which stays at the end of the chain.
    EXPECT_EQ(kinds(a).back(), kStroke);
}

TEST_F(Attributes, FillOnTheFinalWindowRepaintsIt) {
    TreeNode* a = rect_with(20, 20, 120, 120, {init_fill()});
    illustrate({a});
    shell::Window& fin = final_window();
    shell::set_current_window(&fin);
    // Painted once before the command, so the window already shows the old fill and the pixel
    // tested below depends on the repaint.
    shell::refresh_window(false, fin);
    const shell::PixelPos p = shell::world_to_pixel(70 * kPt, 70 * kPt, fin);
    // world_to_pixel counts in 256ths of a pixel from the drawing area, hence the shift and the
    // added window origin, border and title height. The point (70, 70) is the middle of the
    // rectangle, well away from its stroke.
    const int sx = fin.x + fin.border + (p.x >> 8), sy = fin.y + fin.title_h + (p.y >> 8);
    alloc_loc_list(kListMulti, a, nullptr);
    doc().attr_fill = render::spec_of_box(5);
    apply_fill();
    EXPECT_EQ(pixel(sx, sy), render::display_slot(render::spec_of_box(5)));
    // The command leaves the selection as it was.
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{a}));
}

}  // namespace
}  // namespace kst::edit::select_testing
