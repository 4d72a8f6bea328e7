// Layout of every dialog of the table. Text is drawn on the 8 x 16
// character grid, so a label or field text whose screen position is off the
// grid is drawn somewhere else than its control; a control that overlaps
// another takes its clicks (the first control in the list wins); anything
// outside the frame is drawn over the desktop.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// The page setup, output options and print dialogs: their headings, the
// texts of their controls and the order of the controls, both in the list
// (the order of drawing and of hit testing) and on the screen (reading
// order: row by row, left to right).
TEST_F(DialogLayoutTest, OutputAndPrintDialogsCarryTheirHeadingsAndControlsInOrder) {
    start();
    struct Case {
        DialogKind kind;
        std::vector<std::string> headings;  // dialog labels after the title
        std::vector<std::pair<int, std::string>> controls;  // in list order
    };
    const Case cases[] = {
        {DialogKind::PageSetup,
         {"ORIENTATION:", "IMAGE PAGESIZE:", "OUTPUT PAGESIZE:", "GUIDES:"},
         {{160, "SAVE"},    {161, "Cancel"},  {163, "Portrait"}, {162, "Landscape"}, {169, "Custom"},
          {166, "Letter"},  {165, "Legal"},   {164, "Tabloid"},  {170, "Width"},     {171, "Height"},
          {174, "Letter"},  {173, "Legal"},   {172, "Tabloid"},  {157, "RegMrk"},    {158, "CropMrk"},
          {159, "Notes"}}},
        {DialogKind::OutputOptions,
         {"PAPER SIZE:", "GUIDE:", "IMAGE:", "FEED:"},
         {{270, "SAVE"},     {271, "Cancel"},  {272, "Tabloid"}, {273, "Legal"},         {274, "Letter"},
          {277, "RegMrk"},   {278, "CropMrk"}, {279, "Notes"},   {281, "Negative"},      {282, "EmulsionDown"},
          {284, "Tray"},     {285, "Manual"},  {286, "Roll"},    {287, "Default"}}},
        {DialogKind::Print,
         {"PORT:"},
         {{390, " PRINT "}, {391, "Cancel"}, {392, "SCALE:"}, {393, "lpt1:"}, {394, "lpt2:"},
          {395, "prtfile.lpt"}, {396, ""}, {397, ""}}},
    };
    for (const Case& c : cases) {
        Dialog& d = dialog_of(c.kind);
        const std::string name = describe(c.kind);
        std::vector<std::string> headings;
        for (const Label* l = d.labels ? d.labels->next : nullptr; l; l = l->next) headings.push_back(l->text);
        EXPECT_EQ(headings, c.headings) << name;
        std::vector<std::pair<int, std::string>> controls;
        for (const Control* k = d.controls; k; k = k->next)
            controls.emplace_back(k->id, k->labels ? k->labels->text : std::string());
        EXPECT_EQ(controls, c.controls) << name;
    }
    // Radio groups and guide boxes read in list order on the screen.
    const std::vector<std::vector<int>> runs = {
        {163, 162}, {169, 166, 165, 164}, {174, 173, 172}, {157, 158, 159}, {170, 171},
        {272, 273, 274}, {277, 278, 279}, {281, 282}, {284, 285, 286, 287}, {393, 394, 395},
    };
    for (const auto& run : runs) {
        for (std::size_t i = 1; i < run.size(); ++i) {
            const Control* a = find_control(run[i - 1]);
            const Control* b = find_control(run[i]);
            ASSERT_TRUE(a && b) << run[i];
            EXPECT_TRUE(a->y < b->y || (a->y == b->y && a->x < b->x)) << run[i - 1] << " before " << run[i];
        }
    }
    // Each heading stands above the first control of its group, in the
    // same column.
    const std::pair<const char*, int> heads[] = {
        {"ORIENTATION:", 163}, {"IMAGE PAGESIZE:", 169}, {"OUTPUT PAGESIZE:", 174}, {"GUIDES:", 157},
        {"PAPER SIZE:", 272},  {"GUIDE:", 277},          {"IMAGE:", 281},           {"FEED:", 284},
        {"PORT:", 393},
    };
    for (const auto& [text, id] : heads) {
        const Control* first = find_control(id);
        ASSERT_NE(first, nullptr) << id;
        const Label* heading = nullptr;
        for (const Label* l = first->dialog->labels; l; l = l->next)
            if (l->text == text) heading = l;
        ASSERT_NE(heading, nullptr) << text;
        EXPECT_EQ(heading->x, first->x) << text;
        EXPECT_EQ(heading->y + 16, first->y) << text;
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
