// The application record: display metrics, UI colour roles, the drawing
// colour and write mode, BuildMode, the current tool, shared texts, the two
// windows and the hook table by which modules above the shell install their
// handlers. Also AppLinks, the Message record and the event loop's globals.
// Every global here is returned to its start state by reset_app_state().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shell/window.h"

namespace kst {
struct TreeNode;
struct OpRecord;
struct DocumentState;
}  // namespace kst

namespace kst::shell {

// Defined by the dialogs module (shell/dialog*.h).
struct Dialog;
struct Control;

// Tools and interaction modes (AppState::tool).
namespace tool {
constexpr int kSelect = 0, kPan = 1, kZoom = 2, kPlot = 3, kPoint = 4, kEllipse = 5,
              kRectangle = 6, kText = 7, kPlotContinue = 11, kMove = 12, kScale = 13,
              kRotate = 14, kDragPoints = 15, kMenuTracking = 18, kColourPick = 19,
              kMirror = 21, kSkew = 22;
}  // namespace tool

constexpr int kPhaseInitial = 10;  // tool_phase: dragging / initial
constexpr int kPhaseHeld = 16;     // tool_phase: button held / waiting for first press

constexpr int kBuildSpotColor = 0;
constexpr int kBuildGrayScale = 1;

constexpr std::size_t kTextBufferSize = 512;

// The 23 hooks, in table order. A caller tests a hook for null first.
struct AppHooks {
    void (*bitmap_layer_hook)(Window& win) = nullptr;
    // The renderer's per-object callback: paint false only updates the render
    // attributes (objects before the scope's start).
    void (*render_object_hook)(OpRecord* first_op, int render_type, bool paint,
                               Window& win) = nullptr;
    void (*page_marks_hook)(Window& win) = nullptr;
    void (*on_activate_hook)() = nullptr;
    void (*memory_status_hook)(int arg) = nullptr;
    // menu_track(sx, sy, phase) -> command code (phase 19), else unused.
    int (*menu_bar_hook)(int sx, int sy, int phase) = nullptr;
    void (*menu_marks_hook)() = nullptr;
    void (*menu_command_hook)(int code, std::int32_t wx, std::int32_t wy) = nullptr;
    bool (*toolbox_click_hook)(int sx, int sy, int shift, int code) = nullptr;
    void (*dialog_click_hook)(int sx, int sy) = nullptr;
    // close_file_requester(cancel)
    void (*file_requester_hook)(bool cancel) = nullptr;
    void (*message_box_hook)(const char* text) = nullptr;
    void (*render_aux_hook_a)() = nullptr;
    void (*render_aux_hook_b)() = nullptr;
    void (*traversal_hook)() = nullptr;
    // constrain_pointer(window-relative position, screen position, world
    // position), positions in 1/256 pixel; may replace the screen and world
    // positions.
    void (*drag_hook)(std::int32_t rel_fx, std::int32_t rel_fy, std::int32_t& screen_fx,
                      std::int32_t& screen_fy, std::int32_t& wx, std::int32_t& wy) = nullptr;
    // rerender_window(storage, window)
    void (*render_window_hook)(bool show_storage, Window& win) = nullptr;
    void (*build_mode_hook)(int mode) = nullptr;
    void (*swatch_click_hook)(int box, int role) = nullptr;
    // question_box(text, first, second) -> 1 first, 0 second
    int (*question_box_hook)(const char* text, const char* first, const char* second) = nullptr;
    void (*separation_hook)() = nullptr;
    void (*tool_button_hook)(int n) = nullptr;
    // full_display(show_picture)
    void (*full_render_hook)(int show_picture) = nullptr;
};
constexpr int kHookCount = 23;

struct AppState {
    std::uint8_t display_ready = 0;
    std::uint8_t display_type = 0;  // 'H' for 640 x 480 x 16
    std::uint8_t far_direct = 0;
    std::int16_t screen_width = 0, screen_height = 0;
    std::int16_t bits_per_pixel = 0;
    // UI colour roles.
    std::int16_t color_inactive = 0;
    std::int16_t color_highlight = 0;
    std::int16_t color_dark = 0;
    std::int16_t color_light = 0;
    std::int16_t color_image_final = 0;
    std::int16_t color_image_draw = 0;
    std::int16_t color_window_fill = 0;
    std::int16_t color_render_a = 0;
    std::int16_t color_render_b = 0;
    std::uint8_t write_mode = 0;  // 0 replace, 2 exclusive-or
    // draw_color and the five words saved and restored with it around a
    // filled rectangle.
    std::int16_t draw_color = 0;
    std::array<std::int16_t, 5> color_words{};
    std::int16_t text_color = 0, text_back = 0;
    std::int16_t build_mode = 0;
    std::int16_t tool = 0;
    std::int16_t tool_phase = 0;
    std::uint8_t line_start_flag = 0;
    std::int16_t pointer_win_x = 0, pointer_win_y = 0;
    float* matrix = nullptr;  // six floats a b c d e f
    void* ps_value_list = nullptr;
    void* ps_name_list = nullptr;
    char* text_buffer = nullptr;  // kTextBufferSize bytes
    std::array<const char*, 3> memory_warnings{};
    std::array<Window*, 2> windows{};
    Window* current_window = nullptr;
    std::uint8_t render_flag = 0;
    AppHooks hooks;
};

// The AppLinks record handed to message_fork.
struct AppLinks {
    AppState* app = nullptr;
    void* raster_layer = nullptr;  // the bitmap layer's state
    DocumentState* document = nullptr;
    void* spare = nullptr;
};

// Message kinds and button codes.
constexpr int kKindButton = 2;
constexpr int kKindMotion = 4;
constexpr int kKindKey = 8;
constexpr int kCodeLeftPress = 255;
constexpr int kCodeLeftRelease = 254;
constexpr int kCodeRightPress = 253;
constexpr int kCodeRightRelease = 252;
// Shift codes.
constexpr int kShiftNone = 0, kShiftRight = 1, kShiftLeft = 2, kShiftCtrl = 3, kShiftAlt = 4;

struct Message {
    std::int16_t dx = 0, dy = 0;
    std::int16_t kind = 0;
    std::int16_t shift = 0;
    std::int16_t scan = 0;
    std::int16_t code = 0;
};

// The pointer: position in 1/256 screen pixel, and the last world and screen
// positions computed by track_pointer.
struct PointerState {
    std::int32_t fx = 200 * 256, fy = 360 * 256;
    std::int32_t world_x = 0, world_y = 0;
    // The screen pixel of fx, fy, kept in step with them so the cursor can be
    // shown at the pointer before the first motion.
    std::int16_t sx = 200, sy = 360;
};

constexpr int kModalWaiting = 9;

AppState& app();
AppLinks& app_links();
Message& current_message();
PointerState& pointer();
// Loop globals.
std::int16_t& left_down();
std::int16_t& modal_answer();
Dialog*& open_dialog();
Control*& tracked_control();
Control*& active_field();
std::int16_t& fullscreen_shown();

// Fills the AppState as at start-up; true on success.
bool init_app_state();
// Every global of this file back to its state before start-up.
void reset_app_state();

}  // namespace kst::shell
