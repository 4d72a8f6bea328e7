// World-to-pixel mapping of a window: the fixed-point product, the zoom
// scales, both directions of the mapping (with the rotated view of raster
// printing), and the view commands Zoom, Pan and FitInWindow.
//
// World coordinates are 1/256 point; window pixel positions are 1/256 pixel
// of the drawing area (shift right by 8 for whole pixels).
#pragma once

#include <cstdint>

#include "shell/window.h"

namespace kst {
struct TreeNode;
}

namespace kst::shell {

// (((d >> 8) * (S >> 4)) >> 4) + high16((d & 255) * S), products kept to
// their low 32 bits: approximately d * S / 65536.
std::int32_t mul(std::int32_t d, std::int32_t s);

// Computes the four scales for a zoom level; false (nothing changes) for a
// level outside -4 ... 4.
bool set_zoom(int zoom, Window& win);

struct PixelPos {
    std::int32_t x = 0, y = 0;  // 1/256 pixel of the drawing area
};
struct WorldPos {
    std::int32_t x = 0, y = 0;  // 1/256 point
};

PixelPos world_to_pixel(std::int32_t wx, std::int32_t wy, const Window& win);
PixelPos world_to_pixel(std::int32_t wx, std::int32_t wy);  // current window
// With the rotated view when the window's landscape flag is set.
WorldPos pixel_to_world(std::int32_t px, std::int32_t py, const Window& win);
// Current window, never rotated (the pointer uses this one).
WorldPos pixel_to_world(std::int32_t px, std::int32_t py);

// Turns the rotated view of raster printing on or off; the world extent it
// rotates about is the image width.
void set_landscape(Window& win, bool on);

// True when 0 <= px <= max_px and 0 <= py <= max_py (whole pixels).
bool point_in_window(const Window& win, int px, int py);

// The Zoom tool on the current window: +1 zooms in, -1 out, centred on the
// world point; steps leaving -3 ... 3 do nothing.
void zoom_at(std::int32_t wx, std::int32_t wy, int delta);
// The Pan tool: the first click remembers the point, the second moves the
// origin by (first - second) and re-renders.
void pan_click(std::int32_t wx, std::int32_t wy);
bool pan_pending();
// Window > WinCommands > FitInWindow on the current window.
void fit_in_window();

// Bounding box of a tree in world units, over every moveto, lineto and
// curveto point of every path below `first` (siblings included). An empty
// tree gives x0 = y0 = 8192000 and x1 = y1 = -8192000.
struct WorldBox {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
constexpr std::int32_t kEmptyBoxLow = 8192000;
WorldBox tree_bounds(const TreeNode* first);

// Clears the Pan state.
void reset_view_mapping();

}  // namespace kst::shell
