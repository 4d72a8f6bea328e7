// The Window record: one of the two fixed views of the illustration (window 0
// Draw, window 1 Final), with its screen geometry, world origin, zoom and
// fixed-point scales, render settings and the colour maps of the bitmap
// layer. Both records, their raster descriptors, size records and write-mode
// bytes are static; see windows.h for the operations.
#pragma once

#include <array>
#include <cstdint>

namespace kst::shell {

struct AppState;

// Raster types of a window's screen raster.
constexpr int kRasterType16Colour = 29;   // 4 planes, 4 bits, 16 colours
constexpr int kRasterType256Colour = 28;  // 1 plane, 8 bits, 256 colours

// Window kinds.
constexpr int kKindFinal = 1;
constexpr int kKindDrawNew = 3;   // a Draw window as created
constexpr int kKindDraw = 4;      // a Draw window after Window > Type > Draw

// Draw modes.
constexpr int kDrawBitmapAndLine = 0;
constexpr int kDrawLineOnly = 1;
constexpr int kDrawBitmapOnly = 2;
constexpr int kDrawFinal = 3;

// Render scopes.
constexpr int kScopeIllustration = 50;
constexpr int kScopeLastGroup = 52;
constexpr int kScopeLastPath = 53;

// Fill modes of Final windows.
constexpr int kFillOutput = 1;
constexpr int kFillFlat = 2;
constexpr int kFillBilevel = 3;

constexpr int kZoomMin = -4;
constexpr int kZoomMax = 4;

// Description of a raster: a window's screen raster or the bitmap layer.
struct RasterDesc {
    std::int16_t kind = 0;            // raster type (29 or 28 for screens)
    std::int16_t zoom = 0;
    std::int16_t width = 0, height = 0;
    std::int16_t bytes_per_line = 0;
    std::int16_t bits_per_pixel = 0;
    std::int16_t planes = 0;
    std::int16_t colours = 0;
};

// The two-word size record a window refers to.
struct WindowSize {
    std::int16_t outer_w = 0, outer_h = 0;
};

struct Window {
    std::int16_t number = 0;
    std::uint8_t kind = 0;
    std::uint8_t shown = 0;
    std::int16_t outer_w = 0, outer_h = 0;
    std::int16_t x = 0, y = 0;
    std::int16_t raster_w = 640, raster_h = 480;
    std::int16_t inner_w = 0, inner_h = 0;
    std::int16_t border = 1, title_h = 16;
    // Clip rectangle of the drawing area in 1/256 pixel.
    std::int32_t clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
    std::int16_t max_px = 0, max_py = 0;
    std::array<std::int16_t, 4> scratch{};  // the polygon filler's
    std::int32_t origin_x = 0, origin_y = 0;
    std::int32_t zoom = 0;
    std::int32_t to_pixel_x = 0, to_pixel_y = 0;
    std::int32_t to_world_x = 0, to_world_y = 0;
    float base_scale_x = 1.0f, base_scale_y = 1.0f;
    std::uint8_t draw_mode = 0;
    std::uint8_t render_pass = 0;
    std::uint8_t render_scope = kScopeIllustration;
    std::uint8_t fill_mode = kFillOutput;
    std::uint8_t cell_size = 2;
    std::int16_t window_color = 3;
    std::uint8_t landscape = 0;
    std::int32_t landscape_extent = 0;
    std::array<std::uint8_t, 16> layer_map_a{};
    std::array<std::uint8_t, 16> layer_map_b{};
    std::uint8_t layer_map_count = 0;
    RasterDesc* raster = nullptr;
    AppState* app = nullptr;
    std::uint8_t* write_mode_ref = nullptr;
    WindowSize* size_ref = nullptr;
};

// A window's outer rectangle on the screen, used only for click routing;
// linked in window order.
struct ScreenRect {
    ScreenRect* next = nullptr;
    std::int16_t x = 0, y = 0, width = 0, height = 0;
};

// The two static windows (0 Draw, 1 Final).
constexpr int kWindowCount = 2;
Window& window(int number);
// The current window (mirrors AppState::current_window).
Window* current_window();
void set_current_window(Window* win);
bool is_final(const Window& win);

// The first ScreenRect (window 0's), null before init_screen_rects.
ScreenRect* screen_rects();

}  // namespace kst::shell
