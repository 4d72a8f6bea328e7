// The halftoner's random table.
#include "render/random_table.h"

#include <array>

namespace kst::render {
namespace {

// Fills a fixed table from a linear congruential generator and reads it either through one shared,
// advancing index or directly by position; both reads fill the table first if needed.
constexpr std::uint32_t kLcgMultiplier = 214013u;
constexpr std::uint32_t kLcgIncrement = 2531011u;

std::array<std::uint16_t, kRandomTableSize> g_table{};
bool g_filled = false;
int g_index = 0;

}  // namespace

void init_random_table() {
    std::uint32_t s = 1;
    for (auto& v : g_table) {
        s = s * kLcgMultiplier + kLcgIncrement;
        v = static_cast<std::uint16_t>((s >> 16) & 0x7FFFu);
    }
    g_filled = true;
}

int next_random() {
    if (!g_filled) init_random_table();
    g_index = (g_index + 1) % kRandomTableSize;
    return g_table[static_cast<std::size_t>(g_index)];
}

int random_entry(int index) {
    if (!g_filled) init_random_table();
    // The mask acts as a modulus because the size is a power of two: 513 gives 1, -1 gives 511.
    return g_table[static_cast<std::size_t>(index & (kRandomTableSize - 1))];
}

int random_index() { return g_index; }

void set_random_index(int index) { g_index = index & (kRandomTableSize - 1); }

void reset_random_table() { g_index = 0; }

}  // namespace kst::render
