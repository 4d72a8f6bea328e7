/*
 * Checks that a reader over a fixed byte array decodes little-endian values in order, and that one
 * request beyond the end puts it into a lasting failed state.
 */
#include "platform/byte_reader.h"

#include <gtest/gtest.h>

#include <array>

namespace kst::platform {
namespace {

TEST(ByteReader, ReadsLittleEndianValues) {
    const std::array<std::uint8_t, 11> data = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xAA, 0xBB};
    ByteReader r(data);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16le(), 0x1234);
    EXPECT_EQ(r.u32le(), 0x12345678u);
    // The bytes FE FF form 0xFFFE, which is -2 as a signed 16-bit value; AA and BB remain unread.
    EXPECT_EQ(r.s16le(), -2);
    EXPECT_EQ(r.remaining(), 2u);
    EXPECT_TRUE(r.ok());
}

TEST(ByteReader, TruncationFailsAndStaysFailed) {
    const std::array<std::uint8_t, 3> data = {1, 2, 3};
    ByteReader r(data);
    EXPECT_EQ(r.u16le(), 0x0201);
    EXPECT_EQ(r.u32le(), 0u);  // one byte left
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.pos(), 2u);  // the cursor stayed
    EXPECT_EQ(r.u8(), 0);    // the byte is there, but a failed reader stays failed
    EXPECT_FALSE(r.seek(0));
    EXPECT_FALSE(r.skip(0));
    std::uint8_t out = 9;
    EXPECT_FALSE(r.bytes(&out, 1));
    EXPECT_EQ(out, 9);
}

TEST(ByteReader, HugeCountsDoNotWrapAround) {
    const std::array<std::uint8_t, 4> data = {1, 2, 3, 4};
    ByteReader r(data);
    r.u8();
    // Adding this count to position 1 would wrap to 0 and look valid.
    EXPECT_FALSE(r.skip(static_cast<std::size_t>(-1)));
    EXPECT_TRUE(r.view(static_cast<std::size_t>(-1)).empty());
    EXPECT_TRUE(r.failed());
    ByteReader s(data);
    EXPECT_FALSE(s.seek(5));
    EXPECT_TRUE(s.failed());
    ByteReader t(data);
    // Position 4 is the end of four bytes and allowed; 5 is not.
    EXPECT_TRUE(t.seek(4));
    EXPECT_TRUE(t.at_end());
}

}  // namespace
}  // namespace kst::platform
