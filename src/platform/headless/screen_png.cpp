// The screen as an indexed PNG file.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless_backend.h"

namespace kst::platform {

namespace {

// libpng reports errors by long jump; everything with a destructor lives in
// the caller, outside the jump's reach.
bool write_png_rows(std::FILE* fp, png_bytep* rows, const png_color* palette) {
    // Both structs are made before the jump point is set, so a failure up to here returns plainly
    // and frees just what exists.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Zero on the first pass; when a libpng call below fails, control comes back here with a
    // nonzero value and both structs are freed. The caller closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, kPaletteSize);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_screen_png(const std::string& path) {
    const Display& d = display();
    png_color palette[kPaletteSize];
    for (int i = 0; i < kPaletteSize; ++i) {
        const Rgb6 c = d.palette_entry(i);
        // A 6-bit component is at most 63, so the product is at most 252 and fits a png_byte.
        palette[i] = {static_cast<png_byte>(c.r * 4), static_cast<png_byte>(c.g * 4),
                      static_cast<png_byte>(c.b * 4)};
    }
    std::vector<png_byte> pixels(d.pixels(), d.pixels() + kScreenWidth * kScreenHeight);
    // The mask works on a copy, so the display keeps its pixels; 0x13 becomes slot 3.
    for (auto& p : pixels) p &= 15;
    std::vector<png_bytep> rows(kScreenHeight);
    // These pointers lead into the pixel vector, which must not grow before the image is written.
    for (int y = 0; y < kScreenHeight; ++y) rows[static_cast<std::size_t>(y)] = pixels.data() + y * kScreenWidth;

    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    bool ok = write_png_rows(fp, rows.data(), palette);
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (std::fclose(fp) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace kst::platform
