// libFuzzer target for the PCX reader: arbitrary bytes go through the same
// header checks and row decoding as a file loaded into the bitmap layer.
// Every row handed on has the stored size and there are never more rows
// than the header asks; a small image that decodes is a fixed point of
// writing it as a four- or one-plane file in the program's gray palette and
// reading it again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/pcx_codec.h"
#include "bitmap/pcx_format.h"

namespace {

using namespace kst::bitmap;

constexpr std::size_t kRoundTripLimit = 1 << 20;

class Keeper : public PcxRowSink {
public:
    Keeper(std::size_t row_size, bool keep) : row_size_(row_size), keep_(keep) {}
    bool put_row(std::span<const std::uint8_t> row) override {
        if (row.size() != row_size_) __builtin_trap();
        if (keep_) rows.emplace_back(row.begin(), row.end());
        return true;
    }
    std::vector<std::vector<std::uint8_t>> rows;

private:
    std::size_t row_size_;
    bool keep_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    PcxHeader h;
    PcxLayout layout;
    if (!parse_pcx_header(bytes, h) || check_pcx_header(h, layout) != PcxError::None) return 0;
    const std::size_t row_size = static_cast<std::size_t>(layout.stored_bytes) * static_cast<std::size_t>(layout.stored_planes);
    const bool keep = row_size * static_cast<std::size_t>(layout.height) <= kRoundTripLimit;
    Keeper first(row_size, keep);
    const PcxDecodeResult r = decode_pcx(bytes, h, layout, first);
    if (r.rows > layout.height || r.rows != static_cast<int>(keep ? first.rows.size() : r.rows)) __builtin_trap();
    if (r.early_end == (r.rows == layout.height)) __builtin_trap();
    if (!keep || r.rows == 0) return 0;

    // Write what was decoded as the program writes its own files.
    PcxHeader w;
    w.manufacturer = kPcxManufacturer;
    w.version = kPcxVersion;
    w.encoding = kPcxEncodingRle;
    w.bits_per_pixel = 1;
    w.xmax = static_cast<std::uint16_t>(layout.stored_width - 1);
    w.ymax = static_cast<std::uint16_t>(r.rows - 1);
    w.planes = static_cast<std::uint8_t>(layout.stored_planes);
    w.bytes_per_line = static_cast<std::uint16_t>(layout.stored_bytes);
    w.palette = gray_pcx_palette();
    const auto head = build_pcx_header(w);
    std::vector<std::uint8_t> again(head.begin(), head.end());
    for (const auto& row : first.rows) rle_encode(again, row);
    PcxHeader h2;
    PcxLayout l2;
    if (!parse_pcx_header(again, h2) || check_pcx_header(h2, l2) != PcxError::None) __builtin_trap();
    Keeper second(row_size, true);
    const PcxDecodeResult r2 = decode_pcx(again, h2, l2, second);
    if (r2.early_end || second.rows != first.rows) __builtin_trap();
    return 0;
}
