// Sliders of dialogs: the value record, drawing the track and knob, and
// dragging (grab, drag, release) with the value clamped to 0 ... 65535.
#pragma once

#include <cstdint>

namespace kst::shell {

struct Control;

struct SliderValue {
    std::uint16_t horizontal = 0;
    std::uint16_t vertical = 0;
};

constexpr int kSliderGrab = 15;
constexpr int kSliderDrag = 17;
constexpr int kSliderRelease = 19;

// Draws the slider's track and knob at (ox + x, oy + y).
void draw_slider(const Control& ctrl, int ox, int oy);
// Phase 15 grabs `ctrl` at (sx, sy), 17 moves its value with the pointer,
// 19 lets it go.
void slider_track(int sx, int sy, int phase, Control* ctrl);

// Told after every move of a slider (the palette editor's three sliders).
using SliderMovedHandler = void (*)(Control& ctrl);
void set_slider_moved_handler(SliderMovedHandler h);

void reset_sliders();

}  // namespace kst::shell
