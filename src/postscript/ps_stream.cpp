/*
 * Splits text at newlines and passes the pieces to raw, which appends them to the string or writes
 * them to the file. After the first short write, later file output is dropped and failed() stays
 * true.
 */
#include "postscript/ps_stream.h"

#include <cstdarg>
#include <algorithm>
#include <cstdio>

#include "platform/files.h"

namespace kst::postscript {

namespace {
constexpr std::size_t kFormatBuffer = 1024;
constexpr char kCrLf[] = "\r\n";
}  // namespace

void PsStream::raw(const char* data, std::size_t n) {
    if (n == 0) return;
    if (text_) {
        text_->append(data, n);
    } else if (file_ && !failed_) {
        if (file_->write(data, n) != n) failed_ = true;
    }
}

void PsStream::put(std::string_view s) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\n') continue;
        raw(s.data() + start, i - start);
        raw(kCrLf, 2);
        start = i + 1;
    }
    raw(s.data() + start, s.size() - start);
}

void PsStream::put_char(char c) { put(std::string_view(&c, 1)); }

void PsStream::printf(const char* fmt, ...) {
    char buf[kFormatBuffer];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the full length even when it cuts the text, so 2000 is held to the 1023
    // characters in the buffer.
    put(std::string_view(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1)));
}

}  // namespace kst::postscript
