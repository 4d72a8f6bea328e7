/*
 * Runs one conversion from file name to finished PCX and tells the user how each stage went.
 * tiff_to_pcx checks the name, reads the file, has the TIFF format code judge and convert it in
 * memory, and only then writes the result. Any failure ends the run with 0 before the output is
 * replaced.
 */
#include "bitmap/tiff_to_pcx.h"

#include <cstdio>
#include <vector>

#include "bitmap/image_file_read.h"
#include "bitmap/pcx_file.h"
#include "bitmap/tiff_format.h"
#include "platform/files.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"
#include "shell/notices.h"

namespace kst::bitmap {

namespace {

constexpr const char* kBadExtension = "File does NOT have 'tif' extension.";
constexpr const char* kCannotFind = "Could not FIND file.";
constexpr const char* kCannotOpenOutput = "Could not OPEN file for write.";
constexpr const char* kNotTiff = "ERROR: NOT a proper TIFF image file.";
constexpr const char* kUnknownCompression = "ERROR: UNKNOWN compression scheme.";
constexpr const char* kUnfamiliar = "ERROR: UNFAMILIAR format.";
// A TIFF larger than any image the converter accepts could be.
constexpr long kMaxTiffFileBytes = 512L << 20;

void show_progress(int rows_left) { shell::status_box(format_text("%d more lines...", rows_left).c_str()); }

// Shows its own notice on failure, so the caller just returns 0.
bool write_output(const std::string& name, const std::vector<std::uint8_t>& image) {
    shell::begin_device_errors();
    if (platform::replace_file(name, image)) return true;
    show_with_device_error(kCannotOpenOutput);
    return false;
}

}  // namespace

std::string pcx_name_of(const std::string& name) {
    // The search for the dot starts after the last slash, so a dot in a directory name is not
    // taken for the extension: "a.b/pic.tif" becomes "a.b/pic.pcx".
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos || name.size() < dot + 4) return {};
    std::string out = name;
    out.replace(dot + 1, 3, "pcx");
    return out;
}

int tiff_to_pcx(const std::string& name) {
    // Without this hook the command does nothing and shows no notice.
    if (!shell::app().hooks.bitmap_layer_hook) return 0;
    if (!has_extension(name, "tif")) {
        shell::message_box(kBadExtension);
        return 0;
    }
    const std::string out_name = pcx_name_of(name);
    std::vector<std::uint8_t> bytes;
    if (!read_image_file(name, kMaxTiffFileBytes, kCannotFind, kNotTiff, bytes)) return 0;
    // The TIFF is judged before the output is created, so a refused file
    // leaves an existing PCX of that name alone.
    TiffInfo info;
    switch (parse_tiff(bytes, info)) {
    case TiffError::None: break;
    case TiffError::NotTiff: shell::message_box(kNotTiff); return 0;
    case TiffError::UnknownCompression: shell::message_box(kUnknownCompression); return 0;
    case TiffError::Unfamiliar: shell::message_box(kUnfamiliar); return 0;
    }
    // The size shown counts half a byte per pixel whatever the depth: 640 x 480 gives 307200 /
    // 2000 = 153.
    const auto kilobytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(info.height) *
                                                     static_cast<std::uint32_t>(info.width) / 2000u);
    shell::status_box(format_text("TIFF: width %d,  height %d,  depth %d, (%ldk)", info.width, info.height, info.bits,
                             static_cast<long>(kilobytes))
                          .c_str());
    const TiffPcxLayout layout = tiff_pcx_layout(info);
    shell::status_box(
        format_text("PCXdest: width %d,   height %d,   depth %d", layout.stored_width, info.height, layout.planes).c_str());
    const std::vector<std::uint8_t> image = tiff_to_pcx_image(bytes, info, show_progress);
    // The progress box is closed before write_output, which may put up a message box of its own.
    shell::close_status_box();
    if (!write_output(out_name, image)) return 0;
    // The hook is optional and is called only once the new file has been written.
    if (auto fn = shell::app().hooks.file_requester_hook) fn(false);
    shell::set_text_buffer(
        format_text("%s has been CREATED(%ld bytes).", out_name.c_str(), static_cast<long>(image.size())).c_str());
    shell::message_box(shell::text_buffer());
    return 1;
}

}  // namespace kst::bitmap
