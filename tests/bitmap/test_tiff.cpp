// TIFF to PCX: the directory checks, PackBits, the conversion of each depth
// and photometric to slots, the output name, the notices of the command,
// and TIFF files written by ImageMagick compared with its own reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bitmap/bitmap_layer.h"
#include "bitmap/pcx_file.h"
#include "bitmap/pcx_format.h"
#include "bitmap/planar_row.h"
#include "bitmap/tiff_format.h"
#include "bitmap/tiff_to_pcx.h"
#include "bitmap_fixture.h"
#include "image_oracle.h"
#include "platform/files.h"
#include "render/colour.h"
#include "shell/notices.h"
#include "shell/shell_fixture.h"

namespace kst::bitmap {
namespace {

using shell::testing::ShellFixture;
using testing::make_tiff;
using testing::notice_text;
using testing::TiffEntry;

// The tags are width, height, bits per sample, compression and photometric, where photometric 1
// means that 0 is black and 0 means that 0 is white. StripOffsets, tag 273, is not among them:
// tests that add their own pass false as the last argument of make_tiff.
std::vector<TiffEntry> gray_entries(int width, int height, int bits, int compression = 1, int photometric = 1) {
    return {{256, static_cast<std::uint32_t>(width)}, {257, static_cast<std::uint32_t>(height)},
            {258, static_cast<std::uint32_t>(bits)},  {259, static_cast<std::uint32_t>(compression)},
            {262, static_cast<std::uint32_t>(photometric)}};
}

// The stored PCX rows of a converted image, decoded with our reader.
struct Converted {
    PcxLayout layout;
    std::vector<std::vector<std::uint8_t>> rows;
    // x may go past the image width up to the stored width, which the tests use to look at the
    // padding pixels. Neither index is checked.
    int pixel(int x, int y) const {
        return planar_pixel(rows[static_cast<std::size_t>(y)], layout.stored_bytes, layout.stored_planes, x);
    }
};

// Runs the whole path in memory: parse the TIFF, build the PCX image, then decode that with the
// PCX reader. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value, so after a failure the conversion still goes on.
Converted convert(const std::vector<std::uint8_t>& tiff) {
    TiffInfo info;
    EXPECT_EQ(parse_tiff(tiff, info), TiffError::None);
    const auto pcx = tiff_to_pcx_image(tiff, info);
    Converted c;
    PcxHeader h;
    EXPECT_TRUE(parse_pcx_header(pcx, h));
    // With this palette the decoder leaves the indices alone, so Converted::pixel gives the slots
    // exactly as the converter wrote them.
    EXPECT_EQ(h.palette, gray_pcx_palette());
    EXPECT_EQ(check_pcx_header(h, c.layout), PcxError::None);
    testing::RowCollector sink;
    decode_pcx(pcx, h, c.layout, sink);
    c.rows = sink.rows;
    return c;
}

TEST(TiffFormat, DirectoryChecks) {
    const std::vector<std::uint8_t> data(16, 0);
    const auto good = make_tiff(data, gray_entries(4, 4, 8));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        TiffError error;
    };
    // Changes one byte in a copy of the good file, which itself stays whole for the other cases.
    auto patched = [&](std::size_t at, std::uint8_t v) {
        auto f = good;
        f[at] = v;
        return f;
    };
    // The list is taken by value, so the added entry does not reach the caller's list.
    auto entries_with = [](std::vector<TiffEntry> e, TiffEntry extra) {
        e.push_back(extra);
        return e;
    };
    std::vector<std::uint8_t> self_linked = good;
    // The next-directory link points at the directory itself: ignored.
    const std::uint32_t ifd = good[4] | (good[5] << 8);
    // The directory ends the file, and its last four bytes are the link to the next one. The
    // offset is written there low byte first.
    for (int i = 0; i < 4; ++i) self_linked[self_linked.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ifd >> (8 * i));
    // The cut of 20 bytes takes the 4-byte link, one 12-byte entry and 4 bytes of the entry
    // before. Setting byte 7, the top byte of the directory offset, moves the directory beyond any
    // file of this size. PackBits, 32773, is accepted for 1-bit samples only, and a file without a
    // compression tag counts as unknown compression.
    const std::vector<Case> cases = {
        {"good", good, TiffError::None},
        {"self-linked directory", self_linked, TiffError::None},
        {"big-endian", patched(0, 'M'), TiffError::NotTiff},
        {"version", patched(2, 43), TiffError::NotTiff},
        {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 6), TiffError::NotTiff},
        {"directory past the end", patched(7, 0x70), TiffError::NotTiff},
        {"entries past the end", std::vector<std::uint8_t>(good.begin(), good.end() - 20), TiffError::NotTiff},
        {"PackBits of 8 bits", make_tiff(data, gray_entries(4, 4, 8, 32773)), TiffError::UnknownCompression},
        {"LZW", make_tiff(data, gray_entries(4, 4, 1, 5)), TiffError::UnknownCompression},
        {"no compression tag", make_tiff(data, {{256, 4}, {257, 4}, {258, 8}}), TiffError::UnknownCompression},
        {"PackBits of 1 bit", make_tiff(data, gray_entries(4, 4, 1, 32773)), TiffError::None},
        {"three samples", make_tiff(data, entries_with(gray_entries(4, 4, 8), {277, 3})), TiffError::Unfamiliar},
        {"planar 2", make_tiff(data, entries_with(gray_entries(4, 4, 8), {284, 2})), TiffError::Unfamiliar},
        {"2 bits", make_tiff(data, gray_entries(4, 4, 2)), TiffError::Unfamiliar},
        {"no width", make_tiff(data, gray_entries(0, 4, 8)), TiffError::Unfamiliar},
        {"absurd size", make_tiff(data, gray_entries(32000, 32000, 8)), TiffError::Unfamiliar},
        {"strip offsets outside", make_tiff(data, entries_with(gray_entries(4, 4, 8), {273, 0xFFFFFF, 4, 4}), false),
         TiffError::NotTiff},
    };
    for (const Case& c : cases) {
        // A new TiffInfo for each case, so nothing parsed from one file can carry over to the
        // next.
        TiffInfo info;
        EXPECT_EQ(parse_tiff(c.file, info), c.error) << c.what;
    }
}

// Where the rows begin, as TIFF writers store StripOffsets: one value in
// the entry, two SHORTs packed into the entry itself, or a table of SHORTs
// or LONGs that the entry points at. The strips follow one another.
TEST(TiffFormat, StripOffsetsInTheEntryOrInATable) {
    // 4 x 6 pixels of 8 bits at offset 8, then a SHORT table at 32 and a
    // LONG table at 38, both listing strips of two rows at 8, 16 and 24;
    // the entry of two SHORTs holds strips of three rows at 8 and 20.
    std::vector<std::uint8_t> data(24);
    // The largest sample is 23 * 10 = 230, which still fits in a byte. The values spread over many
    // gray levels, so rows read from a wrong offset give other slots.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 10);
    // The data start at file offset 8, so their 24 bytes end at 32, where this table begins. Its
    // three SHORTs take 6 bytes, which puts the LONG table at 38.
    for (std::uint8_t off : {8, 16, 24}) data.insert(data.end(), {off, 0});
    for (std::uint8_t off : {8, 16, 24}) data.insert(data.end(), {off, 0, 0, 0});
    struct Case {
        const char* what;
        TiffEntry strips;
    };
    // The fields are tag, value, type and count, with type 3 for SHORT and 4 for LONG. Two SHORTs
    // fit the 4-byte value, the first in the low half: 8 | (20 << 16) holds 8 and 20, as three
    // rows of 4 bytes lie between them.
    const Case cases[] = {
        {"one LONG", {273, 8, 4, 1}},
        {"one SHORT", {273, 8, 3, 1}},
        {"two SHORTs in the entry", {273, 8 | (20u << 16), 3, 2}},
        {"SHORT table", {273, 32, 3, 3}},
        {"LONG table", {273, 38, 4, 3}},
    };
    for (const Case& c : cases) {
        auto entries = gray_entries(4, 6, 8);
        entries.push_back(c.strips);
        const auto file = make_tiff(data, entries, false);
        TiffInfo info;
        ASSERT_EQ(parse_tiff(file, info), TiffError::None) << c.what;
        // Only the start of the first strip is kept, which is enough because the strips follow one
        // another. If the offset of a table were taken for the strip itself, this would be 32 or
        // 38.
        EXPECT_EQ(info.strip_offset, 8u) << c.what;
        const Converted pcx = convert(file);
        ASSERT_EQ(pcx.rows.size(), 6u) << c.what;
        // Each 8-bit sample becomes a level by dropping its low four bits: at x = 1, y = 2 the
        // sample is data[9] = 90, so level 5, which the table turns into a slot.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pcx.pixel(x, y), render::kGrayLevelToSlot[data[static_cast<std::size_t>(y * 4 + x)] >> 4])
                    << c.what << " " << x << "," << y;
    }
}

TEST(TiffFormat, PackBitsRows) {
    struct Case {
        std::vector<std::uint8_t> code;
        std::size_t row;
        std::vector<std::uint8_t> want;
        std::size_t left;  // input bytes not consumed
    };
    // A code n from 0 to 127 copies the next n + 1 bytes, and a negative one repeats the next byte
    // 1 - n times. 0xFE is -2 and gives three 7s; 0xFD is -3 and gives four 5s, of which the row
    // takes three.
    const std::vector<Case> cases = {
        {{2, 1, 2, 3}, 3, {1, 2, 3}, 0},
        {{0xFE, 7}, 3, {7, 7, 7}, 0},
        {{0x80, 0xFF, 9, 0, 4}, 3, {9, 9, 4}, 0},       // -128 does nothing
        {{0xFD, 5, 0x00, 6}, 3, {5, 5, 5}, 2},          // a row is full after the first code
        {{3, 1, 2, 3, 4, 0xFF, 8}, 3, {1, 2, 3}, 2},    // bytes beyond the row dropped
        {{0x05, 1, 2}, 4, {1, 2, 0xEE, 0xEE}, 0},       // the data end: the rest stays
    };
    for (const Case& c : cases) {
        // The filler 0xEE does not occur in the input, so bytes that the decoder did not write can
        // be told apart.
        std::vector<std::uint8_t> row(c.row, 0xEE);
        platform::ByteReader in(c.code);
        packbits_decode(in, row);
        EXPECT_EQ(row, c.want);
        // The position matters as much as the row: decoding the next row goes on from here, so a
        // code left unread must still be there and the bytes of a cut run must be gone.
        EXPECT_EQ(in.remaining(), c.left);
    }
}

TEST(TiffFormat, EightBitGraysBecomeSlots) {
    std::vector<std::uint8_t> data(100, 0);
    data[0] = 0;
    data[1] = 255;
    data[2] = 128;
    data[3] = 0x4F;  // level 4: slot 0
    // When 0 is white the sample is inverted before it becomes a level: 255 - 128 = 127 gives
    // level 7, and 255 - 0x4F = 176 gives level 11.
    for (int photometric : {1, 0}) {
        const Converted c = convert(make_tiff(data, gray_entries(100, 1, 8, 1, photometric)));
        ASSERT_EQ(c.rows.size(), 1u);
        // 100 pixels are rounded up to 13 whole bytes, which is 104 pixels in each of the 4
        // planes.
        EXPECT_EQ(c.layout.stored_width, 104);
        EXPECT_EQ(c.layout.stored_bytes, 13);
        EXPECT_EQ(c.layout.stored_planes, 4);
        const bool black_is_zero = photometric == 1;
        EXPECT_EQ(c.pixel(0, 0), black_is_zero ? 14 : 15);
        EXPECT_EQ(c.pixel(1, 0), black_is_zero ? 15 : 14);
        EXPECT_EQ(c.pixel(2, 0), black_is_zero ? 13 : render::kGrayLevelToSlot[7]);
        EXPECT_EQ(c.pixel(3, 0), black_is_zero ? 0 : render::kGrayLevelToSlot[11]);
        // Pixels 100 ... 103 are the conversion of a zero sample.
        for (int x = 100; x < 104; ++x) EXPECT_EQ(c.pixel(x, 0), black_is_zero ? 14 : 15) << x;
    }
}

TEST(TiffFormat, FourAndOneBitSamples) {
    // Two samples share a byte, the high half first, so 0x0F, 0x8A are the levels 0, 15, 8 and 10.
    const Converted four = convert(make_tiff({0x0F, 0x8A}, gray_entries(4, 1, 4)));
    EXPECT_EQ(four.pixel(0, 0), render::kGrayLevelToSlot[0]);
    EXPECT_EQ(four.pixel(1, 0), render::kGrayLevelToSlot[15]);
    EXPECT_EQ(four.pixel(2, 0), render::kGrayLevelToSlot[8]);
    EXPECT_EQ(four.pixel(3, 0), render::kGrayLevelToSlot[10]);
    const Converted four_white = convert(make_tiff({0x0F, 0x8A}, gray_entries(4, 1, 4, 1, 0)));
    // With white as 0 the level is turned over: 15 - 8 = 7.
    EXPECT_EQ(four_white.pixel(2, 0), render::kGrayLevelToSlot[7]);

    // 100 pixels of one bit: 13 bytes a row, one plane; pixels 100 ... 103
    // come from the padding bits of the last byte.
    std::vector<std::uint8_t> rows(26, 0);
    rows[0] = 0x80;
    // The highest bit is the leftmost pixel. Byte 12 starts at pixel 96, and 0x05 sets its bits 2
    // and 0, which are pixels 96 + 5 and 96 + 7.
    rows[12] = 0x05;  // pixels 101 and 103 of row 0
    rows[13] = 0x01;  // pixel 7 of row 1
    for (int photometric : {1, 0}) {
        const Converted one = convert(make_tiff(rows, gray_entries(100, 2, 1, 1, photometric)));
        EXPECT_EQ(one.layout.stored_planes, 1);
        EXPECT_EQ(one.layout.stored_bytes, 13);
        ASSERT_EQ(one.rows.size(), 2u);
        // One-bit images keep a single plane in which 1 is white, so bits are copied when 0 is
        // black and inverted otherwise. The padding bits are treated the same way, as pixels 101
        // to 103 show.
        const int on = photometric == 1 ? 1 : 0;
        EXPECT_EQ(one.pixel(0, 0), on);
        EXPECT_EQ(one.pixel(1, 0), 1 - on);
        EXPECT_EQ(one.pixel(101, 0), on);
        EXPECT_EQ(one.pixel(102, 0), 1 - on);
        EXPECT_EQ(one.pixel(103, 0), on);
        EXPECT_EQ(one.pixel(7, 1), on);
    }
}

TEST(TiffFormat, OutputNames) {
    // Only the three letters after the dot are replaced, so "tiff" leaves its last f behind and
    // gives "pcxf". A dot in a directory name is not touched.
    EXPECT_EQ(pcx_name_of("SCAN.TIF"), "SCAN.pcx");
    EXPECT_EQ(pcx_name_of("scan.tiff"), "scan.pcxf");
    EXPECT_EQ(pcx_name_of("../dir.v1/scan.tif"), "../dir.v1/scan.pcx");
}

class TiffCommandTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }
    // The temporary stream closes at the end of the statement, so the command run next finds the
    // complete file.
    static void write_bytes(const char* name, const std::vector<std::uint8_t>& b) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    static std::vector<std::uint8_t> bytes_of(const char* name) {
        std::vector<std::uint8_t> b;
        platform::read_whole_file(name, b);
        return b;
    }
};

TEST_F(TiffCommandTest, ConvertsAndTheResultLoadsWithoutRemapping) {
    std::vector<std::uint8_t> data(16 * 3);
    // The high half of each sample is its column and the low half is 8, so column x has level x in
    // every row. The largest value, 240 + 8, still fits in a byte.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 16 % 256 + 8);
    write_bytes("SCAN.TIF", make_tiff(data, gray_entries(16, 3, 8)));
    ASSERT_EQ(tiff_to_pcx("SCAN.TIF"), 1);
    const auto pcx = bytes_of("SCAN.pcx");
    ASSERT_GT(pcx.size(), 128u);
    EXPECT_EQ(notice_text(), "SCAN.pcx has been CREATED(" + std::to_string(pcx.size()) + " bytes).");
    const std::string status = testing::status_text();
    // The size in the brackets is in thousands, rounded down: 16 * 3 = 48 bytes shows as 0k. The
    // depth of 8 becomes 4 in the output line because gray levels are stored as 4-bit slots.
    EXPECT_NE(status.find("TIFF: width 16,  height 3,  depth 8, (0k)"), std::string::npos) << status;
    EXPECT_NE(status.find("PCXdest: width 16,   height 3,   depth 4"), std::string::npos) << status;

    ASSERT_EQ(load_pcx("SCAN.pcx"), 1);
    const auto storage = bytes_of(kStorageFileName);
    // Three rows of 4 planes of 2 bytes, so a row is 8 bytes, the step used to find each row
    // below.
    ASSERT_EQ(storage.size(), 3u * 4 * 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(planar_pixel(std::span(storage).subspan(static_cast<std::size_t>(y * 8)), 2, 4, x),
                      render::kGrayLevelToSlot[data[static_cast<std::size_t>(y * 16 + x)] >> 4]);
}

TEST_F(TiffCommandTest, RefusedFilesCreateNoOutputAndKeepAnExistingOne) {
    // Five bytes that are no PCX file, so an output that was opened, emptied or rewritten cannot
    // be mistaken for them.
    const std::vector<std::uint8_t> keep = {1, 2, 3, 4, 5};
    const std::vector<std::uint8_t> data(16, 0);
    auto big_endian = make_tiff(data, gray_entries(4, 4, 8));
    big_endian[0] = big_endian[1] = 'M';
    write_bytes("mm.tif", big_endian);
    write_bytes("pb8.tif", make_tiff(data, gray_entries(4, 4, 8, 32773)));
    write_bytes("rgb.tif", make_tiff(data, {{256, 4}, {257, 4}, {258, 8}, {259, 1}, {277, 3}}));
    // The header is proper and points to a directory at offset 8, but only one byte is left there,
    // too little even for the 2-byte entry count.
    write_bytes("cut.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 9});
    // A valid TIFF under another name, so only the extension can be the reason for the refusal.
    write_bytes("scan.png", make_tiff(data, gray_entries(4, 4, 8)));
    struct Case {
        const char* name;
        const char* out;
        const char* notice;
    };
    const Case cases[] = {
        {"mm.tif", "mm.pcx", "ERROR: NOT a proper TIFF image file."},
        {"cut.tif", "cut.pcx", "ERROR: NOT a proper TIFF image file."},
        {"pb8.tif", "pb8.pcx", "ERROR: UNKNOWN compression scheme."},
        {"rgb.tif", "rgb.pcx", "ERROR: UNFAMILIAR format."},
        {"gone.tif", "gone.pcx", "Could not FIND file."},
        {"scan.png", "scan.pcx", "File does NOT have 'tif' extension."},
    };
    for (const Case& c : cases) {
        // The output is put in place before each call, because the input has to be found good
        // before an existing file is opened for writing.
        write_bytes(c.out, keep);
        // Closing the box first leaves only the notices of this case to compare.
        shell::close_notice_box();
        EXPECT_EQ(tiff_to_pcx(c.name), 0) << c.name;
        EXPECT_EQ(notice_text().rfind(c.notice, 0), 0u) << c.name << ": " << notice_text();
        EXPECT_EQ(bytes_of(c.out), keep) << c.name;
    }
    // An output that cannot be created: the input is judged first, then
    // the failure is told.
    write_bytes("dir.tif", make_tiff(data, gray_entries(4, 4, 8)));
    // A directory with the name of the output makes its creation fail, while the input is valid
    // and passes every earlier check.
    std::filesystem::create_directory("dir.pcx");
    shell::close_notice_box();
    EXPECT_EQ(tiff_to_pcx("dir.tif"), 0);
    EXPECT_EQ(notice_text().rfind("Could not OPEN file for write.", 0), 0u) << notice_text();
}

// ImageMagick writes the TIFF and reads it back as a gray map; our PCX must
// hold the slot of every gray it reads.
TEST_F(TiffCommandTest, ImageMagickTiffs) {
    if (!testing::have_imagemagick()) GTEST_SKIP() << "convert is not installed";
    struct Case {
        const char* what;
        const char* options;
        bool accepted;
        // Selects the comparison: bits for one-plane results, gray slots for the others.
        bool one_bit;
    };
    const Case cases[] = {
        {"8 bits, none", "-size 53x120 gradient:black-white -depth 8 -compress none", true, false},
        {"8 bits, WhiteIsZero", "-size 53x40 gradient:white-black -depth 8 -compress none -define tiff:photometric=min-is-white", true, false},
        {"4 bits", "-size 30x20 gradient:black-white -depth 4 -compress none", true, false},
        {"1 bit, PackBits", "-size 61x33 pattern:checkerboard -monochrome -depth 1 -compress RLE", true, true},
        {"1 bit, none", "-size 61x33 pattern:leftshingle -monochrome -depth 1 -compress none", true, true},
        {"8 bits, LZW", "-size 20x20 gradient: -depth 8 -compress LZW", false, false},
    };
    for (const Case& c : cases) {
        // Takes away the result of the case before, otherwise the check that a refused file
        // creates no output would find the old one. Removing a file that does not exist is no
        // error.
        std::filesystem::remove("im.pcx");
        // 4096 rows per strip is more than any of these pictures has, so each is written as a
        // single strip.
        ASSERT_TRUE(testing::run(std::string("convert ") + c.options + " -define tiff:rows-per-strip=4096 im.tif")) << c.what;
        shell::close_notice_box();
        const int ok = tiff_to_pcx("im.tif");
        if (!c.accepted) {
            EXPECT_EQ(ok, 0) << c.what;
            EXPECT_EQ(notice_text(), "ERROR: UNKNOWN compression scheme.") << c.what;
            EXPECT_FALSE(platform::file_exists("im.pcx"));
            continue;
        }
        ASSERT_EQ(ok, 1) << c.what << ": " << notice_text();
        // ImageMagick applies the photometric while reading, so in the gray map 0 is black for
        // every case, and one comparison serves both kinds of file.
        ASSERT_TRUE(testing::run("convert im.tif -depth 8 pgm:im.pgm")) << c.what;
        testing::Pnm img;
        ASSERT_TRUE(testing::read_pnm("im.pgm", img)) << c.what;
        ASSERT_EQ(load_pcx("im.pcx"), 1) << c.what;
        const shell::RasterDesc& d = bitmap_layer().desc;
        const auto storage = bytes_of(kStorageFileName);
        // Only the real pixels are compared: a width of 53 is stored as 56, and the three extra
        // ones are not in ImageMagick's picture.
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                // A 4-bit sample comes back scaled to 8 bits, so level 8 reads as 136, and 136 >>
                // 4 is 8 again. One-bit pixels read as 0 or 255, and the threshold of 128 turns
                // them back into bits.
                const int want = c.one_bit ? (img.at(x, y) >= 128) : render::kGrayLevelToSlot[static_cast<std::size_t>(img.at(x, y) >> 4)];
                const auto row = std::span(storage).subspan(static_cast<std::size_t>(y * d.planes * d.bytes_per_line));
                ASSERT_EQ(planar_pixel(row, d.bytes_per_line, d.planes, x), want) << c.what << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace kst::bitmap
