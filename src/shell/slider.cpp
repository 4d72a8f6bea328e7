// Sliders: track and knob drawing, and dragging the value with the pointer.
#include "shell/slider.h"

#include <algorithm>

#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"

namespace kst::shell {

namespace {

// Scaling divides by 65536 while values stop at 65535, so the result stays below the range: 65535
// * 81 / 65536 is 80.
constexpr std::int64_t kValueSpan = 65536;
constexpr int kValueMax = 65535;

struct Drag {
    int last_x = 0, last_y = 0;
};
Drag g_drag;
SliderMovedHandler g_moved = nullptr;

}  // namespace

// The longer side chooses the value shown, and a square control counts as vertical; slider_track
// makes the same test. The knob is two pixels smaller than the shorter side, and when nothing is
// left only the track is drawn.
void draw_slider(const Control& c, int ox, int oy) {
    const AppState& a = app();
    const int x = ox + c.x, y = oy + c.y;
    fill_rect(c.width, c.height, x, y, a.color_highlight, kWriteReplace);
    const int k = std::min<int>(c.width, c.height) - 2;
    if (k <= 0) return;
    const SliderValue v = c.slider ? *c.slider : SliderValue{};
    int kx = 0, ky = 0;
    if (c.width > c.height) {
        kx = x + k / 2 + static_cast<int>((v.horizontal * static_cast<std::int64_t>(c.width - c.height + 1)) / kValueSpan) - 2;
        ky = y + k / 2 - 2;
    } else {
        kx = x + k / 2 - 2;
        ky = y + k / 2 + static_cast<int>((v.vertical * static_cast<std::int64_t>(c.height - c.width + 2)) / kValueSpan) - 2;
    }
    fill_rect(k, k, kx, ky, a.color_light, kWriteReplace);
}

// A drag adds the movement since the last call to the value. For a 100 by 20 track t is 82, so ten
// pixels right add 10 * 65536 / 82 = 7992.
void slider_track(int sx, int sy, int phase, Control* ctrl) {
    if (phase == kSliderGrab) {
        if (!ctrl || !ctrl->slider) return;
        tracked_control() = ctrl;
        g_drag = {sx, sy};
        return;
    }
    if (phase == kSliderRelease) {
        tracked_control() = nullptr;
        return;
    }
    if (phase != kSliderDrag) return;
    Control* c = ctrl ? ctrl : tracked_control();
    if (!c || !c->slider) return;
    // The added 2 keeps the divisor above zero for a square control.
    const std::int64_t t = std::abs(c->height - c->width) + 2;
    SliderValue& v = *c->slider;
    if (c->width > c->height) {
        std::int64_t nv = v.horizontal + ((sx - g_drag.last_x) * kValueSpan) / t;
        // Clamping happens in 64 bits, before the narrowing that would wrap a value outside the
        // range.
        v.horizontal = static_cast<std::uint16_t>(std::clamp<std::int64_t>(nv, 0, kValueMax));
    } else {
        std::int64_t nv = v.vertical + ((sy - g_drag.last_y) * kValueSpan) / t;
        v.vertical = static_cast<std::uint16_t>(std::clamp<std::int64_t>(nv, 0, kValueMax));
    }
    // The position advances even when the value was clamped, so moving back changes the value at
    // once.
    g_drag = {sx, sy};
    hide_cursor();
    draw_slider(*c, c->dialog ? c->dialog->x : 0, c->dialog ? c->dialog->y : 0);
    show_cursor();
    if (g_moved) g_moved(*c);
}

void set_slider_moved_handler(SliderMovedHandler h) { g_moved = h; }

void reset_sliders() {
    g_drag = {};
    g_moved = nullptr;
    tracked_control() = nullptr;
}

}  // namespace kst::shell
