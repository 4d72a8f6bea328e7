// Display lists: fill pictures as sequences of 16-bit words, and the
// start-up picture in that form. Also the full-screen display, which shows
// either that picture or the whole illustration at 1:1 on the bare screen.
//
// A list is read from the start; each operation word is followed by its
// operands and the list ends with the word 0:
//   1 fill_begin            2 fill_close_polygon     3 fill_end (no fill op)
//   4 colour (palette slot) 5 x y (a point)          6 x1 y1 x2 y2 x3 y3 (a curve)
// Coordinates are signed whole world units (x 256), which the full display
// maps one to one onto screen pixels.
#pragma once

#include <cstdint>
#include <span>

namespace kst::render {

namespace display_op {
constexpr std::uint16_t kEnd = 0;
constexpr std::uint16_t kBegin = 1;
constexpr std::uint16_t kClose = 2;
constexpr std::uint16_t kFill = 3;
constexpr std::uint16_t kColour = 4;
constexpr std::uint16_t kPoint = 5;
constexpr std::uint16_t kCurve = 6;
}  // namespace display_op

// Plays the list into the current window. A list that ends early or holds an
// unknown word stops there; a fill it left open is not drawn (the next
// fill_begin starts afresh).
void play_display_list(std::span<const std::uint16_t> list);
// The start-up picture: a rectangle over the whole screen in colour 14,
// then its shapes.
std::span<const std::uint16_t> startup_picture();

// The whole screen as one window at zoom 0 and world origin (0, 0): the
// start-up picture on colour 14, or the Illustration rendered in full on a
// white screen. The current window is restored afterwards.
void full_display(bool show_picture);

}  // namespace kst::render
