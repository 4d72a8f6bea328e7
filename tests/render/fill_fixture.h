// A small rendering bench for the fill, halftone and ellipse tests: the
// program reset, the Final window at zoom 0 with its world origin at (0, 0)
// (one world point is one pixel, window coordinates equal world ones), a
// cleared screen, drawing colour 5 in replace mode, and helpers that read
// the window's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "render/colour.h"
#include "render/fill.h"
#include "render/fill_setup.h"
#include "render/halftone.h"
#include "render/random_table.h"
#include "render/render_notice.h"
#include "shell/program.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::render::testing {

constexpr int kBackground = 3;
constexpr int kInk = 5;
constexpr std::int32_t kUnit = 256;

using PixelSet = std::set<std::pair<int, int>>;

class FillFixture : public ::testing::Test {
protected:
    void SetUp() override {
        shell::reset_program();
        reset_fill_renderer();
        init_random_table();
        shell::init_window(1, shell::kKindFinal, shell::kRasterType16Colour, shell::kFinalWindowW,
                           shell::kFinalWindowH, shell::kFinalWindowX, shell::kFinalWindowY);
        win().zoom = 0;
        shell::set_zoom(0, win());
        win().origin_x = 0;
        win().origin_y = 0;
        win().fill_mode = shell::kFillFlat;
        shell::set_current_window(&win());
        platform::Display& d = platform::display();
        d.set_write_mode(platform::WriteMode::Replace);
        d.clear(kBackground);
        d.set_color(kInk);
    }

    void TearDown() override {
        reset_fill_renderer();
        shell::reset_program();
    }

    static shell::Window& win() { return shell::window(1); }
    static int width() { return win().inner_w; }
    static int height() { return win().inner_h; }

    static int pixel(int x, int y) {
        const int sx = win().x + win().border + x, sy = win().y + win().title_h + y;
        if (sx < 0 || sy < 0 || sx >= platform::kScreenWidth || sy >= platform::kScreenHeight) return -1;
        return platform::display().pixels()[sy * platform::kScreenWidth + sx];
    }

    // Window pixels of one colour.
    static PixelSet pixels_of(int colour) {
        PixelSet s;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (pixel(x, y) == colour) s.insert({x, y});
            }
        }
        return s;
    }

    // Window pixels that are no longer the background.
    static PixelSet painted() {
        PixelSet s;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (pixel(x, y) != kBackground) s.insert({x, y});
            }
        }
        return s;
    }

    // Screen pixels outside the window's drawing area that changed.
    static int painted_outside_window() {
        const std::uint8_t* fb = platform::display().pixels();
        const int ox = win().x + win().border, oy = win().y + win().title_h;
        int n = 0;
        for (int y = 16; y < platform::kScreenHeight; ++y) {
            for (int x = 0; x < platform::kScreenWidth; ++x) {
                const bool inside = x >= ox && x < ox + width() && y >= oy && y < oy + height();
                if (!inside && fb[y * platform::kScreenWidth + x] != kBackground) ++n;
            }
        }
        return n;
    }

    static void clear_screen() { platform::display().clear(kBackground); }

    // One polygon of whole-pixel window vertices.
    static void fill_pixels(const std::vector<std::pair<int, int>>& pts) {
        fill_begin();
        for (auto [x, y] : pts) add_fill_vertex(x * kUnit, y * kUnit);
        fill_end();
    }
};

}  // namespace kst::render::testing
