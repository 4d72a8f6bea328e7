// Rows of four bit planes, the form in which the bitmap layer stores and
// draws its pixels: plane k of a row of n bytes per plane starts at k * n,
// bit k of a pixel value lives in plane k, the first pixel in the most
// significant bit of a plane's first byte.
#pragma once

#include <cstdint>
#include <span>

namespace kst::bitmap {

constexpr int kRowPlanes = 4;

// Pixel x of a row of `planes` planes (1 or 4) of n bytes each.
inline int planar_pixel(std::span<const std::uint8_t> row, int n, int planes, int x) {
    const int byte = x >> 3;
    const int bit = 7 - (x & 7);
    int v = 0;
    for (int k = 0; k < planes; ++k) v |= ((row[static_cast<std::size_t>(k * n + byte)] >> bit) & 1) << k;
    return v;
}

inline void set_planar_pixel(std::span<std::uint8_t> row, int n, int planes, int x, int v) {
    const int byte = x >> 3;
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    for (int k = 0; k < planes; ++k) {
        std::uint8_t& b = row[static_cast<std::size_t>(k * n + byte)];
        b = ((v >> k) & 1) ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
    }
}

// Rewrites every pixel value v of a four-plane row to map[v] when that is
// one of targets[0 .. count-2], else to targets[count-1]. All pixels are
// judged by their values before the call. A count below 1 does nothing.
void remap_planar_row(std::span<std::uint8_t> row, int n, std::span<const std::uint8_t, 16> map,
                      std::span<const std::uint8_t> targets, int count);

}  // namespace kst::bitmap
