/*
 * Builds a 16-entry table from the map and the targets, then passes each pixel of the row through
 * it in place.
 */
#include "bitmap/planar_row.h"

#include <array>

namespace kst::bitmap {

void remap_planar_row(std::span<std::uint8_t> row, int n, std::span<const std::uint8_t, 16> map,
                      std::span<const std::uint8_t> targets, int count) {
    if (count < 1 || n <= 0 || static_cast<std::size_t>(count) > targets.size() ||
        row.size() < static_cast<std::size_t>(kRowPlanes * n))
        return;
    // The effective table: map[v] when it is one of the first count-1
    // targets, the last target otherwise.
    std::array<std::uint8_t, 16> table{};
    // Settling all 16 values first means each pixel needs one lookup. With targets {0, 7, 15} and
    // count 3, a map entry of 7 stays 7, while 4 finds no match and becomes 15.
    for (int v = 0; v < 16; ++v) {
        const std::uint8_t m = map[static_cast<std::size_t>(v)];
        std::uint8_t out = targets[static_cast<std::size_t>(count - 1)];
        for (int t = 0; t + 1 < count; ++t) {
            if (targets[static_cast<std::size_t>(t)] == m) {
                out = m;
                break;
            }
        }
        table[static_cast<std::size_t>(v)] = out;
    }
    for (int x = 0; x < 8 * n; ++x) set_planar_pixel(row, n, kRowPlanes, x, table[static_cast<std::size_t>(planar_pixel(row, n, kRowPlanes, x))]);
}

}  // namespace kst::bitmap
