// The icons of the toolbox's command buttons: two letters each, 16 columns
// by 13 rows, one word a row (bit 15 leftmost). The tool buttons' icons are
// copies of the cursor shapes (cursor.h), made when the toolbox is laid out.
#pragma once

#include <array>
#include <cstdint>

namespace kst::shell {

constexpr int kCommandIconWidth = 16;
constexpr int kCommandIconHeight = 13;

using CommandIcon = std::array<std::uint16_t, 16>;  // rows 13..15 are blank

// The icon of command button `id` (60 "Rd", 61 "Mt", 62 "Cl", 63 "Ud"); a
// blank icon for any other id.
const CommandIcon& command_icon(int id);

}  // namespace kst::shell
