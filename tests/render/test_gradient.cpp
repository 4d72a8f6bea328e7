// Gradient tones: start on the G0-G3 edge, linear and logarithmic runs over
// |G0G1|, the degenerate length, and the render matrix applied to corners.
#include <gtest/gtest.h>

#include "render/gradient.h"

namespace kst::render {
namespace {

// A gradient running right from the vertical edge x = 0 over 1000 units.
void vertical_edge(bool logarithmic, int fill_gray, int back_gray, std::int32_t length = 1000) {
    gradient_setup(logarithmic, {WorldPoint{0, 0}, {length, 0}, {length, 5000}, {0, 5000}},
                   matrix_identity(), fill_gray, back_gray);
}

TEST(Gradient, DarknessOfGrays) {
    EXPECT_EQ(gray_darkness(0), 135);
    EXPECT_EQ(gray_darkness(255), 0);
    EXPECT_EQ(gray_darkness(128), 63);
}

TEST(Gradient, LinearRunFromStartToEndAndBeyond) {
    vertical_edge(false, 0, 255);  // black to white
    struct Case {
        std::int32_t x;
        int darkness;
    };
    for (const Case c : {Case{0, 135}, Case{500, 68}, Case{1000, 0}, Case{1500, -67},
                         Case{-500, 68}}) {
        EXPECT_EQ(gradient_darkness({c.x, 1234}), c.darkness) << c.x;
    }
}

TEST(Gradient, LogarithmicReachesHalfWayAtAQuarter) {
    vertical_edge(true, 255, 0);  // white (0) to black (135)
    EXPECT_EQ(gradient_darkness({0, 700}), 0);
    EXPECT_EQ(gradient_darkness({250, 700}), 67);  // sqrt(1/4) of 135, truncated
    EXPECT_EQ(gradient_darkness({1000, 700}), 135);
    EXPECT_GT(gradient_darkness({100, 0}), 135 / 4);  // steeper than linear near the edge
}

TEST(Gradient, DegenerateLengthIsFourUnits) {
    gradient_setup(false, {WorldPoint{0, 0}, {0, 0}, {0, 5000}, {0, 5000}}, matrix_identity(), 0,
                   255);
    EXPECT_EQ(gradient_params().length, kDegenerateGradientLength);
    EXPECT_EQ(gradient_darkness({0, 100}), 135);
    EXPECT_EQ(gradient_darkness({4, 100}), 0);
    EXPECT_EQ(gradient_darkness({8, 100}), -135);
}

TEST(Gradient, CornersFollowTheRenderMatrix) {
    gradient_setup(false, {WorldPoint{0, 0}, {1000, 0}, {1000, 5000}, {0, 5000}},
                   matrix_translate(10, 0), 0, 255);
    EXPECT_EQ(gradient_params().corners[0], (WorldPoint{2560, 0}));
    EXPECT_EQ(gradient_darkness({2560, 50}), 135);
    EXPECT_EQ(gradient_darkness({3560, 50}), 0);
}

TEST(Gradient, FarPointsDoNotOverflow) {
    vertical_edge(false, 0, 255, 1);
    EXPECT_LT(gradient_darkness({2000000000, 0}), -1000000);
}

}  // namespace
}  // namespace kst::render
