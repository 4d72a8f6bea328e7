// The procedure-set prolog of PostScript output and the output kinds that
// choose its colour block.
#pragma once

#include <cstddef>
#include <string_view>

namespace kst::postscript {

class PsStream;

// The output kinds; the numbers are the ones files and callers use.
enum class PsKind : int {
    SpotPlate = 0,
    Gray = 1,
    ProcessPlate = 2,
    ColourEps = 3,
    GrayEps = 4,
    Colour = 5,
};
constexpr bool is_eps(PsKind k) { return k == PsKind::ColourEps || k == PsKind::GrayEps; }
constexpr bool is_gray(PsKind k) { return k == PsKind::Gray || k == PsKind::GrayEps; }
constexpr bool is_known_kind(int k) { return k >= 0 && k <= 5; }

// A block is written up to and including this marker, and never more than
// kBlockLimit characters when a block lacks it.
inline constexpr std::string_view kBlockMarker = "xyz";
constexpr std::size_t kBlockLimit = 5000;

std::string_view colour_block(PsKind kind);
std::string_view common_block();

// Writes `block` up to and including the first marker; returns the number
// of characters written.
std::size_t write_block(PsStream& out, std::string_view block);

}  // namespace kst::postscript
