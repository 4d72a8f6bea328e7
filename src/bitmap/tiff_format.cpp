/*
 * Turns a TIFF held in memory into a complete PCX file in memory. parse_tiff walks the first
 * directory into a TiffInfo and refuses what the later steps cannot handle, so it has to accept
 * the file before the others are used. tiff_pcx_layout derives the row sizes from that TiffInfo,
 * and tiff_to_pcx_image writes the header and then takes each row through reading or PackBits
 * decoding, conversion to bit planes and run-length encoding. One reader runs through the data
 * from the first strip to the last row.
 */
#include "bitmap/tiff_format.h"

#include <algorithm>

#include "bitmap/pcx_codec.h"
#include "bitmap/pcx_format.h"
#include "render/colour.h"

namespace kst::bitmap {

namespace {

constexpr std::uint16_t kByteOrderLittle = 0x4949;
constexpr std::uint16_t kTiffVersion = 42;
// Two bytes of tag, two of type, four of count and four of value or offset, which are the four
// reads the directory loop makes.
constexpr std::size_t kEntrySize = 12;
constexpr int kTypeShort = 3;
constexpr int kTypeLong = 4;

enum Tag : std::uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kPlanarConfiguration = 284,
};

// Samples beyond the row's bytes read as 0. This is needed because the stored width is rounded up:
// an 8-bit row 10 pixels wide is asked for samples 0 to 15, and the last six are not there.
int sample_at(std::span<const std::uint8_t> in, int bits, int j) {
    switch (bits) {
    case 8: return static_cast<std::size_t>(j) < in.size() ? in[static_cast<std::size_t>(j)] : 0;
    case 4: {
        const std::size_t byte = static_cast<std::size_t>(j / 2);
        if (byte >= in.size()) return 0;
        return (j & 1) ? in[byte] & 15 : in[byte] >> 4;
    }
    default: {
        const std::size_t byte = static_cast<std::size_t>(j / 8);
        if (byte >= in.size()) return 0;
        return (in[byte] >> (7 - (j & 7))) & 1;
    }
    }
}

}  // namespace

TiffError parse_tiff(std::span<const std::uint8_t> file, TiffInfo& info) {
    platform::ByteReader r(file);
    const std::uint16_t order = r.u16le();
    const std::uint16_t version = r.u16le();
    const std::uint32_t ifd = r.u32le();
    if (!r.ok() || order != kByteOrderLittle || version != kTiffVersion) return TiffError::NotTiff;
    if (!r.seek(ifd)) return TiffError::NotTiff;
    const std::uint16_t count = r.u16le();
    // The whole table is known to be present before the loop starts, so the reads inside it need
    // no check of their own.
    if (!r.ok() || r.remaining() < std::size_t{count} * kEntrySize) return TiffError::NotTiff;
    TiffInfo t;
    std::uint32_t strip_count = 1;
    int strip_type = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t tag = r.u16le();
        const std::uint16_t type = r.u16le();
        const std::uint32_t n = r.u32le();
        const std::uint32_t value = r.u32le();
        // In a little-endian file a SHORT value fills the low half of the four-byte value field.
        const int low = static_cast<int>(value & 0xFFFF);
        switch (tag) {
        case kImageWidth: t.width = low; break;
        case kImageLength: t.height = low; break;
        case kBitsPerSample: t.bits = low; break;
        case kCompression: t.compression = low; break;
        case kPhotometric: t.photometric = low; break;
        case kStripOffsets:
            t.strip_offset = value;
            strip_count = n;
            strip_type = type;
            break;
        case kSamplesPerPixel: t.samples = low; break;
        case kRowsPerStrip: t.rows_per_strip = low; break;
        case kPlanarConfiguration: t.planar = low; break;
        default: break;
        }
    }
    // The next directory's offset is read and not followed: only the first
    // image is converted.
    r.u32le();
    // Several strips: the value is where their offsets are, unless they fit
    // in the entry itself (two SHORTs, the first in the low half). The rows
    // are read on from the first strip, which is how strips lie in the
    // files that have them one after the other.
    if (strip_count == 2 && strip_type == kTypeShort) {
        t.strip_offset &= 0xFFFF;
    } else if (strip_count > 1) {
        platform::ByteReader s(file);
        if (!s.seek(t.strip_offset)) return TiffError::NotTiff;
        if (strip_type == kTypeShort)
            t.strip_offset = s.u16le();
        else if (strip_type == kTypeLong)
            t.strip_offset = s.u32le();
        else
            return TiffError::Unfamiliar;
        if (!s.ok()) return TiffError::NotTiff;
    }
    // Filled in before the remaining checks, so a caller sees the fields even for an image refused
    // below. The returns above leave info untouched.
    info = t;
    if (t.compression != kTiffCompressionNone && !(t.compression == kTiffCompressionPackBits && t.bits == 1))
        return TiffError::UnknownCompression;
    if (t.samples != 1 || t.planar != 1) return TiffError::Unfamiliar;
    // A directory without a BitsPerSample entry leaves bits at 0 and is refused here, while absent
    // samples and planar entries pass with their default of 1.
    if (t.bits != 1 && t.bits != 4 && t.bits != 8) return TiffError::Unfamiliar;
    // Each side has its own limit and so does the area: 8192 x 8192 is exactly 2^26 pixels and
    // passes, 32760 x 32760 does not.
    if (t.width < 1 || t.height < 1 || t.width > kMaxTiffDimension || t.height > kMaxTiffDimension ||
        std::int64_t{t.width} * t.height > kMaxTiffPixels)
        return TiffError::Unfamiliar;
    return TiffError::None;
}

TiffPcxLayout tiff_pcx_layout(const TiffInfo& info) {
    TiffPcxLayout l;
    // For 10 pixels of 4 bits, row_bytes is (40 + 7) / 8 = 5, stored_width is 16 and bytes is 2.
    // Eight-bit images also get four planes, since convert_tiff_row reduces them to 16 levels.
    l.row_bytes = (info.width * info.bits + 7) / 8;
    l.stored_width = (info.width + 7) / 8 * 8;
    l.bytes = l.stored_width / 8;
    l.planes = info.bits == 1 ? 1 : 4;
    return l;
}

// A code n from 0 to 127 is followed by n + 1 literal bytes, a code from -127 to -1 by one byte to
// repeat 1 - n times, and -128 does nothing. The byte 0xFE is -2 and gives three copies.
void packbits_decode(platform::ByteReader& in, std::span<std::uint8_t> row) {
    std::size_t filled = 0;
    while (filled < row.size()) {
        if (in.remaining() == 0) return;
        const auto n = static_cast<std::int8_t>(in.u8());
        if (n >= 0) {
            for (int i = 0; i <= n; ++i) {
                if (in.remaining() == 0) return;
                const std::uint8_t b = in.u8();
                // Literal bytes that no longer fit are still read, so the next row starts at a
                // code and not in the middle of a literal run.
                if (filled < row.size()) row[filled++] = b;
            }
        } else if (n != -128) {
            if (in.remaining() == 0) return;
            const std::uint8_t b = in.u8();
            for (int i = 0; i < 1 - n && filled < row.size(); ++i) row[filled++] = b;
        }
    }
}

void convert_tiff_row(const TiffInfo& info, const TiffPcxLayout& layout, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out) {
    // The loop below only sets bits, so whatever the previous row left in the buffer has to be
    // cleared first.
    std::fill(out.begin(), out.end(), 0);
    const bool white_is_zero = info.photometric == kTiffWhiteIsZero;
    const auto row = in.first(std::min(in.size(), static_cast<std::size_t>(layout.row_bytes)));
    for (int j = 0; j < layout.stored_width; ++j) {
        const int s = sample_at(row, info.bits, j);
        int v = 0;
        if (info.bits == 1) {
            v = white_is_zero ? 1 - s : s;
        } else {
            // Keeps the upper four bits of an 8-bit sample: 200 becomes level 12, or 15 - 12 = 3
            // when zero means white. The table then gives the slot for that level.
            const int level = info.bits == 8 ? s >> 4 : s;
            v = render::kGrayLevelToSlot[static_cast<std::size_t>(white_is_zero ? 15 - level : level)];
        }
        const auto mask = static_cast<std::uint8_t>(0x80 >> (j & 7));
        for (int p = 0; p < layout.planes; ++p)
            if ((v >> p) & 1) out[static_cast<std::size_t>(p * layout.bytes + j / 8)] |= mask;
    }
}

std::vector<std::uint8_t> tiff_to_pcx_image(std::span<const std::uint8_t> file, const TiffInfo& info,
                                            void (*progress)(int rows_left)) {
    const TiffPcxLayout layout = tiff_pcx_layout(info);
    PcxHeader h;
    h.manufacturer = kPcxManufacturer;
    h.version = kPcxVersion;
    h.encoding = kPcxEncodingRle;
    h.bits_per_pixel = 1;
    // The PCX limits are inclusive, so a stored width of 16 gives xmax 15.
    h.xmax = static_cast<std::uint16_t>(layout.stored_width - 1);
    h.ymax = static_cast<std::uint16_t>(info.height - 1);
    h.h_resolution = 640;
    h.v_resolution = 480;
    h.palette = gray_pcx_palette();
    h.planes = static_cast<std::uint8_t>(layout.planes);
    h.bytes_per_line = static_cast<std::uint16_t>(layout.bytes);
    h.palette_info = 1;
    h.screen_w = 640;
    h.screen_h = 480;
    const auto header = build_pcx_header(h);
    std::vector<std::uint8_t> out(header.begin(), header.end());

    // Rows past the end of the data keep what the row held before, as a
    // short read leaves it.
    std::vector<std::uint8_t> in_row(static_cast<std::size_t>(layout.row_bytes), 0);
    std::vector<std::uint8_t> out_row(static_cast<std::size_t>(layout.planes * layout.bytes), 0);
    platform::ByteReader in(file);
    // When the strip offset cannot be reached, the rows are still written, all converted from the
    // zeros in in_row, so the output has the height its header states.
    const bool data = in.seek(info.strip_offset);
    for (int i = 0; i < info.height; ++i) {
        if (data) {
            if (info.compression == kTiffCompressionPackBits) {
                packbits_decode(in, in_row);
            } else {
                const std::size_t n = std::min(in_row.size(), in.remaining());
                in.bytes(in_row.data(), n);
            }
        }
        convert_tiff_row(info, layout, in_row, out_row);
        rle_encode(out, out_row);
        // r still counts the row just written. With 250 rows the calls come at 199 and 99; an
        // image of fewer than 99 rows makes none.
        const int r = info.height - i;
        if (progress && r % 100 == 99) progress(r);
    }
    return out;
}

}  // namespace kst::bitmap
