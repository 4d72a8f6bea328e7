/*
 * Turns a printer byte stream back into rows of dots so that it can be checked against expected
 * output. Both decoders walk one index through the data and stop at the first departure from the
 * accepted format, returning an error text with whatever was decoded up to there. The first
 * transfer that carries data sets the page width, and later ones must match it. The ok flag is set
 * only once the whole stream has been consumed.
 */
#include "raster_decoder.h"

#include <cctype>

namespace kst::print::testing {

int PageBitmap::black_count() const {
    int n = 0;
    for (const auto& r : rows)
        for (bool b : r) n += b ? 1 : 0;
    return n;
}

namespace {
constexpr std::uint8_t kEsc = 0x1B;

// Takes the partial result by value, so rows, counts and commands gathered before the error stay
// in the returned copy.
Decoded fail(Decoded d, const std::string& why) {
    d.ok = false;
    d.error = why;
    return d;
}
}  // namespace

Decoded decode_epson(const std::vector<std::uint8_t>& data) {
    Decoded d;
    std::size_t i = 0;
    // Past the end this yields -1, which equals no byte value, so truncated input fails the
    // comparisons instead of reading out of bounds.
    auto at = [&](std::size_t k) -> int { return k < data.size() ? data[k] : -1; };
    if (at(0) != kEsc || at(1) != '@') return fail(d, "no reset at the start");
    i = 2;
    for (;;) {
        // The closing reset must be the last two bytes. Two resets with nothing between them
        // decode as an empty page.
        if (at(i) == kEsc && at(i + 1) == '@') {
            if (i + 2 != data.size()) return fail(d, "bytes after the final reset");
            break;
        }
        if (at(i) != kEsc || at(i + 1) != '*') return fail(d, "expected ESC * at " + std::to_string(i));
        const int m = at(i + 2), lo = at(i + 3), hi = at(i + 4);
        if (m < 0 || lo < 0 || hi < 0) return fail(d, "truncated pass header");
        // Low byte first: 44 and 1 give 300 columns.
        const int n = lo + 256 * hi;
        i += 5;
        // The extra 4 bytes are the CR ESC J 23 trailer checked after the columns.
        if (i + static_cast<std::size_t>(n) + 4 > data.size()) return fail(d, "truncated pass data");
        if (d.page.width == 0) d.page.width = n;
        if (n != d.page.width) return fail(d, "pass width changed");
        const std::size_t base = d.page.rows.size();
        d.page.rows.resize(base + 8, std::vector<bool>(static_cast<std::size_t>(n), false));
        for (int x = 0; x < n; ++x) {
            const int column = data[i + static_cast<std::size_t>(x)];
            // Bit 7 is the top row, so a column byte of 0x81 blackens rows base and base + 7.
            for (int r = 0; r < 8; ++r)
                d.page.rows[base + static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] = (column & (0x80 >> r)) != 0;
        }
        i += static_cast<std::size_t>(n);
        if (at(i) != '\r' || at(i + 1) != kEsc || at(i + 2) != 'J' || at(i + 3) != 23)
            return fail(d, "pass not ended by CR ESC J 23");
        i += 4;
        d.modes.push_back(m);
        d.counts.push_back(n);
        ++d.passes;
    }
    d.ok = true;
    return d;
}

Decoded decode_pcl(const std::vector<std::uint8_t>& data) {
    Decoded d;
    std::size_t i = 0;
    while (i < data.size()) {
        if (data[i] != kEsc) return fail(d, "byte outside an escape sequence at " + std::to_string(i));
        ++i;
        if (i >= data.size()) return fail(d, "truncated escape");
        const char first = static_cast<char>(data[i++]);
        // Characters below '0', such as * and &, go on to the parameterised form.
        if (first >= '0' && first <= '~' && first != '*' && first != '&') {
            d.commands.push_back(std::string(1, first));  // two-character sequence (ESC E)
            continue;
        }
        // Parameterised: parameter char, group char, then value+letter
        // pairs; a lower-case letter continues, an upper-case one ends.
        if (i >= data.size()) return fail(d, "truncated sequence");
        std::string text(1, first);
        text += static_cast<char>(data[i++]);
        for (;;) {
            // Starts empty for each pair, so "*b0m100W" reaches the transfer with 100, not 0.
            std::string value;
            while (i < data.size() && (std::isdigit(data[i]) || data[i] == '-' || data[i] == '.'))
                value += static_cast<char>(data[i++]);
            if (i >= data.size()) return fail(d, "sequence without its final letter");
            const char letter = static_cast<char>(data[i++]);
            text += value;
            text += letter;
            if (std::islower(static_cast<unsigned char>(letter))) continue;
            if (!std::isupper(static_cast<unsigned char>(letter))) return fail(d, "bad sequence letter");
            if (text.rfind("*b", 0) == 0 && letter == 'W') {
                const int n = value.empty() ? 0 : std::stoi(value);
                if (i + static_cast<std::size_t>(n) > data.size()) return fail(d, "truncated raster row");
                if (d.page.width == 0) d.page.width = n * 8;
                if (n * 8 != d.page.width) return fail(d, "row width changed");
                std::vector<bool> row(static_cast<std::size_t>(n) * 8, false);
                // Dot 9 comes from byte 1 under mask 0x40.
                for (int k = 0; k < n * 8; ++k)
                    row[static_cast<std::size_t>(k)] = (data[i + static_cast<std::size_t>(k / 8)] & (0x80 >> (k % 8))) != 0;
                d.page.rows.push_back(std::move(row));
                // Skipping the raster bytes keeps a 0x1B among them from being taken for a new
                // sequence.
                i += static_cast<std::size_t>(n);
                d.counts.push_back(n);
                ++d.passes;
            }
            break;
        }
        d.commands.push_back(text);
    }
    // Empty input also ends here, as a page without rows.
    d.ok = true;
    return d;
}

}  // namespace kst::print::testing
