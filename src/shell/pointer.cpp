// get_message polls the mouse and the keyboard in a fixed order and fills the
// Message; track_pointer keeps the pointer in 1/256 screen pixel and derives
// its world and screen positions.
#include "shell/pointer.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/input.h"
#include "shell/event_loop.h"
#include "shell/module_hooks.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

constexpr std::int64_t kUnitsPerCount = 128;  // two mouse counts per pixel
constexpr std::int32_t kDefaultSpacing = 2048;
constexpr int kNoState = -1;

int shift_code(std::uint8_t flags) {
    if (flags & platform::kShiftRight) return kShiftRight;
    if (flags & platform::kShiftLeft) return kShiftLeft;
    if (flags & platform::kCtrl) return kShiftCtrl;
    if (flags & platform::kAlt) return kShiftAlt;
    return kShiftNone;
}

// Acts on a close request of the window as File > Quit would.
// A close request that arrives while the quit command's save question is
// waiting belongs to that question and is dropped; otherwise each further
// click on the close box would stack one more question.
void handle_quit_request() {
    static bool handling = false;
    auto* b = platform::backend();
    if (!b || !b->quit_requested()) return;
    b->clear_quit_request();
    if (handling) return;
    if (auto fn = module_hooks().quit_command) {
        // Cleared however the command ends (tests end the process by
        // unwinding), so the next start of the program sees no stale state.
        struct Handling {
            Handling() { handling = true; }
            ~Handling() { handling = false; }
        } scope;
        fn();
    } else {
        quit_program();
    }
}

std::int32_t arrow_step(const Window& win) {
    std::int32_t step = kDefaultSpacing;
    if (auto fn = module_hooks().pointer_spacing) step = fn();
    const int z = win.zoom + 1;
    if (z > 0) return static_cast<std::int32_t>(static_cast<std::uint32_t>(step) << z);
    if (z < 0) return step >> -z;
    return step;
}

}  // namespace

void register_pointer_source() {
    platform::input().set_pointer_source([](std::int32_t& fx, std::int32_t& fy) {
        fx = pointer().fx;
        fy = pointer().fy;
    });
}

void get_message(Message& msg) {
    auto& in = platform::input();
    for (;;) {
        int left_state = kNoState;
        int right_state = kNoState;
        bool key = false;
        std::uint16_t key_word = 0;
        bool motion = false;
        platform::Motion m;

        if (auto d = in.release_data(platform::Button::Left); d.count != 0) {
            left_state = d.status;
        } else if (d = in.press_data(platform::Button::Left); d.count != 0) {
            left_state = d.status;
        } else if (d = in.press_data(platform::Button::Right); d.count != 0) {
            if (d.count > 1) show_message("right button more than once");
            right_state = d.status;
        } else if (d = in.release_data(platform::Button::Right); d.count != 0) {
            right_state = d.status;
        } else if (in.key_waiting(key_word)) {
            key = true;
        } else {
            m = in.read_motion();
            motion = m.dx != 0 || m.dy != 0;
        }

        const bool button = left_state != kNoState || right_state != kNoState;
        if (!button && !key && !motion) {
            handle_quit_request();
            if (auto* b = platform::backend()) {
                b->wait_for_input();
                handle_quit_request();
            } else {
                // No backend: nothing can ever arrive.
                show_message("***ERR: get_message");
                msg.kind = 0;
                return;
            }
            continue;
        }

        msg.shift = static_cast<std::int16_t>(shift_code(in.shift_flags()));
        if (motion) {
            msg.kind = kKindMotion;
            msg.dx = static_cast<std::int16_t>(std::clamp(m.dx, -32768, 32767));
            msg.dy = static_cast<std::int16_t>(std::clamp(m.dy, -32768, 32767));
        } else if (key) {
            msg.kind = kKindKey;
            msg.scan = static_cast<std::int16_t>(key_word >> 8);
            msg.code = static_cast<std::int16_t>(key_word & 0xFF);
            in.consume_key();
        } else {
            msg.kind = kKindButton;
            // Both buttons down (or a change of one while the other is held)
            // leaves the code of the previous message.
            if (left_state == 1) {
                msg.code = kCodeLeftPress;
            } else if (left_state == 0) {
                msg.code = kCodeLeftRelease;
            } else if (right_state == 2) {
                msg.code = kCodeRightPress;
            } else if (right_state == 0) {
                msg.code = kCodeRightRelease;
            }
        }
        return;
    }
}

void track_pointer(int dx, int dy, std::int32_t& wx, std::int32_t& wy, int& sx, int& sy, int key, int shift) {
    AppState& a = app();
    PointerState& p = pointer();
    Window* win = current_window();
    std::int64_t mx = 0, my = 0;
    if (key == 0) {
        mx = dx * kUnitsPerCount;
        my = dy * kUnitsPerCount;
    } else if (win) {
        const std::int32_t step = arrow_step(*win);
        if (key == scan::kRight) mx = step;
        if (key == scan::kLeft) mx = -std::int64_t{step};
        if (key == scan::kDown) my = step;
        if (key == scan::kUp) my = -std::int64_t{step};
    }
    const int width = a.screen_width > 0 ? a.screen_width : 640;
    const int height = a.screen_height > 0 ? a.screen_height : 480;
    const std::int32_t fx = static_cast<std::int32_t>(std::clamp<std::int64_t>(p.fx + mx, 0, (width - 1) * 256));
    const std::int32_t fy = static_cast<std::int32_t>(std::clamp<std::int64_t>(p.fy + my, 0, (height - 1) * 256));

    std::int32_t screen_fx = fx, screen_fy = fy;
    WorldPos world{};
    if (win) {
        const std::int32_t rel_x = fx - (win->x + win->border) * 256;
        const std::int32_t rel_y = fy - (win->y + win->title_h) * 256;
        world = pixel_to_world(rel_x, rel_y);
        if (app_links().document && shift == kShiftAlt && point_in_window(*win, rel_x >> 8, rel_y >> 8) &&
            a.hooks.drag_hook && a.tool != tool::kEllipse && a.tool != tool::kRectangle) {
            a.hooks.drag_hook(rel_x, rel_y, screen_fx, screen_fy, world.x, world.y);
        }
    }
    p.fx = fx;
    p.fy = fy;
    wx = world.x;
    wy = world.y;
    sx = screen_fx >> 8;
    sy = screen_fy >> 8;
    p.world_x = wx;
    p.world_y = wy;
    p.sx = static_cast<std::int16_t>(sx);
    p.sy = static_cast<std::int16_t>(sy);

    const ModuleHooks& mh = module_hooks();
    if (mh.show_coords_on && mh.show_coords && mh.show_coords_on()) {
        const PageGeometry g = page_geometry();
        mh.show_coords(wx + ((g.page_w - g.image_w) / 2) * 256, wy + ((g.page_h - g.image_h) / 2) * 256);
    }
}

}  // namespace kst::shell
