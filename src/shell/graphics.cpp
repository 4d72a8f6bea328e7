// The graphics layer over the platform display. The AppState keeps the
// drawing colour and the write mode; the platform's colour follows them.
#include "shell/graphics.h"

#include <array>

#include "platform/display.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"

namespace kst::shell {

namespace {

// Keeps the drawing colour and write mode in step between the AppState and the platform display,
// and draws pixels, lines, rectangles, text and glyphs with them. Colour is set first and mode
// second, because exclusive-or mode puts its own colour on the platform while draw_color remembers
// the one to return to. Window drawing adds the window's border and title height to reach screen
// pixels. Of the drawing calls, only fill_rect sets a colour state of its own and then restores
// the old one.
constexpr int kScreenW = platform::kScreenWidth;
constexpr int kScreenH = platform::kScreenHeight;

// The colour group saved around a filled rectangle.
struct ColourState {
    std::int16_t draw_color;
    std::array<std::int16_t, 5> words;
    std::uint8_t write_mode;
};

ColourState save_colour_state() {
    const AppState& a = app();
    return {a.draw_color, a.color_words, a.write_mode};
}

void restore_colour_state(const ColourState& s) {
    AppState& a = app();
    a.color_words = s.words;
    // Colour first, mode second: when the saved mode is exclusive-or, set_write_mode puts
    // kXorColour back on the platform. The other way round, the platform would go on inverting
    // with draw_color.
    set_draw_color(s.draw_color);
    set_write_mode(s.write_mode);
}

}  // namespace

void set_draw_color(int colour) {
    app().draw_color = static_cast<std::int16_t>(colour);
    platform::display().set_color(colour);
}

void set_write_mode(int m) {
    AppState& a = app();
    auto& d = platform::display();
    if (m == kWriteReplace) {
        a.write_mode = kWriteReplace;
        d.set_write_mode(platform::WriteMode::Replace);
        d.set_color(a.draw_color);
    } else {
        a.write_mode = kWriteXor;
        d.set_write_mode(platform::WriteMode::Xor);
        // draw_color is left alone, so a later switch to replace mode finds the drawing colour
        // again.
        d.set_color(kXorColour);
    }
}

void set_window_write_mode(Window& win, int m) {
    if (win.write_mode_ref) *win.write_mode_ref = static_cast<std::uint8_t>(m);
    set_write_mode(m);
}

void set_window_color(Window& win, int colour) {
    win.window_color = static_cast<std::int16_t>(colour);
    set_draw_color(colour);
}

void put_pixel(int x, int y) { platform::display().put_pixel(x, y); }

void put_screen_pixel(int x, int y) {
    if (x >= 0 && x < kScreenW && y >= 0 && y < kScreenH) put_pixel(x, y);
}

void put_window_pixel(const Window& win, int px, int py) {
    // max_px and max_py are themselves inside: with max_px 99, pixel 99 is drawn and pixel 100 is
    // not.
    if (px < 0 || py < 0 || px > win.max_px || py > win.max_py) return;
    put_window_pixel_unclipped(win, px, py);
}

void put_window_pixel_unclipped(const Window& win, int px, int py) {
    put_pixel(win.x + win.border + px, win.y + win.title_h + py);
}

void draw_line(int x0, int y0, int x1, int y1) {
    auto& d = platform::display();
    if (app().write_mode != kWriteReplace && app().line_start_flag == 0) d.put_pixel(x0, y0);
    d.draw_line(x0, y0, x1, y1);
}

void fill_rect(int w, int h, int x, int y, int colour, int m) {
    const ColourState saved = save_colour_state();
    set_draw_color(colour);
    // In exclusive-or mode this replaces the platform colour just set with kXorColour, so `colour`
    // has no effect on the pixels.
    set_write_mode(m);
    auto& d = platform::display();
    if (m != kWriteReplace) {
        // An empty rectangle stays empty: a line from x to x - 1 would
        // otherwise invert two pixels per row.
        for (int row = 0; w > 0 && row < h; ++row) d.hline(x, x + w - 1, y + row);
    } else {
        d.fill_rect(x, y, w, h);
    }
    restore_colour_state(saved);
}

void fill_window_rows(const Window& win, int px0, int py0, int px1, int py1) {
    auto& d = platform::display();
    const int ox = win.x + win.border;
    const int oy = win.y + win.title_h;
    for (int py = py0; py <= py1; ++py) {
        if (px0 == px1) {
            d.put_pixel(ox + px0, oy + py);
        } else {
            d.hline(ox + px0, ox + px1, oy + py);
        }
    }
}

void draw_text(int x, int y, std::string_view text) {
    const AppState& a = app();
    auto& d = platform::display();
    // Whole cells only: the remainder is dropped, so x = 20, y = 40 lands in column 2, row 2,
    // which is pixel 16, 32.
    int column = x / 8;
    const int row = y / 16;
    for (char ch : text) {
        d.draw_char_cell(column++, row, static_cast<std::uint8_t>(ch), a.text_color, a.text_back);
    }
}

void draw_glyph16(int x, int y, std::span<const std::uint16_t, 16> bits) {
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            // The highest bit is the leftmost pixel, and clear bits leave the screen as it is.
            // Clipping is per pixel, so a glyph may hang over a screen edge.
            if (bits[static_cast<std::size_t>(row)] & (0x8000u >> col)) put_screen_pixel(x + col, y + row);
        }
    }
}

void draw_glyph8(int x, int y, std::span<const std::uint8_t, 16> bits) {
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (bits[static_cast<std::size_t>(row)] & (0x80u >> col)) put_screen_pixel(x + col, y + row);
        }
    }
}

int read_window_pixel(const Window& win, int px, int py) {
    if (!win.raster || win.raster->kind != kRasterType16Colour) {
        show_message(" ***read_map_pixel_suprt(error #1) ");
        return 0;
    }
    return platform::display().read_pixel(win.x + win.border + px, win.y + win.title_h + py);
}

}  // namespace kst::shell
