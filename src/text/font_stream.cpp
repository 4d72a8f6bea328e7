#include "text/font_stream.h"

#include <array>
#include <string>

namespace kst::text {

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::string_view kEexecWord = "eexec";

// The last bytes read, newest at the end: a ring, so a push costs the same
// whatever the window's size.
class ByteWindow {
public:
    static constexpr std::size_t kSize = 64;

    void push(std::uint8_t b) {
        bytes_[head_] = b;
        head_ = (head_ + 1) % kSize;
        if (used_ < kSize) ++used_;
    }
    void clear() { used_ = 0; }
    // Byte `back` places before the newest (0 = newest); call with back < used_.
    std::uint8_t at(std::size_t back) const { return bytes_[(head_ + kSize - 1 - back) % kSize]; }
    bool ends_with(std::string_view text) const {
        if (text.size() > used_) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (at(i) != static_cast<std::uint8_t>(text[text.size() - 1 - i])) return false;
        return true;
    }
    // The decimal number whose last digit stands `back` bytes before the
    // newest; -1 when no digit stands there or it has too many digits.
    std::int32_t number_ending_before(std::size_t back) const {
        std::size_t digits = 0;
        while (back + digits < used_ && is_digit(at(back + digits))) ++digits;
        if (digits == 0 || digits > static_cast<std::size_t>(kMaxNumberDigits)) return -1;
        std::int32_t v = 0;
        for (std::size_t i = digits; i-- > 0;) v = v * 10 + (at(back + i) - '0');
        return v;
    }

private:
    static bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
    std::array<std::uint8_t, kSize> bytes_{};
    std::size_t head_ = 0;
    std::size_t used_ = 0;
};

// After a byte entered the window: when the window ends with a binary data
// introducer ("<length> RD " or "<length> -| "), steps over the data and
// clears the window. False when the stream ends inside the data.
bool step_over_binary(FontStream& s, ByteWindow& w) {
    if (!w.ends_with(" RD ") && !w.ends_with(" -| ")) return true;
    const std::int32_t length = w.number_ending_before(4);
    if (length < 0) return true;
    w.clear();
    return s.skip_decrypted(static_cast<std::size_t>(length));
}

}  // namespace

FontStream::FontStream(std::span<const std::uint8_t> image) : image_(image), reader_(image) {}

StreamMark FontStream::mark() const {
    return StreamMark{static_cast<std::uint32_t>(reader_.pos()), eexec_.state()};
}

bool FontStream::seek(StreamMark m) {
    reader_ = platform::ByteReader(image_);
    eexec_.set_state(m.state);
    if (m.pos > image_.size()) {
        reader_.seek(image_.size());
        return false;
    }
    return reader_.seek(m.pos);
}

bool FontStream::read_plain(std::uint8_t& out) {
    if (reader_.at_end()) return false;
    out = reader_.u8();
    return true;
}

bool FontStream::read_decrypted(std::uint8_t& out) {
    if (reader_.at_end()) return false;
    out = eexec_.decrypt(reader_.u8());
    return true;
}

bool FontStream::skip_decrypted(std::size_t n) {
    if (n > reader_.remaining()) {
        while (!reader_.at_end()) eexec_.advance(reader_.u8());
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) eexec_.advance(reader_.u8());
    return true;
}

StreamMark find_token_from_start(FontStream& s, std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenSize) return {};
    s.seek(StreamMark{0, kEexecKey});
    ByteWindow w;
    bool encrypted = false;
    for (;;) {
        std::uint8_t b = 0;
        if (!(encrypted ? s.read_decrypted(b) : s.read_plain(b))) return {};
        w.push(b);
        if (w.ends_with(token)) return s.mark();
        if (!encrypted) {
            if ((b == kCr || b == kLf) && w.ends_with(std::string(kEexecWord) + static_cast<char>(b))) {
                encrypted = true;
                if (b == kCr) {
                    // A CR LF line end: the LF is still plain text.
                    const StreamMark before = s.mark();
                    std::uint8_t next = 0;
                    if (s.read_plain(next) && next != kLf) s.seek(before);
                    else if (next == kLf) w.push(next);
                }
            }
        } else if (!step_over_binary(s, w)) {
            return {};
        }
    }
}

StreamMark find_token_from(FontStream& s, std::string_view token, StreamMark from) {
    if (token.empty() || token.size() > kMaxTokenSize) return {};
    if (!s.seek(from)) return {};
    ByteWindow w;
    for (;;) {
        std::uint8_t b = 0;
        if (!s.read_decrypted(b)) return {};
        w.push(b);
        if (w.ends_with(token)) return s.mark();
        if (!step_over_binary(s, w)) return {};
    }
}

std::int32_t read_array_count(FontStream& s) {
    ByteWindow w;
    for (;;) {
        std::uint8_t b = 0;
        if (!s.read_decrypted(b)) return kScanEnded;
        w.push(b);
        if (w.ends_with(" arr")) {
            const std::int32_t n = w.number_ending_before(4);
            return n < 0 ? kScanNoNumber : n;
        }
        if (w.ends_with("arr")) return kScanNoNumber;
    }
}

std::int32_t read_binary_length(FontStream& s) {
    ByteWindow w;
    for (std::size_t read = 0;; ++read) {
        std::uint8_t b = 0;
        if (read == kMaxMarkerDistance || !s.read_decrypted(b)) return kScanEnded;
        w.push(b);
        if (w.ends_with("RD") || w.ends_with("-|")) {
            std::uint8_t blank = 0;
            if (!s.read_decrypted(blank)) return kScanEnded;
            if (!w.ends_with(" RD") && !w.ends_with(" -|")) return kScanNoNumber;
            const std::int32_t n = w.number_ending_before(3);
            return n < 0 ? kScanNoNumber : n;
        }
    }
}

}  // namespace kst::text
