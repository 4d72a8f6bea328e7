// The graphics layer: every drawing the shell does goes through these, in
// screen pixels, on top of the platform display. The current colour and
// write mode live in the AppState (draw_color, write_mode).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/window.h"

namespace kst::shell {

constexpr int kWriteReplace = 0;
constexpr int kWriteXor = 2;
constexpr int kXorColour = 15;

// The platform colour becomes `colour`; stored in draw_color.
void set_draw_color(int colour);
// 0: replace mode with draw_color; anything else: exclusive-or (write_mode
// 2, colour 15).
void set_write_mode(int m);
// Stores m in the window's write-mode byte, then set_write_mode(m).
void set_window_write_mode(Window& win, int m);
// Stores the colour as the window's colour and sets the drawing colour.
void set_window_color(Window& win, int colour);

void put_pixel(int x, int y);
void put_screen_pixel(int x, int y);  // only on the screen
// At the screen position of a window pixel, only inside the drawing area.
void put_window_pixel(const Window& win, int px, int py);
void put_window_pixel_unclipped(const Window& win, int px, int py);
// Exclusive-or mode: the start pixel is drawn once on its own before the
// line while line_start_flag is 0.
void draw_line(int x0, int y0, int x1, int y1);
// Saves the colour state, draws in `colour` with mode m, restores.
void fill_rect(int w, int h, int x, int y, int colour, int m);
// In window pixels: rows py0 ... py1, each a pixel or a line px0 ... px1.
void fill_window_rows(const Window& win, int px0, int py0, int px1, int py1);
// Text in the 8 x 16 font at character cell (x / 8 + 1, y / 16 + 1), counted
// from 1, in text_color on text_back; the colour state is kept.
void draw_text(int x, int y, std::string_view text);
void draw_glyph16(int x, int y, std::span<const std::uint16_t, 16> bits);
void draw_glyph8(int x, int y, std::span<const std::uint8_t, 16> bits);
// Palette slot under a window pixel; 0 with a notice for rasters other than
// the 16-colour type.
int read_window_pixel(const Window& win, int px, int py);

}  // namespace kst::shell
