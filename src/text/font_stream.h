// A cursor over a font's stream (see font_image.h) that knows the eexec key
// valid at its position, and the scans that find the font's landmarks in it:
// a token, the count before "array", the length before a charstring's
// "RD"/"-|" marker.
//
// A position is the offset just after the last byte consumed; position 0
// never follows a token, so a StreamMark at 0 means "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/byte_reader.h"
#include "text/eexec_cipher.h"

namespace kst::text {

struct StreamMark {
    std::uint32_t pos = 0;
    std::uint16_t state = kEexecKey;
    bool found() const { return pos != 0; }
};

// Longest token the scans look for ("/" + glyph name + " " or "dup N ").
constexpr std::size_t kMaxTokenSize = 40;
// Most digits a count or length may have.
constexpr int kMaxNumberDigits = 9;
constexpr std::size_t kMaxMarkerDistance = 32;

class FontStream {
public:
    explicit FontStream(std::span<const std::uint8_t> image);

    std::size_t size() const { return image_.size(); }
    bool at_end() const { return reader_.at_end(); }
    StreamMark mark() const;
    // Moves to a position with the key valid there; false past the end.
    bool seek(StreamMark m);

    bool read_plain(std::uint8_t& out);
    bool read_decrypted(std::uint8_t& out);
    // Passes n encrypted bytes, keeping the key in step; false (and the
    // cursor at the end) when fewer remain.
    bool skip_decrypted(std::size_t n);

private:
    std::span<const std::uint8_t> image_;
    platform::ByteReader reader_;
    Type1Cipher eexec_{kEexecKey};
};

// The position after the first occurrence of token from the start of the
// stream, with the key there. Bytes up to "eexec" and its line end (CR, LF or
// CR LF) are plain; every later byte is decrypted.
StreamMark find_token_from_start(FontStream& s, std::string_view token);
// The same search in the encrypted section from a known position and key.
StreamMark find_token_from(FontStream& s, std::string_view token, StreamMark from);

// Both scans step over the binary data of each "<length> RD " or
// "<length> -| " they pass, so a token can only match in the font's text.

// Reads on until the last three bytes are "arr" and gives the number before
// the blank before them. Result: the count, -1 when the stream ends first,
// -2 when no number stands there.
std::int32_t read_array_count(FontStream& s);
// Reads on until the last two bytes are "RD" or "-|", consumes the blank
// after them and gives the length before the blank before the marker; the
// stream then stands at the first byte of the binary data. Results as above;
// a marker further than kMaxMarkerDistance bytes away counts as not there (in
// a font the length and marker follow the name or "dup N" at once).
std::int32_t read_binary_length(FontStream& s);

constexpr std::int32_t kScanEnded = -1;
constexpr std::int32_t kScanNoNumber = -2;

}  // namespace kst::text
