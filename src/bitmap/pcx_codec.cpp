/*
 * Turns bytes into PCX run codes and back. rle_encode collects equal neighbours and hands each run
 * to rle_put, while rle_read takes one code and leaves the looping to its caller.
 */
#include "bitmap/pcx_codec.h"

namespace kst::bitmap {

int rle_read(platform::ByteReader& in, std::uint8_t& value, int& count) {
    if (in.remaining() == 0) return 0;
    const std::uint8_t b = in.u8();
    if ((b & kRleCountMark) != kRleCountMark) {
        value = b;
        count = 1;
        return 1;
    }
    if (in.remaining() == 0) return 0;
    // The count can be 0: 0xC0 0x41 uses two bytes and gives an empty run.
    count = b & kRleMaxRun;
    value = in.u8();
    return 2;
}

int rle_put(std::vector<std::uint8_t>& out, std::uint8_t value, int count) {
    if (count <= 0 || count > kRleMaxRun) return 0;
    // A lone value of 0xC0 or more would read back as a count, so 0xC5 is written as 0xC1 0xC5.
    if (count == 1 && value < kRleCountMark) {
        out.push_back(value);
        return 1;
    }
    out.push_back(static_cast<std::uint8_t>(kRleCountMark | count));
    out.push_back(value);
    return 2;
}

std::int32_t rle_encode(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 0;
    std::int32_t total = 0;
    std::uint8_t run_value = bytes[0];
    int run_length = 1;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        if (bytes[i] == run_value) {
            // A full run is written at once; the run then restarts empty
            // with the same value, so the next equal byte begins a new one.
            if (++run_length == kRleMaxRun) {
                total += rle_put(out, run_value, run_length);
                run_length = 0;
            }
        } else {
            if (run_length != 0) total += rle_put(out, run_value, run_length);
            run_value = bytes[i];
            run_length = 1;
        }
    }
    // Of 130 equal bytes, 4 are left here after two runs of 63.
    if (run_length != 0) total += rle_put(out, run_value, run_length);
    return total;
}

}  // namespace kst::bitmap
