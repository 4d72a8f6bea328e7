// The framebuffer primitives. Every primitive clips to the screen pixel by
// pixel, so a shape that is partly off the screen keeps the pixels it would
// have had on a larger screen.
#include "platform/display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/font8x16.h"
#include "platform/segment_clip.h"

namespace kst::platform {

namespace {

// Draws into a framebuffer that holds one palette slot per byte, row after row. Lines, fills and
// bitmaps end in plot(), which applies the current colour and write mode but checks no bounds, so
// each caller clips first. Text cells, plane rows, restored rectangles and clear() store slots
// directly and ignore both settings. Changes set the dirty flag, by which a backend learns that
// there is something to present.
constexpr int kPlaneBytes = kScreenWidth / 8;  // 80 bytes per plane row
constexpr int kPlanes = 4;

// Lines are walked pixel by pixel; beyond this range a line is first cut to
// it so that absurd end points cannot make a walk of billions of steps.
constexpr double kLineLimit = 32767.0;

bool on_screen(int x, int y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Cuts the segment to the square [-kLineLimit, kLineLimit]^2 (Liang-Barsky).
// False when nothing of it lies inside.
bool limit_segment(int& x0, int& y0, int& x1, int& y1) {
    // Taken in double because the difference of two far apart int values can overflow.
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    double t0 = 0.0, t1 = 1.0;
    if (!clip_segment_range(x0, y0, dx, dy, -kLineLimit, -kLineLimit, kLineLimit, kLineLimit, t0, t1))
        return false;
    // The start is kept aside because x0 and y0 are overwritten before the far end is computed
    // from them.
    const double sx = x0, sy = y0;
    x0 = static_cast<int>(std::lround(sx + t0 * dx));
    y0 = static_cast<int>(std::lround(sy + t0 * dy));
    x1 = static_cast<int>(std::lround(sx + t1 * dx));
    y1 = static_cast<int>(std::lround(sy + t1 * dy));
    return true;
}

bool far_out(int v) { return v > kLineLimit || v < -kLineLimit; }

}  // namespace

Display::Display() : fb_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0) {}

void Display::set_palette_entry(int slot, Rgb6 rgb) {
    if (slot < 0 || slot >= kPaletteSize) return;
    // Only the low six bits count, so 63 stays 63 and 64 becomes 0.
    rgb.r &= 63;
    rgb.g &= 63;
    rgb.b &= 63;
    palette_[static_cast<std::size_t>(slot)] = rgb;
    dirty_ = true;
}

void Display::set_palette(const std::array<Rgb6, kPaletteSize>& all) {
    for (int i = 0; i < kPaletteSize; ++i) set_palette_entry(i, all[static_cast<std::size_t>(i)]);
}

Rgb6 Display::palette_entry(int slot) const {
    if (slot < 0 || slot >= kPaletteSize) return {};
    return palette_[static_cast<std::size_t>(slot)];
}

// Off-screen points return before the dirty flag is touched, so they cause no new presentation.
void Display::put_pixel(int x, int y) {
    if (!on_screen(x, y)) return;
    plot(x, y);
    dirty_ = true;
}

int Display::read_pixel(int x, int y) const {
    if (!on_screen(x, y)) return 0;
    return fb_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

void Display::draw_line(int x0, int y0, int x1, int y1) {
    // Ordinary lines skip the cut, and with it the rounding that can shift the ends of a line
    // slightly.
    if (far_out(x0) || far_out(y0) || far_out(x1) || far_out(y1)) {
        if (!limit_segment(x0, y0, x1, y1)) return;
    }
    // Bresenham: every pixel of the line exactly once, so that a line drawn
    // twice in exclusive-or mode leaves the screen as it was.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    // dy is kept negative so that err can weigh both axes in one sum. From (0,0) to (3,1), dx is
    // 3, dy is -1 and err starts at 2; the pixels are (0,0), (1,0), (2,1) and (3,1).
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    for (;;) {
        if (on_screen(x, y)) plot(x, y);
        // Tested after plotting and before stepping, so the end pixel is included and a line of
        // length zero plots one pixel.
        if (x == x1 && y == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    dirty_ = true;
}

void Display::hline(int x0, int x1, int y) {
    if (y < 0 || y >= kScreenHeight) return;
    // The ends may come in either order. After the clamping below, a span wholly off the screen
    // has x0 > x1 and the loop does not run: 700 to 800 becomes 700 to 639.
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kScreenWidth - 1);
    for (int x = x0; x <= x1; ++x) plot(x, y);
    dirty_ = true;
}

void Display::fill_rect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    // The sum is made in long long because y + h may exceed the int range. Both ends are
    // exclusive.
    const long long y_end = std::min<long long>(static_cast<long long>(y) + h, kScreenHeight);
    const long long x_end = std::min<long long>(static_cast<long long>(x) + w, kScreenWidth);
    // Needed because hline() swaps reversed ends. With x = -20 and w = 10, x_end is -10, and
    // hline(0, -11) would swap the ends and plot column 0.
    if (x_end <= 0 || y_end <= 0) return;
    for (int row = std::max(y, 0); row < y_end; ++row) {
        hline(std::max(x, 0), static_cast<int>(x_end - 1), row);
    }
}

void Display::put_byte_mask(int x, int y, std::uint8_t bits) {
    if (y < 0 || y >= kScreenHeight || bits == 0) return;
    for (int i = 0; i < 8; ++i) {
        if ((bits & (0x80 >> i)) && x + i >= 0 && x + i < kScreenWidth) plot(x + i, y);
    }
    dirty_ = true;
}

void Display::draw_char_cell(int column, int row, std::uint8_t ch, int fg, int bg) {
    const auto& glyph = font8x16_glyph(ch);
    const auto fore = static_cast<std::uint8_t>(fg & 15);
    const auto back = static_cast<std::uint8_t>(bg & 15);
    // Widened before multiplying so that a huge column or row cannot overflow. Column -1 starts at
    // pixel -8 and is wholly off the screen.
    const long long x0 = static_cast<long long>(column) * 8;
    const long long y0 = static_cast<long long>(row) * 16;
    if (x0 <= -8 || x0 >= kScreenWidth || y0 <= -16 || y0 >= kScreenHeight) return;
    for (int r = 0; r < 16; ++r) {
        const long long y = y0 + r;
        if (y < 0 || y >= kScreenHeight) continue;
        for (int c = 0; c < 8; ++c) {
            const long long x = x0 + c;
            if (x < 0 || x >= kScreenWidth) continue;
            // Every visible pixel of the cell is written, set or not, so the background colour
            // erases what was there.
            fb_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
                (glyph[static_cast<std::size_t>(r)] & (0x80 >> c)) ? fore : back;
        }
    }
    dirty_ = true;
}

void Display::draw_bitmap16(int x, int y, std::span<const std::uint16_t, 16> rows) {
    for (int r = 0; r < 16; ++r) {
        const std::uint16_t bits = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < 16; ++c) {
            if ((bits & (0x8000 >> c)) && on_screen(x + c, y + r)) plot(x + c, y + r);
        }
    }
    dirty_ = true;
}

void Display::draw_bitmap8(int x, int y, std::span<const std::uint8_t, 16> rows) {
    // Each row goes through put_byte_mask(), which does the clipping and skips empty rows.
    for (int r = 0; r < 16; ++r) put_byte_mask(x, y + r, rows[static_cast<std::size_t>(r)]);
    dirty_ = true;
}

void Display::read_row_planes(int y, std::span<std::uint8_t, 320> out) const {
    // Cleared first because the loop only sets bits; a row outside the screen therefore reads as
    // all zero.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    if (y < 0 || y >= kScreenHeight) return;
    const std::uint8_t* row = fb_.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int i = 0; i < kPlaneBytes; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            const std::uint8_t v = row[i * 8 + bit];
            for (int p = 0; p < kPlanes; ++p) {
                // Pixel 10 with slot 5 lies in byte 1 as bit 0x20. Slot 5 has bits 0 and 2, so
                // out[1] and out[161] receive it.
                if (v & (1 << p)) out[static_cast<std::size_t>(p * kPlaneBytes + i)] |= static_cast<std::uint8_t>(0x80 >> bit);
            }
        }
    }
}

void Display::write_row_planes(int y, std::span<const std::uint8_t, 320> in) {
    if (y < 0 || y >= kScreenHeight) return;
    std::uint8_t* row = fb_.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int i = 0; i < kPlaneBytes; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // One bit from each of four planes gives a slot from 0 to 15, which replaces the pixel
            // whatever the write mode is.
            std::uint8_t v = 0;
            for (int p = 0; p < kPlanes; ++p) {
                if (in[static_cast<std::size_t>(p * kPlaneBytes + i)] & (0x80 >> bit)) v |= static_cast<std::uint8_t>(1 << p);
            }
            row[i * 8 + bit] = v;
        }
    }
    dirty_ = true;
}

// Only the visible part is stored: x = -10 with w = 30 becomes x = 0 with w = 20. Without overlap
// the result stays empty, and restore_rect() ignores an empty one.
SavedRect Display::save_rect(int x, int y, int w, int h) const {
    SavedRect r;
    if (w <= 0 || h <= 0) return r;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, kScreenWidth);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, kScreenHeight);
    if (x1 <= x0 || y1 <= y0) return r;
    r.x = x0;
    r.y = y0;
    r.w = static_cast<int>(x1 - x0);
    r.h = static_cast<int>(y1 - y0);
    r.pixels.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    for (int row = 0; row < r.h; ++row) {
        const auto* src = fb_.data() + static_cast<std::size_t>(r.y + row) * kScreenWidth + static_cast<std::size_t>(r.x);
        std::copy(src, src + r.w, r.pixels.begin() + static_cast<std::ptrdiff_t>(row) * r.w);
    }
    return r;
}

void Display::restore_rect(const SavedRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    // The fields are public, so a size that does not match w * h is refused before pixels is
    // indexed.
    if (r.pixels.size() != static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h)) return;
    for (int row = 0; row < r.h; ++row) {
        const int y = r.y + row;
        if (y < 0 || y >= kScreenHeight) continue;
        for (int col = 0; col < r.w; ++col) {
            const int x = r.x + col;
            if (x < 0 || x >= kScreenWidth) continue;
            // The mask keeps the framebuffer to slots 0 to 15, whatever the saved bytes hold.
            fb_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
                r.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(r.w) + static_cast<std::size_t>(col)] & 15;
        }
    }
    dirty_ = true;
}

void Display::clear(int slot) {
    std::fill(fb_.begin(), fb_.end(), static_cast<std::uint8_t>(slot & 15));
    dirty_ = true;
}

void Display::reset() {
    // Filled in place, without resizing, so pointers obtained from pixels() stay valid.
    std::fill(fb_.begin(), fb_.end(), std::uint8_t{0});
    palette_ = {};
    color_ = 15;
    mode_ = WriteMode::Replace;
    dirty_ = true;
    mode_set_ = false;
}

Display& display() {
    static Display instance;
    return instance;
}

}  // namespace kst::platform
