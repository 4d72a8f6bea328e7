// libFuzzer target for the TIFF reader of the converter: arbitrary bytes go
// through the directory checks and, when accepted, the conversion. The PCX
// made from an accepted file must pass the PCX reader's checks and decode to
// exactly the image's rows, with no early end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "bitmap/pcx_format.h"
#include "bitmap/tiff_format.h"

namespace {

using namespace kst::bitmap;

// Larger frames run the same code, only longer than a fuzzing round should.
constexpr std::int64_t kFuzzPixelLimit = std::int64_t{1} << 22;

class Counter : public PcxRowSink {
public:
    explicit Counter(std::size_t row_size) : row_size_(row_size) {}
    bool put_row(std::span<const std::uint8_t> row) override {
        if (row.size() != row_size_) __builtin_trap();
        return true;
    }

private:
    std::size_t row_size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    TiffInfo info;
    if (parse_tiff(bytes, info) != TiffError::None) return 0;
    if (std::int64_t{info.width} * info.height > kFuzzPixelLimit) return 0;
    const auto pcx = tiff_to_pcx_image(bytes, info);
    PcxHeader h;
    PcxLayout layout;
    if (!parse_pcx_header(pcx, h) || check_pcx_header(h, layout) != PcxError::None) __builtin_trap();
    if (h.palette != gray_pcx_palette() || layout.height != info.height) __builtin_trap();
    Counter sink(static_cast<std::size_t>(layout.stored_bytes) * static_cast<std::size_t>(layout.stored_planes));
    const PcxDecodeResult r = decode_pcx(pcx, h, layout, sink);
    if (r.early_end || r.rows != info.height) __builtin_trap();
    return 0;
}
