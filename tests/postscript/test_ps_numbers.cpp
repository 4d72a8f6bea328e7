// Numbers, colours and page placement as they appear in PostScript files.
#include "ps_fixture.h"

namespace kst::postscript::testing {
namespace {

// Values count 1/256 of a point and are cut to steps of 64. 1234 holds 19 whole steps, which is
// 4.75. Negative values go down, not toward zero: -282 lies between -4 and -5 steps and gives
// -1.25. The two limits show that the conversion does not overflow.
TEST(FixedFormat, RoundsDownToQuarterPoints) {
    struct Case {
        std::int32_t v;
        const char* text;
    } cases[] = {
        {0, " 0"},           {256, " 1"},          {1234, " 4.75"},    {64, " 0.25"},
        {128, " 0.5"},       {192 + 256, " 1.75"}, {63, " 0"},         {-64, " -0.25"},
        {-1, " -0.25"},      {-256, " -1"},        {-282, " -1.25"},   {-320, " -1.25"},
        {-321, " -1.5"},     {100 * 256, " 100"},
        {std::numeric_limits<std::int32_t>::min(), " -8388608"},
        {std::numeric_limits<std::int32_t>::max(), " 8388607.75"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_fixed(c.v), c.text) << c.v;
}

// Grays near either end snap to it: 8 gives 0.00 and 247 gives 1.00, while 9 and 246 keep 0.04 and
// 0.96. In colour, 241, 250, 255 comes out pure white, but 239, 250, 255 keeps all three values. A
// spot plate writes the slot number and ignores the components.
TEST(ColourValue, EachKindWritesItsForm) {
    struct Case {
        PsKind kind;
        ColourSpec c;
        const char* text;
    } cases[] = {
        {PsKind::Gray, colour(3, 0, 0, 0, 250), " 1.00 "},
        {PsKind::Gray, colour(3, 0, 0, 0, 247), " 1.00 "},
        {PsKind::Gray, colour(3, 0, 0, 0, 246), " 0.96 "},
        {PsKind::GrayEps, colour(3, 0, 0, 0, 5), " 0.00 "},
        {PsKind::GrayEps, colour(3, 0, 0, 0, 8), " 0.00 "},
        {PsKind::GrayEps, colour(3, 0, 0, 0, 9), " 0.04 "},
        {PsKind::Colour, colour(3, 241, 250, 255, 0), "  1.00 1.00 1.00 "},
        {PsKind::ColourEps, colour(3, 239, 250, 255, 0), "  0.94 0.98 1.00 "},
        {PsKind::ProcessPlate, colour(3, 255, 0, 128, 0), "  1.00 0.00 0.50 "},
        {PsKind::SpotPlate, colour(13, 1, 2, 3, 4), " 13 "},
    };
    for (const Case& c : cases) EXPECT_EQ(colour_value(c.kind, c.c), c.text);
}

class Placing : public PsTest {};

TEST_F(Placing, LandscapeLetterCentresAndTurns) {
    page(640, 480, 792, 612, 0);
    const Placement p = compute_placement(PsKind::Gray);
    // The image is turned on a sheet 612 wide and 792 high, so its 480 side runs across: (612 -
    // 480) / 2 = 66 and (792 - 640) / 2 = 76.
    EXPECT_EQ(p.xo, 66);
    EXPECT_EQ(p.yo, 76);
    EXPECT_EQ(p.xo + p.w, 546);
    EXPECT_EQ(p.yo + p.h, 716);
    EXPECT_TRUE(p.landscape);
    EXPECT_EQ(p.ew, document_settings().output_height);
}

TEST_F(Placing, ImageLargerThanPaperGetsNoOffsets) {
    page(900, 480, 612, 792);
    const Placement p = compute_placement(PsKind::Colour);
    // Centring would give (612 - 900) / 2 = -144. Both offsets become 0, even though the height of
    // 480 fits the paper.
    EXPECT_EQ(p.xo, 0);
    EXPECT_EQ(p.yo, 0);
    EXPECT_EQ(p.w, 900);
    // Page coordinates then only turn y upward.
    EmitContext ctx{nullptr, PsKind::Colour, p};
    EXPECT_EQ(page_point(ctx, {w(10), w(20)}), (render::WorldPoint{w(10), w(460)}));
}

TEST_F(Placing, EpsIgnoresPaperAndOrientation) {
    page(640, 100, 792, 612, 0);
    const Placement p = compute_placement(PsKind::ColourEps);
    EXPECT_EQ(p.xo, 0);
    EXPECT_EQ(p.yo, 0);
    EXPECT_EQ(p.w, 640);
    EXPECT_EQ(p.h, 100);
    EmitContext ctx{nullptr, PsKind::ColourEps, p};
    const render::WorldPoint q = page_point(ctx, {1234, 0});
    // Only the image height of 100 turns y upward. The x of 1234 passes through unshifted and is
    // cut to quarter points when formatted.
    EXPECT_EQ(format_fixed(q.x) + format_fixed(q.y), " 4.75 100");
}

TEST_F(Placing, PrintKindsCentreOnPaperWithHalfPoints) {
    page(611, 791, 612, 792);
    const Placement p = compute_placement(PsKind::Gray);
    EmitContext ctx{nullptr, PsKind::Gray, p};
    // Offset (612 - 611) / 2 = half a point; y from the paper's top.
    EXPECT_EQ(page_point(ctx, {0, 0}), (render::WorldPoint{128, 792 * 256 - 128}));
    EXPECT_EQ(p.xo, 0);  // the comment's offsets are whole points
}

}  // namespace
}  // namespace kst::postscript::testing
