// Dialogs on the running program: opening over a saved area, clicks on
// radio buttons and check boxes, Cancel restoring, fields typed through the
// keyboard, the notice box and the question box's own loop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/heap.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/file_requester.h"
#include "shell/notices.h"
#include "shell/screen_area.h"
#include "shell/slider.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

using testing::ShellFixture;

// Returns a copy of the whole frame, one byte a pixel, so a frame taken before a dialog opens
// stays as it was while the program draws on.
std::vector<std::uint8_t> screen() {
    const std::uint8_t* p = platform::display().pixels();
    return {p, p + platform::kScreenWidth * platform::kScreenHeight};
}

class DialogTest : public ShellFixture {
protected:
    // Clicks the middle of control `id` of the top dialog.
    void click_control(int id) {
        int x = 0, y = 0;
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in that test may stem from the click that was not made.
        ASSERT_TRUE(locate_dialog_control(id, x, y)) << "control " << id;
        click(x, y);
    }
    void type(const char* text) {
        for (const char* p = text; *p; ++p) key(0, static_cast<unsigned char>(*p));
    }
    static int selected_in(Dialog& d, int first, int last) {
        int n = 0;
        for (int id = first; id <= last; ++id) {
            // Ids without a control are passed over, so a range may have gaps and still give the
            // count of selected buttons.
            if (Control* c = find_control(d, id)) n += c->selected() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DialogTest, OpenDrawsOverTheDesktopAndCloseRestoresIt) {
    start();
    const auto before = screen();
    Dialog& d = dialog_of(DialogKind::Restrict);
    ASSERT_TRUE(open_dialog(d));
    EXPECT_EQ(open_dialog(), &d);
    EXPECT_FALSE(open_dialog(d)) << "an open dialog is not opened twice";
    EXPECT_EQ(d.next, nullptr) << "and is not linked to itself";
    // Inside: light; frame lines in dark; the title rule at yt + 11 (right
    // of the title text, which covers it).
    EXPECT_EQ(pixel(d.x + 150, d.y + 90), app().color_light);
    EXPECT_EQ(pixel(d.x + 2, d.y + 50), app().color_dark);
    EXPECT_EQ(pixel(d.x + d.width - 3, d.y + 50), app().color_dark);
    EXPECT_EQ(pixel(d.x + d.width - 10, d.y + 2 + 11), app().color_dark);
    EXPECT_EQ(pixel(d.x + d.width - 10, d.y + 2 + 14), app().color_dark);
    EXPECT_EQ(pixel(d.x + 100, d.y + d.height - 3), app().color_dark);
    close_dialog(d, false);
    EXPECT_EQ(open_dialog(), nullptr);
    EXPECT_EQ(screen(), before);
}

TEST_F(DialogTest, StatusBoxHasNoTitleRule) {
    start();
    status_box("PCX file: 10 width");
    Dialog& d = dialog_of(DialogKind::Status);
    ASSERT_TRUE(dialog_is_open(d));
    EXPECT_EQ(pixel(d.x + d.width - 10, d.y + 2 + 11), app().color_light);
    EXPECT_EQ(status_lines().line(2), "PCX file: 10 width");
    close_status_box();
    EXPECT_FALSE(dialog_is_open(d));
}

TEST_F(DialogTest, RadioGroupsKeepExactlyOneSelected) {
    start();
    Dialog& d = dialog_of(DialogKind::PageSetup);
    ASSERT_TRUE(open_dialog(d));
    ASSERT_EQ(selected_in(d, 162, 163), 1);
    // 163 and 169 each come twice in a row, because a click on the chosen button must leave it on
    // instead of flipping it. The ids 164 to 166 and 169 form one group, so their counts are
    // added. The walk ends on 173, which the dot check below relies on.
    const int clicks[] = {163, 163, 162, 164, 166, 169, 169, 165, 172, 173};
    for (int id : clicks) {
        click_control(id);
        EXPECT_TRUE(find_control(d, id)->selected()) << id;
        EXPECT_EQ(selected_in(d, 162, 163), 1) << "orientation after " << id;
        EXPECT_EQ(selected_in(d, 164, 166) + selected_in(d, 169, 169), 1) << "image size after " << id;
        EXPECT_EQ(selected_in(d, 172, 174), 1) << "output size after " << id;
    }
    // The dot is drawn for the chosen button only.
    Control* chosen = find_control(d, 173);
    Control* other = find_control(d, 172);
    // The dot is the ground colour with its four low bits inverted, looked up at the same offset,
    // 7 right and 5 down, in both buttons.
    EXPECT_EQ(pixel(d.x + chosen->x + 7, d.y + chosen->y + 5), 15 ^ app().color_light);
    EXPECT_EQ(pixel(d.x + other->x + 7, d.y + other->y + 5), app().color_light);
}

TEST_F(DialogTest, CheckBoxFlipsItsCross) {
    start();
    Dialog& d = dialog_of(DialogKind::OutputOptions);
    ASSERT_TRUE(open_dialog(d));
    Control* box = find_control(d, 281);
    const int cx = d.x + box->x + 4, cy = d.y + box->y + 4;  // on the cross's diagonal
    EXPECT_FALSE(box->selected());
    // Read from the open dialog before the click, so the cross is judged by this pixel changing
    // and changing back, whatever colours are in use.
    const int blank = pixel(cx, cy);
    click_control(281);
    EXPECT_TRUE(box->selected());
    EXPECT_NE(pixel(cx, cy), blank);
    click_control(281);
    EXPECT_FALSE(box->selected());
    EXPECT_EQ(pixel(cx, cy), blank);
}

TEST_F(DialogTest, CancelRestoresBoxesRadiosAndFields) {
    start();
    Dialog& d = dialog_of(DialogKind::PageSetup);
    field_text(170)->text = "640";
    ASSERT_TRUE(open_dialog(d));
    click_control(157);  // RegMrk on
    click_control(163);  // Portrait
    click_control(170);  // Width field, then type a new width
    type("55");
    // The typed text replaces the old width instead of following it: 55, not 64055.
    EXPECT_EQ(field_text(170)->text, "55");
    click_control(161);  // Cancel
    EXPECT_FALSE(dialog_is_open(d));
    EXPECT_FALSE(find_control(d, 157)->selected());
    EXPECT_TRUE(find_control(d, 162)->selected());
    EXPECT_FALSE(find_control(d, 163)->selected());
    EXPECT_EQ(field_text(170)->text, "640");
    EXPECT_EQ(active_field(), nullptr);

    // The same changes confirmed with SAVE stay.
    ASSERT_TRUE(open_dialog(d));
    // One click turns the box on here only because Cancel put it back to off; a box left on would
    // be flipped off and fail below.
    click_control(157);
    click_control(163);
    click_control(170);
    type("55");
    click_control(160);
    EXPECT_FALSE(dialog_is_open(d));
    EXPECT_TRUE(find_control(d, 157)->selected());
    EXPECT_TRUE(find_control(d, 163)->selected());
    EXPECT_EQ(field_text(170)->text, "55");
}

TEST_F(DialogTest, ClickingAnotherControlEndsTheFieldEdit) {
    start();
    Dialog& d = dialog_of(DialogKind::Stroke);
    field_text(143)->text = "20.0";
    ASSERT_TRUE(open_dialog(d));
    click_control(143);
    EXPECT_EQ(active_field(), find_control(d, 143));
    click_control(142);
    EXPECT_EQ(active_field(), nullptr);
    close_dialog(d, true);
}

TEST_F(DialogTest, RequesterTitleButtonAndHighlightedName) {
    start();
    file_requester(kRequestIllustration, true);
    Dialog& d = dialog_of(DialogKind::FileRequester);
    ASSERT_TRUE(dialog_is_open(d));
    EXPECT_EQ(d.labels->text, "Save ILLUSTRATION");
    EXPECT_EQ(find_control(d, kIdRequesterGo)->labels->text, "SAVE");
    ASSERT_EQ(active_field(), find_control(d, kIdRequesterField));
    EXPECT_EQ(active_field()->field->capacity, 40);
    // "sample1.kst" highlighted: the field's text cells are inverted.
    const int tx = d.x + 54 + 2, ty = d.y + 38 + 2;
    int inverted = 0;
    for (int x = tx; x < tx + 11 * 8; ++x) inverted += pixel(x, ty + 1) == 15;
    // In inverse video the ground around the letters has colour 15. Eleven characters of 8 pixels
    // give a row of 88, and more than 44 of them must be ground, which leaves room for the
    // strokes.
    EXPECT_GT(inverted, 11 * 8 / 2);
    type("mine.kst");
    EXPECT_EQ(requester_name(kRequestIllustration)->text, "mine.kst");
    click_control(kIdRequesterCancel);
    EXPECT_FALSE(dialog_is_open(d));
    EXPECT_EQ(requester_name(kRequestIllustration)->text, "sample1.kst") << "Cancel puts the name back";

    struct TitleCase {
        int type;
        bool save;
        const char* title;
        const char* button;
        const char* name;
    };
    const TitleCase cases[] = {
        {kRequestIllustration, false, "Load ILLUSTRATION", "LOAD", "sample1.kst"},
        {kRequestStorage, true, "Save STORAGE", "SAVE", "nupart.kst"},
        {kRequestBitmap, false, "Load BITMAP", "LOAD", "bitmap.pcx"},
        {kRequestWindow, true, "Save WINDOW", "SAVE", "image.pcx"},
        {kRequestScreen, true, "Save SCREEN", "SAVE", "image.pcx"},
        {kRequestTiff, false, "CONVERT .TIFF to .PCX", "LOAD", "scan.tif "},
    };
    // The same dialog object serves each row, so title, button and name have to be set anew at
    // each opening. Each pass closes the box, as an open dialog is not opened again.
    for (const TitleCase& c : cases) {
        file_requester(c.type, c.save);
        ASSERT_TRUE(dialog_is_open(d)) << c.title;
        EXPECT_EQ(d.labels->text, c.title);
        EXPECT_EQ(find_control(d, kIdRequesterGo)->labels->text, c.button);
        EXPECT_EQ(active_field()->field->text, c.name);
        close_file_requester(true);
    }
    // Compares the objects, not their texts: saving a window and saving a screen share one stored
    // name.
    EXPECT_EQ(requester_name(kRequestWindow), requester_name(kRequestScreen));
}

TEST_F(DialogTest, NoticeBoxAppendsAndOkCloses) {
    start();
    message_box("First notice.");
    message_box("Second notice.");
    Dialog& d = dialog_of(DialogKind::Notice);
    ASSERT_TRUE(dialog_is_open(d));
    EXPECT_EQ(notice_lines().line(2), "First notice.");
    EXPECT_EQ(notice_lines().line(3), "Second notice.");
    click_control(kIdNoticeOk);
    EXPECT_FALSE(dialog_is_open(d));
    message_box("Fresh.");
    EXPECT_EQ(notice_lines().line(2), "Fresh.");
    EXPECT_EQ(notice_lines().row, 2);
}

TEST_F(DialogTest, LongNoticeWrapsAtThePathAndScrollsAfterFiveLines) {
    start();
    // 35 characters a line in the notice box; the path alone is 36.
    message_box("UNABLE to FIND C:\\FONTS\\TYPE1\\OUTLINES\\titr____.pfb");
    // The text breaks at the blank, which is dropped, since the 36-character path is too long even
    // for a row of its own. The path then breaks before its last backslash: 23 characters stay on
    // row 3 and the 13 from that backslash on go to row 4.
    EXPECT_EQ(notice_lines().line(2), "UNABLE to FIND");
    EXPECT_EQ(notice_lines().line(3), "C:\\FONTS\\TYPE1\\OUTLINES");
    EXPECT_EQ(notice_lines().line(4), "\\titr____.pfb");
    message_box("line A");
    message_box("line B");
    // Rows 2 to 4 hold the first message and rows 5 and 6 the two others, so the box is full but
    // has not scrolled. The next line drops row 2 and moves the rest up, with row staying at 6.
    EXPECT_EQ(notice_lines().row, 6);
    EXPECT_EQ(notice_lines().line(2), "UNABLE to FIND");
    message_box("line C");
    EXPECT_EQ(notice_lines().row, 6);
    EXPECT_EQ(notice_lines().line(2), "C:\\FONTS\\TYPE1\\OUTLINES");
    EXPECT_EQ(notice_lines().line(3), "\\titr____.pfb");
    EXPECT_EQ(notice_lines().line(6), "line C");
    // On the screen (row n of the box is screen row 11 + n, from column 23)
    // row 3 now shows the 13-character name in inverse video; the rest of
    // the longer line it replaced is blanked.
    const int x0 = 23 * 8, y3 = (11 + 3) * 16;
    EXPECT_GT(count_colour(x0, y3, x0 + 13 * 8 - 1, y3 + 15, 0), 40);
    // The name ends at x 287 and the old 23-character line reached x 367, so a row drawn without
    // clearing its tail would leave strokes in between. The check runs on to the full 35
    // characters, x 463.
    EXPECT_TRUE(all_colour(x0 + 13 * 8, y3, x0 + 35 * 8 - 1, y3 + 15, 15));
}

TEST_F(DialogTest, QuestionBoxWaitsForOneOfItsButtons) {
    // The script's lines run only while the question box's loop waits: a
    // click on the desktop and keys do not answer it.
    start("click 20 470\nkey a\ncontrol 988\n");
    EXPECT_EQ(question_box("Do you still need to SAVE this illustration?", "SAVE", "Continue"), 0);
    EXPECT_FALSE(dialog_is_open(dialog_of(DialogKind::Question)));
    EXPECT_NE(modal_answer(), kModalWaiting);
}

TEST_F(DialogTest, QuestionBoxFirstButtonAndSizes) {
    start("control 989\n");
    EXPECT_EQ(question_box("Change it?", " CONTINUE command ", " cancel "), 1);
    Dialog& q = dialog_of(DialogKind::Question);
    Control* first = find_control(q, kIdQuestionFirst);
    Control* second = find_control(q, kIdQuestionSecond);
    // A button is as wide as its label, blanks included, at 8 pixels a character plus a margin: 18
    // characters and 4 give 148 for the first, 8 characters and 2 give 66 for the second.
    EXPECT_EQ(first->width, 18 * 8 + 4);
    EXPECT_EQ(second->width, 8 * 8 + 2);
    EXPECT_GE(second->x, first->x + first->width) << "the buttons do not overlap";
    EXPECT_EQ(question_lines().line(2), "Change it?");
}

TEST_F(DialogTest, ShortAnswersKeepTheirPlaces) {
    start("control 988\n");
    EXPECT_EQ(question_box("Change display?", "Change", "Ignore"), 0);
    Dialog& q = dialog_of(DialogKind::Question);
    EXPECT_EQ(find_control(q, kIdQuestionFirst)->x, 14);
    // Short labels leave both buttons at fixed places. A first button 148 wide starting at 14
    // would end at 162, past 127, so long labels need the second one moved.
    EXPECT_EQ(find_control(q, kIdQuestionSecond)->x, 127);
}

TEST_F(DialogTest, WithoutMemoryForTheSavedAreaClosingClosesEverything) {
    start();
    file_requester(kRequestIllustration, false);
    ASSERT_EQ(live_screen_areas(), 1);
    // Armed after the requester has opened, so the one failing allocation is the notice's saved
    // area, not the requester's.
    platform::far_heap().fail_next(1);
    message_box("Unable to FIND file.");
    Dialog& notice = dialog_of(DialogKind::Notice);
    ASSERT_TRUE(dialog_is_open(notice)) << "drawn anyway";
    EXPECT_EQ(notice.saved_area, nullptr);
    EXPECT_EQ(notice.next, &dialog_of(DialogKind::FileRequester));
    click_control(kIdNoticeOk);
    // With no saved area the notice cannot put back the pixels under it, so its closing takes down
    // the whole stack: the requester, the edit of its name field and its saved area go too.
    EXPECT_EQ(open_dialog(), nullptr);
    EXPECT_FALSE(dialog_is_open(dialog_of(DialogKind::FileRequester)));
    EXPECT_EQ(active_field(), nullptr);
    EXPECT_EQ(live_screen_areas(), 0);
    // The desktop was redrawn: the space between the windows is desktop.
    EXPECT_TRUE(all_colour(265, 184, 270, 300, 1));
}

TEST_F(DialogTest, SliderFollowsThePointerWithinItsRange) {
    start();
    Dialog& d = dialog_of(DialogKind::Palette);
    Control* red = find_control(d, 83);
    ASSERT_NE(red, nullptr);
    // Starts in the middle of 0 to 65535, matching a press in the middle of the control and
    // leaving room both ways.
    red->slider->horizontal = 0x8000;
    ASSERT_TRUE(open_dialog(d));
    const int y = d.y + red->y + red->height / 2;
    const int x = d.x + red->x + red->width / 2;
    move_to(x, y);
    press();
    EXPECT_EQ(tracked_control(), red);
    const int t = red->width - red->height + 2;  // 70 pixels span the range
    move_to(x + 19, y);
    // Movement is counted from the point of the press and added to the value held then: 19 of 70
    // pixels give 19 * 65536 / 70 = 17788, so 32768 becomes 50556.
    EXPECT_EQ(red->slider->horizontal, 0x8000 + (19 * 65536) / t);
    move_to(x + 300, y);
    EXPECT_EQ(red->slider->horizontal, 65535);
    move_to(x - 300, y);
    EXPECT_EQ(red->slider->horizontal, 0);
    release();
    EXPECT_EQ(tracked_control(), nullptr);
    move_to(x + 50, y);
    EXPECT_EQ(red->slider->horizontal, 0) << "released: no longer following";
    close_dialog(d, true);
}

TEST_F(DialogTest, ListArrowsScrollOneItemAndStopAtTheEnds) {
    start();
    // Static, because the list keeps pointing at these names through items after the test body has
    // returned.
    static const char* const kModes[] = {"first mode", "second mode", "third mode"};
    Dialog& d = dialog_of(DialogKind::Print);
    Control* up = find_control(d, 396);
    ASSERT_NE(up, nullptr);
    up->list->items = kModes;
    up->list->count = 3;
    up->list->first_shown = 0;
    ASSERT_TRUE(open_dialog(d));
    const int steps[] = {397, 397, 397, 396, 396, 396};
    // 397 moves on and 396 back, both on the list reached through the up arrow. With three items
    // first_shown stops at 2, where the last item stands first, and at 0, so the third and sixth
    // clicks change nothing.
    const int expect[] = {1, 2, 2, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        click_control(steps[i]);
        EXPECT_EQ(up->list->first_shown, expect[i]) << "step " << i;
    }
    close_dialog(d, false);
}

}  // namespace
}  // namespace kst::shell
