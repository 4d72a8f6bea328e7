/*
 * Draws part of a bitmap kept in a storage file into a window, at its own size, magnified or
 * reduced. bitmap_draw opens the file and picks one of three blits by the sign of the zoom. Each
 * blit works row by row: it reads the planes of a source row at computed offsets, forms a planar
 * row image and passes it to put_row, which clips it and writes it to the display's pixels. In a
 * spot colour build put_row also remaps that image in place, so a blit that repeats a row needs a
 * fresh copy for each put.
 */
#include "bitmap/bitmap_blit.h"

#include <algorithm>
#include <array>

#include "bitmap/bitmap_layer.h"
#include "bitmap/pcx_format.h"
#include "bitmap/planar_row.h"
#include "platform/display.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"
#include "shell/event_loop.h"
#include "shell/notices.h"

namespace kst::bitmap {

namespace {

constexpr int kRowImagePixels = 640;
constexpr int kRowImageBytes = kRowImagePixels / 8;
// Also sizes the source buffer of blit_reduce, so the zoom limit in bitmap_draw and this value
// must change together.
constexpr int kMaxFactor = 16;
constexpr const char* kNoStorageFile = "ERROR: Bitmap manager can NOT FIND 'tempimg.tmp' file in current drive.";
constexpr const char* kSeekError = " **ERR: moveblk_from_harddisk ";

// The row image of one drawing call: four planes of n bytes, cleared once
// when the call begins.
struct RowImage {
    // The planes are packed n bytes apart, not kRowImageBytes apart. A row of 100 pixels has n =
    // 13, so plane 2 starts at byte 26.
    std::array<std::uint8_t, kRowPlanes * kRowImageBytes> planes{};
    int n = 0;       // bytes per plane
    int width = 0;   // pixels
    explicit RowImage(int w) : n(std::clamp((w + 7) / 8, 0, kRowImageBytes)), width(std::min(w, kRowImagePixels)) {}
    std::span<std::uint8_t> plane(int k) { return std::span(planes).subspan(static_cast<std::size_t>(k * n), static_cast<std::size_t>(n)); }
    std::span<std::uint8_t> all() { return std::span(planes).first(static_cast<std::size_t>(kRowPlanes * n)); }
};

// Layout of the stored bitmap, worked out once per drawing call from its descriptor.
struct Geometry {
    int planes = 1;
    int ppb = 8;       // pixels per byte of a plane row
    int row_bytes = 0; // bytes of one plane row of the bitmap
};

Geometry geometry_of(const shell::RasterDesc& desc) {
    Geometry g;
    g.planes = std::clamp<int>(desc.planes, 1, kRowPlanes);
    // Only a one-plane bitmap can pack several bits per pixel: 4 bits give 2 pixels per byte and 8
    // bits give 1. With more planes, a byte covers 8 pixels of one plane.
    if (g.planes == 1 && desc.bits_per_pixel > 0 && desc.bits_per_pixel <= 8) g.ppb = std::max(1, 8 / desc.bits_per_pixel);
    g.row_bytes = std::max<int>(desc.bytes_per_line, 0);
    return g;
}

// The planes of a row lie one after another, followed by the next row. With 4 planes of 80 bytes,
// row 2, plane 1, byte 3 is at (2 * 4 + 1) * 80 + 3 = 723. The sum is made in 64 bits so that
// large bitmaps don't overflow an int.
std::int64_t plane_offset(const Geometry& g, int row, int plane, int byte) {
    return (std::int64_t{row} * g.planes + plane) * g.row_bytes + byte;
}

// Reads up to `want` bytes of plane k of bitmap row `row` from byte `byte`
// on, never past the end of that plane row.
void read_plane(platform::File& file, const Geometry& g, int row, int plane, int byte, std::span<std::uint8_t> into) {
    // Reading on past the plane row would bring in the next plane's bytes. With 80-byte rows and a
    // start at byte 78, at most 2 bytes are read; a start at or past the end leaves the buffer as
    // it was.
    const int avail = g.row_bytes - byte;
    if (avail <= 0) return;
    const std::size_t n = std::min(into.size(), static_cast<std::size_t>(avail));
    moveblk_from_harddisk(file, plane_offset(g, row, plane, byte), into.first(n));
}

bool spot_remap(const shell::RasterDesc& desc) {
    return shell::app().build_mode == shell::kBuildSpotColor && desc.planes > 1;
}

// Puts the row image at window pixel (dst_x, py), in replace mode, clipped
// to the drawing area.
void put_row(const shell::Window& win, const shell::RasterDesc& desc, RowImage& img, int dst_x, int py) {
    // Changes the caller's row image, not a copy.
    if (spot_remap(desc))
        remap_planar_row(img.all(), img.n, std::span<const std::uint8_t, 16>(win.layer_map_a),
                         std::span<const std::uint8_t>(win.layer_map_b), win.layer_map_count);
    const int area_w = win.outer_w - 2 * win.border;
    // Rows and pixels are clipped twice, to the window's drawing area and to the screen, because a
    // window may reach past the screen edge.
    if (py < 0 || py >= win.inner_h) return;
    const int sy = win.y + win.title_h + py;
    if (sy < 0 || sy >= platform::kScreenHeight) return;
    platform::Display& d = platform::display();
    std::uint8_t* fb = d.pixels();
    for (int x = 0; x < img.width; ++x) {
        const int px = dst_x + x;
        const int sx = win.x + win.border + px;
        if (px < 0 || px >= area_w || sx < 0 || sx >= platform::kScreenWidth) continue;
        // The display holds one byte per pixel, so the bits of the four planes are gathered into
        // one colour value here.
        fb[static_cast<std::size_t>(sy) * platform::kScreenWidth + static_cast<std::size_t>(sx)] =
            static_cast<std::uint8_t>(planar_pixel(img.all(), img.n, kRowPlanes, x));
    }
    d.mark_dirty();
}

// The leftmost pixel is the top bit of a byte: pixel 10 is bit 5 of byte 1. Pixels outside the
// buffer read as 0.
int bit_at(std::span<const std::uint8_t> bytes, int pixel) {
    const std::size_t byte = static_cast<std::size_t>(pixel >> 3);
    if (pixel < 0 || byte >= bytes.size()) return 0;
    return (bytes[byte] >> (7 - (pixel & 7))) & 1;
}

}  // namespace

// Returns the number of bytes read. A negative offset or a failed seek shows a message and returns
// 0, leaving the buffer untouched.
std::size_t moveblk_from_harddisk(platform::File& file, std::int64_t offset, std::span<std::uint8_t> buffer) {
    if (offset < 0 || !file.seek(static_cast<long>(offset))) {
        shell::show_message(kSeekError);
        return 0;
    }
    return buffer.empty() ? 0 : file.read(buffer.data(), buffer.size());
}

void blit_same(platform::File& file, const shell::RasterDesc& desc, const shell::Window& win, int src_x, int src_y,
               int dst_x, int dst_y, int w, int h) {
    const Geometry g = geometry_of(desc);
    RowImage img(w);
    // The copy starts at a whole byte, so with 8 pixels per byte a src_x of 13 starts at pixel 8.
    const int byte = std::max(src_x, 0) / g.ppb;
    for (int i = 0; i < h; ++i) {
        // Planes the bitmap doesn't have stay zero from the row image's construction, so a
        // one-plane bitmap gives colours 0 and 1.
        for (int k = 0; k < g.planes; ++k) read_plane(file, g, src_y + i, k, byte, img.plane(k));
        put_row(win, desc, img, dst_x, dst_y + i);
    }
}

void blit_magnify(platform::File& file, const shell::RasterDesc& desc, const shell::Window& win, int src_x,
                  int src_y, int dst_x, int dst_y, int w, int h, int factor) {
    if (factor < 2 || factor > kMaxFactor) return;
    const Geometry g = geometry_of(desc);
    RowImage img(w);
    const int byte = std::max(src_x, 0) / g.ppb;
    const int first = std::max(src_x, 0) % g.ppb;  // pixel of the first byte where the source starts
    // Bytes holding source pixels first ... first + (w - 1) / F.
    const int want = std::min((first + (img.width - 1) / factor) / 8 + 1, kRowImageBytes + 1);
    std::array<std::array<std::uint8_t, kRowImageBytes + 1>, kRowPlanes> source{};
    // put counts window rows and n source rows; one source row yields up to factor window rows.
    int put = 0;
    for (int n = 0; put < h; ++n) {
        if (desc.height > 0 && src_y + n >= desc.height) break;
        for (int k = 0; k < g.planes; ++k)
            read_plane(file, g, src_y + n, k, byte, std::span(source[static_cast<std::size_t>(k)]).first(static_cast<std::size_t>(std::max(want, 0))));
        // The image still holds the previous row, possibly remapped, so it is cleared before the
        // new pixels are set.
        std::fill(img.planes.begin(), img.planes.end(), 0);
        for (int x = 0; x < img.width; ++x) {
            int v = 0;
            // Each source pixel is repeated factor times across: with factor 4 and first 3, window
            // pixel 9 takes source pixel 3 + 9 / 4 = 5.
            for (int k = 0; k < g.planes; ++k) v |= bit_at(source[static_cast<std::size_t>(k)], first + x / factor) << k;
            set_planar_pixel(img.all(), img.n, kRowPlanes, x, v);
        }
        // The remap works in place, so each of the F rows is put from a
        // fresh copy of the enlarged row.
        const RowImage enlarged = img;
        // The test on put cuts the last enlarged row short: h = 10 at factor 4 puts 4, 4 and 2
        // rows.
        for (int f = 0; f < factor && put < h; ++f, ++put) {
            img = enlarged;
            put_row(win, desc, img, dst_x, dst_y + put);
        }
    }
}

void blit_reduce(platform::File& file, const shell::RasterDesc& desc, const shell::Window& win, int src_x,
                 int src_y, int dst_x, int dst_y, int w, int h, int factor) {
    if (factor < 2 || factor > kMaxFactor) return;
    const Geometry g = geometry_of(desc);
    // Rounding down to whole bytes makes the source width a whole number of bytes too: w = 100
    // becomes 96, and at factor 4 that needs 48 source bytes per plane. The cap of 640 pixels
    // keeps the need within the buffer, 80 * 16 bytes at most.
    w = std::min(w / 8 * 8, kRowImagePixels);
    if (w <= 0) return;
    RowImage img(w);
    const int byte = std::max(src_x, 0) / g.ppb;
    const int want = (w / 8) * factor;
    // The sampled pixel of each block of F source pixels.
    const int sample = factor == kMaxFactor ? 7 : factor - 1;
    std::array<std::array<std::uint8_t, kRowImageBytes * kMaxFactor>, kRowPlanes> source{};
    for (int r = 0; r < h; ++r) {
        // Takes one source row out of every factor rows; the others are skipped, not averaged.
        const int row = src_y + r * factor;
        if (row >= desc.height) break;
        for (int k = 0; k < g.planes; ++k)
            read_plane(file, g, row, k, byte, std::span(source[static_cast<std::size_t>(k)]).first(static_cast<std::size_t>(want)));
        for (int x = 0; x < w; ++x) {
            int v = 0;
            // At factor 4, window pixel 5 takes source pixel 5 * 4 + 3 = 23; at factor 16 it takes
            // 5 * 16 + 7 = 87.
            for (int k = 0; k < g.planes; ++k) v |= bit_at(source[static_cast<std::size_t>(k)], x * factor + sample) << k;
            set_planar_pixel(img.all(), img.n, kRowPlanes, x, v);
        }
        put_row(win, desc, img, dst_x, dst_y + r);
    }
}

// Draws nothing for another raster kind or an empty size. If the storage file can't be opened, the
// user gets a message box with the device error appended, and the window stays as it was.
void bitmap_draw(const shell::RasterDesc& desc, const shell::Window& win, int src_x, int src_y, int dst_x, int dst_y,
                 int w, int h, int z) {
    if (desc.kind != kRasterKindStoredBitmap || w <= 0 || h <= 0) return;
    shell::begin_device_errors();
    platform::File file;
    if (!file.open(kStorageFileName, platform::OpenMode::ReadBinary)) {
        shell::set_text_buffer(kNoStorageFile);
        shell::append_device_error();
        shell::message_box(shell::text_buffer());
        return;
    }
    // The factor is a power of two: z = 3 magnifies 8 times and z = -2 reduces 4 times. Steps
    // beyond 4 are held at 16, the largest factor the blits accept.
    if (z == 0)
        blit_same(file, desc, win, src_x, src_y, dst_x, dst_y, w, h);
    else if (z > 0)
        blit_magnify(file, desc, win, src_x, src_y, dst_x, dst_y, w, h, 1 << std::min(z, 4));
    else
        blit_reduce(file, desc, win, src_x, src_y, dst_x, dst_y, w, h, 1 << std::min(-z, 4));
    file.close();
}

}  // namespace kst::bitmap
