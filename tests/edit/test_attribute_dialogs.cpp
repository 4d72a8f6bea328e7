// The STROKE and FILL dialogs: start texts, what SAVE stores and how it
// corrects out-of-range values, Cancel, and the menu road to both dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/attribute_dialogs.h"
#include "edit/gradient_command.h"
#include "edit/plot_tool.h"
#include "edit_fixture.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/menu_tree.h"

namespace kst::edit::select_testing {
namespace {

std::string field(int id) {
    const shell::FieldText* f = shell::field_text(id);
    return f ? f->text : "<none>";
}
// Writes the field's text in place, with no dialog open and no keys sent. The id must belong to an
// existing field, as the pointer is not checked.
void set_field(int id, const std::string& text) { shell::field_text(id)->text = text; }

// Tests reach the save code by two roads: setting field texts and calling stroke_dialog_save()
// directly, or opening the dialog with a menu command and then clicking and typing.
class AttributeDialogs : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        // The list of texts is static and outlives a test, so it is emptied here. Otherwise checks
        // on boxes() would count texts from earlier tests.
        capture_message_boxes();
    }
    // Keys carry no field id, so a test clicks the field first. The cast keeps a char above 127
    // from becoming a negative key code.
    void type(const std::string& text) {
        for (char c : text) key(0, static_cast<unsigned char>(c));
    }
    // Clicks a control of the open dialog.
    void press_control(int id) {
        int x = 0, y = 0;
        // A failed ASSERT leaves only this helper, not the calling test, so the test goes on
        // without the click.
        ASSERT_TRUE(shell::locate_dialog_control(id, x, y)) << id;
        click(x, y);
    }
    // A control that is not found counts as not selected, so only a true result also shows that it
    // exists.
    static bool selected(int id) {
        const shell::Control* c = shell::find_control(id);
        return c != nullptr && c->selected();
    }
    static bool open(shell::DialogKind kind) { return shell::dialog_is_open(shell::dialog_of(kind)); }
};

TEST_F(AttributeDialogs, StartTextsMatchTheAttributesInForce) {
    EXPECT_EQ(field(kIdWeightField), "20");
    EXPECT_EQ(field(kIdMiterField), "10");
    EXPECT_EQ(field(kIdAngleField), "360");
    EXPECT_TRUE(selected(kIdAutoFill));
    EXPECT_FALSE(selected(kIdAutoStroke));
    EXPECT_FALSE(selected(kIdFastGradient));
    // SAVE without changes keeps the start attributes.
    const DocumentState before = doc();
    // Saving turns the shown texts back into stored values, so this checks the round trip.
    // `before` is a copy, because doc() returns the live state.
    stroke_dialog_save();
    EXPECT_EQ(doc().attr_width, before.attr_width);
    EXPECT_EQ(doc().attr_miter, before.attr_miter);
    EXPECT_EQ(doc().attr_join, before.attr_join);
    EXPECT_EQ(doc().attr_cap, before.attr_cap);
}

TEST_F(AttributeDialogs, StrokeFieldsAreStoredAndHeldToTheirRanges) {
    struct Case {
        const char* weight;
        const char* miter;
        std::int32_t width;
        std::int32_t miter_value;
        const char* weight_shown;
        const char* miter_shown;
    };
    // Stored values are 256 per unit: 2.5 becomes 640, and 0.999 (255.74) is cut to 255. Weights
    // stop at 255 and miters stay within 1 to 10, so "0" becomes 1. A text in range stays as
    // typed: 255/256 would not read "0.999". Digits too long for 32 bits end at the upper limit
    // instead of wrapping.
    const Case cases[] = {
        {"300", "0", 255 * 256, 256, "255", "1"},
        {"2.5", "4", 640, 1024, "2.5", "4"},
        {"0.999", "11", 255, 2560, "0.999", "10"},
        {"255", "10", 255 * 256, 2560, "255", "10"},
        {"99999999999999999999", "99999999999", 255 * 256, 2560, "255", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        set_field(kIdWeightField, c.weight);
        set_field(kIdMiterField, c.miter);
        stroke_dialog_save();
        EXPECT_EQ(doc().attr_width, c.width);
        EXPECT_EQ(doc().attr_miter, c.miter_value);
        EXPECT_EQ(field(kIdWeightField), c.weight_shown);
        EXPECT_EQ(field(kIdMiterField), c.miter_shown);
    }
    // Texts that are no number keep the values in force.
    set_field(kIdWeightField, "");
    set_field(kIdMiterField, "..");
    stroke_dialog_save();
    // These are the values left by the last row of the table.
    EXPECT_EQ(doc().attr_width, 255 * 256);
    EXPECT_EQ(doc().attr_miter, 2560);
    EXPECT_EQ(field(kIdWeightField), "255");
    EXPECT_EQ(field(kIdMiterField), "10");
    // Changing the document directly shows where the corrected text comes from: it is rebuilt from
    // the stored 896 / 256 = 3.5, not from the "255" shown before.
    doc().attr_width = 896;
    set_field(kIdWeightField, ".");
    stroke_dialog_save();
    EXPECT_EQ(doc().attr_width, 896);
    EXPECT_EQ(field(kIdWeightField), "3.5");
}

TEST_F(AttributeDialogs, StrokeDialogFromTheMenuSavesRadiosAndSwitchAndCancelKeepsThem) {
    shell::dispatch_command(shell::command_code(shell::menu::kOptions, shell::options_item::kStrokeDialog), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::Stroke));
    // The join radios have consecutive ids, and the offset from the first is the value stored,
    // here 2.
    press_control(kIdFirstJoin + 2);
    press_control(kIdFirstCap);
    press_control(kIdAutoStroke);
    press_control(kIdWeightField);
    // Typing replaces the old "20". Had it been appended, "203.5" would store 52096 and not 896.
    type("3.5");
    press_control(kIdStrokeSave);
    EXPECT_FALSE(open(shell::DialogKind::Stroke));
    EXPECT_EQ(doc().attr_join, 2);
    EXPECT_EQ(doc().attr_cap, 0);
    EXPECT_EQ(doc().attr_width, 896);
    EXPECT_TRUE(insert_settings().auto_stroke);

    shell::dispatch_command(shell::command_code(shell::menu::kOptions, shell::options_item::kStrokeDialog), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::Stroke));
    press_control(kIdFirstJoin);
    press_control(kIdAutoStroke);
    // Join and switch now differ from what was saved. Cancel must leave the stored values alone
    // and also set the controls back, or the next SAVE would store the abandoned choices.
    press_control(kIdStrokeCancel);
    EXPECT_FALSE(open(shell::DialogKind::Stroke));
    EXPECT_EQ(doc().attr_join, 2);
    EXPECT_TRUE(insert_settings().auto_stroke);
    EXPECT_TRUE(selected(kIdFirstJoin + 2));
    EXPECT_TRUE(selected(kIdAutoStroke));
}

TEST_F(AttributeDialogs, FillDialogSavesTheGradientSettingsAndTheSwitch) {
    shell::dispatch_command(shell::command_code(shell::menu::kOptions, shell::options_item::kFillDialog), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::Fill));
    press_control(kIdAngleField);
    type("45");
    press_control(kIdFastGradient);
    // This switch starts on, so one press turns it off, while the press on the fast switch turns
    // that one on.
    press_control(kIdAutoFill);
    press_control(kIdFillSave);
    EXPECT_FALSE(open(shell::DialogKind::Fill));
    EXPECT_EQ(gradient_settings().angle, 45);
    EXPECT_TRUE(gradient_settings().fast);
    EXPECT_FALSE(insert_settings().auto_fill);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(AttributeDialogs, ApplyGradientStoresClosesAndRuns) {
    shell::dispatch_command(shell::command_code(shell::menu::kOptions, shell::options_item::kFillDialog), 0, 0);
    press_control(kIdAngleField);
    type("120");
    // No SAVE comes before this, so the button itself has to store the typed angle.
    press_control(kIdApplyGradient);
    EXPECT_FALSE(open(shell::DialogKind::Fill));
    EXPECT_EQ(gradient_settings().angle, 120);
    // Nothing is selected: the command ran and said so.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], kGradientNothingSelected);
}

TEST_F(AttributeDialogs, SettingsStartAgainAfterAReset) {
    gradient_settings().angle = 7;
    set_field(kIdWeightField, "99");
    // Runs a full reset inside one test. The framework's own TearDown afterwards pairs with this
    // second SetUp.
    TearDown();
    SetUp();
    EXPECT_EQ(gradient_settings().angle, 360);
    EXPECT_EQ(field(kIdWeightField), "20");
}

}  // namespace
}  // namespace kst::edit::select_testing
