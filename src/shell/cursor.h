// The pointer's cursor: one 16 x 16 bitmap per tool with its hot spot, drawn
// with exclusive-or so that drawing it again at the same place erases it.
// update_cursor keeps the position where the cursor is drawn (a hidden
// marker when none) and the tool whose shape is there.
#pragma once

#include <array>
#include <cstdint>

namespace kst::shell {

using CursorBits = std::array<std::uint16_t, 16>;  // bit 15 = leftmost pixel

struct CursorShape {
    CursorBits rows{};
    int hot_x = 0, hot_y = 0;
};

// The shapes by name.
const CursorShape& arrow_cursor();
const CursorShape& pan_cursor();
const CursorShape& zoom_cursor();
const CursorShape& plot_cursor();
const CursorShape& plot_continue_cursor();
const CursorShape& point_cursor();
const CursorShape& ellipse_cursor();
const CursorShape& rectangle_cursor();
const CursorShape& text_cursor();
// The shape of a tool: the arrow for every tool without its own.
const CursorShape& cursor_for_tool(int tool);

// The position of a hidden cursor (off the screen).
constexpr int kCursorHiddenX = -99;
constexpr int kCursorHiddenY = -99;

// Phases (module_hooks.h): 1 show, 7 move to (x, y), 98 tool changed, 99 hide.
void update_cursor(int x, int y, int phase);

// Hides nested deeper than this count as this deep, so that routines that
// hide without showing again keep the cursor away for a few moves at most.
constexpr int kMaxHideDepth = 8;

// Where the cursor is drawn now and with which tool's shape; drawn is false
// while it is hidden. hide_depth counts the hides not yet ended by a show.
struct CursorState {
    int x = kCursorHiddenX, y = kCursorHiddenY;
    int tool = 0;
    bool drawn = false;
    int hide_depth = 0;
};
CursorState cursor_state();

// Installs update_cursor in the shell's module hooks.
void init_cursor_hooks();
void reset_cursor();

// A full-screen picture covered the whole screen, cursor included, and hides
// and shows do nothing while it is up, so the hides counted before it can
// never be ended. Called when the desktop replaces the picture: no cursor
// image is left on the screen and no routine is still hiding it.
void forget_cursor_hides();

}  // namespace kst::shell
