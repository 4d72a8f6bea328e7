#include "bitmap/bitmap_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bitmap/bitmap_blit.h"
#include "bitmap/pcx_file.h"
#include "bitmap/tiff_to_pcx.h"
#include "shell/app_state.h"
#include "shell/file_requester.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/windows.h"

namespace kst::bitmap {

namespace {

BitmapLayer g_layer;

bool layer_loaded() { return g_layer.present == 1; }

// Division truncating toward zero, then back: the origin snapped to a
// multiple of `step` points.
std::int32_t snap(std::int32_t v, std::int32_t step) { return v / step * step; }

}  // namespace

BitmapLayer& bitmap_layer() { return g_layer; }

void reset_bitmap_layer() { g_layer = BitmapLayer{}; }

LayerPlacement place_bitmap_layer(shell::Window& win, int bw, int bh) {
    LayerPlacement p;
    const int z = std::clamp<int>(win.zoom, shell::kZoomMin, shell::kZoomMax);
    const double d = std::ldexp(1.0, z);
    const std::int32_t s = std::int32_t{1} << std::abs(z);
    std::int32_t ox = win.origin_x >> 8;
    std::int32_t oy = win.origin_y >> 8;
    if (z >= 0 && z <= 3) {
        ox = snap(ox, 8);
    } else if (z == 4) {
        ox = snap(ox, 16);
    } else if (z >= -2) {
        ox = snap(ox, s);
        oy = snap(oy, s);
    } else {
        ox = snap(ox, 8);
        oy = snap(oy, 8);
    }
    // The snapped origin goes back into the window, the vertical value
    // through the window's base scale (a no-op at scale 1.0).
    win.origin_x = ox * 256;
    const std::int64_t a = static_cast<std::int64_t>(65536.0 * win.base_scale_y);
    const std::int64_t b = win.base_scale_y != 0.0f ? static_cast<std::int64_t>(65536.0 / win.base_scale_y) : 0;
    const std::int64_t oy2 = (std::int64_t{oy} * (a >> 4)) >> 12;
    win.origin_y = static_cast<std::int32_t>((oy2 * (b >> 4)) >> 4);

    const double area_w = win.outer_w - 2 * win.border;
    const double area_h = win.inner_h;
    const double fx = ox;
    const double fy = static_cast<double>(oy2);
    p.zoom = z;
    if (fx >= bw || fx * d + area_w <= 0 || fy >= bh || fy * d + area_h <= 0) return p;
    // One axis: the source start, the destination start and the extent.
    auto axis = [d](double f, double extent, double size, int& src, int& dst, int& len) {
        const bool fits = d * size >= f * d + extent;
        if (f >= 0) {
            src = static_cast<int>(f);
            dst = 0;
            len = static_cast<int>(fits ? extent : d * size - f * d);
        } else {
            src = 0;
            dst = static_cast<int>(-f * d);
            len = static_cast<int>(fits ? f * d + extent : d * size);
        }
    };
    axis(fx, area_w, bw, p.src_x, p.dst_x, p.w);
    axis(fy, area_h, bh, p.src_y, p.dst_y, p.h);
    p.visible = p.w > 0 && p.h > 0;
    return p;
}

void draw_bitmap_layer(shell::Window& win) {
    if (!layer_loaded()) return;
    const std::int32_t ox = win.origin_x, oy = win.origin_y;
    const LayerPlacement p = place_bitmap_layer(win, g_layer.desc.width, g_layer.desc.height);
    if (win.origin_x != ox || win.origin_y != oy) {
        // The window was cleared and its image area drawn at the old origin;
        // the snap moved the view, so both are drawn again where the bitmap
        // and the outlines now go.
        shell::clear_window(win);
        shell::draw_page_area(win);
        shell::set_window_write_mode(win, shell::kWriteReplace);
    }
    if (!p.visible) return;
    bitmap_draw(g_layer.desc, win, p.src_x, p.src_y, p.dst_x, p.dst_y, p.w, p.h, p.zoom);
}

void init_bitmap_layer() {
    shell::add_reset_function(reset_bitmap_layer);
    shell::app_links().raster_layer = &g_layer;
    shell::app().hooks.bitmap_layer_hook = draw_bitmap_layer;
    shell::module_hooks().bitmap_loaded = layer_loaded;
    shell::set_file_operation(shell::kRequestBitmap, false, load_pcx);
    shell::set_file_operation(shell::kRequestWindow, true, save_window_pcx);
    shell::set_file_operation(shell::kRequestScreen, true, save_screen_pcx);
    shell::set_file_operation(shell::kRequestTiff, false, tiff_to_pcx);
    shell::set_file_operation(shell::kRequestTiff, true, tiff_to_pcx);
}

}  // namespace kst::bitmap
