// The screen: a 640 x 480 framebuffer of palette slots (0-15) and a 16-entry
// palette of 6-bit red, green and blue. All drawing primitives the shell's
// graphics layer needs are implemented here, once, on the framebuffer; the
// backends only present the framebuffer (SDL) or write it to a PNG (headless).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kst::platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kPaletteSize = 16;

struct Rgb6 {
    std::uint8_t r = 0, g = 0, b = 0;  // 0..63 each
};

enum class WriteMode : std::uint8_t { Replace = 0, Xor = 2 };

// A saved screen rectangle (save_rect / restore_rect).
struct SavedRect {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::uint8_t> pixels;  // w * h palette slots, row-major
};

class Display {
public:
    Display();

    // Mode set and restore. A backend that cannot show a window makes
    // set_mode() fail; the program then exits as for a missing video mode.
    bool mode_set() const { return mode_set_; }
    void set_mode_flag(bool on) { mode_set_ = on; }

    // Palette.
    void set_palette_entry(int slot, Rgb6 rgb);
    void set_palette(const std::array<Rgb6, kPaletteSize>& all);
    Rgb6 palette_entry(int slot) const;
    const std::array<Rgb6, kPaletteSize>& palette() const { return palette_; }

    // Drawing state: the current colour and write mode. In Xor mode every
    // plotted pixel is exclusive-ored with the current colour (the shell uses
    // colour 15, which inverts all four bit planes).
    void set_color(int slot) { color_ = static_cast<std::uint8_t>(slot & 15); }
    int color() const { return color_; }
    void set_write_mode(WriteMode m) { mode_ = m; }
    WriteMode write_mode() const { return mode_; }

    // Primitives, in screen pixels. Everything is clipped to the screen.
    void put_pixel(int x, int y);
    int read_pixel(int x, int y) const;  // 0 outside the screen
    void draw_line(int x0, int y0, int x1, int y1);  // both ends included
    void hline(int x0, int x1, int y);                // both ends included
    void fill_rect(int x, int y, int w, int h);
    // Writes the pixels of one byte of a scanline: bit 7 of `bits` is pixel
    // x, bit 0 pixel x + 7; only set bits are written, in the current colour
    // and write mode.
    void put_byte_mask(int x, int y, std::uint8_t bits);
    // 8 x 16 text at a character cell (column, row counted from 0), foreground
    // and background colours, always in replace mode.
    void draw_char_cell(int column, int row, std::uint8_t ch, int fg, int bg);
    // One-bit bitmaps, most significant bit leftmost; set bits are plotted
    // with put_pixel (current colour and mode).
    void draw_bitmap16(int x, int y, std::span<const std::uint16_t, 16> rows);
    void draw_bitmap8(int x, int y, std::span<const std::uint8_t, 16> rows);

    // One screen row as four bit planes (plane 0 first, 80 bytes each,
    // bit 7 leftmost), and the way back.
    void read_row_planes(int y, std::span<std::uint8_t, 320> out) const;
    void write_row_planes(int y, std::span<const std::uint8_t, 320> in);

    SavedRect save_rect(int x, int y, int w, int h) const;
    void restore_rect(const SavedRect& r);

    void clear(int slot);

    // Direct access for the backends and for tests.
    const std::uint8_t* pixels() const { return fb_.data(); }
    std::uint8_t* pixels() { return fb_.data(); }
    bool dirty() const { return dirty_; }
    void clear_dirty() { dirty_ = false; }
    void mark_dirty() { dirty_ = true; }

    // Returns every field to its start state (black palette, cleared screen).
    void reset();

private:
    void plot(int x, int y) {
        auto& p = fb_[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
        p = mode_ == WriteMode::Xor ? static_cast<std::uint8_t>(p ^ color_) : color_;
    }

    std::vector<std::uint8_t> fb_;
    std::array<Rgb6, kPaletteSize> palette_{};
    std::uint8_t color_ = 15;
    WriteMode mode_ = WriteMode::Replace;
    bool dirty_ = true;
    bool mode_set_ = false;
};

Display& display();

}  // namespace kst::platform
