// Pointer constraints: grid snapping, the XYaxis pull onto the reference
// point's lines, their limits (clip rectangle, reference on another path),
// the Restrict dialog's SAVE and Cancel, the menu's mode commands and the
// event loop's Alt motion.
#include "edit_fixture.h"

#include "platform/input.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/fields.h"
#include "shell/menu_tree.h"

namespace kst::edit::select_testing {
namespace {

TEST(GridSnap, RoundsToTheNearestLineAndNegativesTowardZero) {
    struct Case {
        std::int32_t v, d, expected;
    } cases[] = {
        {3071, 2048, 2048}, {3072, 2048, 4096}, {1024, 2048, 2048}, {1023, 2048, 0},
        {0, 2048, 0},       {-1000, 2048, 0},   {-3072, 2048, -2048}, {1499, 1000, 1000},
        {1500, 1000, 2000}, {5, 0, 5},          {2147483000, 2048, 2147481600},
    };
    for (const auto& c : cases) EXPECT_EQ(snap_to_grid(c.v, c.d), c.expected) << c.v << " / " << c.d;
}

class Constraints : public EditFixture {
protected:
    // Runs the hook for a pointer at a world position; returns the new
    // world position and sets the screen position.
    std::pair<std::int32_t, std::int32_t> constrain(std::int32_t wx, std::int32_t wy) {
        const shell::PixelPos rel = shell::world_to_pixel(wx, wy, draw());
        sfx = rel.x + (draw().x + draw().border) * 256;
        sfy = rel.y + (draw().y + draw().title_h) * 256;
        constrain_pointer(rel.x, rel.y, sfx, sfy, wx, wy);
        return {wx, wy};
    }
    std::int32_t sfx = 0, sfy = 0;
};

TEST_F(Constraints, GridsnapMovesTheScreenAndWorldPositions) {
    set_restriction_mode(kRestrictGridsnap);
    const auto [x, y] = constrain(5000, 7000);
    EXPECT_EQ(x, 4096);
    EXPECT_EQ(y, 6144);
    const shell::PixelPos p = shell::world_to_pixel(4096, 6144, draw());
    EXPECT_EQ(sfx, p.x + (draw().x + draw().border) * 256);
    EXPECT_EQ(sfy, p.y + (draw().y + draw().title_h) * 256);

    // A grid line outside the window leaves the pointer where it was.
    set_grid_distance(51200);
    const auto [ox, oy] = constrain(80000, 1000);
    EXPECT_EQ(ox, 80000);
    EXPECT_EQ(oy, 1000);
}

TEST_F(Constraints, XYAxisPullsOntoTheReferencePointsLines) {
    TreeNode* p = path({0, 0}, {line(100, 100)});
    TreeNode* other = rect(200, 200, 250, 250);
    illustrate({p, other});
    // The reference anchor at world (1000, 1000).
    set_point_x(op_point(p->ops, 0), stored_of(1000));
    set_point_y(op_point(p->ops, 0), stored_of(1000));
    set_reference_point(p->ops, p);
    doc().last_path = p;
    set_restriction_mode(kRestrictXYAxis);

    EXPECT_EQ(constrain(9000, 3000), (std::pair<std::int32_t, std::int32_t>{9000, 1000}));
    EXPECT_EQ(sfy, shell::world_to_pixel(1000, 1000, draw()).y + (draw().y + draw().title_h) * 256);
    EXPECT_EQ(constrain(2000, 9000), (std::pair<std::int32_t, std::int32_t>{1000, 9000}));
    // Equal distances keep x.
    EXPECT_EQ(constrain(3560, 3560), (std::pair<std::int32_t, std::int32_t>{3560, 1000}));

    // Once a plain click selected another path, the reference no longer
    // belongs to last_path: nothing changes.
    pick(225, 200);
    ASSERT_EQ(doc().last_path, other);
    EXPECT_EQ(constrain(9000, 3000), (std::pair<std::int32_t, std::int32_t>{9000, 3000}));

    // A reference op that has left its path is never read.
    doc().last_path = p;
    set_reference_point(other->ops, p);
    EXPECT_EQ(constrain(9000, 3000), (std::pair<std::int32_t, std::int32_t>{9000, 3000}));
    clear_reference_point();
    EXPECT_EQ(constrain(9000, 3000), (std::pair<std::int32_t, std::int32_t>{9000, 3000}));
}

TEST_F(Constraints, DeletingTheIllustrationDropsTheReferencePoint) {
    TreeNode* p = path({0, 0}, {line(100, 100)});
    illustrate({p});
    pick(0, 0, true);
    ASSERT_EQ(reference_op(), p->ops);
    delete_tree(doc().illustration_root);
    EXPECT_EQ(reference_op(), nullptr);
    EXPECT_EQ(reference_path(), nullptr);
}

TEST_F(Constraints, RestrictSaveReadsPointsWithDecimals) {
    shell::FieldText* f = shell::field_text(kIdGridDistanceField);
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"8.0", 2048}, {"12.5", 3200}, {"0.3", 76}, {"3", 768}, {".5", 128}, {"32000", 8192000},
        // Refused: the distance in force stays.
        {"0", 8192000}, {"0.001", 8192000}, {"", 8192000}, {"1.2.3", 8192000}, {"99999999", 8192000},
    };
    for (const auto& c : cases) {
        f->text = c.text;
        restrict_dialog_save();
        EXPECT_EQ(grid_distance(), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(Constraints, RestrictDialogSavesOrCancels) {
    ASSERT_NE(shell::command_hooks().set_values_dialog, nullptr);
    shell::command_hooks().set_values_dialog();
    shell::Dialog& dlg = shell::dialog_of(shell::DialogKind::Restrict);
    ASSERT_TRUE(shell::dialog_is_open(dlg));
    shell::FieldText* f = shell::field_text(kIdGridDistanceField);
    EXPECT_EQ(f->text, "8.0");
    f->text = "4.0";
    int x = 0, y = 0;
    ASSERT_TRUE(shell::locate_dialog_control(320, x, y));
    click(x, y);
    EXPECT_FALSE(shell::dialog_is_open(dlg));
    EXPECT_EQ(grid_distance(), 1024);

    shell::command_hooks().set_values_dialog();
    EXPECT_EQ(f->text, "4.0");
    f->text = "16";
    ASSERT_TRUE(shell::locate_dialog_control(321, x, y));
    click(x, y);
    EXPECT_FALSE(shell::dialog_is_open(dlg));
    EXPECT_EQ(grid_distance(), 1024);
    EXPECT_EQ(f->text, "4.0");
}

TEST_F(Constraints, MenuModesAndAltMotionThroughTheEventLoop) {
    using shell::command_code;
    shell::dispatch_command(command_code(shell::menu::kOptions, shell::options_item::kRestrict, 2), 0, 0);
    EXPECT_EQ(restriction_mode(), kRestrictGridsnap);
    EXPECT_EQ(shell::restriction_mode(), kRestrictGridsnap);

    illustrate({rect(100, 100, 200, 150)});
    shell::app().tool = shell::tool::kSelect;
    const auto [sx, sy] = screen_px(101, 203);  // world 101 pt, 203 pt
    platform::input().set_shift_flags(platform::kAlt);
    move_to(sx, sy);
    platform::input().set_shift_flags(0);
    EXPECT_EQ(shell::pointer().world_x % 2048, 0);
    EXPECT_EQ(shell::pointer().world_x, 104 * kPt);
    EXPECT_EQ(shell::pointer().world_y, 200 * kPt);

    // The rectangle tool keeps Alt for itself.
    shell::app().tool = shell::tool::kRectangle;
    platform::input().set_shift_flags(platform::kAlt);
    move_to(sx + 1, sy);
    platform::input().set_shift_flags(0);
    EXPECT_NE(shell::pointer().world_x % 2048, 0);

    shell::dispatch_command(command_code(shell::menu::kOptions, shell::options_item::kRestrict, 1), 0, 0);
    EXPECT_EQ(restriction_mode(), kRestrictXYAxis);
}

TEST_F(Constraints, ArrowKeysStepByTheGridDistance) {
    set_grid_distance(4096);
    const auto [sx, sy] = screen_px(50, 50);
    move_to(sx, sy);
    const std::int32_t before = shell::pointer().fx;
    constexpr int kScanRight = 0x4D;
    key(kScanRight, 0);
    // At zoom 0 the step is the distance shifted left by one.
    EXPECT_EQ(shell::pointer().fx - before, 8192);
}

}  // namespace
}  // namespace kst::edit::select_testing
