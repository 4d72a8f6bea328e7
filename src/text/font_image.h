// The bytes of a Type 1 font file as one stream: a .pfb file's segments
// (ASCII and binary, each behind a 6-byte header) joined with their headers
// removed; any other file taken as it is. Every position the font reader
// records is a position in this stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kst::text {

// The largest font file the reader takes in.
constexpr std::size_t kMaxFontFileSize = 16u * 1024u * 1024u;

constexpr std::uint8_t kPfbSegmentMark = 0x80;
constexpr std::uint8_t kPfbAscii = 1;
constexpr std::uint8_t kPfbBinary = 2;
constexpr std::uint8_t kPfbEnd = 3;
constexpr std::size_t kPfbHeaderSize = 6;

enum class FontImageError {
    None,
    TooLarge,        // over kMaxFontFileSize
    BadSegment,      // a segment header with an unknown type
    TruncatedSegment // a segment longer than what is left of the file
};

// True when the file starts with a .pfb segment header.
bool is_pfb(std::span<const std::uint8_t> file);

// Fills `out` with the font's stream. On an error `out` is left empty.
FontImageError make_font_image(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& out);

}  // namespace kst::text
