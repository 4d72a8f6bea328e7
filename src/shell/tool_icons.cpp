// Letter pairs of the command buttons, built from 8-column letter bitmaps.
#include "shell/tool_icons.h"

namespace kst::shell {

namespace {

using Letter = std::array<std::uint8_t, kCommandIconHeight>;

// Bit 7 of each letter row is its leftmost column, because pair() moves the left letter's byte up
// to bits 15 to 8.
constexpr Letter kLetterR = {0x00, 0x00, 0x7C, 0x66, 0x66, 0x66, 0x7C, 0x6C, 0x66, 0x66, 0x66, 0x00, 0x00};
constexpr Letter kLetterD = {0x00, 0x00, 0x06, 0x06, 0x06, 0x3E, 0x66, 0x66, 0x66, 0x66, 0x3E, 0x00, 0x00};
constexpr Letter kLetterM = {0x00, 0x00, 0xC6, 0xEE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00};
constexpr Letter kLetterT = {0x00, 0x00, 0x30, 0x30, 0xFC, 0x30, 0x30, 0x30, 0x30, 0x36, 0x1C, 0x00, 0x00};
constexpr Letter kLetterC = {0x00, 0x00, 0x3C, 0x66, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x66, 0x3C, 0x00, 0x00};
constexpr Letter kLetterL = {0x00, 0x00, 0x38, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0x00, 0x00};
constexpr Letter kLetterU = {0x00, 0x00, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x00, 0x00};

// Joins the letters row by row: a left byte 0x7C and a right byte 0x06 give the word 0x7C06. The
// loop fills only the first 13 rows, so the empty initialiser is what keeps the remaining words
// zero.
constexpr CommandIcon pair(const Letter& left, const Letter& right) {
    CommandIcon icon{};
    for (int row = 0; row < kCommandIconHeight; ++row)
        icon[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(
            (left[static_cast<std::size_t>(row)] << 8) | right[static_cast<std::size_t>(row)]);
    return icon;
}

constexpr CommandIcon kRefreshIcon = pair(kLetterR, kLetterD);
constexpr CommandIcon kPickIcon = pair(kLetterM, kLetterT);
constexpr CommandIcon kPaintIcon = pair(kLetterC, kLetterL);
constexpr CommandIcon kMemoryIcon = pair(kLetterU, kLetterD);
constexpr CommandIcon kBlankIcon{};

}  // namespace

// The reference is to a constant that lives as long as the program. layout_toolbox depends on
// this, since it keeps a pointer to the rows in the button's icon.
const CommandIcon& command_icon(int id) {
    switch (id) {
        case 60: return kRefreshIcon;
        case 61: return kPickIcon;
        case 62: return kPaintIcon;
        case 63: return kMemoryIcon;
        default: return kBlankIcon;
    }
}

}  // namespace kst::shell
