// Raster printing: pass counts and refills, page fit, placement, the
// Epson and PCL streams decoded back into a page and compared with the
// screen rendering, and the failures (no port, no memory).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/heap.h"
#include "postscript/output_commands.h"
#include "print/print_dialog.h"
#include "print/printer_output.h"
#include "print_fixture.h"
#include "render/halftone.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"

namespace kst::print::testing {
namespace {

// These are indices into printer_table(), and the same numbers go into print_settings().printer.
// The tests also use some entries by bare number, so reordering the table means updating both
// these constants and those literals.
constexpr int kEpson5 = 1;
constexpr int kLaserJet75 = 3;
constexpr int kLaserJet300 = 6;
constexpr int kDeskJet100 = 8;
constexpr int kPostScriptColour = 12;

// One expectation for a printer index and an output page. Rows are dot rows down the page; passes
// are the units sent to the printer, which hold eight rows on the Epson entries and one row on the
// PCL entries.
struct RowsCase {
    int printer;
    int output_page;
    int rows;
    int passes;
};

// A pass count is the row count divided by the rows per pass, rounded down. Entry 0 on Legal shows
// the rounding: 993 / 8 is 124 passes, which cover 992 rows, so the last row is not printed.
TEST(PrintPages, RowsAndPassesByOutputPage) {
    const RowsCase cases[] = {
        {kEpson5, kPageLetter, 768, 96},
        {kEpson5, kPageTabloid, 768, 96},
        {kLaserJet300, kPageLetter, 3072, 3072},
        {5, kPageLetter, 1538, 1538},
        // 300 x 9.08 is 2724 whole dots, though a binary double holds 9.08
        // a hair low.
        {kLaserJet300, kPageB5, 2724, 2724},
        {kLaserJet75, kPageA4, 821, 821},
        {9, kPageLegal, 1987, 1987},
        {0, kPageLegal, 993, 124},
    };
    for (const RowsCase& c : cases) {
        const PrinterEntry& p = printer_table()[static_cast<std::size_t>(c.printer)];
        EXPECT_EQ(page_rows(p, c.output_page), c.rows) << p.name << " page " << c.output_page;
        EXPECT_EQ(page_passes(p, c.output_page), c.passes) << p.name << " page " << c.output_page;
    }
    // A refill holds whole passes only. From a limit of 110 rows, eight-row passes fit 13 times,
    // giving 104, since 14 would need 112; single-row passes use all 110.
    EXPECT_EQ(rows_per_refill(8), 104);
    EXPECT_EQ(rows_per_refill(1), 110);
}

using PrintTest = PrintFixture;

TEST_F(PrintTest, FitQuestionForALetterSizedImage) {
    DocumentSettings& s = document_settings();
    s.image_width = 612;
    s.image_height = 792;
    // The width decides here: 576 / 612 is 0.941, while the height allows 750 / 792, or 0.947. The
    // 2 percent reserve then gives 0.922, which the question shows as 92.
    EXPECT_NEAR(page_fit(), (576.0 / 612.0) * 0.98, 1e-9);
    recorded().answer = shell::kAnswerFirst;
    const double r = check_page_fit();
    ASSERT_EQ(recorded().questions.size(), 1u);
    EXPECT_EQ(recorded().questions[0], "Will NOT FIT page. Scale by 92 percent to fit?");
    // Accepting the offer both returns the new scale and stores it in the settings. A return of
    // 0.0 means that nothing was changed, whether the image fits or the user declined.
    EXPECT_DOUBLE_EQ(r, page_fit());
    EXPECT_DOUBLE_EQ(print_settings().scale, r);
    // Now it fits: no question.
    EXPECT_EQ(check_page_fit(), 0.0);
    EXPECT_EQ(recorded().questions.size(), 1u);
    // "Ignore" keeps the scale.
    print_settings().scale = 1.0;
    recorded().answer = shell::kAnswerSecond;
    EXPECT_EQ(check_page_fit(), 0.0);
    EXPECT_DOUBLE_EQ(print_settings().scale, 1.0);
    // PostScript entries never ask.
    print_settings().printer = kPostScriptColour;
    print_settings().scale = 5.0;
    EXPECT_EQ(check_page_fit(), 0.0);
    // The two questions are the accepted one and the ignored one. A scale of 5.0 would not fit on
    // a raster entry, so an unchanged count shows that the PostScript entry skips the check.
    EXPECT_EQ(recorded().questions.size(), 2u);
}

TEST_F(PrintTest, LandscapeFitUsesTheRotatedImage) {
    DocumentSettings& s = document_settings();
    s.orientation = 0;
    s.image_width = 1000;
    s.image_height = 300;
    // The long side of the page limits the image width: min(0.75, 1.92) x 0.98 is 0.735. With the
    // portrait limits the width would allow only 576 / 1000, so a missed rotation changes the
    // result.
    EXPECT_NEAR(page_fit(), std::min(750.0 / 1000.0, 576.0 / 300.0) * 0.98, 1e-9);
}

TEST_F(PrintTest, PageOriginCentresAndKeepsTheMarginWithOverlapInDots) {
    // 240 x 320 portrait on Letter, LaserJet 150 dpi at 100 percent: the
    // first printed row (band row 16) lies on the top margin.
    const PrinterEntry& p = printer_table()[5];
    const PageOrigin o = page_origin(p);
    // The cast comes before the multiplication, so the origin is cut to a whole point and then
    // scaled by 256. Here x is -186 + 18 = -168 points, or -43008, and y is -207.68, cut to -207
    // points, or -52992.
    EXPECT_EQ(o.x, static_cast<int>((240 - 612) / 2.0 + 18) * 256);
    EXPECT_EQ(o.y, static_cast<int>((320 - 792) / 2.0 + (36 - 16 * 72.0 / 150)) * 256);
    // Enlarged past the page the image starts at its own corner.
    print_settings().scale = 4.0;
    const PageOrigin big = page_origin(p);
    EXPECT_EQ(big.x, 0);
    EXPECT_EQ(big.y, static_cast<int>(-(16 * 72.0 / 150) / 4.0) * 256);
    // Unlike the origin, the advance is cut only after scaling by 256, so it keeps fractions of a
    // point: 110 rows are 52.8 points, 13.2 at scale 4, and 3379 in units of 1/256. Cutting to
    // whole points here would make successive bands drift apart.
    EXPECT_EQ(refill_advance(p), static_cast<int>(110 * 72.0 / 150 / 4.0 * 256));
}

// Orientation 1 is portrait and 0 is landscape. Scale is a factor, so 0.5 prints at 50 percent.
struct DecodeCase {
    int printer;
    int orientation;
    double scale;
};

TEST_F(PrintTest, PrintedPagesMatchTheScreenRendering) {
    const DecodeCase cases[] = {
        {kEpson5, 1, 1.0}, {kLaserJet75, 1, 1.0}, {kDeskJet100, 1, 1.0}, {kLaserJet75, 0, 1.0},
        {0, 1, 0.5},       {kDeskJet100, 1, 1.5},
    };
    for (const DecodeCase& c : cases) {
        DocumentSettings& s = document_settings();
        s.orientation = static_cast<std::uint8_t>(c.orientation);
        // The output page is 612 x 792 points in portrait and swaps its sides in landscape, so it
        // has to follow the orientation before anything is rendered.
        s.output_width = c.orientation == 1 ? 612 : 792;
        s.output_height = c.orientation == 1 ? 792 : 612;
        print_settings().scale = c.scale;
        sample_illustration();
        render_on_screen();
        // Boxes from the previous case are dropped, so the SAVED notice checked at the end of the
        // loop must come from this print.
        recorded().boxes.clear();
        const Decoded d = print_and_decode(c.printer);
        const PrinterEntry& p = printer_table()[static_cast<std::size_t>(c.printer)];
        SCOPED_TRACE(std::string(p.name) + (c.orientation ? " portrait" : " landscape"));
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.page.width, p.dots_per_line);
        EXPECT_EQ(d.passes, page_passes(p, kPageLetter));
        EXPECT_GT(d.page.black_count(), 1000);
        int bad = 0;
        const int compared = compare_with_screen(d, p, &bad);
        // The minimum matters as much as the zero below it: a comparison that looked at no pixels
        // would also report no bad ones. The black count above rules out a blank page in the same
        // way.
        EXPECT_GT(compared, 5000);
        EXPECT_EQ(bad, 0);
        ASSERT_FALSE(recorded().boxes.empty());
        EXPECT_EQ(recorded().boxes.back(), " 'prtfile.lpt' is SAVED to current DISK directory.");
    }
}

TEST_F(PrintTest, EpsonModeFiveRefillsEveryThirteenPasses) {
    sample_illustration();
    const Decoded d = print_and_decode(kEpson5);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.passes, 96);
    // Thirteen passes of eight rows use up the 104 rows of a refill, and 96 passes need 96 / 13,
    // rounded up, which is 8 refills. The last one serves only passes 91 to 95.
    EXPECT_EQ(refill_count(), 8);  // passes 0, 13, 26, ..., 91
    for (std::size_t i = 0; i < d.modes.size(); ++i) {
        EXPECT_EQ(d.modes[i], 5);
        EXPECT_EQ(d.counts[i], 576);
    }
    // Progress after passes 0, 10, ..., 90 of 96; the box is closed again.
    const shell::LineStore& lines = shell::status_lines();
    // The last report comes at pass 90, so the text stops at 94 percent instead of reaching 100.
    // The status line can still be read after its box has closed.
    EXPECT_EQ(lines.line(lines.row), "... 94 percent printed.");
    EXPECT_FALSE(shell::dialog_is_open(shell::dialog_of(shell::DialogKind::Status)));
}

TEST_F(PrintTest, LaserJetAndDeskJetCommandStreams) {
    sample_illustration();
    Decoded lj = print_and_decode(kLaserJet300);
    ASSERT_TRUE(lj.ok) << lj.error;
    // Six commands are the least that the checks below need: four at the start and two at the end.
    ASSERT_GE(lj.commands.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lj.commands.begin(), lj.commands.begin() + 4),
              (std::vector<std::string>{"E", "*t300R", "*p9X", "*p0Y"}));
    EXPECT_EQ(std::vector<std::string>(lj.commands.end() - 2, lj.commands.end()),
              (std::vector<std::string>{"*rB", "E"}));
    EXPECT_EQ(lj.passes, 3072);
    // Between the four opening and two closing commands there may be nothing but row transfers.
    // Each carries 300 bytes, which is 2400 dots at one bit per dot. Adding 2 to the index avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 4; i + 2 < lj.commands.size(); ++i) EXPECT_EQ(lj.commands[i], "*b300W");

    Decoded dj = print_and_decode(kDeskJet100);
    ASSERT_TRUE(dj.ok) << dj.error;
    EXPECT_EQ(std::vector<std::string>(dj.commands.begin(), dj.commands.begin() + 9),
              (std::vector<std::string>{"E", "&l0O", "&l0L", "*p0X", "*p132Y", "*rbC", "*t100R", "*r800S", "*r1A"}));
    // The transfer length agrees with the raster width set by *r800S: 800 dots at eight per byte
    // are 100 bytes. The 0m selects uncompressed rows.
    EXPECT_EQ(dj.commands[9], "*b0m100W");
    EXPECT_EQ(std::vector<std::string>(dj.commands.end() - 2, dj.commands.end()),
              (std::vector<std::string>{"*rbC", "E"}));
}

TEST_F(PrintTest, PrintingLeavesTheWindowsAndRendererAsTheyWere) {
    sample_illustration();
    shell::Window& w = shell::window(0);
    shell::set_current_window(&w);
    // Unusual origins are chosen because printing places the page through an origin of its own; a
    // value left behind or reset to a default would differ from these.
    w.origin_x = 12345;
    w.origin_y = -777;
    // This is a copy of the window, not a reference, so it keeps the values from before the print.
    const shell::Window before = w;
    const ColourSpec fill_before = document().gs_fill;
    print_and_decode(kLaserJet75);
    EXPECT_EQ(shell::current_window(), &w);
    EXPECT_EQ(w.origin_x, before.origin_x);
    EXPECT_EQ(w.origin_y, before.origin_y);
    EXPECT_EQ(w.kind, before.kind);
    EXPECT_EQ(w.fill_mode, before.fill_mode);
    EXPECT_EQ(w.draw_mode, before.draw_mode);
    EXPECT_EQ(w.inner_w, before.inner_w);
    EXPECT_EQ(w.landscape, 0);
    EXPECT_EQ(document().gs_fill.slot, fill_before.slot);
}

TEST_F(PrintTest, MissingPrinterDeviceIsADeviceErrorNotAHang) {
    sample_illustration();
    print_settings().port = kPortLpt1;
    // The directory does not exist, so opening the device fails at once. The message names the
    // port as the user knows it, not the device path behind it.
    set_port_device(kPortLpt1, "/nonexistent-dir/lp0");
    print_page();
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_NE(recorded().boxes[0].find("ERROR: Can NOT OPEN  'lpt1'"), std::string::npos);
    EXPECT_NE(recorded().boxes[0].find("(Drive not ready.)"), std::string::npos);
    EXPECT_FALSE(output_open());
}

TEST_F(PrintTest, FailingPortWritesStopThePrint) {
    sample_illustration();
    print_settings().port = kPortLpt1;
    // On Linux /dev/full can be opened, but writes to it fail for lack of space. This reaches the
    // write error path, whereas the previous test stops at the open.
    set_port_device(kPortLpt1, "/dev/full");
    print_page();
    ASSERT_EQ(recorded().boxes.size(), 1u);
    // A search from the end that may only match at position 0 is a prefix test, so the rest of the
    // message is left free.
    EXPECT_EQ(recorded().boxes[0].rfind("ERROR: printing to  'lpt1'  FAILED.", 0), 0u) << recorded().boxes[0];
    EXPECT_EQ(refill_count(), 0);  // the start sequence fails: no band is rendered
    EXPECT_FALSE(output_open());
}

TEST_F(PrintTest, PortWritesGoToTheDeviceWithoutTheSavedNotice) {
    sample_illustration();
    print_settings().port = kPortLpt2;
    print_settings().printer = kEpson5;
    set_port_device(kPortLpt2, "fake_lp1");
    { platform::File f; ASSERT_TRUE(f.open("fake_lp1", platform::OpenMode::WriteBinary)); }
    print_page();
    // The SAVED notice belongs to printing into the print file; a successful print to a port shows
    // no box at all.
    EXPECT_TRUE(recorded().boxes.empty());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::read_whole_file("fake_lp1", bytes));
    const Decoded d = decode_epson(bytes);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.passes, 96);
}

TEST_F(PrintTest, NoBandBufferSendsNothing) {
    sample_illustration();
    // The failure is armed after the illustration is built, so that building it cannot use up the
    // one failing allocation meant for the band buffer.
    platform::far_heap().fail_next(1);
    print_page();
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_EQ(recorded().boxes[0], "Can NOT get memory for printer buffer.");
    EXPECT_TRUE(print_file().empty());
}

TEST_F(PrintTest, UnwritablePrintFileIsReported) {
    sample_illustration();
    // A directory with the name of the print file makes the open fail even for a user whom file
    // permissions would not stop. It is removed at the end so that later tests can create the file
    // again.
    ASSERT_EQ(std::system("mkdir -p prtfile.lpt"), 0);
    print_page();
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_EQ(recorded().boxes[0].rfind("ERROR: Can NOT OPEN  'prtfile.lpt'  file for write.", 0), 0u);
    EXPECT_EQ(std::system("rmdir prtfile.lpt"), 0);
}

TEST_F(PrintTest, PostScriptEntriesGoToThePostScriptOutput) {
    static int kind = -1;
    static std::string where;
    // The hook is a lambda without captures, so it hands its arguments back through the static
    // variables above.
    set_postscript_print_hook([](int k, const char* d) {
        kind = k;
        where = d;
    });
    print_settings().printer = 11;
    print_settings().port = kPortLpt2;
    print_page();
    // The printer entry selects the kind, 1 for entry 11 and 5 for the colour entry, while the
    // port setting selects the destination name.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(where, "lpt2");
    print_settings().printer = kPostScriptColour;
    print_settings().port = kPortFile;
    print_page();
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(where, "prtfile.lpt");
    EXPECT_FALSE(platform::file_exists(kPrintFileName));
}

TEST_F(PrintTest, PostScriptEntriesOpenTheOutputOptionsForTheirPort) {
    // As started: no test hook, the real PostScript output options.
    print_settings().printer = kPostScriptColour;
    print_settings().port = kPortLpt2;
    print_page();
    EXPECT_TRUE(shell::dialog_is_open(shell::dialog_of(shell::DialogKind::OutputOptions)));
    const postscript::OutputRequest& r = postscript::output_request();
    // Printing only prepares a request here: the options dialog opens with the kind and port
    // filled in, and no print file is written.
    EXPECT_TRUE(r.pending);
    EXPECT_EQ(r.kind, postscript::PsKind::Colour);
    EXPECT_EQ(r.name, "lpt2");
    EXPECT_FALSE(platform::file_exists(kPrintFileName));
}

// Settings blocks come from files: an absurd image size must not overflow
// the placement (it saturates instead of wrapping to the other side).
TEST_F(PrintTest, AbsurdImageSizesSaturateThePlacement) {
    DocumentSettings& s = document_settings();
    s.image_width = 1'000'000'000;
    s.image_height = 1'000'000'000;
    const PrinterEntry& p = printer_table()[kLaserJet75];
    const PageOrigin o = page_origin(p);
    // Centring gives about 500,000,000 points, and times 256 that is far beyond a 32-bit integer.
    // A wrapped result could turn negative, so the sign tells saturation from wrapping.
    EXPECT_GT(o.x, 0);
    EXPECT_GT(o.y, 0);
    s.orientation = 0;
    sample_illustration();
    print_settings().printer = kLaserJet75;
    print_page();
    EXPECT_EQ(recorded().boxes.back(), " 'prtfile.lpt' is SAVED to current DISK directory.");
    // Nothing of the illustration lands on the page.
    const Decoded d = decode_pcl(print_file());
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.page.black_count(), 0);
}

// --- the dialog ---

shell::Dialog& print_dialog() { return shell::dialog_of(shell::DialogKind::Print); }

TEST_F(PrintTest, DialogScaleZeroPrintsAtOnePercent) {
    sample_illustration();
    shell::command_hooks().print_dialog();
    ASSERT_TRUE(shell::dialog_is_open(print_dialog()));
    EXPECT_EQ(shell::field_text(392)->text, "100");
    // Field 392 holds the scale in percent, so the factor 1.0 was shown as 100. The text is
    // replaced directly, without going through key input.
    shell::field_text(392)->text = "0";
    int x = 0, y = 0;
    ASSERT_TRUE(shell::locate_dialog_control(395, x, y));
    click(x, y);
    print_dialog_go();
    // Zero is raised to 1 percent because the placement divides by the scale. The field is
    // rewritten too, so the dialog shows the value that was used.
    EXPECT_DOUBLE_EQ(print_settings().scale, 0.01);
    EXPECT_EQ(shell::field_text(392)->text, "1");
    EXPECT_EQ(print_settings().port, kPortFile);
    EXPECT_FALSE(shell::dialog_is_open(print_dialog()));
    EXPECT_FALSE(print_file().empty());
}

TEST_F(PrintTest, DialogKeepsItselfOpenWithTheFittingScale) {
    DocumentSettings& s = document_settings();
    s.image_width = 612;
    s.image_height = 792;
    sample_illustration();
    shell::command_hooks().print_dialog();
    recorded().answer = shell::kAnswerFirst;
    // The image is the Letter-sized one from the fit test, so the question offers 92 percent.
    // Accepting it puts the new scale in the field and leaves the dialog open without printing; a
    // further go is needed to print.
    print_dialog_go();
    EXPECT_TRUE(shell::dialog_is_open(print_dialog()));
    EXPECT_EQ(shell::field_text(392)->text, "92");
    EXPECT_FALSE(platform::file_exists(kPrintFileName));
}

TEST_F(PrintTest, DialogListChoosesThePrinterAndCancelKeepsTheOldOne) {
    sample_illustration();
    shell::command_hooks().print_dialog();
    int x = 0, y = 0;
    ASSERT_TRUE(shell::locate_dialog_control(397, x, y));
    // Each click on control 397 moves the choice one entry on. Two clicks reach entry 2, and
    // control 391 then cancels, so the stored printer stays 0.
    click(x, y);
    click(x, y);
    ASSERT_TRUE(shell::locate_dialog_control(391, x, y));
    click(x, y);
    EXPECT_FALSE(shell::dialog_is_open(print_dialog()));
    EXPECT_EQ(print_settings().printer, 0);
    shell::command_hooks().print_dialog();
    ASSERT_TRUE(shell::locate_dialog_control(397, x, y));
    // Three clicks end on entry 3, which proves that the reopened dialog starts from the stored
    // entry 0; starting from the cancelled choice would end on 5.
    for (int i = 0; i < 3; ++i) click(x, y);
    ASSERT_TRUE(shell::locate_dialog_control(395, x, y));
    click(x, y);
    // Control 390 starts the print from the dialog, as print_dialog_go() does in the tests above.
    ASSERT_TRUE(shell::locate_dialog_control(390, x, y));
    click(x, y);
    EXPECT_EQ(print_settings().printer, kLaserJet75);
    const Decoded d = decode_pcl(print_file());
    ASSERT_TRUE(d.ok) << d.error;
    // At 75 dpi with one row per pass, Letter takes a quarter of the 3072 passes that it takes at
    // 300 dpi.
    EXPECT_EQ(d.passes, 768);
}

}  // namespace
}  // namespace kst::print::testing
