// Decoders of printer data, written from the command formats alone: Epson
// ESC/P bit-image passes and HP PCL raster transfers back into a page
// bitmap of rows x dots, with the commands seen around the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kst::print::testing {

struct PageBitmap {
    int width = 0;                       // dots per row
    std::vector<std::vector<bool>> rows;  // true = black
    bool black(int row, int x) const {
        return row >= 0 && row < static_cast<int>(rows.size()) && x >= 0 && x < width &&
               rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
    }
    int black_count() const;
};

struct Decoded {
    bool ok = false;
    std::string error;
    PageBitmap page;
    int passes = 0;
    std::vector<int> modes;    // Epson: m of each pass
    std::vector<int> counts;   // the count of each pass / row transfer
    // PCL: every escape sequence as text ("E", "*t75R", "*b0m100W", ...),
    // data transfers included, in order.
    std::vector<std::string> commands;
};

// ESC @, then passes ESC * m nL nH <n column bytes> CR ESC J n, then ESC @.
// Each column byte holds 8 rows, the top row in bit 7.
Decoded decode_epson(const std::vector<std::uint8_t>& data);
// PCL escape sequences; each "*b...W" transfer adds one raster row, most
// significant bit leftmost.
Decoded decode_pcl(const std::vector<std::uint8_t>& data);

}  // namespace kst::print::testing
