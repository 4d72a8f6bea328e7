// The PCX file commands: loading a PCX file into the bitmap layer (File >
// Open > Bitmap) and saving the current window's drawing area or the whole
// screen as a PCX file, with the notices each step shows. The file format
// itself is in pcx_format.h.
#pragma once

#include <string>

namespace kst::bitmap {

// The operations of the file requester: 1 on success, 0 on failure.
int load_pcx(const std::string& name);
int save_window_pcx(const std::string& name);
int save_screen_pcx(const std::string& name);

// Loads `name` into the bitmap layer through the storage file `storage`;
// false after the notice that says why. A refused file leaves the layer
// (descriptor and storage file) as it was.
bool load_pcx_into_layer(const std::string& name, const std::string& storage);

// Writes the screen rectangle (x, y, w x h pixels) as a PCX file of
// `planes` planes; the outcome's text is left in the text buffer.
int pcx_save(const std::string& name, int x, int y, int w, int h, int planes);

// True when the characters after the first '.' of the name's last
// component begin with `ext` (three letters, either case).
bool has_extension(const std::string& name, const char* ext);

}  // namespace kst::bitmap
