// Layout of every dialog of the table. Text is drawn on the 8 x 16
// character grid, so a label or field text whose screen position is off the
// grid is drawn somewhere else than its control; a control that overlaps
// another takes its clicks (the first control in the list wins); anything
// outside the frame is drawn over the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/file_requester.h"
#include "shell/notices.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

using testing::ShellFixture;

struct Box {
    int x0, y0, x1, y1;  // half-open
    std::string what;
    std::string owner;  // texts: the control they belong to
};

bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string describe(DialogKind kind) { return "dialog " + std::to_string(static_cast<int>(kind)); }

// Checks one dialog as it is laid out now; failures name the dialog and the
// element.
void check_layout(DialogKind kind) {
    Dialog& d = dialog_of(kind);
    const std::string name = describe(kind);
    // Inside the frame lines (x + 2 and x + width - 3; y + 2 and y + height - 3).
    const Box inside{d.x + 3, d.y + 3, d.x + d.width - 3, d.y + d.height - 3, "inside", ""};
    auto within = [&](const Box& b) {
        return b.x0 >= inside.x0 && b.x1 <= inside.x1 && b.y0 >= inside.y0 && b.y1 <= inside.y1;
    };
    std::vector<Box> controls;
    std::vector<Box> texts;
    auto add_text = [&](const Label& l, int ox, int oy, const std::string& owner) {
        if (l.text.empty()) return;
        const int x = ox + l.x, y = oy + l.y;
        EXPECT_EQ(x % 8, 0) << name << ": label '" << l.text << "' of " << owner << " at x " << x;
        EXPECT_EQ(y % 16, 0) << name << ": label '" << l.text << "' of " << owner << " at y " << y;
        texts.push_back({x, y, x + static_cast<int>(l.text.size()) * 8, y + 16, "label '" + l.text + "'", owner});
    };
    for (const Label* l = d.labels; l; l = l->next) add_text(*l, d.x, d.y, "dialog");
    for (const Control* c = d.controls; c; c = c->next) {
        const std::string id = "control " + std::to_string(c->id);
        const Box r{d.x + c->x, d.y + c->y, d.x + c->x + c->width, d.y + c->y + c->height, id, id};
        EXPECT_TRUE(within(r)) << name << ": " << id << " reaches outside the frame";
        for (const Box& o : controls) EXPECT_FALSE(overlap(r, o)) << name << ": " << id << " overlaps " << o.what;
        controls.push_back(r);
        for (const Label* l = c->labels; l; l = l->next) add_text(*l, r.x0, r.y0, id);
        if (c->icon && c->is_radio()) {
            const int ix = r.x0 + c->icon->x, iy = r.y0 + c->icon->y;
            texts.push_back({ix, iy, ix + c->icon->width, iy + c->icon->height, id + " picture", id});
        }
        if (c->field) {
            // The text, its highlight and its caret share one grid origin.
            const int tx = r.x0 + 2, ty = r.y0 + 2;
            EXPECT_EQ(tx % 8, 0) << name << ": text of " << id << " at x " << tx;
            EXPECT_EQ(ty % 16, 0) << name << ": text of " << id << " at y " << ty;
            EXPECT_EQ((c->width - (c->width / 8) * 8) / 2, 2) << name << ": highlight of " << id;
            EXPECT_EQ((c->height - (c->height / 16) * 16) / 2, 2) << name << ": highlight of " << id;
            EXPECT_LE(tx + c->field->capacity * 8, r.x1) << name << ": " << id << " holds more than it shows";
        }
        if (c->list && c->role == static_cast<std::uint8_t>(ControlRole::ListUp)) {
            const int w = c->list->width * 8;
            const Box area{r.x0 - w - 16, r.y0 + 6, r.x0 - 8, r.y0 + 6 + c->list->rows * 16, id + " list", id};
            EXPECT_EQ((area.x0 + 8) % 8, 0) << name << ": list items of " << id;
            EXPECT_EQ(area.y0 % 16, 0) << name << ": list rows of " << id;
            EXPECT_TRUE(within(area)) << name << ": list of " << id << " reaches outside the frame";
            texts.push_back(area);
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box& t = texts[i];
        EXPECT_TRUE(within(t)) << name << ": " << t.what << " reaches outside the frame";
        for (const Box& c : controls) {
            // A control's own label may lie on it (button texts).
            if (t.owner == c.what) continue;
            EXPECT_FALSE(overlap(t, c)) << name << ": " << t.what << " overlaps " << c.what;
        }
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlap(t, texts[j])) << name << ": " << t.what << " overlaps " << texts[j].what;
    }
}

class DialogLayoutTest : public ShellFixture {};

TEST_F(DialogLayoutTest, EveryDialogKeepsItsTextsOnTheGridAndItsControlsApart) {
    start();
    for (int k = 0; k < kDialogCount; ++k) {
        const auto kind = static_cast<DialogKind>(k);
        if (kind == DialogKind::FileRequester) continue;  // titled per request, below
        check_layout(kind);
    }
    // The requester with its longest title, and the question box with the
    // longest pair of answers the program asks.
    file_requester(kRequestTiff, false);
    check_layout(DialogKind::FileRequester);
    close_file_requester(true);
    file_requester(kRequestIllustration, true);
    check_layout(DialogKind::FileRequester);
    close_file_requester(true);
}

TEST_F(DialogLayoutTest, LongQuestionAnswersStayApart) {
    start("control 988\n");
    question_box("*MEMORY WARN 1:  Memory is critical, SAVE work and EXIT.", " CONTINUE command ", " cancel ");
    check_layout(DialogKind::Question);
}

// The stroke dialog's cap and join buttons stand for 0, 1, 2 from left to
// right, each group on one row.
TEST_F(DialogLayoutTest, CapAndJoinButtonsRunLeftToRight) {
    start();
    Dialog& d = dialog_of(DialogKind::Stroke);
    for (int first : {145, 148}) {
        const Control* a = find_control(d, first);
        const Control* b = find_control(d, first + 1);
        const Control* c = find_control(d, first + 2);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(a->y, b->y) << first;
        EXPECT_EQ(b->y, c->y) << first;
        EXPECT_LT(a->x, b->x) << first;
        EXPECT_LT(b->x, c->x) << first;
    }
}

TEST_F(DialogLayoutTest, PaletteSlidersLieWhereTheEditorPutsThem) {
    start();
    Dialog& d = dialog_of(DialogKind::Palette);
    EXPECT_EQ(d.x, 160);
    EXPECT_EQ(d.y, 168);
    EXPECT_EQ(d.width, 286);
    EXPECT_EQ(d.height, 120);
    const int xs[] = {21, 101, 181};
    for (int i = 0; i < 3; ++i) {
        const Control* s = find_control(d, 83 + i);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->slider, nullptr);
        EXPECT_EQ(s->x, xs[i]) << "slider " << 83 + i;
        EXPECT_EQ(s->y, 96) << "slider " << 83 + i;
        EXPECT_EQ(s->width, 76) << "slider " << 83 + i;
        EXPECT_EQ(s->height, 8) << "slider " << 83 + i;
    }
    const char* buttons[][2] = {{"80", " reset "}, {"81", " cancel "}, {"82", " SAVE "}};
    for (auto& b : buttons) {
        const Control* c = find_control(d, std::stoi(b[0]));
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->labels, nullptr);
        EXPECT_EQ(c->labels->text, b[1]);
    }
}

}  // namespace
}  // namespace kst::shell
