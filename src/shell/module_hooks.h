// Calls from the shell into modules that have no AppState hook: the menu bar,
// toolbox, cursor, dialogs' field and control routing, the editing tools of
// the handlers' tool tables, and a few settings owned elsewhere. The owning
// module sets its entries in its initialiser; a null entry is skipped (or a
// default is used where noted).
#pragma once

#include <cstdint>

namespace kst::shell {

// Phases of the rectangle and ellipse tools.
constexpr int kToolStepPress = 0;
constexpr int kToolStepDrag = 1;
constexpr int kToolStepRelease = 2;

// Cursor phases of update_cursor.
constexpr int kCursorShow = 1;
constexpr int kCursorMove = 7;
constexpr int kCursorToolChanged = 98;
constexpr int kCursorHide = 99;

struct ModuleHooks {
    // --- menus ---
    void (*draw_menu_bar)() = nullptr;
    // File > Quit with its save question (window closed by the user).
    void (*quit_command)() = nullptr;

    // --- toolbox and cursor ---
    // select_tool_button(0), layout and draw; sets toolbox_shown.
    void (*show_toolbox)() = nullptr;
    bool (*toolbox_shown)() = nullptr;
    void (*update_cursor)(int x, int y, int phase) = nullptr;
    bool (*show_coords_on)() = nullptr;
    void (*show_coords)(std::int32_t x, std::int32_t y) = nullptr;
    // color_pick(sx, sy, phase 17, role) for a press with tool 19.
    void (*color_pick)(int sx, int sy, int phase, int role) = nullptr;

    // --- dialogs ---
    // A key for the active text field.
    void (*field_key)(int scan, int ch, int shift) = nullptr;
    // The tracked control: the button went up / the pointer moved.
    void (*control_release)(int sx, int sy) = nullptr;
    void (*control_motion)(int sx, int sy) = nullptr;
    // Writes the About text to the console at Quit.
    void (*write_about_text)() = nullptr;

    // --- editing tools ---
    // True when a point was grabbed; the shell then starts the point drag
    // (tool 15).
    bool (*grab_point_jewel)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    void (*select_at)(std::int32_t wx, std::int32_t wy, int sx, int sy, bool additive) = nullptr;
    void (*plot_start_path)(std::int32_t wx, std::int32_t wy, int shift) = nullptr;
    void (*plot_add_line)(std::int32_t wx, std::int32_t wy, int shift) = nullptr;
    void (*plot_add_curve)(std::int32_t wx, std::int32_t wy, int shift) = nullptr;
    // Point tool: a path singly selected and no point selected.
    bool (*point_tool_ready)() = nullptr;
    bool (*delete_point)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    bool (*add_vert)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    bool (*try_toggle_smooth)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    bool (*toggle_segment_type)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    void (*ellipse_tool_step)(std::int32_t wx, std::int32_t wy, int shift, int phase) = nullptr;
    void (*rect_tool_step)(std::int32_t wx, std::int32_t wy, int shift, int phase) = nullptr;
    void (*place_text)(std::int32_t wx, std::int32_t wy) = nullptr;
    void (*finish_point_drag)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    void (*drag_point_step)(std::int32_t wx, std::int32_t wy, int sx, int sy) = nullptr;
    // Move, Scale, Rotate, Skew (the tool number says which).
    void (*transform_start_drag)(int tool, std::int32_t wx, std::int32_t wy) = nullptr;
    void (*transform_apply)(int tool, std::int32_t wx, std::int32_t wy) = nullptr;
    void (*transform_drag_step)(int tool, std::int32_t wx, std::int32_t wy) = nullptr;
    // Drops a transform waiting for or in its drag (any menu command other
    // than the transforms abandons it).
    void (*abandon_transform)() = nullptr;
    void (*mirror_step)(std::int32_t wx, std::int32_t wy) = nullptr;
    // Drops the selection lists at Quit.
    void (*free_selection_lists)() = nullptr;

    // --- colour model ---
    // set_buildmode(mode): start-up sets SpotColor through it.
    void (*set_build_mode)(int mode) = nullptr;

    // --- settings owned elsewhere ---
    // The SetValues spacing in world units (2048 when null).
    std::int32_t (*pointer_spacing)() = nullptr;
    // True while a bitmap layer is loaded (false when null).
    bool (*bitmap_loaded)() = nullptr;
};

ModuleHooks& module_hooks();

// Cursor helpers over update_cursor (nothing when it is not installed):
// hide (phase 99 off-screen), show at the pointer's screen position (phase 7),
// move to a position (phase 7).
void hide_cursor();
void show_cursor();
void move_cursor(int x, int y);

// Modules with globals register their reset function once (from their
// initialiser); reset_program() calls each registered function. The list
// itself survives resets; registering the same function twice keeps one.
void add_reset_function(void (*fn)());
void run_reset_functions();

// Clears every entry of ModuleHooks.
void reset_module_hooks();

}  // namespace kst::shell
