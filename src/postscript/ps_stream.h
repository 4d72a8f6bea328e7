// The text sink of PostScript output: every "\n" written through it goes
// out as carriage return plus line feed. It writes to an open file or, for
// tests and for measuring, into a string. Write errors are remembered, not
// acted on: a failed write leaves a short file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kst::platform {
class File;
}

namespace kst::postscript {

class PsStream {
public:
    explicit PsStream(platform::File& file) : file_(&file) {}
    explicit PsStream(std::string& text) : text_(&text) {}

    void put(std::string_view s);
    void put_char(char c);
    // printf-style formatting of one piece (at most 1 KiB after expansion).
    void printf(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    bool failed() const { return failed_; }

private:
    void raw(const char* data, std::size_t n);

    platform::File* file_ = nullptr;
    std::string* text_ = nullptr;
    bool failed_ = false;
};

}  // namespace kst::postscript
