// Files we write, run through Ghostscript: every kind must render without a
// PostScript error (marks, feed and emulsion options on), and a grayscale
// EPS of fills, holes, curves and strokes must match our own full-screen
// rendering of the same illustration except along edges.
#include "ps_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/display.h"
#include "postscript/ps_writer.h"
#include "render/display_list.h"
#include "render/fill_setup.h"
#include "render/random_table.h"
#include "shell/windows.h"

namespace kst::postscript::testing {
namespace {

// At 72 dpi one point is one pixel, so this size serves as the page size in points, as
// Ghostscript's -g option and as the raster read back. Both rasters are indexed as y * kW + x.
constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kBackgroundSlot = 15;
// A mismatch is put down to edge rounding only within this many pixels, a 5 x 5 window around the
// pixel.
constexpr int kEdge = 2;

class Ghostscript : public PsTest {
protected:
    void SetUp() override {
        // A skip leaves SetUp here, before dir_ is set, and TearDown still runs.
        if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gs is not installed";
        PsTest::SetUp();
        render::reset_fill_renderer();
        render::init_random_table();
        shell::init_window(0, shell::kKindDrawNew, shell::kRasterType16Colour, shell::kDrawWindowW,
                           shell::kDrawWindowH, shell::kDrawWindowX, shell::kDrawWindowY);
        shell::set_current_window(&shell::window(0));
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("kst_ps_gs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        PsTest::TearDown();
        std::error_code ec;
        // dir_ is empty after a skip, and then there is nothing to delete. The error_code overload
        // keeps a failed cleanup from throwing.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Runs gs; its exit status, with what it printed in `log`.
    int run_gs(const std::string& file, const std::string& device, const std::string& output,
               const std::string& extra, std::string& log) {
        const auto log_file = dir_ / "gs.log";
        // -dBATCH and -dNOPAUSE make gs exit without waiting for a key. With the alpha bits at 1
        // there is no anti-aliasing, so edges add no blended grays to the raster. The paths go to
        // the shell unquoted and must hold no blanks.
        const std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=" + device +
                                " -r72 -dTextAlphaBits=1 -dGraphicsAlphaBits=1 " + extra + " -sOutputFile=" + output +
                                " " + file + " >" + log_file.string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(log_file);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status;
    }

    std::string write(TreeNode* root, const char* name, PsKind kind, int plate) {
        const auto path = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before gs opens it. Binary mode keeps the line ends as the writer made them.
        std::ofstream(path, std::ios::binary) << ps_file_text(root, path.string(), kind, plate);
        return path.string();
    }

    std::filesystem::path dir_;
};

// The same value goes into the three colour components and the gray, so the colour and the gray
// kinds describe the same tone.
ColourSpec shade(int slot, int gray) { return colour(slot, gray, gray, gray, gray); }

// Three fills (one with a hole, one curved) and two strokes, classes 1..5
// by slot, grays far apart.
TreeNode* sample() {
    std::vector<OpRecord*> holed = polygon({{40, 40}, {240, 40}, {240, 200}, {40, 200}}, true);
    // The inner ring joins the same path ahead of the one fill and runs in the same direction as
    // the outer ring. Only the even-odd rule leaves it open; nonzero filling would cover its 100 x
    // 80 points.
    for (OpRecord* op : polygon({{90, 80}, {190, 80}, {190, 160}, {90, 160}}, true)) holed.push_back(op);
    holed.push_back(init_setincol(shade(0, 0)));
    holed.push_back(init_fill());

    std::vector<OpRecord*> curved;
    curved.push_back(moveto(400, 60));
    curved.push_back(init_curveto(s(560), s(200), s(520), s(60), s(600), s(120)));
    curved.push_back(init_curveto(s(400), s(200), s(520), s(300), s(420), s(260)));
    // The two curves do not return to the start, so a straight side closes the outline.
    curved.push_back(lineto(400, 60));
    curved.push_back(init_setincol(shade(1, 100)));
    curved.push_back(init_fill());

    // The sides of these five points cross, which winds the middle twice: even-odd filling leaves
    // it open and nonzero filling paints it.
    std::vector<OpRecord*> star = polygon({{100, 300}, {300, 300}, {130, 440}, {200, 260}, {270, 440}}, true);
    star.push_back(init_setincol(shade(2, 170)));
    star.push_back(init_fill());

    std::vector<OpRecord*> line = polygon({{350, 330}, {600, 350}, {560, 450}}, false);
    line.push_back(init_setstkcol(shade(3, 60)));
    // Nine points is wider than the edge tolerance on both sides together, so the middle of the
    // line still counts in the comparison and a missing stroke is noticed.
    line.push_back(init_setstkwid(static_cast<std::uint16_t>(w(9))));
    line.push_back(init_setstkatb(1, 1, static_cast<std::uint16_t>(w(4))));
    line.push_back(init_stroke());

    return illustration({link(holed), link(curved), link(star), link(line)});
}

TEST_F(Ghostscript, EveryKindRendersWithoutErrors) {
    TreeNode* root = sample();
    page(640, 480, 792, 612, 0);
    OutputOptions& o = output_options();
    o.outpagesiz = 2;
    // The options stay on for the EPS kinds too, whose files must render just as well with them
    // set.
    o.regmarks = o.cropmarks = o.margnotes = o.negimage = o.emulsion_down = 1;
    o.feed = kFeedManual;
    // The plate means a colour slot for a spot plate (2 is the star's) and an index from 0 for
    // cyan to 3 for black for a process plate. The other kinds get 0.
    struct Case {
        const char* name;
        PsKind kind;
        int plate;
    } cases[] = {
        {"spot.ps", PsKind::SpotPlate, 2}, {"gray.ps", PsKind::Gray, 0},       {"procCY.ps", PsKind::ProcessPlate, 0},
        {"procBL.ps", PsKind::ProcessPlate, 3}, {"c.eps", PsKind::ColourEps, 0}, {"g.eps", PsKind::GrayEps, 0},
        {"color.ps", PsKind::Colour, 0},
    };
    for (const Case& c : cases) {
        const std::string file = write(root, c.name, c.kind, c.plate);
        std::string log;
        EXPECT_EQ(run_gs(file, "pnggray", (dir_ / "out.png").string(), "", log), 0) << c.name << "\n" << log;
        // The exit status and the log are checked separately, so an error that gs prints but does
        // not return still fails the kind.
        EXPECT_EQ(log.find("Error"), std::string::npos) << c.name << "\n" << log;
    }
}

TEST_F(Ghostscript, GradientAndTextRenderWithoutErrors) {
    std::vector<OpRecord*> g = polygon({{50, 50}, {300, 50}, {300, 200}, {50, 200}}, true);
    g.push_back(init_setincol(shade(3, 20)));
    g.push_back(init_setbckcol(shade(15, 230)));
    // The eight numbers are the corners of the rectangle in the order of its path. The command
    // sits after both colours and before the fill that it turns into a gradient.
    g.push_back(init_gradfill(1, {w(50), w(50), w(300), w(50), w(300), w(200), w(50), w(200)}, 30));
    g.push_back(init_fill());
    g.push_back(init_stroke());
    TextChar* chars = init_text_char('H');
    // A closing parenthesis ends a PostScript string, so this character renders without an error
    // only if the writer escapes it.
    chars->next = init_text_char(')');
    OpRecord* t = chain({moveto(100, 300), init_textblock(PlacementBox::axis_aligned(w(100), w(300), w(40), w(20)), 20,
                                                           chars, "TimeToRoam", 0, 0, 0),
                         init_setincol(shade(14, 0)), init_fill()});
    TreeNode* root = illustration({link(g), t});
    page(640, 480, 612, 792, 1);
    // The two gray kinds carry the gradient procedures in their prolog and the colour kind does
    // not, so both ways of writing a gradient are run.
    for (PsKind kind : {PsKind::GrayEps, PsKind::Gray, PsKind::Colour}) {
        const std::string file = write(root, "gt.ps", kind, 0);
        std::string log;
        EXPECT_EQ(run_gs(file, "pnggray", (dir_ / "gt.png").string(), "", log), 0) << log;
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
}

// Returns the pixels row by row from the top, or an empty vector for a wrong format, a wrong size
// or a short file. Callers must test for empty before they index.
std::vector<int> read_pgm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    in >> magic;
    // Header numbers, skipping comment lines.
    const auto number = [&in] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        int v = 0;
        in >> v;
        return v;
    };
    // The three calls run from left to right, which is the order of the numbers in the header.
    const int width = number(), height = number(), maxval = number();
    // Just one blank byte separates the header from the pixels. Skipping all white space here
    // would also swallow leading pixels with values such as 10 or 32.
    in.get();
    if (magic != "P5" || width != kW || height != kH || maxval != 255) return {};
    std::vector<int> px(kW * kH);
    // At the end of the file get() yields -1 and sets the stream's fail state, which the return
    // below turns into an empty result.
    for (int& v : px) v = in.get();
    return in ? px : std::vector<int>{};
}

// Looks for class k in the window around (x, y), cut off at the image borders, so a pixel in a
// corner checks fewer neighbours.
bool near_class(const std::vector<int>& c, int x, int y, int k) {
    for (int dy = -kEdge; dy <= kEdge; ++dy)
        for (int dx = -kEdge; dx <= kEdge; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx >= 0 && yy >= 0 && xx < kW && yy < kH && c[static_cast<std::size_t>(yy * kW + xx)] == k) return true;
        }
    return false;
}

TEST_F(Ghostscript, GrayEpsMatchesOurFullRender) {
    TreeNode* root = sample();
    page(640, 480, 0, 0);
    // Indexed by slot and tied to the shades in sample(): a shade changed there must be changed
    // here too.
    const int grays[] = {0, 100, 170, 60};
    // The screen must be drawn before the loop below reads it back.
    render::full_display(false);
    std::vector<int> ours(kW * kH);
    const platform::Display& d = platform::display();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int slot = d.read_pixel(x, y);
            // Class 0 is unpainted. Slot 0 is a real paint, the holed rectangle, so slots move up
            // by one to stay apart from the background.
            ours[static_cast<std::size_t>(y * kW + x)] = slot == kBackgroundSlot ? 0 : slot + 1;
        }

    // Pixels that differ away from every edge, for one file text.
    int painted = 0;
    // Returns -1 when the raster cannot be read, which fails both the check for 0 and the check
    // for more than 500.
    const auto unexplained_for = [&](const std::string& text) {
        const auto file = dir_ / "cmp.eps";
        std::ofstream(file, std::ios::binary) << text;
        std::string log;
        EXPECT_EQ(run_gs(file.string(), "pgmraw", (dir_ / "cmp.pgm").string(), "-g640x480", log), 0) << log;
        const std::vector<int> gray = read_pgm(dir_ / "cmp.pgm");
        EXPECT_FALSE(gray.empty());
        if (gray.empty()) return -1;
        std::vector<int> theirs(gray.size());
        for (std::size_t i = 0; i < gray.size(); ++i) {
            // Each gray goes to the nearest known shade, starting from white. A gray of 102 is 153
            // from white, 102 from slot 0 and 2 from slot 1; the later distances 68 and 42 do not
            // beat that, so it becomes class 2.
            int best = 0, best_d = std::abs(gray[i] - 255);
            for (int k = 0; k < 4; ++k) {
                const int dist = std::abs(gray[i] - grays[k]);
                if (dist < best_d) {
                    best_d = dist;
                    best = k + 1;
                }
            }
            theirs[i] = best;
        }
        painted = 0;
        int unexplained = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kW + x);
                if (ours[i] != 0) ++painted;
                if (ours[i] == theirs[i]) continue;
                // Both directions are needed. Where a shape is missing from one raster, the other
                // class may be close by in one of them but not in both, and the pixel is counted.
                if (near_class(ours, x, y, theirs[i]) && near_class(theirs, x, y, ours[i])) continue;
                ++unexplained;
            }
        return unexplained;
    };
    const std::string text = ps_file_text(root, "cmp.eps", PsKind::GrayEps, 0);
    EXPECT_EQ(unexplained_for(text), 0);
    // The comparison has teeth: nonzero filling fills the star's centre,
    // which the screen leaves open.
    std::string nonzero = text;
    const std::string eofill = "/Fl{SetPenIn eofill}bDF";
    // If the prolog no longer holds this exact text, find() returns npos and replace() throws, so
    // the test cannot go on with an unchanged file.
    nonzero.replace(nonzero.find(eofill), eofill.size(), "/Fl{SetPenIn fill}bDF");
    EXPECT_GT(unexplained_for(nonzero), 500);
    // Guards against two blank pages that agree. The holed rectangle gives only 200 * 160 - 100 *
    // 80 = 24000 pixels, so the other shapes must be on screen as well.
    EXPECT_GT(painted, 40000);
}

// A gradient is painted through a clip of its path: the clip follows the
// even-odd rule of the fills, so a hole stays open on paper as on screen.
// The ramp starts at the fill gray on the P0-P3 edge and runs toward P1, for
// the corners the gradient command makes at 0 and at 90 degrees.
TEST_F(Ghostscript, GradientRampsFromTheStartEdgeAndLeavesHolesOpen) {
    struct Case {
        int angle;
        std::array<std::int32_t, 8> corners;
        // Each sample lies 10 points inside the 200-point ramp and clear of the hole. A straight
        // ramp from 0 to 230 gives about 12 and 219 there, well within the limits of 40 and 190.
        int start_x, start_y, end_x, end_y;  // image pixels near each end of the ramp
    } cases[] = {
        {0, {w(100), w(100), w(300), w(100), w(300), w(300), w(100), w(300)}, 110, 200, 290, 200},
        {90, {w(100), w(300), w(100), w(100), w(300), w(100), w(300), w(300)}, 200, 290, 200, 110},
    };
    for (const Case& c : cases) {
        // Each angle starts over, because illustration() hangs its result in the running document,
        // and the root is read from there below.
        shell::reset_program();
        std::vector<OpRecord*> ring = polygon({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true);
        for (OpRecord* op : polygon({{160, 160}, {240, 160}, {240, 240}, {160, 240}}, true)) ring.push_back(op);
        ring.push_back(init_setincol(shade(0, 0)));
        ring.push_back(init_setbckcol(shade(1, 230)));
        ring.push_back(init_gradfill(0, c.corners, c.angle));
        ring.push_back(init_fill());
        illustration({link(ring)});
        page(640, 480, 0, 0);
        const auto file = dir_ / "ramp.eps";
        std::ofstream(file, std::ios::binary)
            << ps_file_text(document().illustration_root, "ramp.eps", PsKind::GrayEps, 0);
        std::string log;
        ASSERT_EQ(run_gs(file.string(), "pgmraw", (dir_ / "ramp.pgm").string(), "-g640x480", log), 0) << log;
        const std::vector<int> gray = read_pgm(dir_ / "ramp.pgm");
        ASSERT_FALSE(gray.empty());
        const auto at = [&gray](int x, int y) { return gray[static_cast<std::size_t>(y * kW + x)]; };
        EXPECT_EQ(at(200, 200), 255) << c.angle;             // the hole
        EXPECT_EQ(at(50, 50), 255) << c.angle;               // outside
        EXPECT_LT(at(c.start_x, c.start_y), 40) << c.angle;  // near the fill gray 0
        EXPECT_GT(at(c.end_x, c.end_y), 190) << c.angle;     // near the background gray 230
    }
}

// A stroke colour set between the fill and the stroke of a path changes only
// the stroke, and both paints are drawn, in either order of the two.
TEST_F(Ghostscript, StateOpBetweenFillAndStrokeKeepsBoth) {
    for (bool fill_first : {true, false}) {
        for (bool closed : {true, false}) {
            SCOPED_TRACE(std::string(fill_first ? "fill first" : "stroke first") + (closed ? ", closed" : ", open"));
            shell::reset_program();
            std::vector<OpRecord*> ops = polygon({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, closed);
            // Appends the fill and its colour at the point of the call, so the same code puts them
            // before or after the stroke.
            const auto fill = [&ops] {
                ops.push_back(init_setincol(shade(1, 160)));
                ops.push_back(init_fill());
            };
            if (fill_first) fill();
            ops.push_back(init_setstkcol(shade(2, 0)));
            ops.push_back(init_setstkwid(static_cast<std::uint16_t>(w(10))));
            ops.push_back(init_stroke());
            if (!fill_first) fill();
            TreeNode* root = illustration({link(ops)});
            page(640, 480, 0, 0);
            const std::string file = write(root, "fill_and_stroke.eps", PsKind::GrayEps, 0);
            std::string log;
            ASSERT_EQ(run_gs(file, "pgmraw", (dir_ / "fs.pgm").string(), "-g640x480", log), 0) << log;
            const std::vector<int> gray = read_pgm(dir_ / "fs.pgm");
            ASSERT_FALSE(gray.empty());
            const auto at = [&gray](int x, int y) { return gray[static_cast<std::size_t>(y * kW + x)]; };
            // Grays are written with two decimals: 160 / 255 becomes 0.63, which reads back as
            // 160.65, hence the tolerance.
            EXPECT_NEAR(at(200, 200), 160, 2);           // inside: the fill gray
            // The stroke reaches 5 points to each side of the path. Pixels 98 and 302 lie in its
            // outer half, where the fill ending at 100 and 300 cannot have painted them.
            EXPECT_EQ(at(200, 98), 0);                   // top edge, outside the fill: stroked black
            EXPECT_EQ(at(302, 200), 0);                  // right edge
            // Filling closes an open path by itself and stroking does not, so the left edge tells
            // the two apart.
            EXPECT_EQ(at(98, 200), closed ? 0 : 255);    // the closing edge is stroked only when closed
        }
    }
}

// A spot plate prints black exactly the objects of its own colour.
TEST_F(Ghostscript, SpotPlatePrintsOnlyItsColour) {
    std::vector<OpRecord*> a = polygon({{50, 50}, {150, 50}, {150, 150}, {50, 150}}, true);
    // Both squares have a light gray of 200, yet must print as 0: a plate inks its colour solid,
    // whatever its shade.
    a.push_back(init_setincol(shade(2, 200)));
    a.push_back(init_fill());
    std::vector<OpRecord*> b = polygon({{250, 50}, {350, 50}, {350, 150}, {250, 150}}, true);
    b.push_back(init_setincol(shade(5, 200)));
    b.push_back(init_fill());
    TreeNode* root = illustration({link(a), link(b)});
    page(640, 480, 0, 0);
    // The same tree is written twice, so only the plate argument decides which square appears.
    for (int plate : {2, 5}) {
        const std::string file = write(root, "spot.ps", PsKind::SpotPlate, plate);
        std::string log;
        ASSERT_EQ(run_gs(file, "pgmraw", (dir_ / "spot.pgm").string(), "-g640x480", log), 0) << log;
        const std::vector<int> gray = read_pgm(dir_ / "spot.pgm");
        ASSERT_FALSE(gray.empty());
        const auto at = [&gray](int x, int y) { return gray[static_cast<std::size_t>(y * kW + x)]; };
        EXPECT_EQ(at(100, 100), plate == 2 ? 0 : 255) << plate;
        EXPECT_EQ(at(300, 100), plate == 5 ? 0 : 255) << plate;
    }
}

}  // namespace
}  // namespace kst::postscript::testing
