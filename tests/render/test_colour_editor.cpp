// The palette editor: its refusals, the sliders' values, the value line, the
// three buttons, and the colour ops following an edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/records.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/palette_editor.h"
#include "shell/shell_fixture.h"
#include "shell/toolbox.h"

namespace kst::render {
namespace {

using shell::testing::ShellFixture;

// Drives the palette editor from its opening checks through slider moves to its three buttons, and
// follows each edit into the palette, the document's colours and the colour ops. A test clicks a
// palette box to choose the slot, opens the dialog, writes a slider's value and calls
// palette_sliders_moved, which applies it; one test drags with the pointer instead. Messages land
// in a static list that SetUp must clear, because it outlives the single test.
std::vector<std::string>& alerts() {
    static std::vector<std::string> a;
    return a;
}

constexpr int kBoxOfSlot4 = 4;

class PaletteEditorTest : public ShellFixture {
protected:
    // The message hook is set after start(), so the list holds only what the test itself causes.
    // The ops are built after start() too, since they copy slot 4 from the palette it sets up.
    void SetUp() override {
        ShellFixture::SetUp();
        alerts().clear();
        start();
        shell::app().hooks.message_box_hook = [](const char* t) { alerts().emplace_back(t); };
        // One colour op of slot 4 in each tree.
        const PaletteEntry& e = colour_model().spot[4];
        ColourSpec c;
        c.slot = 4;
        c.red = e.red;
        c.green = e.green;
        c.blue = e.blue;
        c.gray = e.gray;
        fill_op = init_setincol(c);
        back_op = init_setbckcol(c);
        OpRecord* m1 = init_moveto(0, 0, 0, 0, 0, 0);
        op_set_next(m1, fill_op);
        OpRecord* m2 = init_moveto(0, 0, 0, 0, 0, 0);
        op_set_next(m2, back_op);
        // One op goes into each tree, so a refresh that walked only the illustration would leave
        // back_op behind and fail the tests.
        document().illustration_root = make_path_node(nullptr, m1);
        document().storage_root = make_path_node(nullptr, m2);
    }
    shell::Dialog& dialog() { return shell::dialog_of(shell::DialogKind::Palette); }
    // Returns a reference into the live control, so a test can write the slider's value directly.
    // The id must belong to a slider of this dialog, as neither pointer is checked.
    shell::SliderValue& slider(int id) { return *shell::find_control(dialog(), id)->slider; }
    std::string value_line() { return shell::owner_label(shell::DialogKind::Palette)->text; }
    // Runs the button's action without any pointer events, so it works wherever the dialog lies on
    // screen.
    void press_button(int id) { shell::control_action(*shell::find_control(dialog(), id), 0, 0); }
    OpRecord* fill_op = nullptr;
    OpRecord* back_op = nullptr;
};

TEST_F(PaletteEditorTest, RefusesInGrayScaleWithAHiddenToolboxAndOnSystemGrays) {
    set_buildmode(shell::kBuildGrayScale);
    EXPECT_FALSE(shell::open_palette_editor());
    // Back to SpotColor, or the next attempts would be refused for the mode and never reach the
    // test for system grays.
    set_buildmode(shell::kBuildSpotColor);
    shell::palette_box_click(12, kRoleFill);
    EXPECT_FALSE(shell::open_palette_editor());
    shell::palette_box_click(15, kRoleFill);
    EXPECT_FALSE(shell::open_palette_editor());
    shell::reset_toolbox();  // not shown
    EXPECT_FALSE(shell::open_palette_editor());
    // The list is compared whole, which fixes the order and proves that each refused attempt gives
    // exactly one message. Boxes 12 and 15 account for the two equal lines.
    EXPECT_EQ(alerts(), (std::vector<std::string>{
                            "You can only adjust palette color's RGB in SPOTCOLOR BuildMode.",
                            "You can NOT adjust SYSTEM GRAYS (black, white, lite gray, dark gray).",
                            "You can NOT adjust SYSTEM GRAYS (black, white, lite gray, dark gray).",
                            "Need a VISABLE toolbox to change palette.",
                        }));
    EXPECT_FALSE(shell::dialog_is_open(dialog()));
}

TEST_F(PaletteEditorTest, OpensOnTheLastClickedBoxWithItsColour) {
    shell::palette_box_click(kBoxOfSlot4, kRoleFill);
    ASSERT_TRUE(shell::open_palette_editor());
    EXPECT_TRUE(shell::dialog_is_open(dialog()));
    EXPECT_EQ(shell::palette_editor_slot(), 4);
    // A slider spans 16 bits with the component in the upper byte, so red 230 stands at 230 * 256
    // = 58880. The value line pads each number to three places, hence the two blanks before the 6.
    EXPECT_EQ(slider(shell::kPaletteRedSliderId).horizontal, 230 * 256);
    EXPECT_EQ(slider(shell::kPaletteGreenSliderId).horizontal, 6 * 256);
    EXPECT_EQ(slider(shell::kPaletteBlueSliderId).horizontal, 73 * 256);
    EXPECT_EQ(value_line(), "R230      G  6       B 73");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PaletteEditorTest, MovesBelow256UnitsChangeNothingAndTheTopIs255) {
    shell::palette_box_click(kBoxOfSlot4, kRoleFill);
    ASSERT_TRUE(shell::open_palette_editor());
    const PaletteEntry before = colour_model().spot[4];
    // The component is the value >> 8, so the lower byte is lost: 58880 + 255 = 59135 still gives
    // 230. One unit more would give 231.
    for (int delta : {1, 100, 255}) {
        slider(shell::kPaletteRedSliderId).horizontal = static_cast<std::uint16_t>(230 * 256 + delta);
        shell::palette_sliders_moved();
        EXPECT_EQ(colour_model().spot[4], before) << "delta " << delta;
    }
    for (int id : {shell::kPaletteRedSliderId, shell::kPaletteGreenSliderId, shell::kPaletteBlueSliderId})
        slider(id).horizontal = 65535;
    // Writing the values alone changes no colour; this call reads all three sliders. The top value
    // 65535 >> 8 gives 255, so full white can be reached.
    shell::palette_sliders_moved();
    EXPECT_EQ(colour_model().spot[4], (PaletteEntry{255, 255, 255, 255}));
    EXPECT_EQ(colour_model().live[4], colour_model().spot[4]);
    EXPECT_EQ(value_line(), "R255      G255       B255");
}

TEST_F(PaletteEditorTest, AnEditReachesTheColourOpsOfBothTreesAndTheFillColour) {
    shell::palette_box_click(kBoxOfSlot4, kRoleFill);
    ASSERT_TRUE(shell::open_palette_editor());
    slider(shell::kPaletteGreenSliderId).horizontal = 200 * 256;
    shell::palette_sliders_moved();
    // Only green was moved, so the gray is worked out from the new green with the old red and
    // blue.
    const std::uint8_t gray = gray_of_rgb(230, 200, 73);
    for (OpRecord* op : {fill_op, back_op}) {
        EXPECT_EQ(op_colour(op).green, 200);
        EXPECT_EQ(op_colour(op).gray, gray);
    }
    EXPECT_EQ(document().attr_fill.green, 200);
    EXPECT_EQ(document().attr_fill.gray, gray);
}

TEST_F(PaletteEditorTest, ResetReturnsToTheStartCancelRestoresAndClosesSaveKeeps) {
    shell::palette_box_click(kBoxOfSlot4, kRoleFill);
    const PaletteEntry start = colour_model().spot[4];
    ASSERT_TRUE(shell::open_palette_editor());
    slider(shell::kPaletteRedSliderId).horizontal = 10 * 256;
    shell::palette_sliders_moved();
    // Reset goes back to the colour held at opening and moves the slider too, but keeps the dialog
    // open. The next edit can therefore go on without opening it again.
    press_button(shell::kPaletteResetId);
    EXPECT_EQ(colour_model().spot[4], start);
    EXPECT_TRUE(shell::dialog_is_open(dialog()));
    EXPECT_EQ(slider(shell::kPaletteRedSliderId).horizontal, 230 * 256);

    slider(shell::kPaletteRedSliderId).horizontal = 10 * 256;
    shell::palette_sliders_moved();
    press_button(shell::kPaletteCancelId);
    EXPECT_EQ(colour_model().spot[4], start);
    EXPECT_EQ(op_colour(fill_op).red, 230);  // the ops follow the palette back
    EXPECT_FALSE(shell::dialog_is_open(dialog()));

    // No new click is needed: the editor opens on the last clicked box, which is still box 4.
    // Cancel has restored red 230, so the edit starts from the same colour as before.
    ASSERT_TRUE(shell::open_palette_editor());
    slider(shell::kPaletteRedSliderId).horizontal = 10 * 256;
    shell::palette_sliders_moved();
    press_button(shell::kPaletteSaveId);
    EXPECT_FALSE(shell::dialog_is_open(dialog()));
    EXPECT_EQ(colour_model().spot[4].red, 10);
    EXPECT_EQ(op_colour(back_op).red, 10);
}

TEST_F(PaletteEditorTest, DraggingTheRedSliderWithThePointerChangesTheColour) {
    shell::palette_box_click(kBoxOfSlot4, kRoleFill);
    ASSERT_TRUE(shell::open_palette_editor());
    int x = 0, y = 0;
    ASSERT_TRUE(shell::locate_dialog_control(shell::kPaletteRedSliderId, x, y));
    move_to(x, y);
    press();
    // Moves left by 20 pixels with the button held. The test asks only for a smaller red that
    // equals the slider's upper byte, so it does not depend on how many units a pixel is worth.
    move_to(x - 20, y);
    release();
    EXPECT_LT(colour_model().spot[4].red, 230);
    EXPECT_EQ(colour_model().spot[4].red, slider(shell::kPaletteRedSliderId).horizontal >> 8);
    // No explicit call is made here, so the drag itself must apply the value and refresh the ops.
    EXPECT_EQ(op_colour(fill_op).red, colour_model().spot[4].red);
}

}  // namespace
}  // namespace kst::render
