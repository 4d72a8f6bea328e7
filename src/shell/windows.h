// The two windows of the desktop: creation with the kind defaults, sizes,
// refreshing a window (clear, page and image area, bitmap layer, illustration,
// page marks), frames with their titles, activation, and the whole desktop.
#pragma once

#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::shell {

// Screen layout.
constexpr int kDrawWindowX = 271, kDrawWindowY = 24, kDrawWindowW = 362, kDrawWindowH = 448;
constexpr int kFinalWindowX = 7, kFinalWindowY = 96, kFinalWindowW = 258, kFinalWindowH = 376;
constexpr int kToolboxX = 8, kToolboxY = 31;
constexpr int kMenuBarHeight = 16;
constexpr int kDesktopColour = 1;

// Fills window `number` with the kind defaults, then sizes and zooms it.
void init_window(int number, int kind, int raster_type, int outer_w, int outer_h, int x, int y);
void set_window_size(Window& win, int outer_w, int outer_h);
// Copies both windows' outer rectangles into their ScreenRects.
void init_screen_rects();

// Page and image sizes in points from Page setup (the page corner lies at
// minus half the difference, the image corner at the world origin), each
// held to 0 ... 2^22.
struct PageGeometry {
    int page_w = 792, page_h = 612;
    int image_w = 640, image_h = 480;
};
PageGeometry page_geometry();

void refresh_window(bool show_storage, Window& win);
void refresh_draw_windows();
void refresh_final_windows();
void redraw_desktop();
void activate_window(Window& win);
void draw_window_frame(const Window& win);
void clear_window(Window& win);
void draw_page_area(Window& win);

// Returns both windows, the ScreenRects and the current window to their
// state before start-up.
void reset_windows();

}  // namespace kst::shell
