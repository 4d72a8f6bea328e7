// Text blocks in the running program: insertion into the tree with the glyph
// cache shared between blocks, the text dialog's answers, and the drawing of
// a block as outlines in the Draw window and as filled glyphs in the Final
// window. Fonts are small ones built by the tests; one test uses a system
// font when it is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/model_hooks.h"
#include "model/records.h"
#include "render/rendered_bounds.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/shell_fixture.h"
#include "shell/view_mapping.h"
#include "shell/window.h"
#include "shell/windows.h"
#include "text/charstring_interpreter.h"
#include "text/text_block.h"
#include "text/text_placement.h"
#include "text/text_setup.h"
#include "text/type1_reader.h"
#include "type1_font_builder.h"

namespace kst::test {
namespace {

using text::CsOp;
constexpr std::int32_t kPt = 256;

// "A": a 300 x 700 rectangle from x 100, advance `advance`. "B": a
// rectangle 100..400 x 0..700 with a hole 200..300 x 200..500 (closepath
// leaves the current point where it was).
TestFont block_font(int advance = 500, const std::string& name = "TestFont-Regular") {
    TestFont f;
    f.header = "%!FontType1-1.0: " + name + " 001.000\n";
    f.subrs = {Cs().op(CsOp::kReturn)};
    f.glyphs.push_back({"A", Cs().n(0).n(advance).op(CsOp::kHsbw).n(100).n(0).op(CsOp::kRmoveto)
                                 .n(300).n(0).op(CsOp::kRlineto).n(0).n(700).op(CsOp::kRlineto)
                                 .n(-300).n(0).op(CsOp::kRlineto).op(CsOp::kClosepath).op(CsOp::kEndchar),
                             {}, {}});
    f.glyphs.push_back({"B", Cs().n(0).n(500).op(CsOp::kHsbw).n(100).n(0).op(CsOp::kRmoveto)
                                 .n(300).n(0).op(CsOp::kRlineto).n(0).n(700).op(CsOp::kRlineto)
                                 .n(-300).n(0).op(CsOp::kRlineto).op(CsOp::kClosepath)
                                 .n(100).n(-500).op(CsOp::kRmoveto).n(100).n(0).op(CsOp::kRlineto)
                                 .n(0).n(300).op(CsOp::kRlineto).n(-100).n(0).op(CsOp::kRlineto)
                                 .op(CsOp::kClosepath).op(CsOp::kEndchar),
                             {}, {}});
    return f;
}

int glyph_count() {
    int n = 0;
    for (const GlyphEntry* g = document().glyph_cache; g; g = g->next) ++n;
    return n;
}

std::vector<TreeNode*> top_paths() {
    std::vector<TreeNode*> out;
    const TreeNode* root = document().illustration_root;
    for (TreeNode* n = root ? root->child : nullptr; n; n = n->next) out.push_back(n);
    return out;
}

class TextBlockTest : public shell::testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        shell::set_current_window(&shell::window(0));
        ASSERT_TRUE(write_file("block.pfb", build_font(block_font())));
        messages().clear();
        shell::app().hooks.message_box_hook = [](const char* t) { messages().emplace_back(t); };
    }
    static std::vector<std::string>& messages() {
        static std::vector<std::string> m;
        return m;
    }
    static TreeNode* insert(const std::string& text, int x_pt, int y_pt, int size = 100,
                            const std::string& file = "block.pfb") {
        if (!text::insert_text(x_pt * kPt, y_pt * kPt, text, file, size, 0, 0, 0)) return nullptr;
        return document().last_path;
    }
    // Screen pixel of a world point in window `win`.
    static std::pair<int, int> screen_of(const shell::Window& win, double x_pt, double y_pt) {
        const shell::PixelPos p = shell::world_to_pixel(static_cast<std::int32_t>(x_pt * kPt),
                                                        static_cast<std::int32_t>(y_pt * kPt), win);
        return {win.x + win.border + (p.x >> 8), win.y + win.title_h + (p.y >> 8)};
    }
};

TEST_F(TextBlockTest, AaMakesOneGlyphEntryTwoCharactersAndTheBoxOfItsSize) {
    TreeNode* path = insert("AA", 100, 200);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(glyph_count(), 1);
    const OpRecord* tb = text::textblock_of(path);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(text_length(tb), 2u);
    EXPECT_EQ(text_font_name(tb), "TestFont-Regular");
    EXPECT_EQ(text_size(tb), 100);
    // H: half of 100 points; W: two advances of 500 thousandths at 100 points.
    const PlacementBox b = op_placement(tb);
    EXPECT_EQ(b, PlacementBox::axis_aligned(100 * kPt, 200 * kPt, 25600, 12800));
    // moveto at the click, the text block right after it, then the paint ops.
    EXPECT_EQ(op_type(path->ops), OpType::kMoveto);
    EXPECT_EQ(point_x(op_point(path->ops, 0)), stored_of(100 * kPt));
    EXPECT_EQ(op_next(path->ops), tb);
    // The block is linked without becoming the op last worked on.
    EXPECT_EQ(document().last_path, path);
    EXPECT_EQ(document().last_op, path->ops);
    EXPECT_EQ(shell::app().tool, shell::tool::kText);
    EXPECT_FALSE(document().subpath_start);
}

TEST_F(TextBlockTest, SecondTextReusesTheCacheAndGetsAPathOfItsOwn) {
    TreeNode* first = insert("A", 100, 100);
    ASSERT_NE(first, nullptr);
    // Same font name, another advance: a cached character is not read again.
    ASSERT_TRUE(write_file("block.pfb", build_font(block_font(900))));
    TreeNode* second = insert("AB", 100, 300);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(glyph_count(), 2);
    EXPECT_EQ(op_placement(text::textblock_of(second)).w, 25600);
    const auto paths = top_paths();
    ASSERT_EQ(paths.size(), 2u);
    for (TreeNode* p : paths) {
        int blocks = 0;
        for (const OpRecord* op = p->ops; op; op = op_next(op)) blocks += op_type(op) == OpType::kTextblock;
        EXPECT_EQ(blocks, 1);
    }
    // The first text kept its place: its moveto was not taken over.
    EXPECT_EQ(point_y(op_point(first->ops, 0)), stored_of(100 * kPt));
}

TEST_F(TextBlockTest, ThePlotToolAfterATextStartsANewPath) {
    TreeNode* text_path = insert("A", 100, 100);
    ASSERT_NE(text_path, nullptr);
    shell::app().tool = shell::tool::kPlot;
    const auto [sx, sy] = screen_of(shell::window(0), 300, 300);
    click(sx, sy);
    EXPECT_EQ(top_paths().size(), 2u);
    EXPECT_EQ(point_x(op_point(text_path->ops, 0)), stored_of(100 * kPt));
}

// Picking a text path leaves its moveto as the op last worked on; the plot
// tool must still start a path of its own rather than move the text.
TEST_F(TextBlockTest, ThePlotToolAfterPickingATextStartsANewPath) {
    TreeNode* text_path = insert("A", 100, 200);
    ASSERT_NE(text_path, nullptr);
    shell::app().tool = shell::tool::kSelect;
    // The left edge of "A": x 110 points, from 130 to 200 points down.
    const auto [px, py] = screen_of(shell::window(0), 110, 165);
    click(px, py);
    ASSERT_EQ(document().last_path, text_path);
    document().last_op = text_path->ops;
    shell::app().tool = shell::tool::kPlot;
    const auto [sx, sy] = screen_of(shell::window(0), 300, 300);
    click(sx, sy);
    EXPECT_EQ(top_paths().size(), 2u);
    EXPECT_EQ(point_x(op_point(text_path->ops, 0)), stored_of(100 * kPt));
    EXPECT_EQ(point_y(op_point(text_path->ops, 0)), stored_of(200 * kPt));
    EXPECT_EQ(op_next(text_path->ops), text::textblock_of(text_path));
}

TEST_F(TextBlockTest, CodesWithoutGlyphGetAnEmptyEntryWithThePreviousAdvance) {
    TreeNode* path = insert(std::string("A\x01") + "A", 50, 50);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(glyph_count(), 2);
    const GlyphEntry* blank = find_glyph(1, font_key("TestFont-Regular"));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->ops, nullptr);
    EXPECT_EQ(blank->advance, 500);
    EXPECT_EQ(op_placement(text::textblock_of(path)).w, 3 * 12800);
}

TEST_F(TextBlockTest, AFontThatCannotBeRegisteredMakesNothing) {
    TestFont no_charstrings = block_font();
    no_charstrings.with_charstrings = false;
    ASSERT_TRUE(write_file("nochars.pfb", build_font(no_charstrings)));
    ASSERT_TRUE(write_file("plain.txt", Bytes{'n', 'o', ' ', 'f', 'o', 'n', 't'}));
    for (const char* file : {"missing.pfb", "plain.txt", "nochars.pfb"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(text::insert_text(0, 0, "AB", file, 100, 0, 0, 0), 0);
        EXPECT_EQ(document().illustration_root, nullptr);
        EXPECT_EQ(glyph_count(), 0);
        EXPECT_EQ(text::font_record().open, 0);
    }
}

TEST_F(TextBlockTest, DialogAnswers) {
    TestFont no_charstrings = block_font();
    no_charstrings.with_charstrings = false;
    ASSERT_TRUE(write_file("nochars.pfb", build_font(no_charstrings)));
    ASSERT_TRUE(write_file("plain.txt", Bytes{'n', 'o', ' ', 'f', 'o', 'n', 't'}));
    struct Case {
        const char* file;
        const char* message;  // prefix of the notice, or empty for none
        bool stays_open;
        bool made;
    };
    const Case cases[] = {
        {"missing.pfb", "UNABLE to FIND missing.pfb. ", true, false},
        {"plain.txt", "'plain.txt' is NOT a 'PostScript .pfb' file.", true, false},
        {"nochars.pfb", "UNABLE to interpret TestFont-Regular font file.", false, false},
        {"block.pfb  ", "", false, true},
    };
    shell::Dialog& d = shell::dialog_of(shell::DialogKind::InsertText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages().clear();
        text::place_text(80 * kPt, 90 * kPt);
        ASSERT_TRUE(shell::dialog_is_open(d));
        shell::field_text(text::kTextFileField)->text = c.file;
        text::text_dialog_ok();
        if (*c.message) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].rfind(c.message, 0), 0u) << messages()[0];
        } else {
            EXPECT_TRUE(messages().empty());
        }
        EXPECT_EQ(shell::dialog_is_open(d), c.stays_open);
        EXPECT_EQ(document().illustration_root != nullptr, c.made);
        if (shell::dialog_is_open(d)) shell::close_dialog(d, true);
    }
    // The text went where the tool clicked, with the dialog's defaults.
    const OpRecord* tb = text::textblock_of(document().last_path);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(text_length(tb), 8u);  // "YourText"
    EXPECT_EQ(op_placement(tb).p0x, 80 * kPt);
    EXPECT_EQ(op_placement(tb).h, 12800);
}

TEST_F(TextBlockTest, FieldDefaultsAndFindFontName) {
    EXPECT_EQ(shell::field_text(text::kTextFileField)->text, "titr____.pfb");
    EXPECT_EQ(shell::field_text(text::kTextTextField)->text, "YourText");
    EXPECT_EQ(shell::field_text(text::kTextSizeField)->text, "100");
    ASSERT_TRUE(write_file("plain.txt", Bytes{'n', 'o', ' ', 'f', 'o', 'n', 't'}));
    text::place_text(0, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"block.pfb", "TestFont-Regular"},
        {"missing.pfb", "Unable to FIND file."},
        {"plain.txt", "NOT a 'PostScript' file."},
    };
    for (const auto& [file, shown] : cases) {
        shell::field_text(text::kTextFileField)->text = file;
        text::find_font_name();
        EXPECT_EQ(shell::owner_label(shell::DialogKind::InsertText)->text, shown);
    }
}

// The hole of "B" stays empty under even-odd filling; the ring is painted
// in the fill colour; the Draw window's outline render stores the glyphs'
// box in the moveto.
TEST_F(TextBlockTest, FinalWindowFillsGlyphsWithTheirHoles) {
    // Size 400: "B" spans 40..160 points right of the origin and 0..280
    // points above the baseline; the hole 80..120 by 80..200.
    TreeNode* path = insert("B", 100, 400, 400);
    ASSERT_NE(path, nullptr);
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(read_region_bounds(path->ops, x0, y0, x1, y1));
    // The box holds the moveto at the origin as well.
    EXPECT_NEAR(x0, 100 * kPt, kPt);
    EXPECT_NEAR(x1, 260 * kPt, kPt);
    EXPECT_NEAR(y0, 120 * kPt, kPt);
    EXPECT_NEAR(y1, 400 * kPt, kPt);

    shell::Window& fin = shell::window(1);
    shell::refresh_window(false, fin);
    const auto [ix, iy] = screen_of(fin, 150, 300);
    const int ink = pixel(ix, iy);
    const auto [hx, hy] = screen_of(fin, 200, 260);
    const auto [bx, by] = screen_of(fin, 300, 260);
    const int background = pixel(bx, by);
    EXPECT_NE(ink, background);
    EXPECT_EQ(pixel(hx, hy), background) << "the hole of B is filled";
    for (const auto& [px, py] : {std::pair{150.0, 135.0}, {250.0, 385.0}, {170.0, 260.0}, {230.0, 150.0}}) {
        const auto [sx, sy] = screen_of(fin, px, py);
        EXPECT_EQ(pixel(sx, sy), ink) << px << "," << py;
    }
}

// A painted text is culled by its path's stored box; a box never written
// (a point) does not hide it.
TEST_F(TextBlockTest, PaintedTextIsCulledByItsPathBox) {
    TreeNode* path = insert("B", 100, 400, 400);
    ASSERT_NE(path, nullptr);
    shell::Window& fin = shell::window(1);
    const auto [ix, iy] = screen_of(fin, 150, 300);
    struct Case {
        std::int32_t x0, y0, x1, y1;
        bool drawn;
    };
    const Case cases[] = {
        {5000 * kPt, 5000 * kPt, 5100 * kPt, 5100 * kPt, false},
        {100 * kPt, 400 * kPt, 100 * kPt, 400 * kPt, true},
        {100 * kPt, 100 * kPt, 300 * kPt, 400 * kPt, true},
    };
    for (const Case& c : cases) {
        // The window drawn without the text (its box far away).
        write_region_bounds(path->ops, 5000 * kPt, 5000 * kPt, 5100 * kPt, 5100 * kPt);
        shell::refresh_window(false, fin);
        const int background = pixel(ix, iy);
        write_region_bounds(path->ops, c.x0, c.y0, c.x1, c.y1);
        text::render_textblock(text::textblock_of(path), path->ops, text::kTextPaint, fin);
        EXPECT_EQ(pixel(ix, iy) != background, c.drawn) << c.x0 << " " << c.y0;
    }
}

// The rotated view of printing maps world x to falling window y: a text
// whose box reaches past both ends of the window is drawn there, not culled.
TEST_F(TextBlockTest, PaintedTextInTheRotatedViewIsCulledByItsMappedBox) {
    TreeNode* path = insert("B", 100, 400, 400);
    ASSERT_NE(path, nullptr);
    shell::Window rotated = shell::window(1);
    rotated.landscape = 1;
    rotated.landscape_extent = 640 * kPt;
    ASSERT_TRUE(shell::set_zoom(4, rotated));
    // The window's centre shows the stem of "B" at (150, 300) points.
    const std::int32_t cx = (rotated.clip_x0 + rotated.clip_x1) / 2;
    const std::int32_t cy = (rotated.clip_y0 + rotated.clip_y1) / 2;
    rotated.origin_x = rotated.origin_y = 0;
    const shell::WorldPos w0 = shell::pixel_to_world(cx, cy, rotated);
    rotated.origin_x += 300 * kPt - w0.y;
    rotated.origin_y += w0.x - 150 * kPt;
    const shell::PixelPos left = shell::world_to_pixel(100 * kPt, 300 * kPt, rotated);
    const shell::PixelPos right = shell::world_to_pixel(260 * kPt, 300 * kPt, rotated);
    ASSERT_GT(left.y, rotated.clip_y1);
    ASSERT_LT(right.y, rotated.clip_y0);
    const int sx = rotated.x + rotated.border + (cx >> 8);
    const int sy = rotated.y + rotated.title_h + (cy >> 8);
    shell::refresh_window(false, shell::window(1));
    const int background = pixel(sx, sy);
    text::render_textblock(text::textblock_of(path), path->ops, text::kTextPaint, rotated);
    EXPECT_NE(pixel(sx, sy), background);
    // A box wholly off the window still culls the text.
    shell::refresh_window(false, shell::window(1));
    write_region_bounds(path->ops, 5000 * kPt, 5000 * kPt, 5100 * kPt, 5100 * kPt);
    text::render_textblock(text::textblock_of(path), path->ops, text::kTextPaint, rotated);
    EXPECT_EQ(pixel(sx, sy), background);
}

TEST_F(TextBlockTest, CharactersMissingFromTheCacheAreReportedAndSkipped) {
    TreeNode* path = insert("AB", 100, 200);
    ASSERT_NE(path, nullptr);
    free_glyph_cache();
    text::render_textblock(text::textblock_of(path), nullptr, text::kTextPaint, shell::window(1));
    EXPECT_EQ(text::last_cache_misses(), 2);
}

// The notice names the missing character itself, whatever its code (the
// 8 x 16 font has a picture for every byte); only code 0, which would end
// the text, is shown as "?".
TEST_F(TextBlockTest, CacheMissNoticeShowsTheCharacter) {
    static std::vector<std::string> notices;
    notices.clear();
    model_hooks().show_message = [](const char* t) { notices.emplace_back(t ? t : ""); };
    TreeNode* path = insert(std::string("A\xC8") + '\0', 100, 200);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(text_length(text::textblock_of(path)), 3u);
    free_glyph_cache();
    text::render_textblock(text::textblock_of(path), nullptr, text::kTextPaint, shell::window(1));
    EXPECT_EQ(notices, (std::vector<std::string>{"***CACHEchar miss:[A] ", "***CACHEchar miss:[\xC8] ",
                                                 "***CACHEchar miss:[?] "}));
}

// H is s * 500 * 256 with s = size * 0.001, truncated: exact for ordinary
// sizes, one unit short where the thousandth rounds down.
TEST_F(TextBlockTest, BoxHeightIsHalfThePointSizeTruncated) {
    const std::pair<int, std::int32_t> cases[] = {{100, 12800}, {1, 128}, {12, 1536}, {4007, 512895}, {0, 0}};
    for (const auto& [size, h] : cases) EXPECT_EQ(text::text_extent(size, 0.0).h, h) << size;
    EXPECT_EQ(text::text_extent(100, 2 * 50.0).w, 25600);
    // A size beyond what the op holds is held there for the box as well.
    TreeNode* path = insert("A", 10, 10, 40000);
    ASSERT_NE(path, nullptr);
    const OpRecord* tb = text::textblock_of(path);
    EXPECT_EQ(text_size(tb), 32767);
    EXPECT_EQ(op_placement(tb).h, text::text_extent(32767, 0.0).h);
}

TEST_F(TextBlockTest, TextScaleMatchesThePointSize) {
    struct Case {
        std::int16_t size;
        std::int32_t g;
        std::int64_t world;
    };
    // ((s >> 4) * g) >> 4 with s = size / 1000 in 16.16.
    const Case cases[] = {{100, 500, 12781}, {1000, 1000, 256000}, {100, -700, -17894}, {0, 500, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(text::scaled_glyph(text::text_scale(c.size), c.g), c.world) << c.size << " " << c.g;
    }
}

TEST_F(TextBlockTest, SystemFontWidthFollowsItsMetrics) {
    const std::string font = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-urw-base35 not installed";
    TreeNode* path = insert("AA", 100, 200, 100, font);
    ASSERT_NE(path, nullptr);
    const OpRecord* tb = text::textblock_of(path);
    EXPECT_EQ(text_font_name(tb), "NimbusSans-Regular");
    // "A" is 667 thousandths wide in the metrics: 2 * 66.7 points.
    EXPECT_NEAR(op_placement(tb).w, 2 * 66.7 * 256, 1.0);
    EXPECT_EQ(glyph_count(), 1);
    EXPECT_NE(find_glyph('A', font_key("NimbusSans-Regular"))->ops, nullptr);
}

}  // namespace
}  // namespace kst::test
