// Drawing of dialog controls and labels, and the small bitmaps they use.
#include "shell/controls.h"

#include <algorithm>
#include <array>
#include <span>

#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/graphics.h"
#include "shell/list_box.h"
#include "shell/slider.h"

namespace kst::shell {

namespace {

using Bitmap = std::array<std::uint16_t, 16>;

// Eight steps cover offsets 1 to 8 in both directions.
constexpr int kCrossSteps = 8;
constexpr int kDotSize = 5;
// The offsets place the 5 x 5 dot on pixels 5..9 by 3..7, whose middle is the circle's centre: 7 -
// 2 = 5 and 5 - 2 = 3.
constexpr int kDotX = 5, kDotY = 3;
constexpr int kFieldInset = 2;

// A circle of radius 5 around (7, 5), the centre of the 5 x 5 dot of a
// chosen button.
constexpr Bitmap kRadioCircle = {
    0x07C0, 0x0820, 0x1010, 0x2008, 0x2008, 0x2008, 0x2008, 0x2008,
    0x1010, 0x0820, 0x07C0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};
constexpr Bitmap kUpArrow = {
    0x0000, 0x0100, 0x0380, 0x07C0, 0x0FE0, 0x1FF0, 0x3FF8, 0x0380,
    0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0000, 0x0000, 0x0000,
};
constexpr Bitmap kDownArrow = {
    0x0000, 0x0000, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380,
    0x3FF8, 0x1FF0, 0x0FE0, 0x07C0, 0x0380, 0x0100, 0x0000, 0x0000,
};
// A thick line ending at the right: cut off, rounded, squared beyond the
// thin centre line that marks the path's end.
constexpr std::array<Bitmap, 3> kCaps = {{
    {0x0000, 0x0000, 0x0000, 0x0000, 0xFF80, 0xFF80, 0xFF80, 0xFFFF,
     0xFF80, 0xFF80, 0xFF80, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
    {0x0000, 0x0000, 0x0000, 0x0000, 0xFF80, 0xFFC0, 0xFFE0, 0xFFFF,
     0xFFE0, 0xFFC0, 0xFF80, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
    {0x0000, 0x0000, 0x0000, 0x0000, 0xFFF0, 0xFFF0, 0xFFF0, 0xFFFF,
     0xFFF0, 0xFFF0, 0xFFF0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
}};
// Two thick strokes meeting at a corner: pointed, rounded, cut off.
constexpr std::array<Bitmap, 3> kJoins = {{
    {0xFFFC, 0xFFF8, 0xFFF0, 0xFFE0, 0xFFC0, 0x0F80, 0x0F80, 0x0F80,
     0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80},
    {0xFF00, 0xFFC0, 0xFFE0, 0xFFE0, 0xFFC0, 0x0F80, 0x0F80, 0x0F80,
     0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80},
    {0xFF80, 0xFFC0, 0xFFC0, 0xFFC0, 0xFFC0, 0x0F80, 0x0F80, 0x0F80,
     0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80, 0x0F80},
}};

// Empty or negative sizes are dropped here because callers subtract borders: draw_check passes
// width - 2, which is 0 for a control two pixels wide.
void fill(int x, int y, int w, int h, int colour) {
    if (w > 0 && h > 0) fill_rect(w, h, x, y, colour, kWriteReplace);
}

// Drawing the same box a second time restores the pixels, so selection marks can be toggled
// without redrawing what lies under them.
void xor_box(int x, int y, int w, int h) {
    if (w > 0 && h > 0) fill_rect(w, h, x, y, kXorColour, kWriteXor);
}

// Draws a 16-row bitmap in `colour` and `mode`, keeping the colour state.
void bitmap_at(int x, int y, const std::uint16_t* bits, int colour, int mode) {
    // Null means no picture, which lets draw_control pass an icon's bitmap without testing it.
    if (!bits) return;
    AppState& a = app();
    const std::int16_t colour_before = a.draw_color;
    const int mode_before = a.write_mode;
    set_draw_color(colour);
    set_write_mode(mode);
    // The span has a fixed length of 16, so bits must point to at least 16 readable words; shorter
    // data would be read past its end.
    draw_glyph16(x, y, std::span<const std::uint16_t, 16>(bits, 16));
    set_write_mode(mode_before);
    set_draw_color(colour_before);
}

// Without an icon the whole control is filled as a plain box. An icon with a bitmap is drawn over
// that box, and an icon without one fills just its own rectangle in its own colour. Field text
// comes last, since the fills would cover it.
void draw_slider_or_button(const Control& c, int x, int y, int ox, int oy) {
    const AppState& a = app();
    if (!c.icon) {
        fill(x, y, c.width, c.height, a.color_inactive);
    } else if (c.icon->bitmap) {
        fill(x, y, c.width, c.height, a.color_inactive);
        bitmap_at(x + c.icon->x, y + c.icon->y, c.icon->bitmap, a.color_light, kWriteReplace);
        // Only a toggle that keeps its state shows the selection, by inverting the icon's
        // rectangle. This has to follow the bitmap, which is drawn in replace mode.
        if ((c.toggle & kToggleKeeps) && c.selected())
            xor_box(x + c.icon->x, y + c.icon->y, c.icon->width, c.icon->height);
    } else {
        fill(x + c.icon->x, y + c.icon->y, c.icon->width, c.icon->height, c.icon->colour);
    }
    if (c.is_field()) write_field_text(c, ox, oy);
}

// The light area is inset by one pixel on each side, leaving a dark frame: a 12 x 12 box gets a 10
// x 10 interior. The cross goes on last because it inverts what is already there.
void draw_check(const Control& c, int x, int y, int ox, int oy) {
    const AppState& a = app();
    fill(x, y, c.width, c.height, a.color_dark);
    fill(x + 1, y + 1, c.width - 2, c.height - 2, a.color_light);
    if (c.selected()) xor_check_cross(c, ox, oy);
}

void draw_radio(const Control& c, int x, int y, int ox, int oy) {
    const AppState& a = app();
    fill(x + 1, y, c.width, c.height, a.color_light);
    bitmap_at(x, y, kRadioCircle.data(), a.color_dark, kWriteReplace);
    if (c.selected()) xor_radio_dot(c, ox, oy);
    if (c.icon && c.icon->bitmap) {
        // The icon is covered by repeating one 16 x 16 bitmap: 32 x 16 gives two tiles side by
        // side. The minimum of 1 still draws an icon smaller than 16 once, where the division
        // gives 0.
        const int tiles_x = std::max(1, c.icon->width / 16);
        const int tiles_y = std::max(1, c.icon->height / 16);
        for (int ty = 0; ty < tiles_y; ++ty)
            for (int tx = 0; tx < tiles_x; ++tx)
                bitmap_at(x + c.icon->x + tx * 16, y + c.icon->y + ty * 16, c.icon->bitmap,
                          a.color_dark, kWriteReplace);
    }
}

}  // namespace

const std::uint16_t* radio_circle_bitmap() { return kRadioCircle.data(); }
const std::uint16_t* up_arrow_bitmap() { return kUpArrow.data(); }
const std::uint16_t* down_arrow_bitmap() { return kDownArrow.data(); }
// Values outside 0..2 take the nearest picture, so -1 gives the first and 7 the last, and the
// result is never null.
const std::uint16_t* cap_picture(int cap) { return kCaps[static_cast<std::size_t>(std::clamp(cap, 0, 2))].data(); }
const std::uint16_t* join_picture(int join) {
    return kJoins[static_cast<std::size_t>(std::clamp(join, 0, 2))].data();
}

// Step 1 sets (1, 1) and (8, 1), step 8 sets (8, 8) and (1, 8). The diagonals would share a pixel
// only at i = 4.5, so no pixel is inverted twice and cancelled. Changing the offset 9 to an even
// number would leave a hole in the middle.
void xor_check_cross(const Control& c, int ox, int oy) {
    const int x = ox + c.x, y = oy + c.y;
    AppState& a = app();
    const int mode_before = a.write_mode;
    set_write_mode(kWriteXor);
    for (int i = 1; i <= kCrossSteps; ++i) {
        put_screen_pixel(x + i, y + i);
        put_screen_pixel(x - i + 9, y + i);
    }
    set_write_mode(mode_before);
}

void xor_radio_dot(const Control& c, int ox, int oy) {
    xor_box(ox + c.x + kDotX, oy + c.y + kDotY, kDotSize, kDotSize);
}

// Empty texts are skipped. A label of kind 1 is shown inverted, which is done after its text is
// drawn so that letters and background change together.
void draw_labels(const Label* first, int ox, int oy) {
    for (const Label* l = first; l; l = l->next) {
        if (l->text.empty()) continue;
        draw_text(ox + l->x, oy + l->y, l->text);
        if (l->kind == 1) {
            // The text sits on the character grid; invert exactly its cells.
            const int cx = ((ox + l->x) / 8) * 8;
            // Integer division rounds down to the cell's corner: a label at (21, 37) gets its box
            // at (16, 32). Cells are 8 wide and 16 high, so five characters make it 40 x 16.
            const int cy = ((oy + l->y) / 16) * 16;
            xor_box(cx, cy, static_cast<int>(l->text.size()) * 8, 16);
        }
    }
}

void draw_control(const Control& c, int ox, int oy) {
    const int x = ox + c.x, y = oy + c.y;
    if (c.is_list_arrow()) {
        fill(x, y, c.width, c.height, app().color_inactive);
        if (c.icon) bitmap_at(x + c.icon->x, y + c.icon->y, c.icon->bitmap, app().color_light, kWriteReplace);
        // Only the up arrow draws the list, so a pair of arrows sharing one list doesn't draw it
        // twice.
        if (c.list && c.role == static_cast<std::uint8_t>(ControlRole::ListUp)) draw_list(c, true, ox, oy);
    } else if (c.is_slider()) {
        draw_slider(c, ox, oy);
    } else if (c.is_check()) {
        draw_check(c, x, y, ox, oy);
    } else if (c.is_radio()) {
        draw_radio(c, x, y, ox, oy);
    } else {
        draw_slider_or_button(c, x, y, ox, oy);
    }
    // Labels are placed relative to the control's own corner, not the dialog's, and come last so
    // the control's fills don't cover them.
    draw_labels(c.labels, x, y);
}

// The control with the stop id is itself not drawn. If no control has that id, the loop runs to
// the end of the list.
void draw_controls(Control* first, int stop, int ox, int oy) {
    for (Control* c = first; c; c = c->next) {
        if (c->id == stop) break;
        draw_control(*c, ox, oy);
    }
}

}  // namespace kst::shell
