// The toolbox: a fixed panel under the menu bar with eight tool buttons,
// sixteen palette boxes, the fill and stroke colour indicators and four
// command buttons, plus its title band (the word "Toolbar", the free memory
// and the ShowCoords text). Its buttons are dialog controls in one list,
// hit-tested in list order, with positions relative to the toolbox origin.
#pragma once

#include <cstdint>

namespace kst::shell {

struct Control;

constexpr int kToolboxOriginX = 8;
constexpr int kToolboxOriginY = 31;
constexpr int kToolboxWidth = 250;
constexpr int kToolboxHeight = 55;

// Button ids.
constexpr int kFirstToolButtonId = 0;   // 0..7: the tools of the same number
constexpr int kToolButtonCount = 8;
constexpr int kFirstPaletteBoxId = 20;  // 20 + i: palette box i
constexpr int kRefreshButtonId = 60;
constexpr int kPickButtonId = 61;
constexpr int kPaintButtonId = 62;
constexpr int kMemoryButtonId = 63;

// Colour-pick phases.
constexpr int kPickBegin = 15;
constexpr int kPickApply = 17;

// The coordinate pair that clears the ShowCoords field.
constexpr std::int32_t kClearCoords = -8388608;

// tool = n; the cursor takes the shape of n.
void select_tool(int n);
// Makes tool button n (0..7) the selected one and selects its tool; the
// plot button runs again even when it is selected already.
void select_tool_button(int n);
// A press at screen (sx, sy); true when a button was hit.
bool toolbox_click(int sx, int sy, int shift, int code);
void layout_toolbox();
void draw_toolbox();
// select_tool_button(0), layout, draw; the toolbox counts as shown after.
void show_toolbox();
bool toolbox_shown();

// A click on palette box `box` with `role` (render/colour.h roles): the
// attribute colours, the indicators and the last-clicked marker.
void palette_box_click(int box, int role);
// The box clicked last (the palette editor's subject).
int last_clicked_box();
void draw_colour_indicators();

// Phase 15 begins a pick with `role` (tool 19); phase 17 picks the colour
// under screen (sx, sy) and returns to the tool before.
void color_pick(int sx, int sy, int phase, int role);

void show_coords(std::int32_t x, std::int32_t y);
void toggle_show_coords();
bool show_coords_on();
// bytes -1 shows the last value again.
void show_free_memory(std::int32_t bytes);
void draw_number(int x, int y, std::int32_t value, bool right_align);

// The toolbox's control with program-wide id `id`, null when none.
Control* toolbox_control(int id);
// Centre of a shown toolbox control (the script line "control ID").
bool locate_toolbox_control(int id, int& x, int& y);

// Calls into editing modules built later; null skips the step.
struct ToolboxActions {
    // The plot button's test: the selection is one endpoint of an open path
    // that may be continued.
    bool (*plot_can_continue)() = nullptr;
    void (*apply_fill)() = nullptr;
    void (*apply_stroke)() = nullptr;
};
ToolboxActions& toolbox_actions();

// Start-up: the toolbox and cursor hooks, the memory indicator and the
// control locator.
void init_toolbox_hooks();
void reset_toolbox();

}  // namespace kst::shell
