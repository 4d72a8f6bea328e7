/*
 * Strokes a sheet of sample shapes with differing joins and caps, then writes the screen to a PNG
 * to be looked at. It has no expectations of its own, so a wrong shape shows only in the picture.
 */
#include <cmath>
#include "platform/headless/headless_backend.h"
#include "stroke_fixture.h"
namespace kst::render::testing {
TEST_F(StrokeFixture, ScratchPicture) {
    auto& d = platform::display();
    // The grey ramp goes in first, so the ink and background colours set next win if they share a
    // slot with it.
    for (int i = 0; i < 16; ++i) d.set_palette_entry(i, {std::uint8_t(i*4), std::uint8_t(i*4), std::uint8_t(i*4)});
    d.set_palette_entry(kInk, {63, 0, 0});
    d.set_palette_entry(kBackground, {63, 63, 63});
    stroke(polyline({{20, 30}, {70, 30}, {45, 60}}), 12, kJoinMiter, kCapButt);
    stroke(polyline({{100, 30}, {150, 30}, {125, 60}}), 12, kJoinBevel, kCapSquare);
    stroke(polyline({{180, 30}, {230, 30}, {205, 60}}), 12, kJoinRound, kCapRound);
    stroke(path({20, 120}, {Seg{{100, 120}, true, {20, 80}, {100, 80}}, Seg{{60, 160}}}), 12, kJoinBevel, kCapButt);
    stroke(path({130, 120}, {Seg{{220, 120}, true, {130, 80}, {220, 80}}, Seg{{175, 170}, true, {250,170},{200,170}}}), 12, kJoinMiter, kCapSquare);
    stroke(path({30, 250}, {Seg{{130, 250}, true, {30, 190}, {130, 190}}, Seg{{30, 250}, true, {130, 310}, {30, 310}}}), 10, kJoinBevel, kCapButt);
    stroke(path({160, 250}, {Seg{{240, 250}, true, {160, 190}, {240, 190}}, Seg{{160, 250}}}), 14, kJoinMiter, kCapButt);
    const double a = 10.0 * 3.14159265358979 / 180.0;
    // The last point folds back at 10 degrees: int() truncates 88.6 and 15.6, giving (32, 345), a
    // very sharp corner for the miter join.
    stroke(polyline({{20, 330}, {120, 330}, {120 - int(90*std::cos(a)), 330 + int(90*std::sin(a))}}), 10, kJoinMiter, kCapButt, 512);
    platform::write_screen_png("/tmp/stroke_scratch.png");
}
}
