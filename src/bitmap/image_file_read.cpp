/*
 * Loads a whole file into the caller's vector once its size has passed a limit, and shows failures
 * in a message box, with the device error added through the shell's shared text buffer.
 */
#include "bitmap/image_file_read.h"

#include "platform/files.h"
#include "shell/device_errors.h"
#include "shell/notices.h"

namespace kst::bitmap {

void show_with_device_error(const char* text) {
    shell::set_text_buffer(text);
    shell::append_device_error();
    shell::message_box(shell::text_buffer());
}

bool read_image_file(const std::string& name, long max_bytes, const char* open_notice,
                     const char* size_notice, std::vector<std::uint8_t>& bytes) {
    shell::begin_device_errors();
    platform::File file;
    if (!file.open(name, platform::OpenMode::ReadBinary)) {
        show_with_device_error(open_notice);
        return false;
    }
    const long size = file.size();
    if (size < 0 || size > max_bytes) {
        shell::message_box(size_notice);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // A file of size 0 succeeds with an empty vector, so the caller must judge the content itself.
    if (size > 0 && file.read(bytes.data(), bytes.size()) != bytes.size()) {
        show_with_device_error(open_notice);
        return false;
    }
    return true;
}

}  // namespace kst::bitmap
