// The bitmap layer in the Draw window: where it goes (the origin snap per
// zoom level, views beside the bitmap), which bitmap pixel each window
// pixel shows at the zoom levels, and the colours in both BuildModes.
// Each test writes a small storage file itself and draws it through the
// layer hook of the started program.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "bitmap/bitmap_layer.h"
#include "bitmap/planar_row.h"
#include "bitmap_fixture.h"
#include "platform/files.h"
#include "render/colour.h"
#include "shell/notices.h"
#include "shell/shell_fixture.h"
#include "shell/module_hooks.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::bitmap {
namespace {

using shell::testing::ShellFixture;

// The value of bitmap pixel (x, y) in the test images.
using PixelFn = int (*)(int x, int y);

class BitmapLayerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }

    // Writes a storage file of w x h pixels in `planes` planes and marks
    // the layer loaded.
    void make_layer(int w, int h, int planes, PixelFn fn) {
        const int b = w / 8;
        std::ofstream out(kStorageFileName, std::ios::binary);
        for (int y = 0; y < h; ++y) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(b * planes), 0);
            for (int x = 0; x < w; ++x) set_planar_pixel(row, b, planes, x, fn(x, y));
            out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
        }
        BitmapLayer& l = bitmap_layer();
        l.present = 1;
        l.desc = {};
        l.desc.kind = kRasterKindStoredBitmap;
        l.desc.width = static_cast<std::int16_t>(w);
        l.desc.height = static_cast<std::int16_t>(h);
        l.desc.planes = static_cast<std::int16_t>(planes);
        l.desc.bits_per_pixel = 1;
        l.desc.bytes_per_line = static_cast<std::int16_t>(b);
    }

    shell::Window& draw_window() { return shell::window(0); }

    // The screen pixel under window pixel (px, py) of the Draw window.
    int window_pixel(int px, int py) {
        const shell::Window& w = draw_window();
        return pixel(w.x + w.border + px, w.y + w.title_h + py);
    }

    void draw_at(int zoom, std::int32_t ox_points, std::int32_t oy_points) {
        shell::Window& w = draw_window();
        shell::set_zoom(zoom, w);
        w.origin_x = ox_points * 256;
        w.origin_y = oy_points * 256;
        shell::clear_window(w);
        draw_bitmap_layer(w);
    }
};

int xor_pattern(int x, int y) { return (x ^ (y * 3)) & 15; }

TEST_F(BitmapLayerTest, InitialOriginSnapsAndPlacesTheFirstPixel) {
    make_layer(64, 32, 4, [](int, int) { return 9; });
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    draw_at(0, -20, -20);
    EXPECT_EQ(draw_window().origin_x, -16 * 256);
    EXPECT_EQ(draw_window().origin_y, -20 * 256);
    EXPECT_NE(window_pixel(15, 25), 9);
    EXPECT_EQ(window_pixel(16, 20), 9);
    EXPECT_EQ(window_pixel(16 + 63, 20 + 31), 9);
    EXPECT_NE(window_pixel(16, 19), 9);
    EXPECT_NE(window_pixel(16 + 64, 20), 9);
}

// The snap moves the view; the image area drawn under the layer moves with
// it, so the bitmap's corner is the image area's corner.
TEST_F(BitmapLayerTest, ImageAreaFollowsTheSnappedOrigin) {
    make_layer(64, 32, 4, [](int, int) { return 9; });
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    shell::Window& w = draw_window();
    w.draw_mode = shell::kDrawBitmapAndLine;
    shell::set_zoom(0, w);
    w.origin_x = -20 * 256;
    w.origin_y = -20 * 256;
    shell::refresh_window(false, w);
    ASSERT_EQ(w.origin_x, -16 * 256);
    ASSERT_EQ(window_pixel(16, 20), 9);
    const int image = window_pixel(100, 100);
    EXPECT_EQ(window_pixel(16, 60), image);
    EXPECT_EQ(window_pixel(19, 60), image);
    EXPECT_NE(window_pixel(15, 60), image);
    EXPECT_NE(window_pixel(100, 19), image);
}

TEST_F(BitmapLayerTest, OriginSnapPerZoom) {
    struct Case {
        int zoom;
        std::int32_t ox, oy, want_x, want_y;
    };
    const Case cases[] = {
        {0, 13, 13, 8, 13},   {3, -13, 5, -8, 5},  {4, 37, 37, 32, 37},   {-1, 13, 13, 12, 12},
        {-2, 13, -13, 12, -12}, {-3, 13, 21, 8, 16}, {-4, -13, -21, -8, -16},
    };
    make_layer(8, 8, 1, [](int, int) { return 1; });
    for (const Case& c : cases) {
        shell::Window& w = draw_window();
        w.zoom = c.zoom;
        w.origin_x = c.ox * 256;
        w.origin_y = c.oy * 256;
        place_bitmap_layer(w, 8, 8);
        EXPECT_EQ(w.origin_x, c.want_x * 256) << "zoom " << c.zoom;
        EXPECT_EQ(w.origin_y, c.want_y * 256) << "zoom " << c.zoom;
    }
}

TEST_F(BitmapLayerTest, ViewsBesideTheBitmapDrawNothingAndOpenNoFile) {
    make_layer(64, 64, 1, [](int, int) { return 1; });
    platform::delete_file(kStorageFileName);
    // Right of, left of, below and above the 64 x 64 bitmap at zoom 0.
    const std::int32_t views[][2] = {{64, 0}, {-400, 0}, {0, 64}, {0, -500}};
    for (const auto& v : views) {
        shell::close_notice_box();
        draw_at(0, v[0], v[1]);
        EXPECT_EQ(testing::notice_text(), "") << v[0] << "," << v[1];
    }
    // A view that shows it finds the file missing and says so.
    draw_at(0, 0, 0);
    EXPECT_NE(testing::notice_text().find("ERROR: Bitmap manager can NOT FIND 'tempimg.tmp' file in current drive."),
              std::string::npos);
}

TEST_F(BitmapLayerTest, SameSizeShowsEveryPixel) {
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    make_layer(80, 40, 4, xor_pattern);
    draw_at(0, 16, 8);  // bitmap pixel (16, 8) at window pixel (0, 0)
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(window_pixel(x, y), xor_pattern(x + 16, y + 8)) << x << "," << y;
}

TEST_F(BitmapLayerTest, MagnifiedPixelsCoverSquares) {
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    make_layer(64, 32, 4, xor_pattern);
    for (int zoom : {1, 4}) {
        const int f = 1 << zoom;
        draw_at(zoom, 0, 0);
        for (int y = 0; y < 3 * f; ++y)
            for (int x = 0; x < 5 * f; ++x)
                ASSERT_EQ(window_pixel(x, y), xor_pattern(x / f, y / f)) << "zoom " << zoom << " " << x << "," << y;
    }
}

TEST_F(BitmapLayerTest, ReducedPixelsSampleTheLastOfEachBlock) {
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    make_layer(1024, 256, 4, [](int x, int y) { return (x * 7 + y * 5) & 15; });
    draw_at(-1, 0, 0);
    for (int r = 0; r < 20; ++r)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(window_pixel(x, r), ((2 * x + 1) * 7 + 2 * r * 5) & 15) << x << "," << r;
    draw_at(-4, 0, 0);
    for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(window_pixel(x, r), ((16 * x + 7) * 7 + 16 * r * 5) & 15) << x << "," << r;
}

TEST_F(BitmapLayerTest, SpotColorShowsTheFourSystemGrays) {
    // Start-up is in SpotColor.
    make_layer(16, 1, 4, [](int x, int) { return x; });
    draw_at(0, 0, 0);
    const int want[16] = {0, 1, 14, 14, 14, 0, 0, 0, 15, 15, 15, 1, 1, 1, 14, 15};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(window_pixel(x, 0), want[x]) << x;
    EXPECT_EQ(window_pixel(13, 0), 1);  // slot 13, level 8: light gray
    EXPECT_EQ(window_pixel(5, 0), 0);   // slot 5, level 5: dark gray

    // A one-bit bitmap shows 0 in slot 0 and 1 in slot 1 in both modes.
    make_layer(16, 1, 1, [](int x, int) { return x & 1; });
    for (int mode : {shell::kBuildSpotColor, shell::kBuildGrayScale}) {
        shell::module_hooks().set_build_mode(mode);
        draw_at(0, 0, 0);
        for (int x = 0; x < 16; ++x) EXPECT_EQ(window_pixel(x, 0), x & 1) << "mode " << mode << " x " << x;
    }
}

TEST_F(BitmapLayerTest, ShortStorageFileKeepsWhatTheRowHeld) {
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    make_layer(16, 8, 4, [](int, int y) { return y < 4 ? 7 : 3; });
    // Cut the file after row 3: rows 4 ... 7 read nothing.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::read_whole_file(kStorageFileName, bytes));
    bytes.resize(4 * 8);
    std::ofstream(kStorageFileName, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 32);
    draw_at(0, 0, 0);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(window_pixel(3, y), 7) << y;
}

TEST(PlanarRow, RemapSendsUnknownValuesToTheLastTarget) {
    std::vector<std::uint8_t> row(8, 0);
    for (int x = 0; x < 16; ++x) set_planar_pixel(row, 2, 4, x, x);
    std::array<std::uint8_t, 16> map{};
    for (int v = 0; v < 16; ++v) map[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(15 - v);
    const std::uint8_t targets[] = {15, 14, 9};
    remap_planar_row(row, 2, map, targets, 3);
    for (int x = 0; x < 16; ++x) {
        const int m = 15 - x;
        EXPECT_EQ(planar_pixel(row, 2, 4, x), (m == 15 || m == 14) ? m : 9) << x;
    }
}

}  // namespace
}  // namespace kst::bitmap
