// The PCX header checks and the decoder's stored rows: widths rounded up to
// whole bytes, planes padded or cut, palettes remapped or kept, 256-colour
// pixels packed into four planes, and data that end early.
#include <gtest/gtest.h>

#include "bitmap/pcx_format.h"
#include "bitmap/planar_row.h"
#include "bitmap_fixture.h"

namespace kst::bitmap {
namespace {

using testing::make_pcx;
using testing::RowCollector;

struct Decoded {
    PcxError error = PcxError::None;
    PcxLayout layout;
    PcxDecodeResult result;
    std::vector<std::vector<std::uint8_t>> rows;
};

Decoded decode(const std::vector<std::uint8_t>& file) {
    Decoded d;
    PcxHeader h;
    if (!parse_pcx_header(file, h)) {
        d.error = PcxError::NotPcx;
        return d;
    }
    d.error = check_pcx_header(h, d.layout);
    if (d.error != PcxError::None) return d;
    RowCollector sink;
    d.result = decode_pcx(file, h, d.layout, sink);
    d.rows = sink.rows;
    return d;
}

TEST(PcxFormat, GrayPaletteAndSlotOfRgb) {
    const int expected[16] = {84, 180, 36, 52, 68, 100, 116, 132, 240, 224, 208, 192, 164, 148, 8, 252};
    const auto p = gray_pcx_palette();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p[static_cast<std::size_t>(3 * i)], expected[i]) << i;
        EXPECT_EQ(p[static_cast<std::size_t>(3 * i + 1)], expected[i]);
        EXPECT_EQ(p[static_cast<std::size_t>(3 * i + 2)], expected[i]);
    }
    EXPECT_EQ(slot_of_rgb(0, 0, 0), 14);
    EXPECT_EQ(slot_of_rgb(255, 255, 255), 15);
    EXPECT_EQ(slot_of_rgb(128, 128, 128), 13);  // level 8
}

TEST(PcxFormat, RefusesBadHeaders) {
    struct Case {
        const char* what;
        int offset;
        std::uint8_t value;
        PcxError error;
    };
    const Case cases[] = {
        {"manufacturer", 0, 11, PcxError::NotPcx},
        {"encoding", 2, 0, PcxError::UnknownEncoding},
        {"bits 2", 3, 2, PcxError::UnknownFormat},
        {"planes 3", 65, 3, PcxError::UnknownFormat},
        {"xmax below xmin", 4, 0x20, PcxError::NotPcx},   // xmin 32 > xmax 15
        {"bytes per line 0", 66, 0, PcxError::NotPcx},
        {"negative width", 9, 0x80, PcxError::NotPcx},    // xmax -32753
    };
    const auto good = make_pcx(16, 2, 1, 1, 2, {{1, 2}, {3, 4}});
    ASSERT_EQ(decode(good).error, PcxError::None);
    for (const auto& c : cases) {
        auto f = good;
        f[static_cast<std::size_t>(c.offset)] = c.value;
        if (c.offset == 66) f[67] = 0;
        EXPECT_EQ(decode(f).error, c.error) << c.what;
    }
    // 4 planes of 8 bits and 1 plane of 8 bits: only the latter is known.
    auto f = good;
    f[3] = 8;
    f[65] = 4;
    EXPECT_EQ(decode(f).error, PcxError::UnknownFormat);
    // A file shorter than its header.
    EXPECT_EQ(decode(std::vector<std::uint8_t>(good.begin(), good.begin() + 100)).error, PcxError::NotPcx);
    // A frame so large its storage file would pass the limit.
    PcxHeader h;
    ASSERT_TRUE(parse_pcx_header(good, h));
    h.xmax = 32000;
    h.ymax = 32000;
    h.planes = 4;
    PcxLayout l;
    EXPECT_EQ(check_pcx_header(h, l), PcxError::NotPcx);
}

TEST(PcxFormat, OneBitRowsAreRoundedUpAndCut) {
    // 100 pixels, 14 bytes per line: stored 104 pixels wide in 13 bytes.
    std::vector<std::vector<std::uint8_t>> rows;
    for (int r = 0; r < 3; ++r) {
        std::vector<std::uint8_t> row(14);
        for (int i = 0; i < 14; ++i) row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r * 16 + i);
        rows.push_back(row);
    }
    const Decoded d = decode(make_pcx(100, 3, 1, 1, 14, rows));
    ASSERT_EQ(d.error, PcxError::None);
    EXPECT_EQ(d.layout.stored_width, 104);
    EXPECT_EQ(d.layout.stored_bytes, 13);
    EXPECT_EQ(d.layout.stored_planes, 1);
    ASSERT_EQ(d.rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        const std::vector<std::uint8_t> want(rows[static_cast<std::size_t>(r)].begin(), rows[static_cast<std::size_t>(r)].begin() + 13);
        EXPECT_EQ(d.rows[static_cast<std::size_t>(r)], want) << "row " << r;
    }
    EXPECT_FALSE(d.result.early_end);
}

TEST(PcxFormat, ShortPlanesArePaddedAndRunsCrossPlanesNotRows) {
    // 32 pixels (4 bytes per plane) but only 2 bytes per file plane; one
    // run covers all of plane 0 and plane 1 of the row.
    std::vector<std::uint8_t> file = make_pcx(32, 2, 4, 1, 2, {});
    const std::vector<std::uint8_t> data = {0xC4, 0xAA, 0x01, 0x02, 0xC3, 0x0F,  // row 0
                                            0xC8, 0x55};                               // row 1
    file.insert(file.end(), data.begin(), data.end());
    const Decoded d = decode(file);
    ASSERT_EQ(d.rows.size(), 2u);
    const std::vector<std::uint8_t> row0 = {0xAA, 0xAA, 0, 0, 0xAA, 0xAA, 0, 0, 0x01, 0x02, 0, 0, 0x0F, 0x0F, 0, 0};
    EXPECT_EQ(d.rows[0], row0);
    // The row-0 run of three 0x0F gave only two bytes: its third is cut,
    // not carried into row 1.
    const std::vector<std::uint8_t> row1 = {0x55, 0x55, 0, 0, 0x55, 0x55, 0, 0, 0x55, 0x55, 0, 0, 0x55, 0x55, 0, 0};
    EXPECT_EQ(d.rows[1], row1);
}

TEST(PcxFormat, SixteenColourPaletteDecidesRemapping) {
    // Pixel x of the single row has value x (planes as bits of x).
    std::vector<std::uint8_t> row(8, 0);  // 4 planes of 2 bytes, 16 pixels
    for (int x = 0; x < 16; ++x) set_planar_pixel(row, 2, 4, x, x);
    auto own = gray_pcx_palette();
    const Decoded same = decode(make_pcx(16, 1, 4, 1, 2, {row}, &own));
    ASSERT_EQ(same.rows.size(), 1u);
    EXPECT_EQ(same.rows[0], row);

    // One differing byte: every index is remapped through slot_of_rgb.
    auto other = own;
    other[0] = 0;  // slot 0's red: (0 + 6*84 + 84) / 160 = 3 -> slot 4
    const Decoded remapped = decode(make_pcx(16, 1, 4, 1, 2, {row}, &other));
    ASSERT_EQ(remapped.rows.size(), 1u);
    EXPECT_EQ(planar_pixel(remapped.rows[0], 2, 4, 0), slot_of_rgb(0, 84, 84));
    for (int x = 1; x < 16; ++x) {
        const int c = own[static_cast<std::size_t>(3 * x)];
        EXPECT_EQ(planar_pixel(remapped.rows[0], 2, 4, x), slot_of_rgb(c, c, c)) << x;
    }
}

TEST(PcxFormat, TwoHundredFiftySixColoursPackIntoFourPlanes) {
    // 100 pixels wide, 100 bytes per line: index i is gray i.
    std::vector<std::uint8_t> row(100);
    for (int i = 0; i < 100; ++i) row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 2);
    auto file = make_pcx(100, 1, 1, 8, 100, {row});
    file.push_back(kPcx256PaletteMarker);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(255 - i)});
    const Decoded d = decode(file);
    ASSERT_EQ(d.layout.stored_width, 104);
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_FALSE(d.result.palette_missing);
    const int b = d.layout.stored_bytes;
    // Every pixel of the row is kept, the last four of the image too (they
    // do not fill a group of eight); the stored pixels beyond it are 0.
    for (int x = 0; x < 100; ++x) {
        const int c = 255 - 2 * x;
        EXPECT_EQ(planar_pixel(d.rows[0], b, 4, x), slot_of_rgb(c, c, c)) << x;
    }
    for (int x = 100; x < 104; ++x) EXPECT_EQ(planar_pixel(d.rows[0], b, 4, x), 0) << x;

    // Without the marker the indices are read as grays, and it is said.
    auto bare = make_pcx(100, 1, 1, 8, 100, {row});
    const Decoded g = decode(bare);
    EXPECT_TRUE(g.result.palette_missing);
    ASSERT_EQ(g.rows.size(), 1u);
    EXPECT_EQ(planar_pixel(g.rows[0], b, 4, 0), 14);   // index 0: black
    EXPECT_EQ(planar_pixel(g.rows[0], b, 4, 95), 11);  // index 190: level 11
}

TEST(PcxFormat, DataThatEndEarlyKeepTheRowsSoFar) {
    std::vector<std::vector<std::uint8_t>> rows(5, std::vector<std::uint8_t>{0x12, 0x34});
    auto file = make_pcx(16, 5, 1, 1, 2, rows);
    file.resize(file.size() - 3);  // row 4 whole and half of row 3 gone
    const Decoded d = decode(file);
    EXPECT_TRUE(d.result.early_end);
    EXPECT_EQ(d.result.rows, 3);
    EXPECT_EQ(d.rows.size(), 3u);
}

}  // namespace
}  // namespace kst::bitmap
