// Options > PageSetup on the running program, and the page marks drawn
// around the image in the Final window.
#include <vector>

#include "../shell/shell_fixture.h"
#include "model/settings.h"
#include "postscript/page_marks.h"
#include "postscript/page_setup.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/event_loop.h"
#include "shell/fields.h"
#include "shell/graphics.h"
#include "shell/view_mapping.h"

namespace kst::postscript {
namespace {

constexpr int kPageSetupCode = 1 + 32 * 5;  // Options, item 5

class PageSetupFlow : public shell::testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }
    void click_control(int id) {
        int x = 0, y = 0;
        ASSERT_TRUE(shell::locate_dialog_control(id, x, y)) << "control " << id;
        click(x, y);
    }
    static bool selected(int id) {
        const shell::Control* c = shell::find_control(shell::dialog_of(shell::DialogKind::PageSetup), id);
        return c && c->selected();
    }
    static bool is_open() { return shell::dialog_is_open(shell::dialog_of(shell::DialogKind::PageSetup)); }
};

TEST_F(PageSetupFlow, OpensWithTheCurrentSettings) {
    shell::dispatch_command(kPageSetupCode, 0, 0);
    ASSERT_TRUE(is_open());
    EXPECT_TRUE(selected(162));   // Landscape
    EXPECT_TRUE(selected(169));   // Custom
    EXPECT_TRUE(selected(174));   // Letter output
    EXPECT_EQ(shell::field_text(170)->text, "640");
    EXPECT_EQ(shell::field_text(171)->text, "480");
    for (int id : {157, 158, 159}) EXPECT_TRUE(selected(id)) << id;
}

TEST_F(PageSetupFlow, PortraitLetterForBothSizes) {
    shell::dispatch_command(kPageSetupCode, 0, 0);
    click_control(163);  // Portrait
    click_control(166);  // Letter image: fills Width and Height
    EXPECT_EQ(shell::field_text(170)->text, "612");
    EXPECT_EQ(shell::field_text(171)->text, "792");
    click_control(159);  // Notes off
    click_control(160);  // SAVE
    EXPECT_FALSE(is_open());
    const DocumentSettings& s = document_settings();
    EXPECT_EQ(s.orientation, 1);
    EXPECT_EQ(s.image_page, kPageLetter);
    EXPECT_EQ(s.output_page, kPageLetter);
    EXPECT_EQ(s.image_width, 612);
    EXPECT_EQ(s.image_height, 792);
    EXPECT_EQ(s.output_width, 612);
    EXPECT_EQ(s.output_height, 792);
    EXPECT_EQ(s.notes, 0);
    EXPECT_EQ(s.reg_marks, 1);
}

TEST_F(PageSetupFlow, CustomSizeTypedAndTabloidOutputInLandscape) {
    shell::dispatch_command(kPageSetupCode, 0, 0);
    click_control(170);
    for (char c : std::string("300")) key(0, static_cast<unsigned char>(c));
    click_control(171);
    for (char c : std::string("200")) key(0, static_cast<unsigned char>(c));
    click_control(172);  // Tabloid output
    click_control(160);
    const DocumentSettings& s = document_settings();
    EXPECT_EQ(s.image_page, kPageCustom);
    EXPECT_EQ(s.image_width, 300);
    EXPECT_EQ(s.image_height, 200);
    EXPECT_EQ(s.output_page, kPageTabloid);
    EXPECT_EQ(s.output_width, 1224);
    EXPECT_EQ(s.output_height, 792);
}

TEST_F(PageSetupFlow, CancelKeepsTheSettings) {
    shell::dispatch_command(kPageSetupCode, 0, 0);
    click_control(163);
    click_control(164);
    click_control(161);  // Cancel
    EXPECT_FALSE(is_open());
    EXPECT_EQ(document_settings().orientation, 0);
    EXPECT_EQ(document_settings().image_width, 640);
    EXPECT_EQ(document_settings().image_page, kPageCustom);
}

TEST_F(PageSetupFlow, UnknownCodesSelectNothing) {
    // Codes 3 and 4 come only from files.
    document_settings().image_page = 3;
    document_settings().output_page = 4;
    shell::dispatch_command(kPageSetupCode, 0, 0);
    for (int id : {164, 165, 166, 169, 172, 173, 174}) EXPECT_FALSE(selected(id)) << id;
    EXPECT_STREQ(shell::last_notice(), kOutputCodeNotice);
    // SAVE with nothing chosen: Legal for both.
    click_control(160);
    EXPECT_EQ(document_settings().image_page, kPageLegal);
    EXPECT_EQ(document_settings().output_page, kPageLegal);
    EXPECT_EQ(document_settings().image_width, 1008);
    EXPECT_EQ(document_settings().image_height, 612);
}

TEST(PageFieldNumber, LeadingDigits) {
    const std::pair<const char*, int> cases[] = {{"612", 612}, {"", 0}, {" 45", 45}, {"12x", 12}, {"x12", 0}, {"99999", 99999}};
    for (auto [text, value] : cases) EXPECT_EQ(page_field_number(text), value) << text;
}

// The Final window with and without each guide; a mark's pixels change, the
// rest of the window does not.
class PageMarks : public shell::testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        shell::Window& f = shell::window(1);
        shell::set_zoom(0, f);
        // World (0, 0) 40 pixels into the window both ways.
        f.origin_x = -40 * 256;
        f.origin_y = -40 * 256;
        document_settings().image_width = 100;
        document_settings().image_height = 100;
    }
    static void guides(bool notes, bool reg, bool crop) {
        document_settings().notes = notes;
        document_settings().reg_marks = reg;
        document_settings().crop_marks = crop;
    }
    static int at(std::int32_t wx, std::int32_t wy) {
        shell::Window& f = shell::window(1);
        const shell::PixelPos p = shell::world_to_pixel(wx, wy, f);
        EXPECT_TRUE(shell::point_in_window(f, p.x >> 8, p.y >> 8)) << wx << "," << wy;
        return shell::read_window_pixel(f, p.x >> 8, p.y >> 8);
    }
    static std::vector<int> window_pixels() {
        shell::Window& f = shell::window(1);
        std::vector<int> v;
        for (int y = 0; y <= f.max_py; ++y)
            for (int x = 0; x <= f.max_px; ++x) v.push_back(shell::read_window_pixel(f, x, y));
        return v;
    }
};

TEST_F(PageMarks, EachGuideDrawsWhereThePrologPrintsIt) {
    const std::int32_t c = 100 * 256, d = 100 * 256;
    struct Probe {
        std::int32_t x, y;
        int guide;  // 0 notes, 1 registration, 2 crop
    };
    const Probe probes[] = {
        {30000, -6144, 0},               // the note box's top edge
        {30000, -4608, 0},               // a text line (zoom -2 and more)
        {30000, -5376, 0},               // another (zoom -1 and more)
        {-4352 + 2048, 6144, 1},         // arm of the mark left of the image
        {c + 4352, d - 6144 + 2048, 1},  // arm of a mark right of the image
        {-4352, 0, 2},                   // crop marks at the corners
        {c, d + 4352, 2},
        {c + 4352, 0, 2},
    };
    guides(false, false, false);
    shell::refresh_window(false, shell::window(1));
    std::vector<int> plain;
    for (const Probe& p : probes) plain.push_back(at(p.x, p.y));
    const std::vector<int> plain_window = window_pixels();
    const int plain_centre = at(c / 2, d / 2);

    for (int guide = 0; guide < 3; ++guide) {
        guides(guide == 0, guide == 1, guide == 2);
        shell::refresh_window(false, shell::window(1));
        for (std::size_t i = 0; i < std::size(probes); ++i) {
            const Probe& p = probes[i];
            if (p.guide == guide) {
                EXPECT_NE(at(p.x, p.y), plain[i]) << "guide " << guide << " at " << p.x << "," << p.y;
            } else {
                EXPECT_EQ(at(p.x, p.y), plain[i]) << "guide " << guide << " at " << p.x << "," << p.y;
            }
        }
        // Inside the image nothing changes.
        EXPECT_EQ(at(c / 2, d / 2), plain_centre);
    }
    // With every guide off the window is as without the hook.
    guides(false, false, false);
    shell::refresh_window(false, shell::window(1));
    EXPECT_EQ(window_pixels(), plain_window);
}

TEST_F(PageMarks, RegistrationMarksLeaveTheDrawingModeAsItWas) {
    shell::Window& f = shell::window(1);
    guides(false, true, false);
    shell::set_window_write_mode(f, shell::kWriteReplace);
    shell::set_draw_color(5);
    draw_page_marks(f);
    EXPECT_EQ(*f.write_mode_ref, shell::kWriteReplace);
    EXPECT_EQ(shell::app().write_mode, shell::kWriteReplace);
    EXPECT_EQ(shell::app().draw_color, 5);
}

TEST_F(PageMarks, HugeImageSizesFromAFileDoNotOverflow) {
    // Sizes from a file: the marks by the left edge still land where they
    // belong (the right ones are far outside the window).
    guides(false, false, false);
    shell::refresh_window(false, shell::window(1));
    const int plain = at(-4352, 0);
    document_settings().image_width = 0x7fffffff;
    guides(true, true, true);
    shell::refresh_window(false, shell::window(1));
    EXPECT_NE(at(-4352, 0), plain);
}

}  // namespace
}  // namespace kst::postscript
