// File > Output on the running program: the BuildMode refusals, the name
// dialogs with their default names, the output options dialog that writes a
// print file, and EPS written at CONTINUE.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "../shell/shell_fixture.h"
#include "postscript/output_commands.h"
#include "postscript/output_settings.h"
#include "ps_fixture.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/fields.h"
#include "shell/notices.h"

namespace kst::postscript::testing {
namespace {

constexpr int kOutputBase = 32 * 5;  // File, item 5
// The sub-item is added in steps of 2048, above the base of 160, so the two parts do not mix:
// sub-item 2 gives 160 + 4096 = 4256.
int output_code(int sub) { return kOutputBase + 2048 * sub; }

// Binary mode keeps CR LF as written, for lf() to turn back later. A file that does not exist
// reads as an empty string, which is how the tests see that nothing was written.
std::string read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutputFlow : public shell::testing::ShellFixture {
protected:
    // The default files are deleted before each test as well as after it: one left by an aborted
    // run would make the checks for "not written yet" fail.
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        for (const char* f : {kDefaultGrayName, kDefaultColourName, kDefaultEpsName}) std::remove(f);
    }
    void TearDown() override {
        for (const char* f : {kDefaultGrayName, kDefaultColourName, kDefaultEpsName}) std::remove(f);
        ShellFixture::TearDown();
    }
    // Clicks go through the screen position of the control, so its dialog must be open. The ASSERT
    // leaves only this helper; the calling test carries on with the failure recorded.
    void click_control(int id) {
        int x = 0, y = 0;
        ASSERT_TRUE(shell::locate_dialog_control(id, x, y)) << "control " << id;
        click(x, y);
    }
    // The row field is the index of the last row in use, hence the <=, and at most 12 rows are
    // read. Each row gets a blank after it, so words on neighbouring rows do not run together.
    static std::string notice_text() {
        const shell::LineStore& l = shell::notice_lines();
        std::string all;
        for (int r = 0; r <= l.row && r < 12; ++r) all += std::string(l.line(r)) + " ";
        return all;
    }
    // Three points and the closing line make a filled triangle, whatever the name says. It becomes
    // the illustration, without which the output commands refuse to start.
    static void add_square() {
        std::vector<OpRecord*> ops = polygon({{10, 10}, {100, 10}, {100, 80}}, true);
        ops.push_back(init_setincol(colour(3, 200, 10, 10, 80)));
        ops.push_back(init_fill());
        illustration({link(ops)});
    }
    static bool open(shell::DialogKind k) { return shell::dialog_is_open(shell::dialog_of(k)); }
};

// The order matters: the first command runs while there is no illustration, the second has one but
// the wrong BuildMode, and the third fits the mode the program starts in.
TEST_F(OutputFlow, BuildModeRefusalsAndNoIllustration) {
    shell::dispatch_command(output_code(kOutputGray), 0, 0);
    EXPECT_NE(notice_text().find("Unable to SAVE"), std::string::npos) << notice_text();
    shell::close_notice_box();

    add_square();
    shell::dispatch_command(output_code(kOutputGray), 0, 0);
    EXPECT_FALSE(open(shell::DialogKind::GrayPostScript));
    EXPECT_NE(notice_text().find("Grayscale BuildMode"), std::string::npos) << notice_text();
    shell::close_notice_box();

    shell::dispatch_command(output_code(kOutputColour), 0, 0);
    EXPECT_TRUE(open(shell::DialogKind::ColorPostScript));
    EXPECT_EQ(shell::field_text(262)->text, kDefaultColourName);
}

TEST_F(OutputFlow, ColourPrintFileIsWrittenAfterOutputOptions) {
    add_square();
    shell::dispatch_command(output_code(kOutputColour), 0, 0);
    click_control(260);  // CONTINUE
    EXPECT_FALSE(open(shell::DialogKind::ColorPostScript));
    ASSERT_TRUE(open(shell::DialogKind::OutputOptions));
    // CONTINUE only moves on to the options dialog; the file must not exist before SAVE.
    EXPECT_TRUE(read_file(kDefaultColourName).empty());
    click_control(282);  // EmulsionDown
    click_control(270);  // SAVE
    EXPECT_FALSE(open(shell::DialogKind::OutputOptions));
    const std::string t = lf(read_file(kDefaultColourName));
    ASSERT_FALSE(t.empty());
    // Landscape Letter paper from the page setup's output size; the page
    // setup's guides (all on) were copied into the marks.
    EXPECT_NE(t.find("%%BoundingBox: 66 76    546 716 \n"), std::string::npos);
    EXPECT_NE(t.find("/regmarks 1 def   /cropmarks 1 def   /margnotes 1 def   /negimage 0 def\n"), std::string::npos);
    EXPECT_NE(t.find("/outpagesiz  2 def\n"), std::string::npos);
    EXPECT_NE(t.find("\n\n 99 inipage\n"), std::string::npos);
    // The first matrix mirrors x to 612 - x, which is the EmulsionDown choice; the rotation puts
    // the landscape image on portrait paper. The bounding box is 480 by 640 points centred on 612
    // by 792: (612 - 480) / 2 = 66 and (792 - 640) / 2 = 76, so mirroring leaves it unchanged.
    EXPECT_NE(t.find(" [-1  0  0  1  612  0]  concat \n   612  0 translate    90 rotate \n"), std::string::npos);
    EXPECT_NE(notice_text().find("color.ps is SAVED to DISK."), std::string::npos) << notice_text();
}

TEST_F(OutputFlow, CancelInOutputOptionsWritesNothing) {
    add_square();
    shell::dispatch_command(output_code(kOutputColour), 0, 0);
    click_control(260);
    click_control(271);  // Cancel
    EXPECT_FALSE(open(shell::DialogKind::OutputOptions));
    EXPECT_TRUE(read_file(kDefaultColourName).empty());
    // Cancel must also drop the request that CONTINUE left waiting for the options dialog.
    EXPECT_FALSE(output_request().pending);
}

// EPS takes no output options: CONTINUE, control 250 here, writes the file at once.
TEST_F(OutputFlow, EpsIsWrittenAtContinueInTheDisplayBuildMode) {
    add_square();
    shell::dispatch_command(output_code(kOutputEps), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::EncapsulatedPostScript));
    click_control(250);
    EXPECT_FALSE(open(shell::DialogKind::OutputOptions));
    const std::string t = lf(read_file(kDefaultEpsName));
    EXPECT_TRUE(t.starts_with("%!PS-Adobe-2.1 EPSF-2.0 \n"));
    EXPECT_NE(t.find("% EPS for insertion to COLOR document.\n"), std::string::npos);
    EXPECT_NE(notice_text().find("encap.eps is SAVED to DISK."), std::string::npos) << notice_text();
}

TEST_F(OutputFlow, TypedNameReplacesDefault) {
    add_square();
    // Without this the gray command is refused, as the first test shows.
    shell::app().build_mode = shell::kBuildGrayScale;
    shell::dispatch_command(output_code(kOutputGray), 0, 0);
    ASSERT_TRUE(open(shell::DialogKind::GrayPostScript));
    // The first typed character must replace the default name, not extend it. The cast keeps
    // characters above 127 from turning negative.
    for (char c : std::string("mine.ps")) key(0, static_cast<unsigned char>(c));
    click_control(190);
    click_control(270);
    const std::string t = lf(read_file("mine.ps"));
    // The fixture deletes only the default names, so this file has to be removed here.
    std::remove("mine.ps");
    EXPECT_NE(t.find("% for grayscale PostScript printer.\n"), std::string::npos);
    EXPECT_NE(t.find("/MakeGradString"), std::string::npos);
    // The name stays for the next use.
    EXPECT_EQ(shell::field_text(192)->text, "mine.ps");
}

}  // namespace
}  // namespace kst::postscript::testing
