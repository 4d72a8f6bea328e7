// The bitmap layer: the one raster image that Draw windows show under the
// illustration. Its descriptor lives here; its pixels live only in the
// storage file, from which each redraw of a Draw window reads the rows it
// shows. This file places the layer in a window (snapping the window's
// origin so bitmap pixels fall on whole screen pixels) and installs the
// module: the hook the window redraw calls, the File menu operations and
// the reset.
#pragma once

#include <cstdint>

#include "shell/window.h"

namespace kst::bitmap {

inline constexpr const char* kStorageFileName = "tempimg.tmp";

struct BitmapLayer {
    shell::RasterDesc desc;
    std::int16_t present = 0;  // 1 once a bitmap has been loaded
};

BitmapLayer& bitmap_layer();

// Start-up: the layer's descriptor into AppLinks, draw_bitmap_layer as the
// bitmap-layer hook, the PCX and TIFF operations into the file requester.
void init_bitmap_layer();
// The layer back to "nothing loaded" and every hook of this module removed.
void reset_bitmap_layer();

// The bitmap-layer hook: draws the layer into the window's drawing area at
// its zoom, after snapping the window's origin.
void draw_bitmap_layer(shell::Window& win);

// Where the layer goes in a window: the computed rectangle, or nothing.
struct LayerPlacement {
    bool visible = false;
    int src_x = 0, src_y = 0, dst_x = 0, dst_y = 0, w = 0, h = 0, zoom = 0;
};
// Snaps the window's origin (written back into the window) and computes
// the rectangle for a bitmap of bw x bh pixels.
LayerPlacement place_bitmap_layer(shell::Window& win, int bw, int bh);

}  // namespace kst::bitmap
