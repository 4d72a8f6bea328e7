// Object emission: paint operators by closure and paint ops, colour and line
// attributes, gradients, text blocks and the collect modes.
#include "ps_fixture.h"

#include "model/traverse.h"

namespace kst::postscript::testing {
namespace {

// Sets an image height of 100 points for the tests built on it. Page y runs down and PostScript y
// runs up, so a y of 2 in a chain is expected as 98 in the text.
class Emit : public PsTest {
protected:
    void SetUp() override {
        // The base set-up resets the document settings, so page() has to come after it or its
        // sizes would be lost.
        PsTest::SetUp();
        page(640, 100, 0, 0);
    }
};

// Six operators cover fill, stroke or both, each for a closed and an open path. The closed forms
// are fs, fL and sK, the open ones FS, Fl and Sk, so case alone tells them apart. A fill directly
// followed by a stroke becomes one operator.
TEST_F(Emit, PaintOperatorFollowsClosureAndPaintOps) {
    struct Case {
        bool closed, fill, stroke;
        const char* tail;
    } cases[] = {
        {true, true, true, " fs\n\n"},  {false, true, true, " FS\n\n"}, {true, true, false, " fL\n\n"},
        {false, true, false, " Fl\n\n"}, {true, false, true, " sK\n\n"}, {false, false, true, " Sk\n\n"},
    };
    for (const Case& c : cases) {
        std::vector<OpRecord*> ops = polygon({{10, 10}, {50, 10}, {50, 40}}, c.closed);
        if (c.fill) ops.push_back(init_fill());
        if (c.stroke) ops.push_back(init_stroke());
        OpRecord* first = link(ops);
        const std::string text = emit_text(first, PsKind::ColourEps);
        EXPECT_TRUE(text.size() >= 6 && lf(text).ends_with(c.tail)) << lf(text);
        // Exactly one paint operator.
        int count = 0;
        // The leading blank in each name matters: without it the Sk at the end of ChPenSk would
        // count as a stroke.
        for (const char* op : {" fs", " FS", " fL", " Fl", " sK", " Sk"})
            if (contains(text, op)) ++count;
        EXPECT_EQ(count, 1) << lf(text);
        free_op_chain(first);
    }
}

// A curve record takes its end point first, while PostScript wants it last: (10,20), (5,6), (7,8)
// is written as 5 94 7 92 10 80. Colour parts are scaled from 0..255 to 0..1, so 255 becomes 1.00.
TEST_F(Emit, SegmentsAndAttributesInChainOrder) {
    OpRecord* first = chain({moveto(1, 2), lineto(3, 4),
                             init_curveto(s(10), s(20), s(5), s(6), s(7), s(8)),
                             init_setstkcol(colour(2, 255, 0, 0, 76)), init_setstkwid(w(2.5)),
                             init_setstkatb(1, 2, w(4)), init_stroke()});
    EXPECT_EQ(lf(emit_text(first, PsKind::ColourEps)),
              " 1 98 mV\n 3 96 lN\n 5 94 7 92 10 80 cV\n  1.00 0.00 0.00 ChPenSk  2.50 wD  1 jN  2 cP  4.00 mL "
              " Sk\n\n");
    free_op_chain(first);
}

// fL, Fl, sK and Sk consume the path: a paint op that another paint op
// follows further down the chain keeps the path in gsave/grestore.
TEST_F(Emit, PaintOpWithAnotherPaintLaterKeepsThePath) {
    struct Case {
        bool fill_first, closed;
        const char* written;
    } cases[] = {
        {true, true, " gsave fL grestore\n  1.00 0.00 0.00 ChPenSk  sK\n\n"},
        {true, false, " gsave Fl grestore\n  1.00 0.00 0.00 ChPenSk  Sk\n\n"},
        {false, true, " gsave sK grestore\n  0.00 0.00 0.00 ChPenIn  fL\n\n"},
        {false, false, " gsave Sk grestore\n  0.00 0.00 0.00 ChPenIn  Fl\n\n"},
    };
    for (const Case& c : cases) {
        std::vector<OpRecord*> ops = polygon({{10, 10}, {50, 10}, {50, 40}}, c.closed);
        // Appends a fill together with its colour, so that one table can put it before or after
        // the stroke.
        const auto fill = [&ops] {
            ops.push_back(init_setincol(colour(3, 0, 0, 0, 0)));
            ops.push_back(init_fill());
        };
        if (c.fill_first) fill();
        // This colour op, or the fill's own in the other order, stands between the two paint ops.
        // They therefore cannot merge into one fs or FS, and the first has to save the path for
        // the second.
        ops.push_back(init_setstkcol(colour(2, 255, 0, 0, 76)));
        ops.push_back(init_stroke());
        if (!c.fill_first) fill();
        OpRecord* first = link(ops);
        const std::string text = lf(emit_text(first, PsKind::ColourEps));
        EXPECT_TRUE(contains(text, c.written)) << text;
        free_op_chain(first);
    }
}

// A spot plate selects ink by slot: the 12 is written before ChPenIn and the colour values 1, 2, 3
// are not.
TEST_F(Emit, SpotPlateWritesSlotBeforeChPenIn) {
    OpRecord* first = link(polygon({{0, 0}, {10, 0}, {10, 10}}, true));
    op_set_next(last_op_of(first), chain({init_setincol(colour(12, 1, 2, 3, 4)), init_fill()}));
    EXPECT_TRUE(contains(emit_text(first, PsKind::SpotPlate), " 12 ChPenIn "));
    free_op_chain(first);
}

// The ramp ends are the gray parts of the fill and background colours, here 40 and 220. The frame
// starts at the first corner, (10,10), written as 10 90, so the path itself begins at 0 0. The box
// spans 40 by 30 points, which gives the scale and the shift by -30.
TEST_F(Emit, GradientWithStrokeStrokesInsideOuterGrestore) {
    std::vector<OpRecord*> ops = polygon({{10, 10}, {50, 10}, {50, 40}, {10, 40}}, true);
    ops.push_back(init_setincol(colour(3, 0, 0, 0, 40)));
    ops.push_back(init_setbckcol(colour(15, 255, 255, 255, 220)));
    ops.push_back(init_setstkcol(colour(14, 0, 0, 0, 0)));
    ops.push_back(init_gradfill(0, {w(10), w(10), w(50), w(10), w(50), w(40), w(10), w(40)}, 0));
    ops.push_back(init_fill());
    ops.push_back(init_stroke());
    OpRecord* first = link(ops);
    const std::string text = lf(emit_text(first, PsKind::GrayEps));
    EXPECT_TRUE(contains(text, "\n 40  220   MakeGradString \n")) << text;
    // The path is drawn only inside the gradient frame, relative to P0.
    EXPECT_TRUE(contains(text, " gsave \n      10 90   translate \n      0            rotate \n newpath \n 0 0 mV\n"))
        << text;
    EXPECT_TRUE(contains(text, "          0 -30  translate \n           40 30  scale \n")) << text;
    // The stroke comes before the last grestore because that one would throw the path away, and
    // after the inner ones so that their clip and scale no longer apply.
    EXPECT_TRUE(text.ends_with("      grestore \n   grestore  sK \n grestore \n\n")) << text;
    // The ramp has already painted the inside, so the fill op must not be joined with the stroke
    // into a second, flat fill.
    EXPECT_FALSE(contains(text, " fs")) << text;
    free_op_chain(first);
}

TEST_F(Emit, GradientStrokeAfterAStateOpIsStillDrawnWithThePath) {
    // The stroke's own colour op stands between the fill and the stroke: the
    // stroke must not be written where no path exists yet.
    for (bool closed : {true, false}) {
        std::vector<OpRecord*> ops = polygon({{10, 10}, {50, 10}, {50, 40}, {10, 40}}, closed);
        ops.push_back(init_setincol(colour(3, 0, 0, 0, 40)));
        ops.push_back(init_gradfill(0, {w(10), w(10), w(50), w(10), w(50), w(40), w(10), w(40)}, 0));
        ops.push_back(init_fill());
        ops.push_back(init_setstkcol(colour(14, 0, 0, 0, 0)));
        ops.push_back(init_stroke());
        OpRecord* first = link(ops);
        const std::string text = lf(emit_text(first, PsKind::GrayEps));
        EXPECT_TRUE(text.ends_with(closed ? "      grestore \n   grestore  sK \n grestore \n\n"
                                          : "      grestore \n   grestore  Sk \n grestore \n\n"))
            << text;
        // A path without a ramp ends in its operator and a blank line. Finding that ending here
        // would mean the stroke was written after the last grestore, where the path is gone.
        EXPECT_FALSE(contains(text, " sK\n\n")) << text;
        EXPECT_FALSE(contains(text, " Sk\n\n")) << text;
        free_op_chain(first);
    }
}

// The chain holds no colour op, so both ramp ends must come from the state that earlier paths
// would have left. The 1 given to init_gradfill selects the logarithmic procedure.
TEST_F(Emit, GradientTakesRememberedGraysAndLogVariant) {
    emit_state().fill_gray = 17;
    emit_state().background_gray = 200;
    std::vector<OpRecord*> ops = polygon({{0, 0}, {10, 0}, {10, 10}}, false);
    ops.push_back(init_gradfill(1, {0, 0, w(10), 0, w(10), w(10), 0, w(10)}, 90));
    ops.push_back(init_fill());
    OpRecord* first = link(ops);
    const std::string text = lf(emit_text(first, PsKind::Gray));
    EXPECT_TRUE(text.starts_with(" 17  200   MakeLogGradString \n")) << text;
    // With no stroke in the chain, nothing may stand between the closing grestores.
    EXPECT_TRUE(text.ends_with("   grestore \n grestore \n\n")) << text;
    free_op_chain(first);
}

TEST_F(Emit, ColourKindsPaintGradientPathsAsPlainFills) {
    // Only the gray prologs define the ramp procedures.
    for (PsKind kind : {PsKind::Colour, PsKind::ColourEps, PsKind::ProcessPlate, PsKind::SpotPlate}) {
        std::vector<OpRecord*> ops = polygon({{0, 0}, {10, 0}, {10, 10}}, true);
        ops.push_back(init_gradfill(0, {0, 0, w(10), 0, w(10), w(10), 0, w(10)}, 0));
        ops.push_back(init_fill());
        OpRecord* first = link(ops);
        const std::string text = lf(emit_text(first, kind));
        EXPECT_FALSE(contains(text, "GradString")) << text;
        // The ramp op is passed over but the fill op after it still counts, and the closed path
        // makes it fL.
        EXPECT_TRUE(text.ends_with(" fL\n\n")) << text;
        free_op_chain(first);
    }
}

// Builds the linked characters of a text block in order; an empty string gives a null list.
TextChar* characters(const std::string& text) {
    TextChar* first = nullptr;
    // Points at the link to be filled next, so the first character needs no special case.
    TextChar** tail = &first;
    for (char c : text) {
        *tail = init_text_char(static_cast<std::uint8_t>(c));
        tail = &(*tail)->next;
    }
    return first;
}

// The text block is the second op of the chain, and the matrix tests rely on that when they pass
// first->next. Box coordinates are in 1/256 point while moveto() takes points, hence the division.
OpRecord* text_path(PlacementBox box, int size, const std::string& text, const char* font) {
    return chain({moveto(box.p0x / 256.0, box.p0y / 256.0), init_textblock(box, static_cast<std::int16_t>(size),
                                                                             characters(text), font, 0, 0, 0),
                  init_setincol(colour(14, 0, 0, 0, 0)), init_fill()});
}

// An unturned box of nominal size leaves just the font size on the diagonal. The program's font
// name is replaced by a PostScript one, and parentheses and backslashes get a backslash so that
// they do not end or alter the string.
TEST_F(Emit, UntransformedTextGetsSizeMatrixAndEscapedString) {
    const PlacementBox box = PlacementBox::axis_aligned(w(20), w(30), w(100), w(12));
    OpRecord* first = text_path(box, 12, "a(b)c\\", "TimeToRoam");
    const std::string text = lf(emit_text(first, PsKind::ColourEps));
    EXPECT_TRUE(contains(text, "\n    /Times-Roman     findfont  \n")) << text;
    EXPECT_TRUE(contains(text, "    [ 12.0000 0.0000    0.0000 12.0000    0.0000 0.0000 ]   makefont   setfont \n"))
        << text;
    EXPECT_TRUE(text.ends_with("    SetPenIn    (a\\(b\\)c\\\\)  show \n\n")) << text;
    // The show operator paints the text, so the fill op at the end of the chain must not add a
    // path fill.
    EXPECT_FALSE(contains(text, " fL")) << text;
    free_op_chain(first);
}

TEST_F(Emit, TextBoxMirroredAndStretched) {
    // The box twice as wide as nominal and run right to left.
    PlacementBox box = PlacementBox::axis_aligned(w(20), w(30), w(100), w(12));
    // The top edge now runs from 20 to 20 - 200 = -180 points. That is -2 times the nominal width
    // of 100, so size 10 gives -20 across, while the height stays at 10.
    box.p1x = box.p0x - 2 * box.w;
    box.p2x = box.p1x;
    OpRecord* first = text_path(box, 10, "x", "Helvetica");
    // The context has no stream: the matrix is computed from the box and placement and nothing is
    // written.
    const std::array<double, 6> m = text_font_matrix(first->next, EmitContext{nullptr, PsKind::ColourEps,
                                                                              compute_placement(PsKind::ColourEps)});
    EXPECT_NEAR(m[0], -20.0, 1e-3);
    EXPECT_NEAR(m[3], 10.0, 1e-3);
    EXPECT_NEAR(m[1], 0.0, 1e-6);
    EXPECT_NEAR(m[2], 0.0, 1e-6);
    free_op_chain(first);
}

// Turned and slanted boxes: the direction of the top edge gives the
// rotation, a slant of the side edge goes into c.
TEST_F(Emit, TextMatrixFollowsTurnedAndSlantedBoxes) {
    const PlacementBox base = PlacementBox::axis_aligned(w(200), w(300), w(100), w(12));
    PlacementBox turned = base;  // a quarter turn counter-clockwise on the page
    turned.p1x = base.p0x;
    // Page y grows downward, so a counter-clockwise turn takes the top edge towards smaller y.
    turned.p1y = base.p0y - base.w;
    turned.p2x = base.p0x + base.h;
    turned.p2y = base.p0y - base.w;
    turned.p3x = base.p0x + base.h;
    turned.p3y = base.p0y;
    PlacementBox slanted = base;  // the bottom edge 6 points to the right
    slanted.p2x += w(6);
    slanted.p3x += w(6);
    // Length of the slanted side over the nominal height: sqrt(36 + 144) / 12, about 1.118. At
    // size 10 this gives about 11.18 for d and half of that, negated, for c, because going up the
    // side edge leads to the left.
    const double side = std::sqrt(6.0 * 6.0 + 12.0 * 12.0) / 12.0;
    struct Case {
        const char* name;
        PlacementBox box;
        std::array<double, 4> m;
    } cases[] = {
        {"turned", turned, {0.0, 10.0, -10.0, 0.0}},
        {"slanted", slanted, {10.0, 0.0, -0.5 * 10.0 * side, 10.0 * side}},
    };
    for (const Case& c : cases) {
        OpRecord* first = text_path(c.box, 10, "x", "Helvetica");
        const std::array<double, 6> m = text_font_matrix(first->next, EmitContext{nullptr, PsKind::ColourEps,
                                                                                  compute_placement(PsKind::ColourEps)});
        // Only the four scale and rotation elements are compared; the two offsets are left out.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(m[i], c.m[i], 2e-3) << c.name << " element " << i;
        free_op_chain(first);
    }
}

// Characters with a meaning in PostScript syntax, such as slash, blank, brackets and percent, are
// dropped from names, while a hyphen stays. In strings, control and high bytes become three octal
// digits, so 255 is \377 and a digit that follows cannot be taken as part of the code.
TEST(PsNames, HostileFontNamesAndTextStayInert) {
    EXPECT_EQ(ps_font_name("Bad/Name (x) {y}%z"), "BadNamexyz");
    EXPECT_EQ(ps_font_name("Helvetica-Bold"), "Helvetica-Bold");
    EXPECT_EQ(ps_string(std::string("a\r\nb\x01\xff", 6)), "(a\\015\\012b\\001\\377)");
}

// Slot 2 appears first as a stroke colour and again as a fill colour but is listed once, at its
// first place. The background slot 9 is not collected here. Courier, used twice, is likewise
// listed once.
TEST_F(Emit, CollectModesKeepFirstUseOrderWithoutDuplicates) {
    const PlacementBox box = PlacementBox::axis_aligned(0, 0, w(10), w(10));
    TreeNode* root = illustration({
        chain({moveto(0, 0), init_setincol(colour(5, 0, 0, 0, 0)), init_setstkcol(colour(2, 0, 0, 0, 0)),
               init_stroke()}),
        text_path(box, 10, "t", "Courier"),
        chain({moveto(0, 0), init_setincol(colour(2, 0, 0, 0, 0)), init_setbckcol(colour(9, 0, 0, 0, 0)),
               init_fill()}),
        text_path(box, 10, "u", "Helvetica"),
        text_path(box, 10, "v", "Courier"),
    });
    EmitContext ctx;
    // Each walk gathers one kind of resource from the same tree, and both leave their results in
    // the shared used_resources().
    iter_RENDER(root, root, kCollectColoursMode, emit_path_callback, &ctx);
    iter_RENDER(root, root, kCollectFontsMode, emit_path_callback, &ctx);
    EXPECT_EQ(used_resources().colours, (std::vector<std::uint16_t>{5, 2, 14}));
    EXPECT_EQ(used_resources().fonts, (std::vector<std::string>{"Courier", "Helvetica"}));
}

// Both pens are set just before the first paint operator, after the path has been written. The
// second path writes no colour, because the emitter remembers across paths that the pens are set.
TEST_F(Emit, PaintBeforeAnyColourGetsTheStartColourOnce) {
    // Without a pen the prolog's Sk and Fl would call undefined procedures.
    std::string text;
    PsStream out(text);
    EmitContext ctx{&out, PsKind::Colour, compute_placement(PsKind::Colour)};
    OpRecord* a = chain({moveto(0, 0), lineto(5, 5), init_fill(), init_stroke()});
    OpRecord* b = chain({moveto(0, 0), lineto(5, 5), init_stroke()});
    emit_path(a, kEmitMode, ctx);
    emit_path(b, kEmitMode, ctx);
    EXPECT_EQ(lf(text), " 0 100 mV\n 5 95 lN\n  0.00 0.00 0.00 ChPenIn   0.00 0.00 0.00 ChPenSk  FS\n\n"
                        " 0 100 mV\n 5 95 lN\n Sk\n\n");
    free_op_chain(a);
    free_op_chain(b);
}

// The stream and context end with emit_text(), but emit_state() outlives them. Later paths depend
// on that for their grays, and the fixture's reset keeps one test from affecting the next.
TEST_F(Emit, StateCarriesFromPathToPath) {
    OpRecord* a = chain({moveto(0, 0), init_setincol(colour(3, 0, 0, 0, 99)), init_setbckcol(colour(4, 0, 0, 0, 77)),
                         init_fill()});
    emit_text(a, PsKind::Gray);
    EXPECT_EQ(emit_state().fill_gray, 99);
    EXPECT_EQ(emit_state().background_gray, 77);
    EXPECT_EQ(emit_state().previous_op, OpType::kFill);
    free_op_chain(a);
}

}  // namespace
}  // namespace kst::postscript::testing
