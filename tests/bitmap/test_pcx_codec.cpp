// The run-length code: the encoder's exact output on the runs that matter,
// and encoding then decoding any row gives the row back.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bitmap/pcx_codec.h"
#include "platform/byte_reader.h"

namespace kst::bitmap {
namespace {

std::vector<std::uint8_t> decode_all(const std::vector<std::uint8_t>& code) {
    platform::ByteReader in(code);
    std::vector<std::uint8_t> out;
    std::uint8_t v = 0;
    int n = 0;
    while (rle_read(in, v, n) != 0) out.insert(out.end(), static_cast<std::size_t>(n), v);
    return out;
}

struct EncodeCase {
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> code;
};

TEST(PcxCodec, EncodesRunsExactly) {
    const std::vector<EncodeCase> cases = {
        {std::vector<std::uint8_t>(64, 0), {0xFF, 0x00, 0x00}},
        {{0xC5}, {0xC1, 0xC5}},
        {{3, 3, 7}, {0xC2, 0x03, 0x07}},
        {{0xBF}, {0xBF}},
        {std::vector<std::uint8_t>(63, 9), {0xFF, 0x09}},
        {std::vector<std::uint8_t>(126, 9), {0xFF, 0x09, 0xFF, 0x09}},
        {{1, 2, 2, 0xC0, 0xC0}, {0x01, 0xC2, 0x02, 0xC2, 0xC0}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        const auto written = rle_encode(out, c.in);
        EXPECT_EQ(out, c.code);
        EXPECT_EQ(written, static_cast<std::int32_t>(c.code.size()));
    }
}

TEST(PcxCodec, RoundTripsRandomRows) {
    std::mt19937 rng(7);
    for (int t = 0; t < 200; ++t) {
        std::vector<std::uint8_t> row(1 + rng() % 400);
        // Few distinct values so that long runs and 0xC0+ bytes both occur.
        const std::uint8_t palette[] = {0, 0xFF, 0xC0, 0x3F, 0xC1};
        for (auto& b : row) b = palette[rng() % 5];
        std::vector<std::uint8_t> code;
        rle_encode(code, row);
        EXPECT_EQ(decode_all(code), row);
    }
}

TEST(PcxCodec, ReaderAndPutEdges) {
    std::vector<std::uint8_t> out;
    EXPECT_EQ(rle_put(out, 5, 0), 0);
    EXPECT_EQ(rle_put(out, 5, 64), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(rle_encode(out, {}), 0);

    // A count byte with no value after it is the end of the data; a count
    // of 0 repeats nothing.
    const std::vector<std::uint8_t> code = {0xC0, 0x11, 0x22, 0xC3};
    platform::ByteReader in(code);
    std::uint8_t v = 0;
    int n = -1;
    EXPECT_EQ(rle_read(in, v, n), 2);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(rle_read(in, v, n), 1);
    EXPECT_EQ(v, 0x22);
    EXPECT_EQ(rle_read(in, v, n), 0);
}

}  // namespace
}  // namespace kst::bitmap
