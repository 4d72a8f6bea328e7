// Drawing of dialog controls and labels: buttons and fields with their
// icons, check boxes with their cross, radio buttons with circle and dot,
// sliders and lists; and the bitmaps they use.
#pragma once

#include <cstdint>

namespace kst::shell {

struct Control;
struct Label;

// Draws controls from `first` up to the one whose id is `stop` (kDrawAll
// draws all), each at (ox + x, oy + y).
void draw_controls(Control* first, int stop, int ox, int oy);
void draw_control(const Control& ctrl, int ox, int oy);
void draw_labels(const Label* first, int ox, int oy);

// The cross of a check box and the dot of a radio button (both
// exclusive-or, so drawing twice erases).
void xor_check_cross(const Control& ctrl, int ox, int oy);
void xor_radio_dot(const Control& ctrl, int ox, int oy);

const std::uint16_t* radio_circle_bitmap();
const std::uint16_t* up_arrow_bitmap();
const std::uint16_t* down_arrow_bitmap();
// Pictures of the stroke dialog: caps 0 butt, 1 round, 2 square; joins 0
// miter, 1 round, 2 bevel.
const std::uint16_t* cap_picture(int cap);
const std::uint16_t* join_picture(int join);

}  // namespace kst::shell
