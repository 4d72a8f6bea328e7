// Device errors: the texts of the device-error table, the handler the
// platform calls when a disk or device access fails (it keeps the text and
// lets the failing call return its error), and the file helpers through
// which illustration and Storage files are opened, read and written.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kst::shell {

// The table text of a device-error code ("(Unknown error.)" for codes
// without an entry).
const char* device_error_text(int code);

// Empties the device-error text and installs the handler; every file
// operation calls it before it opens its file.
void begin_device_errors();
// The handler: keeps the text for `code`.
void on_device_error(int code);
// The text kept since begin_device_errors ("" when none).
const std::string& device_error_message();
// Appends the kept text to the AppState's text buffer.
void append_device_error();
// Replaces the text buffer's contents (cut to the buffer's size).
void set_text_buffer(const char* text);
const char* text_buffer();

// Opens `name` (trailing blanks ignored) for binary or text, reading or
// writing; null when it cannot be opened, with the system's error in *err.
std::unique_ptr<platform::File> open_file(std::string_view name, bool binary, bool write,
                                          int* err = nullptr);
// Reads or writes `count` items of `size` bytes; returns the number of
// complete items moved.
std::size_t read_block(platform::File& file, void* buffer, std::size_t size, std::size_t count);
std::size_t write_block(platform::File& file, const void* buffer, std::size_t size,
                        std::size_t count);

void reset_device_errors();

}  // namespace kst::shell
