// The event loop: reading one input event into the Message, dispatching it
// to the seven handlers, pointer tracking, the routing of clicks to the
// full-screen picture, dialogs, menu bar, toolbox and windows before the
// current tool gets them, and the notice line.
#pragma once

#include <cstdint>

#include "shell/app_state.h"

namespace kst::shell {

// Scan codes the loop knows.
namespace scan {
constexpr int kEnter = 28;
constexpr int kSpace = 57;
constexpr int kUp = 72, kLeft = 75, kRight = 77, kDown = 80;
}  // namespace scan

// Blocks until one event is there and fills `msg`.
void get_message(Message& msg);
// Dispatches one message.
void message_fork(Message& msg, AppLinks& links);

// Button and motion handlers: world position, screen position, shift code
// and button code.
void on_left_press(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code);
void on_left_release(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code);
void on_right_press(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code);
void on_right_release(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code);
void on_motion(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code);
// Key handlers: scan code, character code, shift code, world and screen
// position.
void on_char_key(int scan, int ch, int shift, std::int32_t wx, std::int32_t wy, int sx, int sy);
void on_ext_key(int scan, int ch, int shift, std::int32_t wx, std::int32_t wy, int sx, int sy);

// True when the click was consumed before reaching the tool.
bool route_click(int sx, int sy, int shift, int code);

// Moves the pointer by mouse counts (key 0) or by an arrow key's step and
// hands back the world and screen positions.
void track_pointer(int dx, int dy, std::int32_t& wx, std::int32_t& wy, int& sx, int& sy, int key,
                   int shift);

// In a Final window: consumes the press (dropping the selection for a plain
// select click, the "Only attempt ..." notice otherwise) and returns true.
bool final_window_guard(int shift);

// n units of the program's pause (a short real pause in the window program,
// none headless).
void pause_ticks(int n);
// One line in the menu bar at (360, 0), inverted box over it.
void show_message(const char* text);

// Frees everything, restores the screen, writes the About text and exits
// with status 0.
[[noreturn]] void quit_program();

// The last text passed to show_message (tests read it).
const char* last_notice();
// Clears the event loop's own state.
void reset_event_loop();

}  // namespace kst::shell
