// PCX files on disk: what the screen saves are read back by netpbm and
// ImageMagick pixel for pixel, ImageMagick's PCX files load into the layer,
// and every refused file leaves the layer already loaded as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bitmap/bitmap_layer.h"
#include "bitmap/pcx_file.h"
#include "bitmap/pcx_format.h"
#include "bitmap/planar_row.h"
#include "bitmap_fixture.h"
#include "image_oracle.h"
#include "platform/display.h"
#include "platform/files.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"
#include "shell/event_loop.h"
#include "shell/module_hooks.h"
#include "shell/notices.h"
#include "shell/shell_fixture.h"
#include "shell/windows.h"

namespace kst::bitmap {
namespace {

using shell::testing::ShellFixture;
using testing::make_pcx;
using testing::notice_text;

// No failure is reported from here, so the tests that rely on a file check its size or parse its
// header afterwards.
std::vector<std::uint8_t> file_bytes(const char* name) {
    std::vector<std::uint8_t> b;
    platform::read_whole_file(name, b);
    return b;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// loaded by the very next call. Binary mode keeps bytes of value 10 as they are, and an empty
// vector gives an empty file.
void write_bytes(const char* name, const std::vector<std::uint8_t>& b) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Colours 0 to 15 that change with both coordinates, so a shifted picture does not match. The x >>
// 3 term stops the pattern from repeating every 16 pixels: a step of 16 adds 48 + 2, which is 2
// modulo 16. For example pattern(8, 16) is (24 + 80 + 1) & 15 = 9.
int pattern(int x, int y) { return (x * 3 + y * 5 + (x >> 3)) & 15; }

class PcxFileTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }
    // Writes colour indices straight into the framebuffer, one byte a pixel, without clipping, so
    // the rectangle must lie on the screen. The pattern follows screen coordinates: a picture
    // taken at (x0, y0) holds pattern(x + x0, y + y0) at its pixel (x, y).
    static void paint(int x0, int y0, int w, int h) {
        std::uint8_t* fb = platform::display().pixels();
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) fb[y * platform::kScreenWidth + x] = static_cast<std::uint8_t>(pattern(x, y));
    }
    // Pixel (x, y) of the layer's storage file.
    static int stored_pixel(const std::vector<std::uint8_t>& storage, int x, int y) {
        const shell::RasterDesc& d = bitmap_layer().desc;
        // A stored row is all its planes one after another. With 4 planes of 45 bytes a row takes
        // 180 bytes, so row 7 starts at byte 1260. The shape comes from the layer's current
        // descriptor, so the storage bytes must belong to the same load.
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(d.planes * d.bytes_per_line);
        return planar_pixel(std::span(storage).subspan(row), d.bytes_per_line, d.planes, x);
    }
};

TEST_F(PcxFileTest, SavedRectangleIsReadBackByNetpbmAndImageMagick) {
    paint(8, 16, 64, 20);
    ASSERT_EQ(pcx_save("out.pcx", 8, 16, 64, 20, 4), 1);
    // Comparing rfind from position 0 with 0 means "starts with". The byte count after the bracket
    // is left out of the comparison.
    EXPECT_EQ(std::string(shell::text_buffer()).rfind("A .pcx BITMAP is SAVED[64 x 20 x 4] (", 0), 0u);
    std::vector<std::pair<std::string, std::string>> readers;
    if (testing::have_pcxtoppm()) readers.emplace_back("netpbm", "pcxtoppm out.pcx > out.ppm");
    if (testing::have_imagemagick()) readers.emplace_back("ImageMagick", "convert out.pcx -depth 8 ppm:out.ppm");
    // The skip comes after the save and its message have been checked, so those checks run even
    // where no outside reader is installed.
    if (readers.empty()) GTEST_SKIP() << "neither pcxtoppm nor convert is installed";
    // Both readers write the same out.ppm, so each one's picture is compared in full before the
    // next command replaces it.
    for (const auto& [who, cmd] : readers) {
        ASSERT_TRUE(testing::run(cmd)) << who;
        testing::Pnm img;
        ASSERT_TRUE(testing::read_pnm("out.ppm", img)) << who;
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 20);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The saved rectangle began at (8, 16), so picture pixel (0, 0) is screen pixel
                // (8, 16).
                const platform::Rgb6 c = platform::display().palette_entry(pattern(x + 8, y + 16));
                // Palette components have 6 bits and the file holds them times 4, so a full
                // component of 63 reads back as 252, not 255.
                ASSERT_EQ(img.at(x, y, 0), 4 * c.r) << who << " " << x << "," << y;
                ASSERT_EQ(img.at(x, y, 1), 4 * c.g) << who;
                ASSERT_EQ(img.at(x, y, 2), 4 * c.b) << who;
            }
        }
    }
}

TEST_F(PcxFileTest, FinalWindowHeader) {
    // The save takes the current window, so the window has to be chosen before the call.
    shell::set_current_window(&shell::window(1));
    ASSERT_EQ(save_window_pcx("final.pcx"), 1);
    PcxHeader h;
    ASSERT_TRUE(parse_pcx_header(file_bytes("final.pcx"), h));
    EXPECT_EQ(h.manufacturer, 10);
    EXPECT_EQ(h.version, 5);
    EXPECT_EQ(h.encoding, 1);
    EXPECT_EQ(h.bits_per_pixel, 1);
    EXPECT_EQ(h.xmin, 0);
    // The limits are inclusive: 255 means 256 pixels, and the 358 below means 359 rows. One plane
    // of a row is then 256 / 8 = 32 bytes.
    EXPECT_EQ(h.xmax, 255);
    EXPECT_EQ(h.ymax, 358);
    EXPECT_EQ(h.bytes_per_line, 32);
    EXPECT_EQ(h.planes, 4);
    // The resolution fields carry the size of the picture in pixels, while screen_w and screen_h
    // further down carry that of the whole screen.
    EXPECT_EQ(h.h_resolution, 256);
    EXPECT_EQ(h.v_resolution, 359);
    EXPECT_EQ(h.palette_info, 1);
    EXPECT_EQ(h.screen_w, 640);
    EXPECT_EQ(h.screen_h, 480);
    EXPECT_NE(notice_text().find("A .pcx BITMAP is SAVED[256 x 359 x 4]"), std::string::npos);
}

TEST_F(PcxFileTest, GrayScaleWindowSavesAndLoadsWithoutRemapping) {
    // Must be set before the save, because the palette written to the file depends on it.
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    const shell::Window& w = shell::window(0);
    // The painted area is the part of the window that gets saved: one pixel in from the left edge
    // and below the title, 360 x 431. The same offsets return in the expected values at the end.
    paint(w.x + 1, w.y + w.title_h, 360, 431);
    ASSERT_EQ(save_window_pcx("win.pcx"), 1);
    PcxHeader h;
    ASSERT_TRUE(parse_pcx_header(file_bytes("win.pcx"), h));
    // This equality is what lets the loader keep the colour indices. With another palette each
    // index would go through slot_of_rgb, and the pattern could not be compared directly.
    EXPECT_EQ(h.palette, gray_pcx_palette());

    ASSERT_EQ(load_pcx("win.pcx"), 1);
    const BitmapLayer& l = bitmap_layer();
    EXPECT_EQ(l.present, 1);
    EXPECT_EQ(l.desc.kind, 34);
    EXPECT_EQ(l.desc.width, 360);
    EXPECT_EQ(l.desc.height, 431);
    EXPECT_EQ(l.desc.planes, 4);
    EXPECT_EQ(l.desc.bytes_per_line, 45);
    const auto storage = file_bytes(kStorageFileName);
    // 431 rows of 4 planes of 45 bytes, 77580 bytes in all, with no header in front.
    ASSERT_EQ(storage.size(), 431u * 4 * 45);
    // Every seventh row is compared, 62 of them, but each over its full width. An error in the row
    // length would build up from row to row and show in the later ones.
    for (int y = 0; y < 431; y += 7)
        for (int x = 0; x < 360; ++x) ASSERT_EQ(stored_pixel(storage, x, y), pattern(x + w.x + 1, y + w.y + w.title_h)) << x << "," << y;
}

// The pointer over the window is not part of the saved picture, and is on
// the screen again afterwards.
TEST_F(PcxFileTest, SavedWindowLeavesThePointerOut) {
    // In GrayScale the saved palette is the program's own: no remapping
    // when the file is decoded again.
    shell::module_hooks().set_build_mode(shell::kBuildGrayScale);
    shell::Window& w = shell::window(0);
    shell::set_current_window(&w);
    // paint writes past the cursor code, so the pointer is hidden first. It is moved while hidden
    // and shown only once the pattern lies under its new place.
    shell::hide_cursor();
    paint(w.x + 1, w.y + w.title_h, 360, 431);
    const int px = w.x + 100, py = w.y + 100;
    shell::pointer().sx = px;
    shell::pointer().sy = py;
    shell::show_cursor();
    const std::uint8_t* fb = platform::display().pixels();
    // Counts the pixels of the 16 x 16 square at the pointer that are not the pattern: 0 means
    // bare pattern, more means something is drawn there. It reads the live framebuffer, so it can
    // be called before and after the save.
    auto screen_differs = [&] {
        int n = 0;
        for (int y = py; y < py + 16; ++y)
            for (int x = px; x < px + 16; ++x) n += fb[y * platform::kScreenWidth + x] != pattern(x, y);
        return n;
    };
    // Without a visible pointer at this point the test would pass even if the save did nothing
    // about it.
    ASSERT_GT(screen_differs(), 0) << "the cursor is not drawn";
    ASSERT_EQ(save_window_pcx("win.pcx"), 1);
    EXPECT_GT(screen_differs(), 0) << "the cursor did not come back";

    const auto bytes = file_bytes("win.pcx");
    PcxHeader h;
    PcxLayout layout;
    ASSERT_TRUE(parse_pcx_header(bytes, h));
    // Besides judging the header, this call fills in the layout that decode_pcx needs, so it has
    // to come first.
    ASSERT_EQ(check_pcx_header(h, layout), PcxError::None);
    testing::RowCollector rows;
    decode_pcx(bytes, h, layout, rows);
    ASSERT_EQ(rows.rows.size(), 431u);
    // Every pixel is compared, as the pointer covers only a small spot. Its square starts at
    // picture column 99: the pointer is at w.x + 100 and the picture begins at w.x + 1.
    for (int y = 0; y < 431; ++y)
        for (int x = 0; x < 360; ++x)
            ASSERT_EQ(planar_pixel(rows.rows[static_cast<std::size_t>(y)], 45, 4, x),
                      pattern(x + w.x + 1, y + w.y + w.title_h))
                << x << "," << y;
}

// PCX files written by the other programs load as the grays of what those
// programs read back from them.
TEST_F(PcxFileTest, OtherProgramsFilesLoadAsTheirGrays) {
    // A width of 37 is no multiple of 8, so the loader has to round the stored width up to 40. The
    // digit for x = 4, y = 1 is (4 + 1) & 1 = 1, which is black in a PBM file.
    std::ofstream("pattern.pbm") << "P1\n37 5\n"
                                 << [] {
                                        std::string s;
                                        for (int y = 0; y < 5; ++y)
                                            for (int x = 0; x < 37; ++x) s += ((x * y + x / 3) & 1) ? "1 " : "0 ";
                                        return s;
                                    }();
    {
        // The inner block closes the stream, so the text is on disk before a converter reads it.
        // Six colours fit the 16 that four planes can tell apart.
        std::ofstream ppm("colours.ppm");
        ppm << "P3\n37 5\n255\n";
        const int rgb[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 10, 10}, {200, 200, 200}, {90, 160, 30}};
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                const auto& c = rgb[(x + y) % 6];
                ppm << c[0] << ' ' << c[1] << ' ' << c[2] << ' ';
            }
    }
    struct Case {
        const char* what;
        // Selects the program for both steps: the one that writes the PCX file also reads it back
        // to give the expected picture.
        bool imagemagick;
        const char* make;
        int stored_planes;
        int packed_width;  // pixels that the stored rows hold
    };
    const Case cases[] = {
        {"256 colours", true, "convert -size 37x5 gradient:red-blue -colors 40 im.pcx", 4, 37},
        {"one bit", false, "ppmtopcx pattern.pbm > im.pcx", 1, 37},
        {"16 colours", false, "ppmtopcx -planes=4 colours.ppm > im.pcx", 4, 37},
    };
    const bool im = testing::have_imagemagick();
    const bool netpbm = testing::have_pcxtoppm();
    for (const Case& c : cases) {
        // A case whose program is absent is passed over, so the others still run. The test is
        // reported as skipped only when both are absent.
        if (c.imagemagick ? !im : !netpbm) continue;
        ASSERT_TRUE(testing::run(c.make)) << c.what;
        ASSERT_TRUE(testing::run(c.imagemagick ? "convert im.pcx -depth 8 ppm:im.ppm" : "pcxtoppm im.pcx > im.ppm"))
            << c.what;
        testing::Pnm img;
        ASSERT_TRUE(testing::read_pnm("im.ppm", img));
        ASSERT_EQ(load_pcx("im.pcx"), 1) << c.what << ": " << notice_text();
        const shell::RasterDesc& d = bitmap_layer().desc;
        EXPECT_EQ(d.planes, c.stored_planes) << c.what;
        EXPECT_EQ(d.width, 40) << c.what;
        const auto storage = file_bytes(kStorageFileName);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < c.packed_width; ++x) {
                // A one-plane file keeps its bits, so a set bit must match a non-black pixel. The
                // other files are stored as gray slots, so the colour read back goes through
                // slot_of_rgb.
                const int want = c.stored_planes == 1 ? (img.at(x, y) != 0)
                                                      : slot_of_rgb(img.at(x, y, 0), img.at(x, y, 1), img.at(x, y, 2));
                ASSERT_EQ(stored_pixel(storage, x, y), want) << c.what << " " << x << "," << y;
            }
        }
    }
    if (!im && !netpbm) GTEST_SKIP() << "neither netpbm nor ImageMagick is installed";
}

TEST_F(PcxFileTest, RefusedFilesLeaveTheLayerAsItWas) {
    write_bytes("good.pcx", make_pcx(16, 2, 1, 1, 2, {{0xF0, 0x0F}, {0xAA, 0x55}}));
    ASSERT_EQ(load_pcx("good.pcx"), 1);
    const auto before = file_bytes(kStorageFileName);
    // A copy, not a reference: a reference would follow the layer and compare its width with
    // itself.
    const shell::RasterDesc desc = bitmap_layer().desc;

    // Builds a fresh valid file and changes one header byte, so each refusal has a single cause.
    // Offset 0 is the manufacturer, 2 the encoding and 65 the number of planes.
    auto with = [](int offset, std::uint8_t v) {
        auto f = make_pcx(16, 2, 1, 1, 2, {{1, 2}, {3, 4}});
        f[static_cast<std::size_t>(offset)] = v;
        return f;
    };
    write_bytes("magic.pcx", with(0, 0x0B));
    write_bytes("enc.pcx", with(2, 2));
    write_bytes("fmt.pcx", with(65, 3));
    // The first byte is the right manufacturer, 10, so only the length, less than the 128 bytes of
    // a header, can cause the refusal.
    write_bytes("short.pcx", std::vector<std::uint8_t>(60, 10));
    write_bytes("empty.pcx", {});
    // The contents are a valid PCX file, so only the name can be at fault.
    write_bytes("wrong.bmp", make_pcx(16, 2, 1, 1, 2, {{1, 2}, {3, 4}}));
    std::filesystem::create_directory("adir.pcx");
    struct Case {
        const char* name;
        const char* first;  // the notice before "Unable to FIND pcx file.", "" for none
    };
    // "a.b.pcx" is never written and still gets the extension notice, not the one for a file that
    // cannot be opened: the name is judged before the disk is touched.
    const Case cases[] = {
        {"magic.pcx", "This is NOT a 'pcx' file."},
        {"enc.pcx", "UNKNOWN pixel encoding."},
        {"fmt.pcx", ""},
        {"short.pcx", "This is NOT a 'pcx' file."},
        {"empty.pcx", "This is NOT a 'pcx' file."},
        {"missing.pcx", "Could not OPEN PCX file."},
        {"adir.pcx", "Could not OPEN PCX file."},
        {"wrong.bmp", "File does NOT have '.pcx'  extension."},
        {"a.b.pcx", "File does NOT have '.pcx'  extension."},
    };
    for (const Case& c : cases) {
        shell::close_notice_box();
        EXPECT_EQ(load_pcx(c.name), 0) << c.name;
        const std::string shown = notice_text();
        // An empty first string matches any text, so for fmt.pcx only the closing notice checked
        // next counts.
        EXPECT_EQ(shown.rfind(c.first, 0), 0u) << c.name << ": " << shown;
        EXPECT_NE(shown.find("Unable to FIND pcx file."), std::string::npos) << c.name;
        EXPECT_EQ(bitmap_layer().present, 1) << c.name;
        EXPECT_EQ(bitmap_layer().desc.width, desc.width) << c.name;
        EXPECT_EQ(file_bytes(kStorageFileName), before) << c.name;
    }
}

TEST_F(PcxFileTest, ExtensionIsJudgedAfterTheFirstDotOfTheFileName) {
    const auto f = make_pcx(8, 1, 1, 1, 1, {{0x81}});
    std::filesystem::create_directory("dir.v2");
    // Case is ignored, the dot in the directory name does not count, and letters after the first
    // three of the extension are allowed.
    for (const char* name : {"UPPER.PCX", "mixed.pCx", "dir.v2/inside.pcx", "long.pcxfile"}) {
        write_bytes(name, f);
        EXPECT_EQ(load_pcx(name), 1) << name << ": " << notice_text();
    }
}

TEST_F(PcxFileTest, DataThatEndEarlyStillLoad) {
    auto f = make_pcx(640, 480, 4, 1, 80, std::vector<std::vector<std::uint8_t>>(480, std::vector<std::uint8_t>(320, 0x3C)));
    // Every row codes as 320 bytes of pairs; keep 10 and a half rows.
    const std::size_t per_row = (f.size() - 128) / 480;
    // Equal rows code to equal lengths, so the division above gives the size of one row. The cut
    // falls inside the eleventh row.
    f.resize(128 + per_row * 10 + per_row / 2);
    write_bytes("cut.pcx", f);
    ASSERT_EQ(load_pcx("cut.pcx"), 1);
    // The layer keeps the height the header promised, although the storage holds only the 10
    // complete rows of 320 bytes. The half row is not stored.
    EXPECT_EQ(bitmap_layer().desc.height, 480);
    EXPECT_EQ(file_bytes(kStorageFileName).size(), 10u * 320);
    const std::string status = testing::status_text();
    // The size is that of the full picture in thousands, rounded down: 640 * 480 * 4 / 8 = 153600
    // bytes gives 153k.
    EXPECT_NE(status.find("PCX file: 640 width,  480 height,  4 planes (153k)"), std::string::npos) << status;
    EXPECT_NE(status.find("***ERR: unexpected End Of File."), std::string::npos) << status;
}

TEST_F(PcxFileTest, FullScreenSaveWritesTheWholeScreen) {
    ASSERT_EQ(save_screen_pcx("screen.pcx"), 1);
    PcxHeader h;
    const auto bytes = file_bytes("screen.pcx");
    ASSERT_TRUE(parse_pcx_header(bytes, h));
    EXPECT_EQ(h.xmax, 639);
    EXPECT_EQ(h.ymax, 479);
    EXPECT_EQ(h.bytes_per_line, 80);
    // The count in the notice covers the coded rows only, hence the file size less the 128 header
    // bytes.
    EXPECT_NE(notice_text().find("A .pcx BITMAP is SAVED[640 x 480 x 4] (" + std::to_string(bytes.size() - 128) +
                                 " bytes) to disk."),
              std::string::npos)
        << notice_text();
    // What is saved is the full-screen rendering (an empty illustration on
    // white), not the desktop drawn again afterwards.
    PcxLayout layout;
    ASSERT_EQ(check_pcx_header(h, layout), PcxError::None);
    testing::RowCollector rows;
    decode_pcx(bytes, h, layout, rows);
    ASSERT_EQ(rows.rows.size(), 480u);
    for (int y : {0, 20, 240, 479})
        for (int x = 0; x < 640; ++x) ASSERT_EQ(planar_pixel(rows.rows[static_cast<std::size_t>(y)], 80, 4, x), 15) << x << "," << y;
    EXPECT_EQ(pixel(2, 470), shell::kDesktopColour);
}

TEST_F(PcxFileTest, NothingHappensWithoutTheLayerModule) {
    write_bytes("good.pcx", make_pcx(8, 1, 1, 1, 1, {{0x81}}));
    shell::app().far_direct = 0;
    EXPECT_EQ(load_pcx("good.pcx"), 0);
    // Set back to 1 so that the null hook below is the only thing that can stop the calls that
    // follow.
    shell::app().far_direct = 1;
    shell::app().hooks.bitmap_layer_hook = nullptr;
    EXPECT_EQ(load_pcx("good.pcx"), 0);
    EXPECT_EQ(save_window_pcx("w.pcx"), 0);
    EXPECT_EQ(save_screen_pcx("s.pcx"), 0);
    EXPECT_EQ(notice_text(), "");
    EXPECT_EQ(bitmap_layer().present, 0);
    EXPECT_FALSE(platform::file_exists("w.pcx"));
}

TEST_F(PcxFileTest, SaveRefusals) {
    // 100 leaves 4 when divided by 8, and a row must be whole bytes. The refusal comes before any
    // file is created.
    EXPECT_EQ(pcx_save("odd.pcx", 0, 0, 100, 10, 4), 0);
    EXPECT_STREQ(shell::last_notice(), " pcx_save( wid MOD 8 ERROR )");
    EXPECT_FALSE(platform::file_exists("odd.pcx"));
    // A directory already holding the name makes the open fail. The width of 64 is valid, so that
    // check cannot be the one that refuses.
    std::filesystem::create_directory("taken.pcx");
    EXPECT_EQ(pcx_save("taken.pcx", 0, 0, 64, 10, 4), 0);
    EXPECT_EQ(std::string(shell::text_buffer()).rfind("Could not OPEN file for write.", 0), 0u);
}

}  // namespace
}  // namespace kst::bitmap
