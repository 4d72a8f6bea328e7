#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "exit_trap.h"
#include "platform/display.h"
#include "platform/input.h"

namespace kst::platform {
namespace {

using testing::ExitCalled;
using testing::ExitTrap;

// A stand-in for the program's event loop: polls the input in the program's
// order (left release, left press, right press, right release, key, motion)
// and asks the backend to wait only when nothing is there. It records what
// it reads, with the pointer pixel the motion led to.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        display().reset();
        input().reset();
        input().set_pointer_source([this](std::int32_t& x, std::int32_t& y) {
            x = fx;
            y = fy;
        });
    }
    void TearDown() override {
        input().set_pointer_source(nullptr);
        set_control_locator(nullptr);
        input().reset();
    }

    // Runs the script to its end; returns the exit status.
    int run(const std::string& script, int max_reads = 10000) {
        auto backend = make_headless_backend_from_text(script, "t.txt");
        ExitTrap trap;
        try {
            backend->open();
            for (int i = 0; i < max_reads; ++i) {
                if (!read_one()) backend->wait_for_input();
            }
        } catch (const ExitCalled& e) {
            return e.status;
        }
        return -1;
    }

    bool read_one() {
        Input& in = input();
        const std::string mods = in.shift_flags() ? " +" + std::to_string(in.shift_flags()) : "";
        if (auto d = in.release_data(Button::Left); d.count) return log("release L status " + std::to_string(d.status) + mods);
        if (auto d = in.press_data(Button::Left); d.count) return log("press L status " + std::to_string(d.status) + mods);
        if (auto d = in.press_data(Button::Right); d.count) return log("press R status " + std::to_string(d.status) + mods);
        if (auto d = in.release_data(Button::Right); d.count) return log("release R status " + std::to_string(d.status) + mods);
        std::uint16_t key = 0;
        if (in.key_waiting(key)) {
            in.consume_key();
            return log("key " + std::to_string(key >> 8) + "/" + std::to_string(key & 0xFF) + mods);
        }
        if (const Motion m = in.read_motion(); m.dx || m.dy) {
            fx = std::clamp(fx + m.dx * 128, 0, 639 * 256);
            fy = std::clamp(fy + m.dy * 128, 0, 479 * 256);
            return log("at " + std::to_string(fx >> 8) + "," + std::to_string(fy >> 8) + mods);
        }
        return false;
    }
    bool log(const std::string& s) {
        seen.push_back(s);
        return true;
    }

    std::int32_t fx = 200 * 256, fy = 360 * 256;
    std::vector<std::string> seen;
};

TEST_F(LoopTest, AClickIsReadAsMoveThenPressThenRelease) {
    EXPECT_EQ(run("click 30 40\nclick 30 40 right ctrl\nkey q\n"), 0);
    const std::vector<std::string> want = {
        "at 30,40",          "press L status 1", "release L status 0", "press R status 2 +4",
        "release R status 0 +4", "key 16/113",
    };
    EXPECT_EQ(seen, want);
}

TEST_F(LoopTest, DragAndModifiersLastOnlyTheirLine) {
    EXPECT_EQ(run("press left shift\nmove 100 100\nmove 101 100 alt\nrelease left\ntype Hi\n"), 0);
    const std::vector<std::string> want = {
        "press L status 1 +2", "at 100,100", "at 101,100 +8", "release L status 0", "key 35/72 +2", "key 23/105",
    };
    EXPECT_EQ(seen, want);
}

TEST_F(LoopTest, MoveIsExactAfterArrowKeyStepsOffTheCountGrid) {
    fx = 123 * 256 + 77;  // as an arrow key step in world units may leave it
    fy = 5 * 256 + 250;
    EXPECT_EQ(run("move 124 5\nmove 0 479\nmove 639 0\n"), 0);
    const std::vector<std::string> want = {"at 124,5", "at 0,479", "at 639,0"};
    EXPECT_EQ(seen, want);
}

TEST_F(LoopTest, QuitEndsTheRunAndLinesAfterItAreNotRead) {
    EXPECT_EQ(run("key a\nquit\nkey b\n"), 0);
    EXPECT_EQ(seen, std::vector<std::string>{"key 30/97"});
}

TEST_F(LoopTest, AMalformedLineEndsWithStatusThreeAndItsNumber) {
    ::testing::internal::CaptureStderr();
    const int status = run("# start\nkey a\nclick 1\nkey b\n");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(err, "t.txt:3: expected X Y\n");
    EXPECT_EQ(seen, std::vector<std::string>{"key 30/97"});
}

TEST_F(LoopTest, ControlClicksTheLocatedCentre) {
    set_control_locator([](int id, int& x, int& y) {
        if (id != 390) return false;
        x = 250;
        y = 260;
        return true;
    });
    EXPECT_EQ(run("control 390\n"), 0);
    const std::vector<std::string> want = {"at 250,260", "press L status 1", "release L status 0"};
    EXPECT_EQ(seen, want);

    seen.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("control 391\n"), 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "t.txt:1: control 391 is not shown\n");
}

TEST_F(LoopTest, AnUnreadableScriptEndsWithStatusThree) {
    auto backend = make_headless_backend_from_file("/nonexistent/script.txt");
    ExitTrap trap;
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
        backend->open();
    } catch (const ExitCalled& e) {
        status = e.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "/nonexistent/script.txt: cannot read the script\n");
    EXPECT_EQ(status, 3);
}

// Reads an indexed PNG back with libpng: pixel values and palette.
bool read_indexed_png(const std::string& path, std::vector<std::uint8_t>& pixels, std::vector<png_color>& palette,
                      png_uint_32& w, png_uint_32& h) {
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) longjmp(png_jmpbuf(png), 1);
    png_set_packing(png);
    png_colorp plte = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &plte, &count);
    palette.assign(plte, plte + count);
    pixels.resize(static_cast<std::size_t>(w) * h);
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels.data() + y * w, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return true;
}

TEST_F(LoopTest, ShotWritesTheScreenAsAnIndexedPng) {
    Display& d = display();
    for (int i = 0; i < kPaletteSize; ++i) {
        d.set_palette_entry(i, {static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(63 - i), 63});
    }
    d.clear(1);
    d.set_color(14);
    d.put_pixel(0, 0);
    d.set_color(7);
    d.fill_rect(600, 400, 40, 80);
    const std::string file = (std::filesystem::temp_directory_path() / ("kst_shot_" + std::to_string(::getpid()) + ".png")).string();
    std::filesystem::remove(file);
    EXPECT_EQ(run("shot " + file + "\n"), 0);

    std::vector<std::uint8_t> px;
    std::vector<png_color> pal;
    png_uint_32 w = 0, h = 0;
    ASSERT_TRUE(read_indexed_png(file, px, pal, w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    ASSERT_EQ(pal.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pal[static_cast<std::size_t>(i)].red, i * 16);
        EXPECT_EQ(pal[static_cast<std::size_t>(i)].green, (63 - i) * 4);
        EXPECT_EQ(pal[static_cast<std::size_t>(i)].blue, 252);
    }
    EXPECT_TRUE(std::equal(px.begin(), px.end(), d.pixels()));
    EXPECT_EQ(px[0], 14);
    EXPECT_EQ(px[479 * 640 + 639], 7);
    EXPECT_EQ(px[1], 1);
    std::filesystem::remove(file);
}

TEST_F(LoopTest, AShotThatCannotBeWrittenFailsTheRun) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run("shot /nonexistent/dir/x.png\n"), 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "t.txt:1: cannot write /nonexistent/dir/x.png\n");
}

}  // namespace
}  // namespace kst::platform
