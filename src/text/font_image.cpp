/*
 * Turns a font file into one continuous stream: after a size check, the two-byte test in is_pfb
 * chooses between a straight copy and a walk over the segments, whose result is handed over only
 * when the whole walk succeeds.
 */
#include "text/font_image.h"

#include "platform/byte_reader.h"

namespace kst::text {

bool is_pfb(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == kPfbSegmentMark &&
           (file[1] == kPfbAscii || file[1] == kPfbBinary);
}

FontImageError make_font_image(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& out) {
    out.clear();
    if (file.size() > kMaxFontFileSize) return FontImageError::TooLarge;
    if (!is_pfb(file)) {
        out.assign(file.begin(), file.end());
        return FontImageError::None;
    }
    platform::ByteReader r(file);
    std::vector<std::uint8_t> joined;
    joined.reserve(file.size());
    while (!r.at_end()) {
        const std::uint8_t mark = r.u8();
        const std::uint8_t type = r.u8();
        if (r.failed() || mark != kPfbSegmentMark) return FontImageError::BadSegment;
        // The end segment has no length field, so it must be caught before the length is read;
        // bytes after it are ignored.
        if (type == kPfbEnd) break;
        if (type != kPfbAscii && type != kPfbBinary) return FontImageError::BadSegment;
        const std::uint32_t length = r.u32le();
        if (r.failed()) return FontImageError::TruncatedSegment;
        const auto body = r.view(length);
        if (r.failed()) return FontImageError::TruncatedSegment;
        joined.insert(joined.end(), body.begin(), body.end());
    }
    out = std::move(joined);
    return FontImageError::None;
}

}  // namespace kst::text
