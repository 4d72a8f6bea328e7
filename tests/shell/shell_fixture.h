// Test support for the shell: runs the real start-up on the headless
// platform in this process, then lets a test feed mouse and keyboard input
// through the platform's input state, run the event loop until that input is
// consumed, and read the screen. Every test starts from reset_program(), so
// tests are independent of each other and of their order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/headless/headless_backend.h"
#include "platform/input.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "shell/windows.h"

namespace kst::shell::testing {

// Thrown by the exit handler the fixture installs: a run that ends (Quit, a
// fatal start-up error, the end of a script) unwinds to the test.
struct ProgramExit {
    int status;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program();
        platform::set_exit_handler([](int status) { throw ProgramExit{status}; });
    }

    void TearDown() override {
        reset_program();
        platform::set_backend(nullptr);
        platform::set_exit_handler(nullptr);
    }

    // Start-up on a headless screen; returns with the desktop drawn and the
    // program waiting for input. `script` lines run only when the loop waits
    // with no input pending (run_until_exit does that).
    void start(const std::string& script = "") {
        platform::set_backend(platform::make_headless_backend_from_text(script, "test"));
        start_up();
    }

    // Runs the loop until the program has read every pending input (the
    // backend is never asked to wait).
    void pump() {
        for (int guard = 0; guard < 100000 && platform::input().has_pending(); ++guard) run_one_message();
    }

    // Runs the loop with the script until the program ends; the exit status.
    int run_until_exit() {
        try {
            for (;;) run_one_message();
        } catch (const ProgramExit& e) {
            return e.status;
        }
    }

    // Whole start and run of a script, as `kestrana --headless --script`.
    int run_script(const std::string& script) {
        platform::set_backend(platform::make_headless_backend_from_text(script, "test"));
        try {
            run_program();
        } catch (const ProgramExit& e) {
            return e.status;
        }
    }

    // --- input, each followed by pump() ---
    void move_to(int x, int y) {
        platform::input().move_pointer_to(x, y);
        pump();
    }
    void motion(int dx_counts, int dy_counts) {
        platform::input().add_motion(dx_counts, dy_counts);
        pump();
    }
    void press(platform::Button b = platform::Button::Left) {
        platform::input().button_down(b);
        pump();
    }
    void release(platform::Button b = platform::Button::Left) {
        platform::input().button_up(b);
        pump();
    }
    void click(int x, int y, platform::Button b = platform::Button::Left) {
        move_to(x, y);
        press(b);
        release(b);
    }
    void key(int scan, int ch, std::uint8_t shift_flags = 0) {
        platform::input().set_shift_flags(shift_flags);
        platform::input().push_key(static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(ch));
        pump();
        platform::input().set_shift_flags(0);
    }

    // --- screen ---
    static int pixel(int x, int y) { return platform::display().read_pixel(x, y); }
    // Pixels of colour `slot` in the rectangle [x0, x1] x [y0, y1].
    static int count_colour(int x0, int y0, int x1, int y1, int slot) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += pixel(x, y) == slot;
        }
        return n;
    }
    // True when every pixel of the rectangle has colour `slot`.
    static bool all_colour(int x0, int y0, int x1, int y1, int slot) {
        return count_colour(x0, y0, x1, y1, slot) == (x1 - x0 + 1) * (y1 - y0 + 1);
    }
};

}  // namespace kst::shell::testing
