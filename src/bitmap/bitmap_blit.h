// Copying the bitmap layer from its storage file to the screen: one row
// image of at most 640 pixels at a time, read straight from the file, at
// the same size, enlarged or reduced by a power of two. In SpotColor a
// four-plane bitmap's GrayScale slots are shown in the four system grays
// through the window's layer maps.
#pragma once

#include <cstdint>
#include <span>

#include "platform/files.h"
#include "shell/window.h"

namespace kst::bitmap {

// Draws the bitmap rectangle starting at bitmap pixel (src_x, src_y) into
// the window's drawing area at window pixel (dst_x, dst_y), w x h window
// pixels, at zoom difference z. Opens and closes the storage file.
void bitmap_draw(const shell::RasterDesc& desc, const shell::Window& win, int src_x, int src_y, int dst_x,
                 int dst_y, int w, int h, int z);

// The three copying routines, over an open storage file.
void blit_same(platform::File& file, const shell::RasterDesc& desc, const shell::Window& win, int src_x,
               int src_y, int dst_x, int dst_y, int w, int h);
void blit_magnify(platform::File& file, const shell::RasterDesc& desc, const shell::Window& win, int src_x,
                  int src_y, int dst_x, int dst_y, int w, int h, int factor);
void blit_reduce(platform::File& file, const shell::RasterDesc& desc, const shell::Window& win, int src_x,
                 int src_y, int dst_x, int dst_y, int w, int h, int factor);

// Seeks to `offset` and reads up to buffer.size() bytes into the buffer; a
// failing seek reads nothing and says so on the notice line. Returns the
// bytes read (a short read is not reported).
std::size_t moveblk_from_harddisk(platform::File& file, std::int64_t offset, std::span<std::uint8_t> buffer);

}  // namespace kst::bitmap
