// Windows and the view mapping: the fixed-point product, scales, both
// mapping directions, zoom, pan, FitInWindow, frames and activation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/records.h"
#include "model/settings.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/shell_fixture.h"

namespace kst::shell {
namespace {

using testing::ShellFixture;

// mul works as (d * s) >> 16 with the sign kept, so 65536 stands for a scale of 1.0. For -257 at
// scale 1/2 the real product is -128.5, and the shift gives -129, not -128. The last case has a
// product of 2^40, which does not fit in 32 bits although the result 2^24 does.
TEST(MulTest, MatchesTheFixedPointRule) {
    struct Case {
        std::int32_t d, s, want;
    };
    const Case cases[] = {
        {5120, 65536, 5120},        // scale 1.0
        {-5120, 65536, -5120},
        {1024, 16384, 256},         // scale 1/4
        {255, 65536, 255},          // only the low byte: high16(255 * 65536)
        {-1, 65536, -1},
        {100, 262144, 400},         // scale 4
        {-257, 32768, -129},        // arithmetic shifts round toward minus infinity
        {1 << 20, 1 << 20, 1 << 24},
    };
    for (const Case& c : cases) EXPECT_EQ(mul(c.d, c.s), c.want) << c.d << " * " << c.s;
}

TEST(MulTest, ApproximatesTheRealProduct) {
    for (std::int32_t s : {4096, 16384, 65536, 262144, 1048576}) {
        // The odd step of 7919 varies the low bits of d, so fractions of many sizes are dropped.
        // The largest result, 300000 * 16, still fits in 32 bits.
        for (std::int32_t d = -300000; d <= 300000; d += 7919) {
            const double exact = static_cast<double>(d) * s / 65536.0;
            EXPECT_NEAR(mul(d, s), exact, 2.0) << d << " " << s;
        }
    }
}

// The base fixture is set up before start(), and the cursor is hidden afterwards with its update
// hook cleared, so that the pixel tests read the windows and the desktop without a pointer drawn
// over them.
class WindowsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        hide_cursor();
        module_hooks().update_cursor = nullptr;
    }
};

TEST_F(WindowsTest, WindowsGetTheirKindDefaultsAndSizes) {
    const Window& d = window(0);
    const Window& f = window(1);
    EXPECT_EQ(d.kind, kKindDrawNew);
    EXPECT_EQ(f.kind, kKindFinal);
    EXPECT_EQ(d.inner_w, 360);
    EXPECT_EQ(d.inner_h, 431);
    EXPECT_EQ(f.inner_w, 256);
    EXPECT_EQ(f.inner_h, 359);
    // Clip limits are the last pixel inside the window, counted in 1/256 pixel: a width of 360
    // gives 359 * 256.
    EXPECT_EQ(d.clip_x1, 359 * 256);
    EXPECT_EQ(f.clip_y1, 358 * 256);
    EXPECT_EQ(d.max_px, 359);
    // The outer height covers rows 24 to 471 of the screen: 431 drawing rows, 14 title rows and
    // three frame lines make 448.
    EXPECT_EQ(d.size_ref->outer_h, 448);
    EXPECT_EQ(d.render_pass, 1);
    EXPECT_EQ(f.render_pass, 3);
    EXPECT_EQ(d.draw_mode, kDrawBitmapAndLine);
    EXPECT_EQ(f.draw_mode, kDrawFinal);
    EXPECT_EQ(d.zoom, 0);
    EXPECT_EQ(f.zoom, -2);
    // At zoom -2 the scale is 1/4, so an origin of -51200 puts world x 0 at 12800, which is pixel
    // 50 of the drawing area. The y origin of -23040 gives 5760, which is pixel 22.5.
    EXPECT_EQ(f.origin_x, -51200);
    EXPECT_EQ(f.origin_y, -23040);
    EXPECT_EQ(d.window_color, 3);
    EXPECT_EQ(d.raster->bytes_per_line, 80);
    EXPECT_EQ(d.raster->planes, 4);
    EXPECT_EQ(f.layer_map_a[4], 14);
    EXPECT_EQ(f.layer_map_b[3], 14);
    EXPECT_EQ(f.layer_map_b[4], 0);
    EXPECT_EQ(*d.write_mode_ref, kWriteXor);
    EXPECT_EQ(app().windows[1], &f);
    EXPECT_EQ(current_window(), &d);
}

TEST_F(WindowsTest, ScalesFollowTheZoomAndOutOfRangeLevelsAreRefused) {
    Window& w = window(0);
    struct Case {
        int zoom;
        std::int32_t to_pixel, to_world;
    };
    // Each zoom step doubles to_pixel and halves to_world, so their product stays 2^32. Zoom 3
    // gives 524288 and 8192, for example.
    const Case cases[] = {{0, 65536, 65536}, {-2, 16384, 262144}, {3, 524288, 8192}, {-4, 4096, 1048576},
                          {4, 1048576, 4096}};
    for (const Case& c : cases) {
        ASSERT_TRUE(set_zoom(c.zoom, w));
        EXPECT_EQ(w.to_pixel_x, c.to_pixel);
        EXPECT_EQ(w.to_pixel_y, c.to_pixel);
        EXPECT_EQ(w.to_world_x, c.to_world);
    }
    // A refused level must leave the window as it was, so the zoom and scale of the last accepted
    // case, 4, are still in place.
    EXPECT_FALSE(set_zoom(5, w));
    EXPECT_FALSE(set_zoom(-5, w));
    EXPECT_EQ(w.zoom, 4);
    EXPECT_EQ(w.to_pixel_x, 1048576);
}

TEST_F(WindowsTest, MappingExamples) {
    const PixelPos p = world_to_pixel(0, 0, window(0));
    // Pixel positions carry eight fraction bits, and the shift by 8 leaves whole pixels of the
    // drawing area, not of the screen.
    EXPECT_EQ(p.x >> 8, 20);
    EXPECT_EQ(p.y >> 8, 20);
    // Final window, zoom -2: one pixel spans 1024 world units.
    const Window& f = window(1);
    const PixelPos a = world_to_pixel(0, 0, f);
    const PixelPos b = world_to_pixel(1024, 2048, f);
    EXPECT_EQ(b.x - a.x, 256);
    EXPECT_EQ(b.y - a.y, 512);
    // The inverse multiplies by to_world: 256 pixel units at a factor of 4 are 1024 world units
    // from the origin.
    const WorldPos w = pixel_to_world(256, 0, f);
    EXPECT_EQ(w.x - f.origin_x, 1024);
}

TEST_F(WindowsTest, RoundTripsStayWithinOneUnit) {
    // World -> pixel -> world is exact to one world unit where a pixel unit
    // is no larger than a world unit (zoom >= 0); pixel -> world -> pixel
    // where a world unit is no larger than a pixel unit (zoom <= 0).
    Window& w = window(0);
    for (int z = -3; z <= 3; ++z) {
        set_zoom(z, w);
        for (std::int32_t v = -200000; v <= 400000; v += 12345) {
            // u is derived from v but differs from it, so a mapping that mixed up x and y would
            // not pass. The same two numbers serve as world units in the first branch and as pixel
            // units in the second; zoom 0 runs both.
            const std::int32_t u = 3 * v / 5 + 77;
            if (z >= 0) {
                const PixelPos p = world_to_pixel(v, u, w);
                const WorldPos back = pixel_to_world(p.x, p.y, w);
                EXPECT_LE(std::abs(back.x - v), 1) << "zoom " << z << " x " << v;
                EXPECT_LE(std::abs(back.y - u), 1) << "zoom " << z << " y " << u;
            }
            if (z <= 0) {
                const WorldPos q = pixel_to_world(v, u, w);
                const PixelPos back = world_to_pixel(q.x, q.y, w);
                EXPECT_LE(std::abs(back.x - v), 1) << "zoom " << z << " px " << v;
                EXPECT_LE(std::abs(back.y - u), 1) << "zoom " << z << " py " << u;
            }
        }
    }
}

TEST_F(WindowsTest, LandscapeRotatesAboutTheImageWidth) {
    Window& w = window(0);
    set_landscape(w, true);
    EXPECT_EQ(w.landscape_extent, 640 * 256);
    // The image's top-right corner (image width, 0) lands on the origin
    // side: x from world y, y from the extent minus world x.
    const PixelPos p = world_to_pixel(640 * 256, 0, w);
    EXPECT_EQ(p.x, mul(0 - w.origin_x, w.to_pixel_x));
    EXPECT_EQ(p.y, mul(0 - w.origin_y, w.to_pixel_y));
    const PixelPos q = world_to_pixel(0, 256, w);  // 1 point down moves right
    // At zoom 0 the scale is 1, so 256 units of world y become one pixel in x. Lowering world x
    // from the full extent to 0 moves the point down by the whole image width.
    EXPECT_EQ(q.x - p.x, 256);
    EXPECT_EQ(q.y - p.y, 640 * 256);
    for (std::int32_t wx : {0, 5000, 163840, -7000}) {
        const WorldPos back = pixel_to_world(world_to_pixel(wx, 999, w).x, world_to_pixel(wx, 999, w).y, w);
        EXPECT_NEAR(back.x, wx, 1);
        EXPECT_NEAR(back.y, 999, 1);
    }
    // The pointer's current-window variant ignores the rotation.
    set_current_window(&w);
    // Without a window argument the current window is used and x still comes from pixel x: 256
    // units at zoom 0 add 256 to the origin. The rotated inverse would take world x from pixel y.
    const WorldPos plain = pixel_to_world(256, 0);
    EXPECT_EQ(plain.x, w.origin_x + 256);
    set_landscape(w, false);
    EXPECT_EQ(w.landscape, 0);
}

TEST_F(WindowsTest, PointInWindowUsesWholePixelsInclusive) {
    const Window& w = window(1);
    EXPECT_TRUE(point_in_window(w, 0, 0));
    EXPECT_TRUE(point_in_window(w, 255, 358));
    EXPECT_FALSE(point_in_window(w, 256, 0));
    EXPECT_FALSE(point_in_window(w, 0, 359));
    EXPECT_FALSE(point_in_window(w, -1, 5));
}

// zoom_at changes the current window, which is window 0 after start-up. Its limits are narrower
// than those of set_zoom, which accepts -4 to 4.
TEST_F(WindowsTest, ZoomInCentresTheClickedPointAndStopsAtThree) {
    Window& w = window(0);
    zoom_at(10000, 20000, 1);
    EXPECT_EQ(w.zoom, 1);
    const PixelPos c = world_to_pixel(10000, 20000, w);
    // Half extents (360 >> 1) / 2 = 90 and (431 >> 1) / 2 = 107 world
    // points, two pixels each at zoom 1.
    EXPECT_EQ(c.x >> 8, 180);
    EXPECT_EQ(c.y >> 8, 214);
    zoom_at(10000, 20000, 1);
    zoom_at(10000, 20000, 1);
    EXPECT_EQ(w.zoom, 3);
    const std::int32_t ox = w.origin_x;
    // At the limit the origin must stay too, otherwise a click without a zoom change would still
    // shift the view.
    zoom_at(0, 0, 1);
    EXPECT_EQ(w.zoom, 3);
    EXPECT_EQ(w.origin_x, ox);
    // Six of the eight steps lead from 3 down to -3, and the last two have no effect on the zoom.
    for (int i = 0; i < 8; ++i) zoom_at(0, 0, -1);
    EXPECT_EQ(w.zoom, -3);
}

TEST_F(WindowsTest, ZoomToolOnClicks) {
    app().tool = tool::kZoom;
    // Clicks are given in screen pixels, and (272, 40) is the top left corner of the draw window's
    // drawing area. The left button zooms in and the right one zooms out, so the zoom goes 0, 1,
    // 0, -1.
    click(272 + 100, 40 + 100);
    EXPECT_EQ(window(0).zoom, 1);
    click(272 + 100, 40 + 100, platform::Button::Right);
    click(272 + 100, 40 + 100, platform::Button::Right);
    EXPECT_EQ(window(0).zoom, -1);
}

TEST_F(WindowsTest, PanMovesTheOriginOnTheSecondClickOnly) {
    Window& w = window(0);
    const std::int32_t ox = w.origin_x, oy = w.origin_y;
    // The first click only stores its point. The second moves the origin by first minus second,
    // here -3000 in x and +500 in y, and clears the pending state so that the next click starts a
    // new pan.
    pan_click(1000, 2000);
    EXPECT_TRUE(pan_pending());
    EXPECT_EQ(w.origin_x, ox);
    pan_click(4000, 1500);
    EXPECT_FALSE(pan_pending());
    EXPECT_EQ(w.origin_x, ox + 1000 - 4000);
    EXPECT_EQ(w.origin_y, oy + 2000 - 1500);
}

TEST_F(WindowsTest, PanToolMovesTheFirstPointUnderTheSecondClick) {
    app().tool = tool::kPan;
    click(300, 100);
    // The world position has to be read before the second click, which moves both the pointer and
    // the origin.
    const std::int32_t ax = pointer().world_x, ay = pointer().world_y;
    click(350, 130);
    // The world point first clicked now lies under the second click.
    const PixelPos p = world_to_pixel(ax, ay, window(0));
    EXPECT_EQ((p.x >> 8) + 272, 350);
    EXPECT_EQ((p.y >> 8) + 40, 130);
}

TEST_F(WindowsTest, FitInWindowOnAnEmptyIllustration) {
    fit_in_window();
    const Window& w = window(0);
    // With nothing to measure, the closest zoom is taken and world (0, 0) goes to the middle of
    // the window, pixel 180 of 360.
    EXPECT_EQ(w.zoom, 3);
    const PixelPos p = world_to_pixel(0, 0, w);
    EXPECT_EQ(p.x >> 8, 180);
    EXPECT_NEAR(p.y >> 8, 431 / 2, 1);
}

// A small fixture tree: one path with the given world points (stored
// doubled), linked as the illustration.
struct TreeGuard {
    // The first point becomes a moveto and the others linetos, each linked behind the last one.
    // The list must not be empty, because pts[0] is read without a check.
    explicit TreeGuard(std::vector<std::pair<std::int32_t, std::int32_t>> pts) {
        OpRecord* first = init_moveto(stored_of(pts[0].first), stored_of(pts[0].second), 0, 0, 0, 0);
        OpRecord* last = first;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            OpRecord* op = init_lineto(stored_of(pts[i].first), stored_of(pts[i].second));
            op_set_next(last, op);
            last = op;
        }
        document().illustration_root = make_path_node(nullptr, first);
    }
};

TEST_F(WindowsTest, TreeBoundsCoverEveryPointInWorldUnits) {
    // The limits come from different points, x1 from the second and y1 from the third, so each
    // coordinate has to be compared by itself. The results are in world units although the records
    // hold doubled values.
    TreeGuard tree({{100, -50}, {3000, 20}, {-7, 999}});
    const WorldBox b = tree_bounds(document().illustration_root);
    EXPECT_EQ(b.x0, -7);
    EXPECT_EQ(b.y0, -50);
    EXPECT_EQ(b.x1, 3000);
    EXPECT_EQ(b.y1, 999);
    const WorldBox empty = tree_bounds(nullptr);
    // An empty tree gives a box turned inside out, with x0 above x1, which callers can tell from a
    // real one.
    EXPECT_EQ(empty.x0, 8192000);
    EXPECT_EQ(empty.x1, -8192000);
}

TEST_F(WindowsTest, FitInWindowOnAWideIllustrationStaysAtMinusThree) {
    // Zoom -3 shows 360 * 8 points across, and this path is 5 units wider. Even so the search ends
    // at -3 and does not go on to -4.
    TreeGuard tree({{0, 0}, {360 * 256 * 8 + 5, 100}});
    fit_in_window();
    EXPECT_EQ(window(0).zoom, -3);
}

TEST_F(WindowsTest, FitInWindowPicksTheLargestZoomThatHoldsTheBox) {
    // 400 points wide: fits at zoom -1 (720 points) but not at 0 (360).
    TreeGuard tree({{0, 0}, {400 * 256, 100 * 256}});
    fit_in_window();
    const Window& w = window(0);
    EXPECT_EQ(w.zoom, -1);
    // The box is centred: 400 points in a view of 720 leave 320 over, so the origin lies 160
    // points left of the box, at -40960.
    EXPECT_EQ(w.origin_x, (400 * 256 - 720 * 256) / 2);
}

TEST_F(WindowsTest, StartUpDesktopShowsFramesPageAndImageAreas) {
    // Draw window: active title bar, frame lines, image area from pixel
    // (20, 20) of its drawing area, window fill elsewhere.
    EXPECT_EQ(pixel(272, 25), 14);
    EXPECT_EQ(pixel(631, 38), 14);
    for (auto [x, y] : {std::pair{271, 24}, {632, 24}, {271, 471}, {632, 300}, {400, 39}, {400, 471}}) {
        EXPECT_EQ(pixel(x, y), 14) << x << "," << y;
    }
    // The drawing area starts at (272, 40) and world (0, 0) lies 20 pixels further in, hence (292,
    // 60). The area runs to the last drawing pixel, (631, 470).
    EXPECT_TRUE(all_colour(292, 60, 631, 470, 0));
    EXPECT_TRUE(all_colour(272, 40, 291, 59, 1));
    // Final window: inactive title, page area (dark) and image area (light).
    EXPECT_EQ(pixel(8, 97), 1);
    EXPECT_EQ(pixel(263, 110), 1);
    EXPECT_EQ(pixel(7, 96), 14);
    EXPECT_EQ(pixel(100, 111), 14);
    // At zoom -2 the image width of 640 points takes 160 pixels. It starts at 8 + 50 = 58 and ends
    // at 218, both ends included.
    EXPECT_TRUE(all_colour(58, 134, 218, 254, 15));
    EXPECT_EQ(pixel(39, 118), 0);
    EXPECT_EQ(pixel(237, 271), 0);
    EXPECT_EQ(pixel(57, 200), 0);
    // These three pixels lie just outside the page, next to its edge pixels tested above, and show
    // the window fill.
    EXPECT_EQ(pixel(38, 118), 1);
    EXPECT_EQ(pixel(238, 271), 1);
    EXPECT_EQ(pixel(100, 272), 1);
    // The desktop.
    EXPECT_EQ(pixel(268, 300), 1);
    EXPECT_EQ(pixel(636, 300), 1);
}

TEST_F(WindowsTest, TitleLettersShowInTheOppositeColour) {
    // "Draw" from (287, 25) on the active bar: letters in colour 1.
    EXPECT_GT(count_colour(287, 25, 318, 38, 1), 20);
    // The strip between the bar's left end and the first letter has to be free of letter pixels,
    // which fixes where the text starts.
    EXPECT_EQ(count_colour(272, 25, 286, 38, 1), 0);
    // "Final" from (23, 97) on the inactive bar: letters in colour 14.
    EXPECT_GT(count_colour(23, 97, 62, 110, 14), 20);
    EXPECT_EQ(count_colour(63, 97, 263, 110, 14), 0);
}

TEST_F(WindowsTest, ActivationSwapsTitleColoursAndRedrawsNoContents) {
    // The hook lambda captures nothing, so its counter is static. It is set to 0 here because a
    // static keeps its value if the test runs again in the same process.
    static int marks;
    marks = 0;
    app().hooks.menu_marks_hook = [] { ++marks; };
    platform::display().set_write_mode(platform::WriteMode::Replace);
    platform::display().set_color(5);
    platform::display().fill_rect(300, 100, 50, 50);  // stands for drawn contents
    platform::display().fill_rect(60, 150, 10, 10);
    // Letter pixels are counted before the switch. Equal counts in the opposite colour afterwards
    // show that the same letters were redrawn and none were left behind.
    const int draw_letters = count_colour(287, 25, 318, 38, 1);
    const int final_letters = count_colour(23, 97, 62, 110, 14);
    activate_window(window(1));
    EXPECT_EQ(current_window(), &window(1));
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(pixel(272, 25), 1);
    EXPECT_EQ(pixel(8, 97), 14);
    EXPECT_EQ(count_colour(287, 25, 318, 38, 14), draw_letters);
    EXPECT_EQ(count_colour(23, 97, 62, 110, 1), final_letters);
    EXPECT_EQ(pixel(305, 105), 5);
    EXPECT_EQ(pixel(65, 155), 5);
    activate_window(window(1));  // already current: nothing
    EXPECT_EQ(marks, 1);
}

TEST_F(WindowsTest, RefreshWindowRunsItsStepsInOrder) {
    static std::vector<std::string> steps;
    steps.clear();
    app().hooks.on_activate_hook = [] { steps.push_back("activate"); };
    // The hooks note the write mode at the moment they are called. The bitmap has to replace what
    // is there, and the outlines are then drawn over it in xor mode, so both the order and the
    // mode switch matter.
    app().hooks.bitmap_layer_hook = [](Window& w) {
        steps.push_back(*w.write_mode_ref == kWriteReplace ? "bitmap(replace)" : "bitmap(xor)");
    };
    app().hooks.render_window_hook = [](bool storage, Window& w) {
        steps.push_back(std::string("render") + (storage ? "(storage)" : "") +
                        (*w.write_mode_ref == kWriteXor ? "(xor)" : ""));
    };
    app().hooks.page_marks_hook = [](Window&) { steps.push_back("marks"); };
    module_hooks().bitmap_loaded = [] { return true; };
    refresh_window(false, window(0));
    EXPECT_EQ(steps, (std::vector<std::string>{"activate", "bitmap(replace)", "render(xor)"}));
    steps.clear();
    refresh_window(false, window(1));  // Final: no bitmap, page marks
    EXPECT_EQ(steps, (std::vector<std::string>{"activate", "render(xor)", "marks"}));
    steps.clear();
    refresh_window(true, window(1));  // empty Storage: nothing at all
    EXPECT_TRUE(steps.empty());
    steps.clear();
    // Only the zoom field is changed, not the scales. At -4 the page marks step is left out while
    // the other steps stay the same.
    window(1).zoom = -4;
    refresh_window(false, window(1));
    EXPECT_EQ(steps, (std::vector<std::string>{"activate", "render(xor)"}));
}

TEST_F(WindowsTest, RefreshDrawAndFinalWindowsPickTheirKind) {
    static std::vector<int> rendered;
    rendered.clear();
    app().hooks.render_window_hook = [](bool, Window& w) {
        // Each entry holds the window number in the tens and 1 in the units if that window was
        // current while it was drawn. Thus 11 is window 1 and 1 is window 0, both current in their
        // turn.
        rendered.push_back(w.number * 10 + (current_window() == &w));
    };
    refresh_final_windows();
    refresh_draw_windows();
    EXPECT_EQ(rendered, (std::vector<int>{11, 1}));
    EXPECT_EQ(current_window(), &window(0));
}

TEST_F(WindowsTest, RedrawDesktopWithAnIllustrationLeavesOneActiveTitle) {
    TreeGuard tree({{0, 0}, {1000, 1000}});
    activate_window(window(1));
    redraw_desktop();
    // The window that was active before the redraw must be active again after it, with only its
    // title in the active colour.
    EXPECT_EQ(current_window(), &window(1));
    EXPECT_EQ(pixel(8, 97), 14);
    EXPECT_EQ(pixel(272, 25), 1);
    EXPECT_EQ(app().tool, tool::kSelect);
}

TEST_F(WindowsTest, AbsurdPageSetupFromAFileDrawsWithoutOverflow) {
    DocumentSettings& st = document_settings();
    // The settings are changed before anything is drawn or rotated, so the extremes reach the page
    // geometry and the landscape extent. Negative sizes end as 0 and huge ones at 1 << 22.
    st.output_width = 2147483647;
    st.output_height = -2147483647;
    st.image_width = -5;
    st.image_height = 2000000000;
    redraw_desktop();
    set_landscape(window(1), true);
    refresh_window(false, window(1));
    EXPECT_GE(window(1).landscape_extent, 0);
    const PageGeometry g = page_geometry();
    EXPECT_EQ(g.image_w, 0);
    EXPECT_EQ(g.page_w, 1 << 22);
}

}  // namespace
}  // namespace kst::shell
