// The toolbox panel: its button list, layout, drawing, clicks, the colour
// pick from the screen and the title band's texts.
#include "shell/toolbox.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "model/pools.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/cursor.h"
#include "shell/dispatch.h"
#include "shell/dialog.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/palette_editor.h"
#include "shell/title_glyphs.h"
#include "shell/tool_icons.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

constexpr int kCommandCount = 4;
// The button array holds the tool buttons first, then the palette boxes, then the command buttons.
// The index sums in tool_button(), palette_box() and the command loops depend on that order.
constexpr int kButtonCount = kToolButtonCount + render::kBoxCount + kCommandCount;
constexpr int kToolButtonSize = 16;
constexpr int kToolButtonY = 21;
constexpr int kPaletteBoxY = 40;
// Both layouts leave two pixels between boxes (11 - 9 and 15 - 13). In the wide layout the twelfth
// box starts at 5 + 15 * 11 = 170 and ends before 183, clear of the indicators at 187.
constexpr int kPaletteBoxW = 9, kPaletteBoxH = 11, kPaletteBoxStep = 11, kPaletteBoxX0 = 5;
// The twelve-box layout of a BuildMode of 2.
constexpr int kWideBoxCount = 12, kWideBoxW = 13, kWideBoxStep = 15;
constexpr int kFillIndicatorX = 187, kFillIndicatorY = 21, kFillIndicatorW = 17, kFillIndicatorH = 15;
constexpr int kStrokeIndicatorX = 187, kStrokeIndicatorY = 38, kStrokeIndicatorW = 17, kStrokeIndicatorH = 7;
constexpr int kTitleBandH = 16;
// The title, memory and coordinate positions from here on are passed to the drawing calls as they
// are, without the toolbox origin that is added to button and indicator positions.
constexpr int kTitleTextX = 16, kTitleTextY = 33;
constexpr int kMemoryBoxX = 80, kMemoryBoxY = 33, kMemoryBoxW = 48, kMemoryBoxH = 14;
// Digits end at x = 120 and the "k" fills the cell from 120 to 128, the right edge of the memory
// box. From the box's left edge at 80 that leaves room for five digits.
constexpr int kMemoryDigitsX = 120, kMemoryDigitsY = 33, kKiloGlyphY = 31;
constexpr int kCoordsX = 170, kCoordsY = 32;
constexpr int kMaxDigits = 6;
// As wide as the "%5ld %5ld" output for numbers of up to five characters, so it covers the whole
// readout.
constexpr const char* kCoordsBlank = "           ";  // eleven blanks

struct CommandButton {
    int id, x, y;
};
constexpr std::array<CommandButton, kCommandCount> kCommands = {{
    {kRefreshButtonId, 209, 21},
    {kPickButtonId, 209, 37},
    {kPaintButtonId, 229, 21},
    {kMemoryButtonId, 229, 37},
}};

// Buttons point into icons, and tool icons point into tool_icons, all within this same object. A
// copied or freshly assigned state therefore needs build_button_list() and layout_toolbox() before
// its pointers are usable.
struct ToolboxState {
    std::array<Control, kButtonCount> buttons{};
    std::array<Icon, kButtonCount> icons{};
    std::array<CursorBits, kToolButtonCount> tool_icons{};
    int width = kToolboxWidth, height = kToolboxHeight;
    bool shown = false;
    bool drawing = false;            // draw_toolbox is running (the indicator may draw)
    // Index of the selected tool button, or -1 before the first selection. It can differ from
    // app().tool, since select_tool() changes the tool alone.
    int selected_button = -1;
    // The box clicked last, kept even when the click could not be drawn; draw_toolbox places the
    // marker from it.
    int last_box = -1;
    int marker_box = -1;             // box whose marker is on the screen
    // The last amount given to show_free_memory(), which shows it again when called with -1.
    std::int32_t last_memory = 0;
    bool coords_on = false;
    int pick_return_tool = 0;
    int pick_role = 0;
    ToolboxActions actions;
};

ToolboxState g_box;

int origin_x() { return kToolboxOriginX; }
int origin_y() { return kToolboxOriginY; }

// The index is not checked here or in palette_box(), so callers must pass one within range.
Control& tool_button(int n) { return g_box.buttons[static_cast<std::size_t>(n)]; }
Control& palette_box(int i) { return g_box.buttons[static_cast<std::size_t>(kToolButtonCount + i)]; }

// While draw_toolbox runs the parts draw even under a full-screen picture:
// redraw_desktop draws the toolbox before it clears that flag.
bool toolbox_visible() { return g_box.drawing || (g_box.shown && fullscreen_shown() == 0); }

// The list with its fixed ids and geometry; layout_toolbox fills in the
// icons and the palette boxes.
void build_button_list() {
    for (int n = 0; n < kToolButtonCount; ++n) {
        Control& c = tool_button(n);
        c = Control{};
        c.id = static_cast<std::int16_t>(kFirstToolButtonId + n);
        // Buttons are 16 wide at a step of 18, so button 2 starts at 5 + 36 = 41 with a gap of two
        // pixels before it.
        c.x = static_cast<std::int16_t>(5 + 18 * n);
        c.y = kToolButtonY;
        c.width = c.height = kToolButtonSize;
        // This flag makes draw_button show the selected state by inverting the icon.
        c.toggle = kToggleKeeps;
    }
    for (int i = 0; i < render::kBoxCount; ++i) {
        Control& c = palette_box(i);
        c = Control{};
        c.id = static_cast<std::int16_t>(kFirstPaletteBoxId + i);
    }
    for (int k = 0; k < kCommandCount; ++k) {
        Control& c = g_box.buttons[static_cast<std::size_t>(kToolButtonCount + render::kBoxCount + k)];
        c = Control{};
        c.id = static_cast<std::int16_t>(kCommands[static_cast<std::size_t>(k)].id);
        c.x = static_cast<std::int16_t>(kCommands[static_cast<std::size_t>(k)].x);
        c.y = static_cast<std::int16_t>(kCommands[static_cast<std::size_t>(k)].y);
        c.width = kCommandIconWidth;
        c.height = kCommandIconHeight;
    }
    // Links the array into the list that drawing and hit-testing walk. The last button's null link
    // ends both walks.
    for (std::size_t k = 0; k < g_box.buttons.size(); ++k) {
        g_box.buttons[k].icon = &g_box.icons[k];
        g_box.buttons[k].next = k + 1 < g_box.buttons.size() ? &g_box.buttons[k + 1] : nullptr;
    }
    // The loops above cleared every state word, so a selection that is still recorded has to be
    // marked again.
    if (g_box.selected_button >= 0) tool_button(g_box.selected_button).state |= kStateSelected;
}

// A button as the dialog controls draw one: the control in color_inactive,
// then its icon bitmap (inverted when it is a selected toggle) or, for a
// bitmap-less icon, the icon rectangle in the icon's colour.
void draw_button(const Control& c) {
    const int x = origin_x() + c.x, y = origin_y() + c.y;
    if (c.width <= 0 || c.height <= 0) return;
    const Icon* icon = c.icon;
    // Palette boxes take this path: their icon has a colour and no bitmap, so they are plain
    // filled rectangles.
    if (icon != nullptr && icon->bitmap == nullptr) {
        fill_rect(icon->width, icon->height, x + icon->x, y + icon->y, icon->colour, kWriteReplace);
        return;
    }
    fill_rect(c.width, c.height, x, y, app().color_inactive, kWriteReplace);
    if (icon == nullptr) return;
    // The glyph call takes 16 rows, so an icon of 13 rows leaves the last three zero.
    std::array<std::uint16_t, 16> rows{};
    for (int r = 0; r < icon->height && r < 16; ++r) rows[static_cast<std::size_t>(r)] = icon->bitmap[r];
    const int saved = app().draw_color;
    set_write_mode(kWriteReplace);
    set_draw_color(app().color_highlight);
    draw_glyph16(x + icon->x, y + icon->y, rows);
    set_draw_color(saved);
    // The same exclusive-or that invert_button applies to a tool button, so select_tool_button can
    // change the look without redrawing the icon.
    if ((c.toggle & kToggleKeeps) != 0 && c.selected())
        fill_rect(icon->width, icon->height, x + icon->x, y + icon->y, kXorColour, kWriteXor);
}

// The double exclusive-or frame around a palette box: one ring just outside
// it and one just inside its edge.
void toggle_marker(int box) {
    // Exclusive-or makes a second call for the same box remove the frame. An index of -1, meaning
    // no box, draws nothing, and so does a box that the layout gave no width.
    if (box < 0 || box >= render::kBoxCount) return;
    const Control& c = palette_box(box);
    if (c.width <= 0) return;
    const int x = origin_x() + c.x, y = origin_y() + c.y;
    set_write_mode(kWriteXor);
    auto ring = [](int rx, int ry, int rw, int rh) {
        if (rw <= 0 || rh <= 0) return;
        fill_rect(rw, 1, rx, ry, kXorColour, kWriteXor);
        if (rh > 1) fill_rect(rw, 1, rx, ry + rh - 1, kXorColour, kWriteXor);
        // The side strokes leave out the first and last row, because a corner inverted twice would
        // return to its old colour.
        if (rh > 2) {
            fill_rect(1, rh - 2, rx, ry + 1, kXorColour, kWriteXor);
            if (rw > 1) fill_rect(1, rh - 2, rx + rw - 1, ry + 1, kXorColour, kWriteXor);
        }
    };
    // For a box of 9 by 11 the outer ring is 11 by 13 and the inner one 7 by 9. The outer ring
    // uses one of the two pixels between neighbouring boxes.
    ring(x - 1, y - 1, c.width + 2, c.height + 2);
    ring(x + 1, y + 1, c.width - 2, c.height - 2);
    set_write_mode(kWriteReplace);
}

void move_marker(int box) {
    // Without this return the two toggles would cancel out; the result would be right, but the
    // screen would be drawn twice for nothing.
    if (g_box.marker_box == box) return;
    toggle_marker(g_box.marker_box);
    toggle_marker(box);
    g_box.marker_box = box;
}

void invert_button(const Control& c) {
    fill_rect(c.width, c.height, origin_x() + c.x, origin_y() + c.y, kXorColour, kWriteXor);
}

int role_of(int shift, int code) {
    // Tested before the left shift key, so a right press gives the stroke role whichever shift
    // state comes with it.
    if (code == kCodeRightPress || shift == kShiftCtrl) return render::kRoleStroke;
    if (shift == kShiftLeft) return render::kRoleBackground;
    return render::kRoleFill;
}

// A press with the left shift key still counts as plain; only the right button or Ctrl selects a
// command's second action.
bool is_plain(int shift, int code) { return code != kCodeRightPress && shift != kShiftCtrl; }

void press_action(const Control& c, int sx, int sy, int shift, int code) {
    const int id = c.id;
    if (id >= kFirstToolButtonId && id < kFirstToolButtonId + kToolButtonCount) {
        // The id is handed on unchanged and serves as both button index and tool number.
        select_tool_button(id);
        // When the module reports that a plot can go on, the tool becomes kPlotContinue while the
        // plot button stays the selected one.
        if (id == tool::kPlot && g_box.actions.plot_can_continue != nullptr && g_box.actions.plot_can_continue())
            select_tool(tool::kPlotContinue);
        // Runs on every press of these two buttons, even when select_tool_button returned early
        // because the button was already selected.
        if ((id == tool::kEllipse || id == tool::kRectangle) && app().hooks.on_activate_hook != nullptr)
            app().hooks.on_activate_hook();
        return;
    }
    if (id >= kFirstPaletteBoxId && id < kFirstPaletteBoxId + render::kBoxCount) {
        palette_box_click(id - kFirstPaletteBoxId, role_of(shift, code));
        return;
    }
    switch (id) {
        case kRefreshButtonId:
            if (is_plain(shift, code))
                refresh_final_windows();
            else
                refresh_draw_windows();
            break;
        case kPickButtonId: color_pick(sx, sy, kPickBegin, role_of(shift, code)); break;
        case kPaintButtonId:
            if (is_plain(shift, code)) {
                if (g_box.actions.apply_fill != nullptr) g_box.actions.apply_fill();
            } else if (g_box.actions.apply_stroke != nullptr) {
                g_box.actions.apply_stroke();
            }
            break;
        case kMemoryButtonId:
            if (app().hooks.memory_status_hook != nullptr) app().hooks.memory_status_hook(0);
            break;
        default: break;
    }
}

void memory_status(int kind) { remeasure(kind); }
// Thousands go back to bytes because show_free_memory() divides by 1000 again: 512 becomes 512000
// and is shown as 512.
void show_memory_thousands(std::int32_t thousands) { show_free_memory(thousands * 1000); }
bool toolbox_shown_hook() { return g_box.shown; }
bool toolbox_click_hook(int sx, int sy, int shift, int code) { return toolbox_click(sx, sy, shift, code); }
void swatch_click(int box, int role) { palette_box_click(box, role); }
void palette_editor_command() { open_palette_editor(); }

}  // namespace

// Changes the tool and its cursor but no button, which lets kPlotContinue and kColourPick be
// active while the previous button stays highlighted.
void select_tool(int n) {
    app().tool = static_cast<std::int16_t>(n);
    update_cursor(0, 0, kCursorToolChanged);
}

void select_tool_button(int n) {
    if (n < 0 || n >= kToolButtonCount) return;
    // The plot button passes even when already selected, because the current tool may be
    // kPlotContinue and must return to kPlot. The button is then left alone and only select_tool
    // runs.
    if (n == g_box.selected_button && n != tool::kPlot) return;
    if (n != g_box.selected_button) {
        // Asked once, so that hiding and showing the cursor stay paired. When the toolbox is not
        // visible only the state bits change, and the next draw_button shows them.
        const bool draw = toolbox_visible();
        if (draw) hide_cursor();
        if (g_box.selected_button >= 0) {
            Control& old = tool_button(g_box.selected_button);
            old.state &= static_cast<std::uint16_t>(~kStateSelected);
            if (draw) invert_button(old);
        }
        Control& now = tool_button(n);
        if (draw) invert_button(now);
        now.state |= kStateSelected;
        g_box.selected_button = n;
        if (draw) show_cursor();
    }
    select_tool(n);
}

bool toolbox_click(int sx, int sy, int shift, int code) {
    for (const Control* c = &g_box.buttons[0]; c != nullptr; c = c->next) {
        const int x = origin_x() + c->x, y = origin_y() + c->y;
        // The right and bottom edges are excluded, so a 16-pixel button at 5 covers 5 to 20. A box
        // without width or height can never be hit.
        if (x <= sx && sx < x + c->width && y <= sy && sy < y + c->height) {
            press_action(*c, sx, sy, shift, code);
            return true;
        }
    }
    // A press on the panel between buttons also ends here and is reported as not taken.
    return false;
}

void layout_toolbox() {
    for (int n = 0; n < kToolButtonCount; ++n) {
        const CursorShape& shape =
            n == tool::kPlot ? plot_continue_cursor() : cursor_for_tool(n);  // button 3 shows the cross
        // The rows are copied into g_box, so the icon's bitmap pointer stays valid after the shape
        // reference is gone.
        g_box.tool_icons[static_cast<std::size_t>(n)] = shape.rows;
        Icon& icon = *tool_button(n).icon;
        icon = Icon{};
        icon.width = icon.height = kToolButtonSize;
        icon.bitmap = g_box.tool_icons[static_cast<std::size_t>(n)].data();
    }
    const bool wide = render::build_mode() == 2;
    for (int i = 0; i < render::kBoxCount; ++i) {
        Control& c = palette_box(i);
        // In the wide layout boxes from index 12 on get zero width and height. That one setting
        // takes them out of drawing, clicking, the marker and the colour match in color_pick.
        const bool laid = !wide || i < kWideBoxCount;
        c.x = static_cast<std::int16_t>(wide ? kPaletteBoxX0 + kWideBoxStep * i : kPaletteBoxX0 + kPaletteBoxStep * i);
        c.y = kPaletteBoxY;
        c.width = static_cast<std::int16_t>(laid ? (wide ? kWideBoxW : kPaletteBoxW) : 0);
        c.height = static_cast<std::int16_t>(laid ? kPaletteBoxH : 0);
        Icon& icon = *c.icon;
        icon = Icon{};
        icon.width = c.width;
        icon.height = c.height;
        // The colour slot is copied now, so a later change in what box_slot() returns reaches the
        // drawn boxes only through another layout.
        icon.colour = static_cast<std::int16_t>(render::box_slot(i));
    }
    for (int k = 0; k < kCommandCount; ++k) {
        Control& c = g_box.buttons[static_cast<std::size_t>(kToolButtonCount + render::kBoxCount + k)];
        Icon& icon = *c.icon;
        icon = Icon{};
        icon.width = kCommandIconWidth;
        icon.height = kCommandIconHeight;
        icon.bitmap = command_icon(c.id).data();
    }
    g_box.width = kToolboxWidth;
    g_box.height = kToolboxHeight;
}

void draw_toolbox() {
    AppState& a = app();
    const int x = origin_x(), y = origin_y(), w = g_box.width, h = g_box.height;
    hide_cursor();
    // Set while the panel is painted so that the indicators and the memory figure pass
    // toolbox_visible(), even on the first drawing when shown is still false.
    g_box.drawing = true;
    fill_rect(w, h, x, y, a.color_inactive, kWriteReplace);
    fill_rect(w, h, x, y, a.build_mode == kBuildGrayScale ? a.color_dark : a.color_light, kWriteReplace);
    fill_rect(w, kTitleBandH, x, y + 1, a.color_dark, kWriteReplace);
    // The caller's draw colour is put back before the memory hook runs; that hook, when it leads
    // to show_free_memory, saves and restores the colour for itself.
    const int saved = a.draw_color;
    set_write_mode(kWriteReplace);
    set_draw_color(a.color_highlight);
    draw_line(x, y, x + w - 1, y);
    draw_line(x, y + 17, x + w - 1, y + 17);
    draw_line(x + 1, y + h - 1, x + w - 2, y + h - 1);
    draw_line(x, y, x, y + h - 1);
    draw_line(x + w - 1, y, x + w - 1, y + h - 1);
    for (const Control* c = &g_box.buttons[0]; c != nullptr; c = c->next) draw_button(*c);
    draw_colour_indicators();
    // Filling the panel has wiped any marker. Forgetting it first keeps move_marker from inverting
    // a frame that is no longer there, which would draw one.
    g_box.marker_box = -1;
    move_marker(g_box.last_box);
    set_write_mode(kWriteReplace);
    set_draw_color(a.color_light);
    draw_title_text(kTitleTextX, kTitleTextY, "Toolbar");
    set_draw_color(saved);
    // Must stay ahead of clearing the drawing flag, or the figure would be left out on the first
    // drawing.
    if (a.hooks.memory_status_hook != nullptr) a.hooks.memory_status_hook(0);
    g_box.drawing = false;
    show_cursor();
}

void show_toolbox() {
    // The toolbox is not yet marked as shown on the first call, so this only records the selection
    // and draw_toolbox paints it. If button 0 is already selected, the current tool is left as it
    // is.
    select_tool_button(0);
    layout_toolbox();
    draw_toolbox();
    g_box.shown = true;
}

bool toolbox_shown() { return g_box.shown; }

void palette_box_click(int box, int role) {
    if (box < 0 || box >= render::kBoxCount) return;
    // The colour is applied and the box remembered before the visibility test, so a click arriving
    // while the toolbox is covered still counts.
    render::spec_from_box(box, role);
    g_box.last_box = box;
    if (!toolbox_visible()) return;
    hide_cursor();
    move_marker(box);
    draw_colour_indicators();
    show_cursor();
}

int last_clicked_box() { return g_box.last_box; }

void draw_colour_indicators() {
    if (!toolbox_visible()) return;
    const DocumentState& doc = document();
    fill_rect(kFillIndicatorW, kFillIndicatorH, origin_x() + kFillIndicatorX, origin_y() + kFillIndicatorY,
              render::display_slot(doc.attr_fill), kWriteReplace);
    fill_rect(kStrokeIndicatorW, kStrokeIndicatorH, origin_x() + kStrokeIndicatorX, origin_y() + kStrokeIndicatorY,
              render::display_slot(doc.attr_stroke), kWriteReplace);
}

// Works in two calls. kPickBegin stores the current tool and the role and switches to the pick
// tool; kPickApply reads the screen with that stored role, ignoring its own role argument, and
// restores the tool. Other phases do nothing.
void color_pick(int sx, int sy, int phase, int role) {
    if (phase == kPickBegin) {
        g_box.pick_return_tool = app().tool;
        g_box.pick_role = role;
        select_tool(tool::kColourPick);
        return;
    }
    if (phase != kPickApply) return;
    // The pixel up and left of the pointer; a press on the screen's first
    // row or column reads its own pixel instead, since off the screen there
    // is no colour to pick (the display answers 0 there, which is black).
    const int px = std::clamp(sx - 1, 0, std::max(app().screen_width - 1, 0));
    const int py = std::clamp(sy - 1, 0, std::max(app().screen_height - 1, 0));
    int slot = -1;
    // The reader wants coordinates inside the window, so the border is taken from x and the title
    // height from y. Without a current window the slot stays -1 and no colour is picked.
    if (Window* win = current_window())
        slot = read_window_pixel(*win, px - (win->x + win->border), py - (win->y + win->title_h));
    if (slot >= 0 && slot < render::kSlotCount) {
        const render::PaletteEntry& seen = render::colour_model().live[static_cast<std::size_t>(slot)];
        // Boxes are compared by red, green and blue instead of by slot number, since different
        // slots can hold the same colour. The loop runs to the end, so the last matching box wins.
        int match = -1;
        for (int i = 0; i < render::kBoxCount; ++i) {
            if (palette_box(i).width <= 0) continue;
            const render::PaletteEntry& shown =
                render::colour_model().live[static_cast<std::size_t>(render::box_slot(i))];
            if (shown.red == seen.red && shown.green == seen.green && shown.blue == seen.blue) match = i;
        }
        // A colour that no box shows changes nothing, yet the tool below is restored all the same.
        if (match >= 0) palette_box_click(match, g_box.pick_role);
    }
    select_tool(g_box.pick_return_tool);
}

void show_coords(std::int32_t x, std::int32_t y) {
    // The coords_on switch is not tested here, so callers ask show_coords_on() first.
    // toggle_show_coords relies on this when it blanks the readout after switching off.
    if (app().tool == tool::kMenuTracking || fullscreen_shown() != 0 || !g_box.shown) return;
    char local[32];
    // Uses the shared text buffer when there is one and the local array otherwise; cap follows the
    // choice, so snprintf stays within either.
    char* buf = app().text_buffer != nullptr ? app().text_buffer : local;
    const std::size_t cap = app().text_buffer != nullptr ? kTextBufferSize : sizeof local;
    if (x == kClearCoords && y == kClearCoords)
        std::snprintf(buf, cap, "%s", kCoordsBlank);
    else
        std::snprintf(buf, cap, "%5ld %5ld", static_cast<long>(x >> 8), static_cast<long>(y >> 8));
    hide_cursor();
    draw_text(kCoordsX, kCoordsY, buf);
    show_cursor();
}

void toggle_show_coords() {
    if (!g_box.coords_on) {
        // Switching on draws nothing by itself; the figures appear with the next show_coords call.
        g_box.coords_on = true;
        return;
    }
    g_box.coords_on = false;
    show_coords(kClearCoords, kClearCoords);
}

bool show_coords_on() { return g_box.coords_on; }

void show_free_memory(std::int32_t bytes) {
    // -1 means "show the last amount again". Other amounts are stored even while the toolbox is
    // hidden, so a later repeat has the newest one.
    if (bytes == -1) bytes = g_box.last_memory;
    g_box.last_memory = bytes;
    if (!toolbox_visible()) return;
    AppState& a = app();
    hide_cursor();
    fill_rect(kMemoryBoxW, kMemoryBoxH, kMemoryBoxX, kMemoryBoxY, a.color_dark, kWriteReplace);
    const int saved = a.draw_color;
    set_write_mode(kWriteReplace);
    set_draw_color(a.color_light);
    draw_number(kMemoryDigitsX, kMemoryDigitsY, bytes / 1000, true);
    draw_title_text(kMemoryDigitsX, kKiloGlyphY, "k");
    set_draw_color(saved);
    show_cursor();
}

void draw_number(int x, int y, std::int32_t value, bool right_align) {
    // Negative amounts are shown as 0.
    std::uint32_t v = value < 0 ? 0u : static_cast<std::uint32_t>(value);
    char digits[kMaxDigits + 1] = {};
    int count = 0;
    // Fills the buffer from its right end, lowest digit first: 512 puts 2, 1 and 5 at indexes 5, 4
    // and 3. The body runs at least once, so zero prints one digit, and the count limit keeps the
    // index from going below 0.
    do {
        digits[kMaxDigits - 1 - count] = static_cast<char>('0' + v % 10);
        v /= 10;
        ++count;
    } while (v != 0 && count < kMaxDigits);
    // With right alignment x is the edge after the last digit: three digits at 120 start at 120 -
    // 24 = 96.
    if (right_align) x -= 8 * count;
    draw_title_text(x, y, std::string_view(digits + kMaxDigits - count, static_cast<std::size_t>(count)));
}

Control* toolbox_control(int id) {
    for (Control& c : g_box.buttons)
        if (c.id == id) return &c;
    return nullptr;
}

bool locate_toolbox_control(int id, int& x, int& y) {
    const Control* c = toolbox_control(id);
    // Fails while the toolbox is not shown and for boxes the layout left without size, since
    // neither has a point to aim at.
    if (c == nullptr || !g_box.shown || c->width <= 0 || c->height <= 0) return false;
    // The centre of the control in screen coordinates; a 16-pixel button at 5 gives 13 from the
    // toolbox origin.
    x = origin_x() + c->x + c->width / 2;
    y = origin_y() + c->y + c->height / 2;
    return true;
}

// Callers get the live record and may change it; reset_toolbox puts the default one back, dropping
// entries set earlier.
ToolboxActions& toolbox_actions() { return g_box.actions; }

void reset_toolbox() {
    // The new state holds no links or icons, so the list is built first, and the layout then
    // writes through the icon pointers it set.
    g_box = ToolboxState{};
    build_button_list();
    layout_toolbox();
}

void init_toolbox_hooks() {
    AppState& a = app();
    a.hooks.toolbox_click_hook = toolbox_click_hook;
    a.hooks.tool_button_hook = select_tool_button;
    a.hooks.swatch_click_hook = swatch_click;
    a.hooks.memory_status_hook = memory_status;
    ModuleHooks& m = module_hooks();
    m.show_toolbox = show_toolbox;
    m.toolbox_shown = toolbox_shown_hook;
    m.show_coords_on = show_coords_on;
    m.show_coords = show_coords;
    m.color_pick = color_pick;
    model_hooks().show_memory = show_memory_thousands;
    command_hooks().palette_editor = palette_editor_command;
    command_hooks().toggle_show_coords = toggle_show_coords;
    set_toolbox_control_finder(locate_toolbox_control);
    init_cursor_hooks();
    add_reset_function(reset_toolbox);
    // A null link in the first button means the list was never built. A later call finds it linked
    // and keeps the current selection and marker.
    if (g_box.buttons[0].next == nullptr) reset_toolbox();
}

}  // namespace kst::shell
