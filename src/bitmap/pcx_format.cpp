#include "bitmap/pcx_format.h"

#include <algorithm>

#include "bitmap/pcx_codec.h"
#include "bitmap/planar_row.h"
#include "platform/byte_reader.h"
#include "render/colour.h"

namespace kst::bitmap {

namespace {

constexpr std::size_t kPaletteOffset = 16;
constexpr std::size_t kReservedOffset = 64;
constexpr int kGrayDivisor = 160;  // (3 r + 6 g + b) / 160 is a gray level

// The run-length decoder of one row: a run that reaches past the row's end
// is cut there, and the next row starts with a fresh code.
class RowDecoder {
public:
    explicit RowDecoder(platform::ByteReader& in) : in_(in) {}
    // Fills `n` decoded bytes through put(i, value); false when the data
    // ended first.
    template <typename Put>
    bool decode(int n, Put put) {
        int i = 0;
        while (i < n) {
            std::uint8_t value = 0;
            int count = 0;
            if (rle_read(in_, value, count) == 0) return false;
            for (int c = 0; c < count && i < n; ++c) put(i++, value);
        }
        return true;
    }

private:
    platform::ByteReader& in_;
};

}  // namespace

bool parse_pcx_header(std::span<const std::uint8_t> bytes, PcxHeader& h) {
    platform::ByteReader r(bytes);
    h.manufacturer = r.u8();
    h.version = r.u8();
    h.encoding = r.u8();
    h.bits_per_pixel = r.u8();
    h.xmin = r.u16le();
    h.ymin = r.u16le();
    h.xmax = r.u16le();
    h.ymax = r.u16le();
    h.h_resolution = r.u16le();
    h.v_resolution = r.u16le();
    r.bytes(h.palette.data(), h.palette.size());
    r.u8();  // reserved
    h.planes = r.u8();
    h.bytes_per_line = r.u16le();
    h.palette_info = r.u16le();
    h.screen_w = r.u16le();
    h.screen_h = r.u16le();
    return r.ok() && bytes.size() >= kPcxHeaderSize;
}

std::array<std::uint8_t, kPcxHeaderSize> build_pcx_header(const PcxHeader& h) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    w.u8(h.manufacturer);
    w.u8(h.version);
    w.u8(h.encoding);
    w.u8(h.bits_per_pixel);
    w.u16le(h.xmin);
    w.u16le(h.ymin);
    w.u16le(h.xmax);
    w.u16le(h.ymax);
    w.u16le(h.h_resolution);
    w.u16le(h.v_resolution);
    w.bytes(h.palette.data(), h.palette.size());
    w.u8(0);
    w.u8(h.planes);
    w.u16le(h.bytes_per_line);
    w.u16le(h.palette_info);
    w.u16le(h.screen_w);
    w.u16le(h.screen_h);
    std::array<std::uint8_t, kPcxHeaderSize> bytes{};
    std::copy(out.begin(), out.end(), bytes.begin());
    static_assert(kReservedOffset == kPaletteOffset + kPcxPaletteBytes);
    return bytes;
}

std::array<std::uint8_t, kPcxPaletteBytes> gray_pcx_palette() {
    std::array<std::uint8_t, kPcxPaletteBytes> p{};
    for (std::size_t i = 0; i < 16; ++i) {
        const int level = render::kGraySlotToLevel[i];
        const auto v = static_cast<std::uint8_t>(4 * (render::kGrayRamp[static_cast<std::size_t>(level)] >> 2));
        p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = v;
    }
    return p;
}

int slot_of_rgb(int red, int green, int blue) {
    const int level = std::clamp((3 * red + 6 * green + blue) / kGrayDivisor, 0, 15);
    return render::kGrayLevelToSlot[static_cast<std::size_t>(level)];
}

PcxError check_pcx_header(const PcxHeader& h, PcxLayout& layout) {
    if (h.manufacturer != kPcxManufacturer) return PcxError::NotPcx;
    if (h.encoding != kPcxEncodingRle) return PcxError::UnknownEncoding;
    const bool one_bit = h.planes == 1 && h.bits_per_pixel == 1;
    const bool planar16 = h.planes == 4 && h.bits_per_pixel == 1;
    const bool colour256 = h.planes == 1 && h.bits_per_pixel == 8;
    if (!one_bit && !planar16 && !colour256) return PcxError::UnknownFormat;
    PcxLayout l;
    l.width = static_cast<std::int16_t>(h.xmax) - static_cast<std::int16_t>(h.xmin) + 1;
    l.height = static_cast<std::int16_t>(h.ymax) - static_cast<std::int16_t>(h.ymin) + 1;
    l.bytes_per_line = h.bytes_per_line;
    l.file_planes = h.planes;
    l.bits_per_pixel = h.bits_per_pixel;
    l.stored_planes = one_bit ? 1 : kRowPlanes;
    // Sizes no image can have: an empty or inverted frame, a width the
    // descriptor cannot hold, rows of no data, or a storage file beyond
    // any disk's patience.
    if (l.width < 1 || l.height < 1 || l.width > kMaxPcxDimension || l.height > kMaxPcxDimension ||
        l.bytes_per_line == 0)
        return PcxError::NotPcx;
    l.stored_width = (l.width + 7) / 8 * 8;
    l.stored_bytes = l.stored_width / 8;
    if (std::int64_t{l.stored_bytes} * l.stored_planes * l.height > kMaxStorageBytes) return PcxError::NotPcx;
    layout = l;
    return PcxError::None;
}

PcxDecodeResult decode_pcx(std::span<const std::uint8_t> file, const PcxHeader& h, const PcxLayout& layout,
                           PcxRowSink& sink) {
    PcxDecodeResult result;
    const int b = layout.stored_bytes;
    const int p = layout.stored_planes;
    const int l = layout.bytes_per_line;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(b) * static_cast<std::size_t>(p), 0);

    // The colour tables: a 16-colour file whose palette is not the
    // program's own is remapped; a 256-colour file maps through its
    // trailing palette.
    bool remap = false;
    std::array<std::uint8_t, 16> map16{};
    std::array<std::uint8_t, 256> map256{};
    if (layout.file_planes == 4) {
        if (h.palette != gray_pcx_palette()) {
            remap = true;
            for (std::size_t i = 0; i < 16; ++i)
                map16[i] = static_cast<std::uint8_t>(slot_of_rgb(h.palette[3 * i], h.palette[3 * i + 1], h.palette[3 * i + 2]));
        }
    } else if (layout.bits_per_pixel == 8) {
        platform::ByteReader table(file);
        if (file.size() >= kPcxHeaderSize + kPcx256PaletteSize && table.seek(file.size() - kPcx256PaletteSize) &&
            table.u8() == kPcx256PaletteMarker) {
            for (std::size_t i = 0; i < 256; ++i) {
                const int red = table.u8();
                const int green = table.u8();
                const int blue = table.u8();
                map256[i] = static_cast<std::uint8_t>(slot_of_rgb(red, green, blue));
            }
        } else {
            // Without a colour table the indices are read as gray values.
            result.palette_missing = true;
            for (std::size_t i = 0; i < 256; ++i)
                map256[i] = render::kGrayLevelToSlot[i >> 4];
        }
    }
    std::array<std::uint8_t, 16> identity{};
    for (std::size_t i = 0; i < 16; ++i) identity[i] = static_cast<std::uint8_t>(i);

    platform::ByteReader in(file);
    in.skip(kPcxHeaderSize);
    RowDecoder decoder(in);
    std::vector<std::uint8_t> slots;
    if (layout.bits_per_pixel == 8) slots.resize(static_cast<std::size_t>(l));
    for (int y = 0; y < layout.height; ++y) {
        bool complete = false;
        if (layout.bits_per_pixel == 1) {
            // Planar: L bytes per file plane; bytes beyond the stored row
            // are dropped, a short plane is padded with 0.
            std::fill(row.begin(), row.end(), 0);
            complete = decoder.decode(l * layout.file_planes, [&](int i, std::uint8_t v) {
                const int plane = i / l;
                const int col = i % l;
                if (col < b) row[static_cast<std::size_t>(plane * b + col)] = v;
            });
            if (complete && remap) remap_planar_row(row, b, map16, identity, 16);
        } else {
            complete = decoder.decode(l, [&](int i, std::uint8_t v) { slots[static_cast<std::size_t>(i)] = map256[v]; });
            if (complete) {
                std::fill(row.begin(), row.end(), 0);
                // Every decoded pixel the stored row holds, a last group of
                // fewer than eight too: a width that is not a multiple of 8
                // keeps its last columns. Stored pixels beyond the line are 0.
                const int pixels = std::min(l, 8 * b);
                for (int x = 0; x < pixels; ++x)
                    set_planar_pixel(row, b, kRowPlanes, x, slots[static_cast<std::size_t>(x)]);
            }
        }
        if (!complete) {
            result.early_end = true;
            break;
        }
        if (!sink.put_row(row)) {
            result.sink_failed = true;
            break;
        }
        ++result.rows;
    }
    return result;
}

}  // namespace kst::bitmap
