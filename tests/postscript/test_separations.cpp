// Separations on the running program: plate names, the spot colours that
// decide the plates, both separation flows through the output options, and
// every plate run through Ghostscript.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../shell/shell_fixture.h"
#include "model/traverse.h"
#include "postscript/output_commands.h"
#include "postscript/separations.h"
#include "ps_fixture.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/event_loop.h"
#include "shell/fields.h"
#include "shell/notices.h"

namespace kst::postscript::testing {
namespace {

// The base name is cut to six characters, so that with the pair it has at most eight: spotsep
// becomes spotse and then spotse01. The base ends at the first dot after the folder or drive, and
// the extension keeps three characters after that dot, so a.b.c.d gives aCY.b.c.
TEST(PlateFileName, InsertsThePairAfterTheCutBaseName) {
    struct Case {
        const char* name;
        const char* pair;
        const char* expected;
    };
    const Case cases[] = {
        {"spotsep.ps", "01", "spotse01.ps"},
        {"process.ps", "CY", "procesCY.ps"},
        {"c:\\art\\x.ps", "CY", "c:\\art\\xCY.ps"},
        {"dir/sub/longname.txt", "MA", "dir/sub/longnaMA.txt"},
        {"art.d/x.ps", "YE", "art.d/xYE.ps"},          // a dot in a folder is no extension
        {"c:pic.eps", "BL", "c:picBL.eps"},
        {"noextension", "16", "noexte16"},
        {"ab", "02", "ab02"},
        {"x.post", "CY", "xCY.pos"},                   // three characters of extension
        {"a.b.c.d", "CY", "aCY.b.c"},
        {".ps", "CY", "CY.ps"},
        {"out/", "CY", "out/CY"},
        {"plate.ps  ", "CY", "plateCY.ps"},            // trailing blanks ignored
        {"mixed\\dir/name.ps", "01", "mixed\\dir/name01.ps"},
    };
    for (const Case& c : cases) EXPECT_EQ(plate_file_name(c.name, c.pair), c.expected) << c.name;
}

// The code is a two-digit position and does not follow the slot numbers: slot 0 is 15. An unknown
// slot such as 99 gives 00.
TEST(SpotPlateCode, PositionInThePaletteBoxOrder) {
    const std::pair<int, const char*> cases[] = {{2, "01"}, {13, "02"}, {8, "12"}, {0, "15"}, {14, "16"}, {99, "00"}};
    for (auto [slot, code] : cases) EXPECT_EQ(spot_plate_code(slot), code) << slot;
}

constexpr int kOutputBase = 32 * 5;  // File, item 5
// A command packs the menu item in steps of 32 and the submenu entry in steps of 2048: entry 1 of
// item 5 is 160 + 2048 = 2208.
int output_code(int sub) { return kOutputBase + 2048 * sub; }

// A missing file reads as an empty string, and the tests below use that to tell that nothing was
// written.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool gs_available() { return std::system("gs --version >/dev/null 2>&1") == 0; }

// Ghostscript renders the file to nothing; the log when it reports an error.
std::string gs_errors(const std::string& file) {
    const std::string log = file + ".log";
    const std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage " + file + " >" + log + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string text = read_file(log);
    std::remove(log.c_str());
    if (status != 0 || text.find("Error") != std::string::npos) return "status " + std::to_string(status) + ": " + text;
    return "";
}


// The gray at (x, y) points from the top left of the page Ghostscript
// renders from `file` at 72 dpi (612 x 792); -1 when it cannot render.
int gs_ink(const std::string& file, int x, int y) {
    const std::string pgm = file + ".pgm";
    const std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -dGraphicsAlphaBits=1 -g612x792 "
                            "-dFIXEDMEDIA -sOutputFile=" + pgm + " " + file + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return -1;
    const std::string d = read_file(pgm);
    std::remove(pgm.c_str());
    // The rows are the last 612 x 792 bytes, after the header and its
    // comment lines.
    constexpr std::size_t kPage = 612 * 792;
    // Without this check a short file would make the subtraction wrap around, since sizes are
    // unsigned.
    if (d.size() < kPage) return -1;
    // Counting back from the end avoids parsing the header. The point (316, 466) is byte 466 * 612
    // + 316 = 285508 of the raster.
    const std::size_t at = d.size() - kPage + static_cast<std::size_t>(y) * 612 + static_cast<std::size_t>(x);
    return at < d.size() ? static_cast<unsigned char>(d[at]) : -1;
}

// spotse02.ps is the plate of a colour that add_two_colours() does not use. It is listed so that a
// leftover is removed before a test checks that it is absent.
const char* const kSpotFiles[] = {"spotse01.ps", "spotse16.ps", "spotse02.ps"};
// In plate order from 0 to 3; the process test pairs these names by index with the procedure
// calls.
const char* const kProcessFiles[] = {"procesCY.ps", "procesMA.ps", "procesYE.ps", "procesBL.ps"};

class SeparationFlow : public shell::testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        // Files left by an earlier run would pass for new output, so they are removed before each
        // test as well as after it.
        remove_outputs();
    }
    void TearDown() override {
        remove_outputs();
        ShellFixture::TearDown();
    }
    static void remove_outputs() {
        for (const char* f : kSpotFiles) std::remove(f);
        for (const char* f : kProcessFiles) std::remove(f);
        std::remove(kDefaultColourName);
    }
    void click_control(int id) {
        int x = 0, y = 0;
        // A failed assertion leaves only this helper. The test is marked as failed but goes on
        // without the click.
        ASSERT_TRUE(shell::locate_dialog_control(id, x, y)) << "control " << id;
        click(x, y);
    }
    static std::string notice_text() {
        const shell::LineStore& l = shell::notice_lines();
        std::string all;
        // Joins the lines up to the current row, with a bound on the store's size, so a test can
        // search all notices at once.
        for (int r = 0; r <= l.row && r < shell::kStoreSlots; ++r) all += std::string(l.line(r)) + " ";
        return all;
    }
    static bool open(shell::DialogKind k) { return shell::dialog_is_open(shell::dialog_of(k)); }

    // A filled triangle in slot 2 stroked in slot 14, and a square filled
    // in slot 14 again.
    static void add_two_colours() {
        std::vector<OpRecord*> a = polygon({{10, 10}, {100, 10}, {100, 80}}, true);
        a.push_back(init_setincol(colour(2, 200, 10, 10, 80)));
        a.push_back(init_fill());
        a.push_back(init_setstkcol(colour(14, 0, 0, 0, 0)));
        a.push_back(init_stroke());
        std::vector<OpRecord*> b = polygon({{200, 200}, {300, 200}, {300, 300}, {200, 300}}, true);
        b.push_back(init_setincol(colour(14, 0, 0, 0, 0)));
        b.push_back(init_fill());
        illustration({link(a), link(b)});
    }
    static void add_uncoloured() {
        std::vector<OpRecord*> a = polygon({{10, 10}, {100, 10}, {100, 80}}, true);
        // The fill has no colour command before it, so the illustration offers no spot colour to
        // make a plate from.
        a.push_back(init_fill());
        illustration({link(a)});
    }
};

TEST_F(SeparationFlow, SpotPlatesOnePerColourWithTheirTargetColour) {
    add_two_colours();
    shell::dispatch_command(output_code(kOutputSpot), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::SpotSeparation));
    EXPECT_EQ(shell::field_text(212)->text, kDefaultSpotName);
    ASSERT_NE(shell::owner_label(shell::DialogKind::SpotSeparation), nullptr);
    // Slot 14 is used by a stroke and by a fill but counts once.
    EXPECT_EQ(shell::owner_label(shell::DialogKind::SpotSeparation)->text, "NUMBER of PLATES: 2 ");
    click_control(210);  // CONTINUE
    ASSERT_TRUE(open(shell::DialogKind::OutputOptions));
    // The first dialog settles only the name; no plate may be written before SAVE in the output
    // options.
    EXPECT_TRUE(read_file("spotse01.ps").empty());
    click_control(270);  // SAVE
    EXPECT_FALSE(open(shell::DialogKind::OutputOptions));

    const std::string first = lf(read_file("spotse01.ps"));
    const std::string second = lf(read_file("spotse16.ps"));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(read_file("spotse02.ps").empty());
    EXPECT_TRUE(contains(first, "% SPOTCOLOR separation.\n"));
    EXPECT_TRUE(contains(first, "\n    /targcol  2  def  \n"));
    EXPECT_TRUE(contains(second, "\n    /targcol  14  def  \n"));
    EXPECT_TRUE(contains(first, "%%Title: spotse01.ps  \n"));
    EXPECT_TRUE(contains(first, "/outpagesiz  2 def\n"));
    EXPECT_TRUE(contains(notice_text(), "spotse01.ps is SAVED(color #1).")) << notice_text();
    EXPECT_TRUE(contains(notice_text(), "spotse16.ps is SAVED(color #16).")) << notice_text();
    // The checks of the text above hold without Ghostscript, so its absence drops only the
    // rendering part and does not skip the test.
    if (gs_available()) {
        for (const char* f : {"spotse01.ps", "spotse16.ps"}) EXPECT_EQ(gs_errors(f), "") << f;
        // Landscape on Letter: image point (x, y) prints at (66 + y, 716 - x)
        // from the page's top left. Each plate inks only its own colour.
        const int square_x = 66 + 250, square_y = 716 - 250;
        // The image point (80, 30) lies inside the triangle, whose slanted side is at about y = 64
        // there. It prints at (96, 636).
        const int triangle_x = 66 + 30, triangle_y = 716 - 80;
        EXPECT_EQ(gs_ink("spotse16.ps", square_x, square_y), 0);
        EXPECT_EQ(gs_ink("spotse16.ps", triangle_x, triangle_y), 255);
        EXPECT_EQ(gs_ink("spotse01.ps", square_x, square_y), 255);
        EXPECT_EQ(gs_ink("spotse01.ps", triangle_x, triangle_y), 0);
    }
}

TEST_F(SeparationFlow, ProcessPlatesInAnyBuildMode) {
    add_two_colours();
    // The gray build mode refuses spot plates, as the next test shows, but must let process plates
    // through.
    shell::app().build_mode = shell::kBuildGrayScale;
    shell::dispatch_command(output_code(kOutputProcess), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::ProcessSeparation));
    EXPECT_EQ(shell::field_text(232)->text, kDefaultProcessName);
    click_control(230);
    ASSERT_TRUE(open(shell::DialogKind::OutputOptions));
    click_control(270);
    const char* const calls[] = {"   cyan     \n", "   magenta  \n", "   yellow   \n", "   black    \n"};
    for (int p = 0; p < 4; ++p) {
        const std::string t = lf(read_file(kProcessFiles[p]));
        ASSERT_FALSE(t.empty()) << kProcessFiles[p];
        EXPECT_TRUE(contains(t, "% PROCESSCOLOR separation.\n")) << kProcessFiles[p];
        EXPECT_TRUE(contains(t, calls[p])) << kProcessFiles[p];
        EXPECT_TRUE(crlf_only(read_file(kProcessFiles[p])));
        if (gs_available()) {
            EXPECT_EQ(gs_errors(kProcessFiles[p]), "") << kProcessFiles[p];
        }
    }
}

TEST_F(SeparationFlow, RefusalsWriteNothing) {
    add_two_colours();
    shell::app().build_mode = shell::kBuildGrayScale;
    shell::dispatch_command(output_code(kOutputSpot), 0, 0);
    EXPECT_FALSE(open(shell::DialogKind::SpotSeparation));
    EXPECT_TRUE(contains(notice_text(), "SpotColor BuildMode")) << notice_text();
    // The first notice is closed so that the second refusal starts without an open box.
    shell::close_notice_box();

    TreeNode* old = document().illustration_root;
    // The coloured illustration has to go first, or its colours would still be found.
    kill_TRAV(old, old);
    add_uncoloured();
    // With the right mode set, the missing colours are the only reason left for the second
    // refusal.
    shell::app().build_mode = shell::kBuildSpotColor;
    shell::dispatch_command(output_code(kOutputSpot), 0, 0);
    EXPECT_FALSE(open(shell::DialogKind::SpotSeparation));
    EXPECT_STREQ(shell::last_notice(), kNoSpotColoursNotice);
}

TEST_F(SeparationFlow, CancelWritesNothingAndPrintFilesStillWork) {
    add_two_colours();
    shell::dispatch_command(output_code(kOutputProcess), 0, 0);
    click_control(231);  // Cancel in the name dialog
    EXPECT_FALSE(open(shell::DialogKind::ProcessSeparation));
    EXPECT_FALSE(open(shell::DialogKind::OutputOptions));

    shell::dispatch_command(output_code(kOutputProcess), 0, 0);
    click_control(230);
    // By now the name has been accepted and the plates are pending. Cancelling must drop them, or
    // the colour file saved further down would bring them out.
    click_control(271);  // Cancel in the output options
    EXPECT_FALSE(open(shell::DialogKind::OutputOptions));
    for (const char* f : kProcessFiles) EXPECT_TRUE(read_file(f).empty()) << f;

    // A colour print file afterwards is written once, with no plates.
    shell::dispatch_command(output_code(kOutputColour), 0, 0);
    click_control(260);
    click_control(270);
    EXPECT_FALSE(read_file(kDefaultColourName).empty());
    for (const char* f : kProcessFiles) EXPECT_TRUE(read_file(f).empty()) << f;
}

TEST_F(SeparationFlow, TypedNameGivesThePlateNames) {
    add_two_colours();
    shell::dispatch_command(output_code(kOutputProcess), 0, 0);
    // Typing replaces the default name instead of adding to it, as the last check of the field
    // shows.
    for (char c : std::string("seps/art.ps")) key(0, static_cast<unsigned char>(c));
    // The folder must exist before SAVE, since the plates are opened inside it.
    std::system("mkdir -p seps");
    click_control(230);
    click_control(270);
    for (const char* pair : kProcessPlateCodes) {
        const std::string f = std::string("seps/art") + pair + ".ps";
        EXPECT_FALSE(read_file(f).empty()) << f;
        // Each plate is deleted here, because the folder can be removed below only when it is
        // empty and remove_outputs() does not know these names.
        std::remove(f.c_str());
    }
    std::remove("seps");
    EXPECT_EQ(shell::field_text(232)->text, "seps/art.ps");
}

TEST_F(SeparationFlow, AnUnwritablePlateDoesNotStopTheOthers) {
    add_two_colours();
    // procesMA.ps is a folder: its plate cannot be created.
    std::system("mkdir -p procesMA.ps");
    // The result counts the plates written: three of four. The call skips the dialogs and goes
    // straight to the writing.
    EXPECT_EQ(write_separation_plates(PsKind::ProcessPlate, "process.ps"), 3);
    // The folder goes before the checks, so a failing check does not leave it behind.
    std::system("rmdir procesMA.ps");
    // Black comes after magenta in plate order, so this file shows that the loop went on past the
    // failure.
    EXPECT_FALSE(read_file("procesBL.ps").empty());
    EXPECT_TRUE(contains(notice_text(), "Can NOT OPEN")) << notice_text();
}

}  // namespace
}  // namespace kst::postscript::testing
