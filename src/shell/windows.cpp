// The two static windows and the desktop drawing: creation with the kind
// defaults, refreshing, frames with their titles, activation and the whole
// desktop.
#include "shell/windows.h"

#include <algorithm>
#include <array>

#include "model/document_state.h"
#include "model/settings.h"
#include "platform/display.h"
#include "shell/app_state.h"
#include "shell/cursor.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/title_glyphs.h"

namespace kst::shell {

namespace {

constexpr std::array<std::uint8_t, 16> kLayerMapA = {0, 1, 14, 14, 14, 0, 0, 0, 15, 15, 15, 1, 1, 1, 14, 15};
// Only four values are given; the other twelve entries are 0, and kLayerMapCount matches the four.
constexpr std::array<std::uint8_t, 16> kLayerMapB = {15, 1, 0, 14};
constexpr std::uint8_t kLayerMapCount = 4;
constexpr int kTitleTextOffsetX = 16;
constexpr std::int32_t kMaxPagePoints = 1 << 22;

// Storage behind both windows. Each Window points into the rasters, sizes and write_modes entries
// of its own number, and the rects link to each other, so the arrays must stay at fixed addresses.
struct WindowGlobals {
    std::array<Window, kWindowCount> windows{};
    std::array<RasterDesc, kWindowCount> rasters{};
    std::array<WindowSize, kWindowCount> sizes{};
    std::array<std::uint8_t, kWindowCount> write_modes{};
    std::array<ScreenRect, kWindowCount> rects{};
    bool rects_ready = false;
};

WindowGlobals& wg() {
    static WindowGlobals g;
    return g;
}

// Any type other than the 256 colour one gets the four plane layout. At width 640 a line takes 640
// bytes with 256 colours, but 80 bytes in each plane with 16, where a byte holds eight pixels.
void fill_raster_desc(RasterDesc& r, int raster_type, int width, int height) {
    r = RasterDesc{};
    r.kind = static_cast<std::int16_t>(raster_type);
    r.width = static_cast<std::int16_t>(width);
    r.height = static_cast<std::int16_t>(height);
    if (raster_type == kRasterType256Colour) {
        r.planes = 1;
        r.bits_per_pixel = 8;
        r.colours = 256;
        r.bytes_per_line = static_cast<std::int16_t>(width);
    } else {
        r.planes = 4;
        r.bits_per_pixel = 4;
        r.colours = 16;
        r.bytes_per_line = static_cast<std::int16_t>(width / 8);
    }
}

bool illustration_present() {
    return app_links().document != nullptr && document().illustration_root != nullptr;
}

// A world rectangle as a window-pixel rectangle clipped to the drawing area;
// false when none of it is visible.
bool clipped_pixel_rect(const Window& win, std::int32_t wx0, std::int32_t wy0, std::int32_t wx1,
                        std::int32_t wy1, int& px0, int& py0, int& px1, int& py1) {
    // The rotated view reverses one axis, so the mapped corners can come out in either order and
    // are sorted first. The resulting edges are inclusive, and the outputs are not written when
    // the result is false.
    const PixelPos a = world_to_pixel(wx0, wy0, win);
    const PixelPos b = world_to_pixel(wx1, wy1, win);
    int x0 = std::min(a.x, b.x) >> 8, x1 = std::max(a.x, b.x) >> 8;
    int y0 = std::min(a.y, b.y) >> 8, y1 = std::max(a.y, b.y) >> 8;
    if (x1 < 0 || y1 < 0 || x0 > win.max_px || y0 > win.max_py) return false;
    px0 = std::max(x0, 0);
    py0 = std::max(y0, 0);
    px1 = std::min(x1, static_cast<int>(win.max_px));
    py1 = std::min(y1, static_cast<int>(win.max_py));
    return true;
}

// Colour and write mode are shared by all drawing, so code that changes them for a fill or frame
// ends by putting the window's own back. Without a write-mode byte XOR is used.
void restore_window_colour(const Window& win) {
    set_draw_color(win.window_color);
    set_write_mode(win.write_mode_ref ? *win.write_mode_ref : kWriteXor);
}

}  // namespace

// Any number other than 1 means window 0, so the index is never out of range.
Window& window(int number) { return wg().windows[static_cast<std::size_t>(number == 1 ? 1 : 0)]; }

Window* current_window() { return app().current_window; }

void set_current_window(Window* win) { app().current_window = win; }

bool is_final(const Window& win) { return win.kind == kKindFinal; }

ScreenRect* screen_rects() { return wg().rects_ready ? &wg().rects[0] : nullptr; }

// Rebuilds the record from nothing, so earlier size, zoom and origin are lost. The window is
// registered in the AppState but does not become the current one.
void init_window(int number, int kind, int raster_type, int outer_w, int outer_h, int x, int y) {
    WindowGlobals& g = wg();
    const auto n = static_cast<std::size_t>(number == 1 ? 1 : 0);
    Window& w = g.windows[n];
    w = Window{};
    w.number = static_cast<std::int16_t>(n);
    w.kind = static_cast<std::uint8_t>(kind);
    w.shown = 1;
    w.x = static_cast<std::int16_t>(x);
    w.y = static_cast<std::int16_t>(y);
    w.raster_w = platform::kScreenWidth;
    w.raster_h = platform::kScreenHeight;
    w.border = 1;
    w.title_h = 16;
    w.base_scale_x = w.base_scale_y = 1.0f;
    w.window_color = 3;
    w.landscape = 0;
    w.landscape_extent = 0;
    w.layer_map_a = kLayerMapA;
    w.layer_map_b = kLayerMapB;
    w.layer_map_count = kLayerMapCount;
    w.fill_mode = kFillOutput;
    w.cell_size = 2;
    w.render_scope = kScopeIllustration;
    int zoom = 0;
    if (kind == kKindFinal) {
        w.render_pass = 3;
        w.draw_mode = kDrawFinal;
        // A quarter scale. The origin of -51200 is 200 points left of world 0, which puts world 0
        // at pixel 50 of the drawing area.
        zoom = -2;
        w.origin_x = -51200;
        w.origin_y = -23040;
    } else {
        w.render_pass = 1;
        w.draw_mode = kDrawBitmapAndLine;
        w.origin_x = -5120;
        w.origin_y = -5120;
    }
    fill_raster_desc(g.rasters[n], raster_type, w.raster_w, w.raster_h);
    w.raster = &g.rasters[n];
    g.write_modes[n] = kWriteXor;
    w.write_mode_ref = &g.write_modes[n];
    w.size_ref = &g.sizes[n];
    w.app = &app();
    app().windows[n] = &w;
    // Has to follow the border, title height and size_ref assignments, which it reads; set_zoom
    // likewise needs the base scales.
    set_window_size(w, outer_w, outer_h);
    set_zoom(zoom, w);
}

void set_window_size(Window& win, int outer_w, int outer_h) {
    win.outer_w = static_cast<std::int16_t>(outer_w);
    win.outer_h = static_cast<std::int16_t>(outer_h);
    if (win.size_ref) *win.size_ref = {win.outer_w, win.outer_h};
    win.inner_w = static_cast<std::int16_t>(outer_w - 2 * win.border);
    // Only the bottom border is taken off, because the title band includes the top edge. An outer
    // size of 200 by 150 with border 1 and title 16 leaves 198 by 133, so max_px is 197 and max_py
    // 132.
    win.inner_h = static_cast<std::int16_t>(outer_h - win.border - win.title_h);
    win.clip_x0 = 0;
    win.clip_y0 = 0;
    win.clip_x1 = (win.inner_w - 1) * 256;
    win.clip_y1 = (win.inner_h - 1) * 256;
    win.max_px = static_cast<std::int16_t>(win.inner_w - 1);
    win.max_py = static_cast<std::int16_t>(win.inner_h - 1);
}

// Copies the geometry as it is now, so it belongs after init_window. A later change to a Window
// does not reach these rectangles by itself.
void init_screen_rects() {
    WindowGlobals& g = wg();
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        const Window& w = g.windows[i];
        g.rects[i] = {i + 1 < kWindowCount ? &g.rects[i + 1] : nullptr, w.x, w.y, w.outer_w, w.outer_h};
    }
    g.rects_ready = true;
}

PageGeometry page_geometry() {
    // The sizes come from files too; held to a range whose world values
    // (x 256) and sums stay inside 32 bits.
    auto held = [](std::int32_t v) { return static_cast<int>(std::clamp<std::int32_t>(v, 0, kMaxPagePoints)); };
    const DocumentSettings& s = document_settings();
    return {held(s.output_width), held(s.output_height), held(s.image_width), held(s.image_height)};
}

void clear_window(Window& win) {
    set_draw_color(app().color_window_fill);
    set_write_mode(kWriteReplace);
    fill_window_rows(win, 0, 0, win.max_px, win.max_py);
    restore_window_colour(win);
}

void draw_page_area(Window& win) {
    const AppState& a = app();
    const PageGeometry p = page_geometry();
    // World 0 is the corner of the image, and the page is centred around it. A page 612 wide with
    // an image 512 wide starts at -50 points, or -12800 units.
    const std::int32_t page_x = -((p.page_w - p.image_w) / 2) * 256;
    const std::int32_t page_y = -((p.page_h - p.image_h) / 2) * 256;
    int x0, y0, x1, y1;
    set_write_mode(kWriteReplace);
    // The page goes down first so that the image area, filled in replace mode, covers its middle.
    // Outside Final mode only the image area is drawn.
    if (win.draw_mode == kDrawFinal &&
        clipped_pixel_rect(win, page_x, page_y, page_x + p.page_w * 256, page_y + p.page_h * 256, x0, y0, x1, y1)) {
        set_draw_color(a.color_dark);
        fill_window_rows(win, x0, y0, x1, y1);
    }
    if (clipped_pixel_rect(win, 0, 0, p.image_w * 256, p.image_h * 256, x0, y0, x1, y1)) {
        set_draw_color(win.draw_mode == kDrawFinal ? a.color_image_final : a.color_image_draw);
        fill_window_rows(win, x0, y0, x1, y1);
    }
    set_draw_color(win.window_color);
    set_window_write_mode(win, kWriteXor);
}

void refresh_window(bool show_storage, Window& win) {
    AppState& a = app();
    // Leaves before the cursor is hidden, so every hide_cursor here has its show_cursor.
    if (show_storage && app_links().document && document().storage_root == nullptr) return;
    hide_cursor();
    if (a.hooks.on_activate_hook) a.hooks.on_activate_hook();
    clear_window(win);
    draw_page_area(win);
    // A missing hook counts as no bitmap loaded.
    const bool bitmap = module_hooks().bitmap_loaded && module_hooks().bitmap_loaded();
    if (a.hooks.bitmap_layer_hook && (win.draw_mode == kDrawBitmapAndLine || win.draw_mode == kDrawBitmapOnly) &&
        bitmap) {
        // The bitmap overwrites the page area and must come before the render hook, which would
        // otherwise have its output covered. XOR is set again for what follows.
        set_window_write_mode(win, kWriteReplace);
        a.hooks.bitmap_layer_hook(win);
        set_window_write_mode(win, kWriteXor);
    }
    if (a.hooks.render_window_hook) a.hooks.render_window_hook(show_storage, win);
    // Page marks are left out at zoom -4, the smallest level.
    if (win.draw_mode == kDrawFinal && win.zoom >= -3 && a.hooks.page_marks_hook) a.hooks.page_marks_hook(win);
    show_cursor();
}

namespace {

// Makes each matching window current while it is refreshed, so code that asks for the current
// window gets the one being drawn. This bypasses activate_window, so no frames change, and the
// saved window is put back at the end. A window without a raster has not been through init_window
// and is skipped.
void refresh_windows_where(bool final_ones) {
    AppState& a = app();
    if (a.hooks.on_activate_hook) a.hooks.on_activate_hook();
    Window* saved = current_window();
    for (Window& w : wg().windows) {
        if (!w.shown || is_final(w) != final_ones || !w.raster) continue;
        set_current_window(&w);
        refresh_window(false, w);
    }
    set_current_window(saved);
}

}  // namespace

void refresh_draw_windows() { refresh_windows_where(false); }
void refresh_final_windows() { refresh_windows_where(true); }

void draw_window_frame(const Window& win) {
    const AppState& a = app();
    const int x = win.x, y = win.y;
    const int x1 = win.x + win.outer_w - 1;
    const int y1 = win.y + win.outer_h - 1;
    const int yt = win.y + win.title_h - 1;
    hide_cursor();
    // fill_rect takes width and height before the position. The fill stays inside the border
    // lines: 198 columns for an outer width of 200, and 14 rows for a title height of 16. The
    // colour depends on current_window(), so callers must set that before drawing the frame.
    fill_rect(x1 - x - 1, yt - y - 1, x + 1, y + 1, &win == current_window() ? a.color_highlight : a.color_inactive,
              kWriteReplace);
    set_draw_color(a.color_highlight);
    set_write_mode(kWriteReplace);
    auto& d = platform::display();
    d.hline(x + 1, x1 - 1, y);
    d.hline(x + 1, x1 - 1, yt);
    d.hline(x + 1, x1 - 1, y1);
    d.draw_line(x, y, x, y1);
    d.draw_line(x1, y, x1, y1);
    set_write_mode(kWriteXor);
    draw_title_text(x + kTitleTextOffsetX, y + 1, win.kind == kKindFinal ? "Final" : "Draw");
    restore_window_colour(win);
    show_cursor();
}

void activate_window(Window& win) {
    Window* old = current_window();
    if (old == &win) return;
    AppState& a = app();
    if (a.hooks.on_activate_hook) a.hooks.on_activate_hook();
    hide_cursor();
    // Must come before the two frames, which compare themselves with the current window to choose
    // the title colour. Only the frames are redrawn; the contents stay as they are.
    set_current_window(&win);
    if (old) draw_window_frame(*old);
    draw_window_frame(win);
    if (a.hooks.menu_marks_hook) a.hooks.menu_marks_hook();
    show_cursor();
}

// Repaints from back to front: desktop, menu bar, windows, toolbox. The window that was current on
// entry is current again before the toolbox is drawn.
void redraw_desktop() {
    // Hides left over from a full-screen picture are dropped, so that the single hide and show
    // below balance.
    if (fullscreen_shown() != 0) forget_cursor_hides();
    move_cursor(kToolboxX + 25, kToolboxY + 22);
    hide_cursor();
    fill_rect(platform::kScreenWidth, platform::kScreenHeight, 0, 0, kDesktopColour, kWriteReplace);
    if (auto fn = module_hooks().draw_menu_bar) fn();
    Window* saved = current_window();
    if (illustration_present()) {
        for (Window& w : wg().windows) {
            set_current_window(&w);
            draw_window_frame(w);
            refresh_window(false, w);
        }
        set_current_window(saved);
        // Each frame was drawn while its window was current; redraw them so
        // only the current window's title shows as active.
        for (Window& w : wg().windows) draw_window_frame(w);
    } else {
        // Without an illustration there is nothing to render, so refresh_window and its hooks are
        // bypassed and just the page areas and frames are drawn.
        for (Window& w : wg().windows) draw_page_area(w);
        for (Window& w : wg().windows) draw_window_frame(w);
    }
    set_current_window(saved);
    if (auto fn = module_hooks().show_toolbox) {
        fn();
    } else {
        // With no toolbox hook to call, the tool is set back to select directly.
        app().tool = tool::kSelect;
    }
    // The cursor does not draw while a full-screen picture is flagged, so the
    // flag goes first.
    fullscreen_shown() = 0;
    show_cursor();
}

// Clears the records in place, so pointers to them still lead to the same slots, now with null
// raster, app and size links. screen_rects() returns null until init_screen_rects runs again, and
// each window needs init_window before it is drawn.
void reset_windows() { wg() = WindowGlobals{}; }

}  // namespace kst::shell
