// Cursor shapes and the exclusive-or cursor that follows the pointer.
#include "shell/cursor.h"

#include <algorithm>

#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/window.h"

namespace kst::shell {

namespace {

const CursorShape kArrow{{0x8000, 0x6000, 0x7000, 0x3C00, 0x1F00, 0x1FC0, 0x0FF0, 0x0FF8, 0x07F0, 0x07E0, 0x03F0,
                          0x03B8, 0x0110, 0x0000, 0x0000, 0x0000},
                         0,
                         0};
const CursorShape kPan{{0x0000, 0x0FE0, 0x0440, 0x0440, 0x0440, 0x0440, 0x0820, 0x1010, 0x2008, 0x2008, 0x2008,
                        0x3FF8, 0x0100, 0x0100, 0x0100, 0x0000},
                       8,
                       8};
const CursorShape kZoom{{0x0000, 0x0380, 0x0C60, 0x1010, 0x1010, 0x2008, 0x2008, 0x2008, 0x1010, 0x1010, 0x0C70,
                         0x03B8, 0x001C, 0x000E, 0x0006, 0x0000},
                        8,
                        8};
const CursorShape kPlot{{0x0000, 0x0000, 0x0100, 0x0100, 0x0FE0, 0x0920, 0x0920, 0x3FF8, 0x0920, 0x0920, 0x0FE0,
                         0x0100, 0x0100, 0x0000, 0x0000, 0x0000},
                        8,
                        8};
const CursorShape kPlotContinue{{0x0000, 0x0000, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x3FF8, 0x0100, 0x0100,
                                 0x0100, 0x0100, 0x0100, 0x0000, 0x0000, 0x0000},
                                8,
                                8};
const CursorShape kPoint{{0x0000, 0x0000, 0x0000, 0xFFF8, 0x4807, 0x2405, 0x1205, 0x0905, 0x0485, 0x025F, 0x0120,
                          0x00A0, 0x0040, 0x0000, 0x0000, 0x0000},
                         0,
                         3};
const CursorShape kEllipse{{0x0000, 0x0000, 0x0000, 0x03C0, 0x1C38, 0x2004, 0x4002, 0x4002, 0x4002, 0x2004, 0x1C38,
                            0x03C0, 0x0000, 0x0000, 0x0000, 0x0000},
                           8,
                           8};
const CursorShape kRectangle{{0x0000, 0x0000, 0x0000, 0x7FFE, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002,
                              0x4002, 0x7FFE, 0x0000, 0x0000, 0x0000, 0x0000},
                             8,
                             8};
const CursorShape kText{{0x0000, 0x0E38, 0x0140, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080, 0x0080,
                         0x03E0, 0x0080, 0x0140, 0x0E38, 0x0000},
                        8,
                        12};

CursorState g_cursor;

bool is_hidden_position(int x, int y) { return x == kCursorHiddenX && y == kCursorHiddenY; }

// Draws a shape with exclusive-or in the current window's write mode slot,
// then puts that mode back.
void draw_shape(const CursorShape& shape, int x, int y) {
    // The window's write-mode byte and the mode in force can differ (a
    // renderer may have set replace mode for the window's contents); both are
    // put back as they were, so a cursor drawn in the middle of a drawing
    // routine never changes how that routine goes on drawing.
    Window* win = current_window();
    const int mode_in_force = app().write_mode;
    const bool has_byte = win != nullptr && win->write_mode_ref != nullptr;
    const int window_byte = has_byte ? *win->write_mode_ref : mode_in_force;
    if (win != nullptr)
        set_window_write_mode(*win, kWriteXor);
    else
        set_write_mode(kWriteXor);
    draw_glyph16(x - shape.hot_x, y - shape.hot_y, shape.rows);
    if (has_byte) *win->write_mode_ref = static_cast<std::uint8_t>(window_byte);
    set_write_mode(mode_in_force);
}

}  // namespace

const CursorShape& arrow_cursor() { return kArrow; }
const CursorShape& pan_cursor() { return kPan; }
const CursorShape& zoom_cursor() { return kZoom; }
const CursorShape& plot_cursor() { return kPlot; }
const CursorShape& plot_continue_cursor() { return kPlotContinue; }
const CursorShape& point_cursor() { return kPoint; }
const CursorShape& ellipse_cursor() { return kEllipse; }
const CursorShape& rectangle_cursor() { return kRectangle; }
const CursorShape& text_cursor() { return kText; }

const CursorShape& cursor_for_tool(int t) {
    switch (t) {
        case tool::kPan: return kPan;
        case tool::kZoom: return kZoom;
        case tool::kPlot: return kPlot;
        case tool::kPlotContinue: return kPlotContinue;
        case tool::kPoint: return kPoint;
        case tool::kEllipse: return kEllipse;
        case tool::kRectangle: return kRectangle;
        case tool::kText: return kText;
        default: return kArrow;
    }
}

// The drawn flag keeps exclusive-or drawing balanced: a show while the
// cursor is already on the screen, or an erase while it is not, would
// otherwise leave a stray cursor image behind.
//
// Hides nest: a routine that hides the cursor calls others that hide and
// show it around their own drawing. Only the show that ends the outermost
// hide brings the cursor back; an inner one would put it under the outer
// routine's further drawing, and the next erase would then leave its image
// there. The shell shows the cursor with a move to the pointer, and nothing
// moves the pointer while a routine draws, so a move during a hide is that
// routine's show.
void update_cursor(int x, int y, int phase) {
    if (fullscreen_shown() != 0) return;
    if (phase == kCursorHide) {
        g_cursor.hide_depth = std::min(g_cursor.hide_depth + 1, kMaxHideDepth);
    } else if ((phase == kCursorMove || phase == kCursorShow) && g_cursor.hide_depth > 0) {
        --g_cursor.hide_depth;
        if (g_cursor.hide_depth > 0) {
            g_cursor.tool = app().tool;
            return;
        }
    }
    if (phase != kCursorShow && g_cursor.drawn) {
        draw_shape(cursor_for_tool(g_cursor.tool), g_cursor.x, g_cursor.y);
        g_cursor.drawn = false;
    }
    g_cursor.tool = app().tool;
    if (phase == kCursorMove) {
        draw_shape(cursor_for_tool(g_cursor.tool), x, y);
        g_cursor.drawn = true;
    } else if ((phase == kCursorToolChanged || phase == kCursorShow) && !g_cursor.drawn &&
               g_cursor.hide_depth == 0 && !is_hidden_position(g_cursor.x, g_cursor.y)) {
        draw_shape(cursor_for_tool(g_cursor.tool), g_cursor.x, g_cursor.y);
        g_cursor.drawn = true;
    }
    if (phase == kCursorMove || phase == kCursorHide) {
        g_cursor.x = x;
        g_cursor.y = y;
    }
}

CursorState cursor_state() { return g_cursor; }

void reset_cursor() { g_cursor = CursorState{}; }

void forget_cursor_hides() {
    g_cursor.hide_depth = 0;
    g_cursor.drawn = false;
}

void init_cursor_hooks() {
    module_hooks().update_cursor = update_cursor;
    add_reset_function(reset_cursor);
}

}  // namespace kst::shell
