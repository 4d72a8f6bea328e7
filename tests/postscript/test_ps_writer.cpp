// Whole files: header comments, parameters, prolog blocks, page code and
// trailer per kind; CR LF line ends; open failures and completion notices.
#include "ps_fixture.h"

#include <fstream>
#include <iterator>

#include "postscript/prolog.h"
#include "postscript/ps_writer.h"
#include "platform/files.h"
#include "shell/app_state.h"

namespace kst::postscript::testing {
namespace {

class Writer : public PsTest {
protected:
    // Three points closed into a triangle, filled in slot 3: one path with one fill is enough to
    // give every kind some page code.
    TreeNode* square() {
        std::vector<OpRecord*> ops = polygon({{10, 10}, {100, 10}, {100, 80}}, true);
        ops.push_back(init_setincol(colour(3, 200, 10, 10, 80)));
        ops.push_back(init_fill());
        return illustration({link(ops)});
    }
};

TEST_F(Writer, EveryKindUsesCrLfAndItsOwnBlocks) {
    TreeNode* root = square();
    page(640, 480, 792, 612, 0);
    struct Case {
        PsKind kind;
        const char* first_line;
        const char* comment;
        // True for the two gray kinds only; the others must come without the gradient procedures.
        bool grad_procs;
        const char* colour_proc;
    } cases[] = {
        {PsKind::SpotPlate, "%!PS-Adobe-2.1 \n", "% SPOTCOLOR separation.\n\n", false, "setspotcolor"},
        {PsKind::Gray, "%!PS-Adobe-2.1 \n", "% for grayscale PostScript printer.\n\n", true, "_fc setgray"},
        {PsKind::ProcessPlate, "%!PS-Adobe-2.1 \n", "% PROCESSCOLOR separation.\n\n", false, "UCRB"},
        {PsKind::ColourEps, "%!PS-Adobe-2.1 EPSF-2.0 \n", "% EPS for insertion to COLOR document.\n\n", false,
         "setrgbcolor"},
        {PsKind::GrayEps, "%!PS-Adobe-2.1 EPSF-2.0 \n", "% EPS for insertion to GRAYSCALE document.\n\n", true,
         "_fc setgray"},
        {PsKind::Colour, "%!PS-Adobe-2.1 \n", "% for COLOR PostScript printer.\n\n", false, "setrgbcolor"},
    };
    for (const Case& c : cases) {
        // Plate 2 goes to every kind but shows in just two of them: as the target slot of the spot
        // plate and as yellow, the third process plate.
        const std::string raw = ps_file_text(root, "out.ps", c.kind, 2);
        // The line ends are checked on the raw bytes first, because lf() removes the CR that this
        // check is about.
        EXPECT_TRUE(crlf_only(raw)) << static_cast<int>(c.kind);
        const std::string t = lf(raw);
        EXPECT_TRUE(t.starts_with(c.first_line)) << t.substr(0, 40);
        EXPECT_TRUE(contains(t, c.comment));
        EXPECT_EQ(contains(t, "/MakeGradString") && contains(t, "/MakeLogGradString"), c.grad_procs);
        EXPECT_TRUE(contains(t, c.colour_proc));
        EXPECT_TRUE(contains(t, "/Fl{SetPenIn eofill}bDF\n"));
        // A single nonzero fill procedure would close the holes that the screen leaves open.
        EXPECT_FALSE(contains(t, "SetPenIn fill}"));
        // The blocks end at their marker: the colour block's comment line,
        // then the common block, then the page code.
        EXPECT_TRUE(contains(t, "\n% xyz\n/bDF{bind def}bind def\n"));
        EXPECT_TRUE(contains(t, "\n%EndSetup\n\n% begin script xyz\n\n"));
        EXPECT_EQ(contains(t, "/targcol  2  def"), c.kind == PsKind::SpotPlate);
        EXPECT_EQ(contains(t, "\n\n   yellow   \n"), c.kind == PsKind::ProcessPlate);
    }
}

TEST_F(Writer, LandscapeLetterHeaderAndPageCode) {
    TreeNode* root = square();
    page(640, 480, 792, 612, 0);
    output_options().outpagesiz = 2;
    output_options().regmarks = 1;
    output_options().feed = 1;
    const std::string t = lf(ps_file_text(root, "gray.ps", PsKind::Gray, 0));
    // The box is that of the turned image on upright paper: from (66, 76), 480 wide to 546 and 640
    // high to 716.
    EXPECT_TRUE(contains(t, "\n%%BoundingBox: 66 76    546 716 \n%%EndComments   \n\n")) << t.substr(0, 600);
    EXPECT_TRUE(contains(t, "\n%%Title: gray.ps  \n"));
    EXPECT_TRUE(contains(t, "    /imgxof 66 def  /imgyof 76 def   /imgwid 480 def /imgheit 640 def\n"));
    EXPECT_TRUE(contains(t, "    /regmarks 1 def   /cropmarks 0 def   /margnotes 0 def   /negimage 0 def\n"
                            "    /margestring ( gray.ps )  def \n    /outpagesiz  2 def\n"));
    // Moving by the paper width of 612 and then turning by 90 degrees brings the landscape page
    // onto the upright sheet. In the other order the shift would go along the turned axis.
    EXPECT_TRUE(contains(t, "\n\n 1 inipage\n\n\n gsave \n\n\n\n  SetNeg  CueDrw \n\n   612  0 translate    90 rotate \n \n\n"));
    EXPECT_TRUE(t.ends_with("\n grestore \n\n%%Trailer\nend\n\nshowpage\n "));
    // The square's first point, centred on the paper: (10 + 76, 612 - 66 - 10).
    EXPECT_TRUE(contains(t, " 86 536 mV\n"));
    // The illustration has no text, so the font comment is left out instead of written empty.
    EXPECT_FALSE(contains(t, "DocumentFonts"));
}

TEST_F(Writer, EpsHasNoPrinterCodeAndNoMarks) {
    TreeNode* root = square();
    page(640, 480, 792, 612, 0);
    output_options().regmarks = output_options().cropmarks = output_options().emulsion_down = 1;
    const std::string t = lf(ps_file_text(root, "x.eps", PsKind::ColourEps, 0));
    EXPECT_TRUE(contains(t, "%%BoundingBox: 0 0    640 480 \n"));
    // The options set above must come out as 0, since an EPS goes into another document's page.
    EXPECT_TRUE(contains(t, "/regmarks  0 def   /cropmarks  0 def   /margnotes  0 def   /negimage  0 def\n"));
    for (const char* absent : {"inipage\n", "showpage", "margestring (", "concat", "rotate"})
        EXPECT_FALSE(contains(t, absent)) << absent;
    EXPECT_TRUE(t.ends_with("%%Trailer\nend\n"));
}

TEST_F(Writer, EmulsionDownMirrorsByOutputWidth) {
    TreeNode* root = square();
    page(640, 480, 612, 792, 1);
    // The mirror takes its shift from this setting, so it is set after page() to a known value.
    document_settings().output_width = 612;
    output_options().emulsion_down = 1;
    const std::string t = lf(ps_file_text(root, "c.ps", PsKind::Colour, 0));
    // The matrix maps x to 612 - x: the left edge at 0 lands on 612 and the right edge on 0, which
    // keeps the mirrored page on the sheet.
    EXPECT_TRUE(contains(t, " [-1  0  0  1  612  0]  concat \n \n\n")) << t;
    EXPECT_FALSE(contains(t, "rotate"));
}

TEST_F(Writer, DocumentFontsListsUsedFontsOnce) {
    const PlacementBox box = PlacementBox::axis_aligned(0, 0, w(10), w(10));
    const auto text = [&](const char* font) {
        TextChar* c = init_text_char('A');
        return chain({moveto(1, 1), init_textblock(box, 10, c, font, 0, 0, 0), init_fill()});
    };
    TreeNode* root = illustration({text("TimeToRoam"), text("Courier"), text("TimeToRoam")});
    const std::string t = lf(ps_file_text(root, "f.eps", PsKind::GrayEps, 0));
    // TimeToRoam appears under its PostScript name. Its second use adds nothing, and the list
    // follows the order of first use.
    EXPECT_TRUE(contains(t, "\n%%DocumentFonts:  Times-Roman  Courier\n%%BoundingBox:")) << t.substr(0, 400);
}

TEST_F(Writer, MarginNoteNameIsAnEscapedString) {
    TreeNode* root = square();
    const std::string t = lf(ps_file_text(root, "c:\\art\\a(b.ps", PsKind::Colour, 0));
    // Inside a PostScript string a backslash and an unmatched parenthesis need a backslash before
    // them, or the string would not end where it should. The title is a comment, so the name
    // stands there unchanged.
    EXPECT_TRUE(contains(t, "/margestring ( c:\\\\art\\\\a\\(b.ps )  def \n"));
    EXPECT_TRUE(contains(t, "%%Title: c:\\art\\a(b.ps  \n"));
}

TEST_F(Writer, BlocksStopAtMarkerOrLimit) {
    std::string text;
    PsStream out(text);
    // The result counts characters taken from the source, with the marker: 2 + 1 + 1 + 3 = 7. The
    // output is one longer, because the line feed became CR LF. Nothing after the marker is
    // written.
    EXPECT_EQ(write_block(out, "ab\ncxyzdef"), 7u);
    EXPECT_EQ(text, "ab\r\ncxyz");
    text.clear();
    // Without a marker the block is cut at the limit, so a missing marker cannot make the copy run
    // on.
    EXPECT_EQ(write_block(out, std::string(6000, 'q')), kBlockLimit);
    EXPECT_EQ(text.size(), kBlockLimit);
}

// The hook below captures nothing, so the messages go to this static list. It outlives each test,
// which is why SetUp clears it.
std::vector<std::string>& boxes() {
    static std::vector<std::string> b;
    return b;
}

class WriterFiles : public Writer {
protected:
    void SetUp() override {
        Writer::SetUp();
        boxes().clear();
        // The text is copied into a string at once, so the list does not depend on how long the
        // caller keeps the pointer.
        shell::app().hooks.message_box_hook = [](const char* t) { boxes().emplace_back(t); };
    }
};

TEST_F(WriterFiles, WritesFileAndReportsSaved) {
    square();
    ASSERT_TRUE(write_ps_file("color.ps", PsKind::Colour, 0));
    // Binary mode keeps the CR bytes that the checks below look for.
    std::ifstream in("color.ps", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes.starts_with("%!PS-Adobe-2.1 \r\n%%Creator: "));
    EXPECT_TRUE(crlf_only(bytes));
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), "color.ps is SAVED to DISK.");
}

TEST_F(WriterFiles, UnopenableFileReportsAndWritesNothing) {
    square();
    EXPECT_FALSE(write_ps_file("no/such/dir/x.ps", PsKind::Gray, 0));
    // Just one message: the failure must not be followed by a notice that the file was saved.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes().back().starts_with(kCannotOpenForWrite)) << boxes().back();
}

TEST_F(WriterFiles, FullDiskIsNotReportedAsSaved) {
    square();
    if (!platform::file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // This device can be opened but refuses every write as if the disk were full. It reaches the
    // failure after opening, which may show only when buffered data is flushed.
    EXPECT_FALSE(write_ps_file("/dev/full", PsKind::Colour, 0));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes().back().starts_with(std::string("/dev/full") + kNotCompletelySaved)) << boxes().back();
}

// The number in a spot notice is the position in the palette box, not the slot: slot 2 is #1 and
// slot 14 is #16. A process plate is named by its file alone.
TEST(CompletionNotice, DevicesAreSilentAndPlatesNameTheirPosition) {
    EXPECT_EQ(completion_notice("lpt1", PsKind::Gray, 0), "");
    EXPECT_EQ(completion_notice("com2", PsKind::Colour, 0), "");
    EXPECT_EQ(completion_notice("a.ps", PsKind::ProcessPlate, 1), "a.ps is SAVED to DISK.");
    EXPECT_EQ(completion_notice("s.ps", PsKind::SpotPlate, 2), "s.ps is SAVED(color #1).");
    EXPECT_EQ(completion_notice("s.ps", PsKind::SpotPlate, 14), "s.ps is SAVED(color #16).");
}

}  // namespace
}  // namespace kst::postscript::testing
