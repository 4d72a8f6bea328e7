// The reader against real Type 1 fonts of the system's font packages, checked
// against the metrics files shipped beside them: every printable character
// builds, its advance is the metrics' width and its outline's bounds are the
// metrics' bounding box. Skipped where the fonts are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "text/glyph_names.h"
#include "text_fixture.h"
#include "type1_font_builder.h"

namespace kst::test {
namespace {

// Measures what the glyph reader produces against the metrics files of installed fonts. read_afm
// maps glyph names to widths and boxes, and outline_bounds reduces a built glyph's ops to boxes
// that can be compared with them. The current font is shared state: set_font must come before
// build, and font_record().advance is read right after the build it belongs to. The last test
// repacks one font into segments and expects the same ops and widths as from the plain file.
const std::string kFontDir = "/usr/share/fonts/type1/urw-base35/";

// The box is in y-up units with its lower left corner first. Fields absent from a metrics line
// stay zero, which the comparison treats as a glyph without an outline.
struct AfmChar {
    int width = 0;
    int llx = 0, lly = 0, urx = 0, ury = 0;
};

struct Afm {
    std::string font_name;
    std::map<std::string, AfmChar> chars;
};

Afm read_afm(const std::string& path) {
    Afm afm;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("FontName ", 0) == 0) afm.font_name = line.substr(9);
        // The space in "C " matters: it keeps out other keys that start with the same letter, such
        // as CapHeight.
        if (line.rfind("C ", 0) != 0) continue;
        std::istringstream ls(line);
        std::string tok, name;
        AfmChar c;
        // From "C 65 ; WX 667 ; N A ;" this takes width 667 and name "A"; the semicolons, the code
        // and unknown keys match no branch and are passed over.
        while (ls >> tok) {
            if (tok == "WX") ls >> c.width;
            else if (tok == "N") ls >> name;
            else if (tok == "B") ls >> c.llx >> c.lly >> c.urx >> c.ury;
        }
        afm.chars[name] = c;
    }
    return afm;
}

// Starts inside out, so the first point added sets both minimum and maximum. After add(5, 7) the
// box is a single point, which no longer counts as empty.
struct Bounds {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool empty() const { return x0 > x1; }
    void add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// One coordinate of a cubic with end points p0 and p3. At t = 0.5 the weights are 1/8, 3/8, 3/8
// and 1/8.
double bezier(double p0, double p1, double p2, double p3, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Parameters in (0, 1) where one coordinate of a cubic has an extremum.
std::vector<double> extrema(double p0, double p1, double p2, double p3) {
    // These are the coefficients of a third of the derivative, a*t*t + b*t + c. For 0, 1, 1, 0
    // they are 0, -2 and 1, giving t = 0.5, where the curve reaches 0.75.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    std::vector<double> ts;
    // Without this branch a vanishing square term would lead to a division by zero. If b vanishes
    // too, the slope is constant and there is no turning point to report.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) ts.push_back(-c / b);
    } else {
        const double d = b * b - 4 * a * c;
        if (d >= 0) {
            ts.push_back((-b + std::sqrt(d)) / (2 * a));
            ts.push_back((-b - std::sqrt(d)) / (2 * a));
        }
    }
    // The ends of the curve are dropped because the caller adds both end points itself.
    std::erase_if(ts, [](double t) { return t <= 0 || t >= 1; });
    return ts;
}

// The bounds of the drawn outline in y-up character space: exact ones, and
// the looser ones of all control points (metrics files use either). A moveto
// alone draws nothing, so it adds no point.
Bounds outline_bounds(const std::vector<GlyphOp>& ops, Bounds* hull = nullptr) {
    Bounds b;
    Bounds h;
    double cx = 0, cy = 0;
    for (const auto& op : ops) {
        // The ops have y pointing down, so each y is negated on reading to match the metrics.
        if (op.type == OpType::kGmoveto) {
            cx = op.v[0];
            cy = -op.v[1];
            continue;
        }
        if (op.type == OpType::kGlineto) {
            b.add(cx, cy);
            cx = op.v[0];
            cy = -op.v[1];
            b.add(cx, cy);
            continue;
        }
        // Any op that is not a moveto or lineto is read as a curve, whose end point comes first in
        // v, ahead of the two control points.
        const double ex = op.v[0], ey = -op.v[1], ax = op.v[2], ay = -op.v[3], bx = op.v[4], by = -op.v[5];
        b.add(cx, cy);
        b.add(ex, ey);
        h.add(ax, ay);
        h.add(bx, by);
        // Each coordinate has its own turning points. Adding the whole point is harmless, since it
        // lies on the curve and cannot widen the exact box wrongly.
        for (double t : extrema(cx, ax, bx, ex)) b.add(bezier(cx, ax, bx, ex, t), bezier(cy, ay, by, ey, t));
        for (double t : extrema(cy, ay, by, ey)) b.add(bezier(cx, ax, bx, ex, t), bezier(cy, ay, by, ey, t));
        cx = ex;
        cy = ey;
    }
    if (hull) {
        *hull = h;
        // Merging in the exact box makes the hull contain it. When nothing was drawn, the inverted
        // start values of b must not be added.
        if (!b.empty()) {
            hull->add(b.x0, b.y0);
            hull->add(b.x1, b.y1);
        }
    }
    return b;
}

class RealFontTest : public TextTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealFontTest, EveryPrintableCharacterMatchesTheMetrics) {
    const std::string base = kFontDir + GetParam();
    if (!std::filesystem::exists(base + ".t1") || !std::filesystem::exists(base + ".afm"))
        GTEST_SKIP() << "font package not installed";
    const Afm afm = read_afm(base + ".afm");

    std::string name;
    ASSERT_EQ(text::check_pfb(base + ".t1", name), 1);
    // The reported name holds at most kFontNameSize - 1 characters, so a longer metrics name is
    // cut before comparing.
    EXPECT_EQ(name, afm.font_name.substr(0, kFontNameSize - 1));
    ASSERT_EQ(text::set_font(base + ".t1"), 1);
    EXPECT_EQ(std::string(text::font_record().font_name), name);
    EXPECT_GT(text::font_record().subr_count, 0);

    int built = 0;
    for (int code = text::kFirstGlyphCode; code <= text::kLastGlyphCode; ++code) {
        const std::string glyph(text::glyph_name(code));
        SCOPED_TRACE(glyph);
        const auto it = afm.chars.find(glyph);
        ASSERT_NE(it, afm.chars.end());
        int result = 0;
        const auto ops = build(code, &result);
        ASSERT_EQ(result, 1);
        // Counted before the branch for empty outlines, so that the space is included in the 95
        // printable ASCII codes, 32 to 126.
        ++built;
        EXPECT_EQ(text::font_record().advance, it->second.width);
        Bounds hull;
        const Bounds b = outline_bounds(ops, &hull);
        // A box shrunk to a point means the character draws nothing, so the limits below would
        // have nothing to compare.
        if (it->second.llx == it->second.urx && it->second.lly == it->second.ury) {
            EXPECT_TRUE(b.empty());
            continue;
        }
        ASSERT_FALSE(b.empty());
        // Each metric lies between the exact bound and the control-point
        // bound, give or take rounding.
        constexpr double kTolerance = 1.5;
        // With an exact left edge of 14 and a hull edge of 10, the metric may lie from 8.5 to
        // 15.5. The right and top edges use the same range mirrored.
        EXPECT_LE(hull.x0 - kTolerance, it->second.llx);
        EXPECT_GE(b.x0 + kTolerance, it->second.llx);
        EXPECT_LE(hull.y0 - kTolerance, it->second.lly);
        EXPECT_GE(b.y0 + kTolerance, it->second.lly);
        EXPECT_GE(hull.x1 + kTolerance, it->second.urx);
        EXPECT_LE(b.x1 - kTolerance, it->second.urx);
        EXPECT_GE(hull.y1 + kTolerance, it->second.ury);
        EXPECT_LE(b.y1 - kTolerance, it->second.ury);
    }
    EXPECT_EQ(built, 95);
    text::release_font();
    EXPECT_EQ(text::font_record().open, 0);
}

// Each name is a separate case, so a font that is not installed skips just its own run.
INSTANTIATE_TEST_SUITE_P(Urw, RealFontTest,
                         ::testing::Values("NimbusSans-Regular", "NimbusRoman-Italic", "C059-Bold",
                                           "NimbusMonoPS-Regular", "URWBookman-Light", "P052-Roman",
                                           "URWGothic-Demi", "NimbusSansNarrow-BoldOblique"));

// The same font in .pfb form (segments with headers) gives the same outlines
// and widths as the plain file.
TEST_F(TextTest, PfbFormOfARealFontReadsLikeThePlainFile) {
    const std::string path = kFontDir + "NimbusSans-Regular.t1";
    const auto plain = read_file(path);
    if (!plain) GTEST_SKIP() << "font package not installed";
    const std::string text(plain->begin(), plain->end());
    std::size_t start = text.find("eexec");
    ASSERT_NE(start, std::string::npos);
    start += 5;
    while ((*plain)[start] == '\r' || (*plain)[start] == '\n') ++start;
    // Searches from the back because the trailer closes the file.
    const std::size_t end = text.rfind("cleartomark");
    // The binary part ends where the trailer of '0' lines begins.
    std::size_t binary_end = end;
    // Walks back over zeros and line ends, with start as the lower limit, to find where the
    // encrypted part is cut from the trailer.
    while (binary_end > start && ((*plain)[binary_end - 1] == '0' || (*plain)[binary_end - 1] == '\r' ||
                                  (*plain)[binary_end - 1] == '\n'))
        --binary_end;
    ASSERT_TRUE(write_file("font.pfb", wrap_pfb(*plain, start, binary_end)));

    ASSERT_EQ(text::set_font(path), 1);
    std::vector<std::vector<GlyphOp>> expected;
    std::vector<int> widths;
    for (int code : {'A', 'g', '&', '8', '@'}) {
        // The plain file's results are stored now, because the next set_font changes the font that
        // build reads.
        expected.push_back(build(code));
        widths.push_back(text::font_record().advance);
    }
    ASSERT_EQ(text::set_font("font.pfb"), 1);
    // Counts along with the characters, so both loops must list them in the same order.
    std::size_t i = 0;
    for (int code : {'A', 'g', '&', '8', '@'}) {
        EXPECT_EQ(build(code), expected[i]) << char(code);
        EXPECT_EQ(text::font_record().advance, widths[i]);
        ++i;
    }
}

}  // namespace
}  // namespace kst::test
