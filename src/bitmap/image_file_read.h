// Reading a whole image file into memory for the PCX and TIFF loaders, with
// the device-error notices both show when a file cannot be opened or read,
// and the formatting of their notice lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/app_state.h"

namespace kst::bitmap {

// A notice or progress line made with printf-style formatting, cut to the
// program's text buffer.
template <typename... Args>
std::string format_text(const char* fmt, Args... args) {
    char buf[shell::kTextBufferSize];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Shows `text` with the device-error text appended in the message box.
void show_with_device_error(const char* text);

// Reads all of `name` into `bytes`. A file that cannot be opened or read
// shows `open_notice` with the device error; one larger than `max_bytes`
// shows `size_notice`. False on either.
bool read_image_file(const std::string& name, long max_bytes, const char* open_notice,
                     const char* size_notice, std::vector<std::uint8_t>& bytes);

}  // namespace kst::bitmap
