// The document settings block and its 280-byte image.
#include "model/settings.h"

#include <cstring>

namespace kst {

namespace {

// Shifting the unsigned copy fixes the byte order as little-endian on every host and keeps
// negative values well defined: 640 (0x280) is stored as 80 02 00 00.
void put32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
// Inverse of put32. Each byte is widened to unsigned before its shift, because a byte promoted to
// int and shifted by 24 could run into the sign bit.
std::int32_t get32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// The offsets leave no gaps: 8 single bytes and four 32-bit sizes end at 24, three 70-byte texts
// at 94, 164 and 234, 6 spare bytes at 240, six 32-bit values at 264, and 16 spare bytes at 280.
constexpr std::size_t kTitleOffset = 24;
constexpr std::size_t kCreatorOffset = 94;
constexpr std::size_t kText3Offset = 164;
constexpr std::size_t kSpare234Offset = 234;
constexpr std::size_t kValuesOffset = 240;
constexpr std::size_t kSpare264Offset = 264;

}  // namespace

// Writes all 280 bytes, so dst must have room for them. Going field by field keeps struct padding
// and host byte order out of the image.
void DocumentSettings::store(std::uint8_t* dst) const {
    dst[0] = build_mode;
    dst[1] = orientation;
    dst[2] = spare2;
    dst[3] = reg_marks;
    dst[4] = crop_marks;
    dst[5] = notes;
    dst[6] = image_page;
    dst[7] = output_page;
    put32(dst + 8, image_width);
    put32(dst + 12, image_height);
    put32(dst + 16, output_width);
    put32(dst + 20, output_height);
    std::memcpy(dst + kTitleOffset, title.data(), kSettingsTextSize);
    std::memcpy(dst + kCreatorOffset, creator.data(), kSettingsTextSize);
    std::memcpy(dst + kText3Offset, ps_text3.data(), kSettingsTextSize);
    std::memcpy(dst + kSpare234Offset, spare234.data(), spare234.size());
    for (std::size_t i = 0; i < values.size(); ++i) put32(dst + kValuesOffset + 4 * i, values[i]);
    std::memcpy(dst + kSpare264Offset, spare264.data(), spare264.size());
}

// Reads 280 bytes from src with the same offsets as store. Codes are taken unchecked, so an
// unknown page code is kept and page_size_points later returns false for it.
DocumentSettings DocumentSettings::load(const std::uint8_t* src) {
    DocumentSettings s;
    s.build_mode = src[0];
    s.orientation = src[1];
    s.spare2 = src[2];
    s.reg_marks = src[3];
    s.crop_marks = src[4];
    s.notes = src[5];
    s.image_page = src[6];
    s.output_page = src[7];
    s.image_width = get32(src + 8);
    s.image_height = get32(src + 12);
    s.output_width = get32(src + 16);
    s.output_height = get32(src + 20);
    std::memcpy(s.title.data(), src + kTitleOffset, kSettingsTextSize);
    std::memcpy(s.creator.data(), src + kCreatorOffset, kSettingsTextSize);
    std::memcpy(s.ps_text3.data(), src + kText3Offset, kSettingsTextSize);
    // The texts are read as C strings elsewhere: a file that fills a field
    // without its NUL gets one in the last byte.
    s.title.back() = s.creator.back() = s.ps_text3.back() = '\0';
    std::memcpy(s.spare234.data(), src + kSpare234Offset, s.spare234.size());
    for (std::size_t i = 0; i < s.values.size(); ++i) s.values[i] = get32(src + kValuesOffset + 4 * i);
    std::memcpy(s.spare264.data(), src + kSpare264Offset, s.spare264.size());
    return s;
}

// Sets just the two non-empty texts; the other start values come from the member initializers.
DocumentSettings DocumentSettings::defaults() {
    DocumentSettings s;
    set_text(s.title, "TestDocument");
    set_text(s.ps_text3, "self");
    return s;
}

void DocumentSettings::set_text(std::array<char, kSettingsTextSize>& field, const std::string& text) {
    // Clearing the whole field first removes the tail of a longer former text and supplies the
    // NUL, since at most 69 bytes are copied.
    field.fill('\0');
    const std::size_t n = text.size() < kSettingsTextSize - 1 ? text.size() : kSettingsTextSize - 1;
    std::memcpy(field.data(), text.data(), n);
}

std::string DocumentSettings::text(const std::array<char, kSettingsTextSize>& field) {
    std::size_t n = 0;
    while (n < field.size() && field[n] != '\0') ++n;
    return std::string(field.data(), n);
}

DocumentSettings& document_settings() {
    static DocumentSettings settings = DocumentSettings::defaults();
    return settings;
}

// Assigns into the one static instance, so references obtained earlier stay valid and see the
// start values.
void reset_document_settings() { document_settings() = DocumentSettings::defaults(); }

bool page_size_points(std::uint8_t code, std::uint8_t orientation, std::int32_t& width,
                      std::int32_t& height) {
    // Row 0 is a filler that lets the page code index the table directly.
    static constexpr std::int32_t kSizes[6][2] = {
        {0, 0}, {612, 1008}, {612, 792}, {595, 842}, {500, 708}, {792, 1224}};
    // On refusal width and height keep the caller's values.
    if (code < 1 || code > 5) return false;
    const std::int32_t small = kSizes[code][0];
    const std::int32_t large = kSizes[code][1];
    // Any orientation but 1 counts as landscape: code 2 gives 612 x 792 for 1 and 792 x 612 for 0.
    width = orientation == 1 ? small : large;
    height = orientation == 1 ? large : small;
    return true;
}

}  // namespace kst
