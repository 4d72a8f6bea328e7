// The part of the TIFF format the converter reads (a little-endian file,
// the first image directory, one strip of gray or black-and-white rows,
// uncompressed or PackBits) and the conversion of such an image, held in
// memory, into a PCX image of GrayScale slots with the program's gray
// palette, or a one-bit PCX image.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_reader.h"

namespace kst::bitmap {

constexpr int kTiffCompressionNone = 1;
constexpr int kTiffCompressionPackBits = 32773;
constexpr int kTiffWhiteIsZero = 0;
// The output's 16-bit PCX fields, and a bound on the work one file may ask.
constexpr int kMaxTiffDimension = 32760;
constexpr std::int64_t kMaxTiffPixels = std::int64_t{1} << 26;

struct TiffInfo {
    int width = 0, height = 0, bits = 0;
    int compression = 0;
    int photometric = 1;
    std::uint32_t strip_offset = 0;
    int samples = 1, planar = 1;
    int rows_per_strip = 0;
};

enum class TiffError {
    None,
    NotTiff,             // byte order, version, or a directory outside the file
    UnknownCompression,  // neither none nor PackBits of one-bit samples
    Unfamiliar,          // several samples, planar configuration 2, or sizes and depths not converted
};

// Reads the header and the first directory; None when the image can be
// converted.
TiffError parse_tiff(std::span<const std::uint8_t> file, TiffInfo& info);

// The PCX form of the image: stored width (a multiple of 8), bytes per
// plane row, planes, and the TIFF's bytes per input row.
struct TiffPcxLayout {
    int stored_width = 0, bytes = 0, planes = 0, row_bytes = 0;
};
TiffPcxLayout tiff_pcx_layout(const TiffInfo& info);

// Decodes PackBits codes into `row` until it is full; bytes a code makes
// beyond the row are dropped. At the end of the input the rest of the row
// stays as it was.
void packbits_decode(platform::ByteReader& in, std::span<std::uint8_t> row);

// Converts one input row into the output's planes (P planes of B bytes).
void convert_tiff_row(const TiffInfo& info, const TiffPcxLayout& layout, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out);

// The whole PCX file of an image that parse_tiff accepted. `progress`, when
// given, is called with the rows left after each row.
std::vector<std::uint8_t> tiff_to_pcx_image(std::span<const std::uint8_t> file, const TiffInfo& info,
                                            void (*progress)(int rows_left) = nullptr);

}  // namespace kst::bitmap
