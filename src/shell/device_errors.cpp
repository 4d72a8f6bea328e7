// Device-error texts, the handler and the file helpers.
#include "shell/device_errors.h"

#include <array>
#include <cstring>
#include <limits>

#include "shell/app_state.h"

namespace kst::shell {

namespace {

// Turns device-error codes into fixed texts, keeps the latest text in g_message, and wraps the
// opening and block transfer of files. The path runs in order: begin_device_errors empties the
// text and installs the handler, a failing access makes the handler store a text, and
// append_device_error joins it to the AppState's text buffer. The buffer helpers count
// kTextBufferSize bytes with the terminator included and cope with a null buffer.
constexpr const char* kUnknownError = "(Unknown error.)";

// Codes 13 and 14 have no text of their own.
constexpr std::array<const char*, 16> kTexts = {
    "(Disk is write protected.)",
    "(Unknown drive.)",
    "(Drive not ready.)",
    "(Unknown command.)",
    "(CRC data error.)",
    "(Invalid request structure.)",
    "(Seek error.)",
    "(Unknown media type.)",
    "(Sector not found.)",
    "(Printer out of paper.)",
    "(Write fault.)",
    "(Read fault.)",
    "(General failure.)",
    nullptr,
    nullptr,
    "(Invalid disk change.)",
};

std::string g_message;

}  // namespace

const char* device_error_text(int code) {
    // The range test stands before the cast, since a negative code would become a huge index. Code
    // 13 passes it, finds a null entry and still yields the unknown text; 16 is refused here.
    if (code < 0 || code >= static_cast<int>(kTexts.size())) return kUnknownError;
    const char* t = kTexts[static_cast<std::size_t>(code)];
    return t ? t : kUnknownError;
}

// A later error replaces an earlier one, so the last failure is what gets reported.
void on_device_error(int code) { g_message = device_error_text(code); }

void begin_device_errors() {
    g_message.clear();
    platform::set_device_error_handler(
        [](platform::DeviceError code, std::string_view) { on_device_error(static_cast<int>(code)); });
}

const std::string& device_error_message() { return g_message; }

void append_device_error() {
    char* buf = app().text_buffer;
    if (!buf || g_message.empty()) return;
    const std::size_t used = ::strnlen(buf, kTextBufferSize);
    if (used >= kTextBufferSize) return;
    // One byte stays free for the terminator: were the size 100 with 90 bytes used, room would be
    // 9 and the zero would land at index 99 at the latest.
    const std::size_t room = kTextBufferSize - 1 - used;
    const std::size_t n = std::min(room, g_message.size());
    std::memcpy(buf + used, g_message.data(), n);
    buf[used + n] = '\0';
}

void set_text_buffer(const char* text) {
    char* buf = app().text_buffer;
    if (!buf) return;
    const std::size_t n = text ? ::strnlen(text, kTextBufferSize - 1) : 0;
    // A null text leaves n at 0, which skips the copy and just empties the buffer.
    if (n) std::memcpy(buf, text, n);
    buf[n] = '\0';
}

const char* text_buffer() {
    const char* buf = app().text_buffer;
    return buf ? buf : "";
}

std::unique_ptr<platform::File> open_file(std::string_view name, bool binary, bool write, int* err) {
    auto file = std::make_unique<platform::File>();
    // Reading opens the file for reading only, so that a read-only file can
    // still be loaded.
    const platform::OpenMode mode = write ? (binary ? platform::OpenMode::WriteBinary
                                                    : platform::OpenMode::WriteText)
                                          : platform::OpenMode::ReadBinary;
    if (!file->open(platform::trim_file_name(name), mode)) {
        // The error is read before the return destroys the File that holds it.
        if (err) *err = file->error();
        return nullptr;
    }
    if (err) *err = 0;
    return file;
}

std::size_t read_block(platform::File& file, void* buffer, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0 || !buffer) return 0;
    // Dividing first detects a product that would wrap round in size * count.
    if (count > std::numeric_limits<std::size_t>::max() / size) return 0;
    // The division drops a partial item: 10 bytes read at size 4 count as 2.
    return file.read(buffer, size * count) / size;
}

std::size_t write_block(platform::File& file, const void* buffer, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0 || !buffer) return 0;
    if (count > std::numeric_limits<std::size_t>::max() / size) return 0;
    return file.write(buffer, size * count) / size;
}

void reset_device_errors() {
    g_message.clear();
    platform::set_device_error_handler(nullptr);
}

}  // namespace kst::shell
