// Storage files: the illustration file format with kind 2 and the Storage
// tree in place of the illustration. Their 280-byte settings block is a
// scratch buffer of its own (zeros until a Storage file has been loaded,
// afterwards the block of the last one loaded); the document settings are
// never touched by a Storage file.
//
// Loading validates the whole file before anything in memory changes: a
// malformed file is refused with a notice naming the cause and the Storage
// stays as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kst {

// File > Save > Storage: 1 on success, 0 on failure, with the notices.
int save_storage(const std::string& path);
// File > Open > Storage: 1 on success, 0 on failure, with the notices. The
// caller converts the loaded colour ops to the display palette. The build
// cursors (last path and op, subpath start) keep naming the illustration.
int load_storage(const std::string& path);
// Loading from bytes already in memory (tests): every step after the file
// has been read. `name` appears in notices.
int load_storage_image(std::span<const std::uint8_t> image, std::string_view name);

// The scratch settings block of Storage files (280 bytes).
std::span<const std::uint8_t> storage_settings_block();
// The scratch block back to zeros.
void reset_storage_file();

}  // namespace kst
