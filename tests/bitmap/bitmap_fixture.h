// Test support for the bitmap files: small PCX and TIFF images built byte by
// byte, a sink that keeps decoded rows, and the text the notice boxes show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/pcx_codec.h"
#include "bitmap/pcx_format.h"
#include "shell/notices.h"

namespace kst::bitmap::testing {

// A PCX file: the header, then each row's bytes run-length coded.
inline std::vector<std::uint8_t> make_pcx(int width, int height, int planes, int bits, int bytes_per_line,
                                          const std::vector<std::vector<std::uint8_t>>& rows,
                                          const std::array<std::uint8_t, kPcxPaletteBytes>* palette = nullptr) {
    PcxHeader h;
    h.manufacturer = kPcxManufacturer;
    h.version = kPcxVersion;
    h.encoding = kPcxEncodingRle;
    h.bits_per_pixel = static_cast<std::uint8_t>(bits);
    h.xmax = static_cast<std::uint16_t>(width - 1);
    h.ymax = static_cast<std::uint16_t>(height - 1);
    h.planes = static_cast<std::uint8_t>(planes);
    h.bytes_per_line = static_cast<std::uint16_t>(bytes_per_line);
    h.palette = palette ? *palette : gray_pcx_palette();
    const auto head = build_pcx_header(h);
    std::vector<std::uint8_t> out(head.begin(), head.end());
    for (const auto& r : rows) rle_encode(out, r);
    return out;
}

class RowCollector : public PcxRowSink {
public:
    bool put_row(std::span<const std::uint8_t> row) override {
        rows.emplace_back(row.begin(), row.end());
        return true;
    }
    std::vector<std::vector<std::uint8_t>> rows;
};

// A little-endian TIFF: header, image data at offset 8, then one directory
// of the given (tag, value) entries, all of type SHORT except StripOffsets.
struct TiffEntry {
    std::uint16_t tag;
    std::uint32_t value;
    std::uint16_t type = 3;
    std::uint32_t count = 1;
};
inline std::vector<std::uint8_t> make_tiff(const std::vector<std::uint8_t>& data, std::vector<TiffEntry> entries,
                                           bool add_strip_offset = true) {
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
    out.insert(out.end(), data.begin(), data.end());
    if (out.size() & 1) out.push_back(0);
    if (add_strip_offset) entries.push_back({273, 8, 4, 1});
    const auto ifd = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(ifd >> (8 * i));
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        u32(e.value);
    }
    u32(0);
    return out;
}

// Everything the notice box shows, its lines joined by blanks.
inline std::string notice_text() {
    std::string shown;
    for (int r = 2; r <= shell::notice_lines().row; ++r) {
        if (!shown.empty()) shown += ' ';
        shown += std::string(shell::notice_lines().line(r));
    }
    return shown;
}

inline std::string status_text() {
    std::string shown;
    for (int r = 2; r <= shell::status_lines().row; ++r) {
        if (!shown.empty()) shown += ' ';
        shown += std::string(shell::status_lines().line(r));
    }
    return shown;
}

}  // namespace kst::bitmap::testing
