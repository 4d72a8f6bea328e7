// Menus driven through the real event loop with the space bar as the click:
// a space press while a pull-down is open belongs to the menu, whatever lies
// under the pull-down (toolbox buttons, the other window), and the release
// that follows chooses the entry under the pointer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/event_loop.h"
#include "shell/menu_track.h"
#include "shell/screen_area.h"
#include "shell/windows.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

constexpr int kSpaceChar = 32;
constexpr int kParkX = 500, kParkY = 300;  // inside the Draw window, off every menu

std::vector<std::uint8_t> screen() {
    const auto* p = platform::display().pixels();
    return {p, p + platform::kScreenWidth * platform::kScreenHeight};
}

class MenuKeysTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        move_to(kParkX, kParkY);
    }
    void space() { key(scan::kSpace, kSpaceChar); }
};

// The button is held on a title, the pointer moves onto an entry that lies
// over something else on the desktop, space is pressed there, then the button
// comes up: the menu closes, nothing under it reacted, and once a dialog the
// entry opened is cancelled every pixel is as before.
TEST_F(MenuKeysTest, SpaceWithTheButtonHeldStaysWithTheMenu) {
    struct Case {
        const char* what;
        int title_x, x, y;
    };
    const Case cases[] = {
        // File > Open (y 48 ... 63) lies over the toolbox's tool buttons.
        {"item over the toolbox", 40, 40, 56},
        // File > Print (y 112 ... 127) lies over the Final window's title.
        {"item over the other window", 40, 40, 120},
        // Modify > ModCommands lies over the Draw window's frame.
        {"item over the current window", 300, 300, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = screen();
        Window* current = current_window();
        move_to(c.title_x, 5);
        press();
        move_to(c.x, c.y);
        ASSERT_EQ(app().tool, tool::kMenuTracking);
        space();
        release();
        // The space chose the entry (its release is the click's release);
        // File > Print opens its dialog, which Cancel takes away again.
        if (open_dialog() != nullptr) close_all_dialogs(true);
        move_to(kParkX, kParkY);
        EXPECT_FALSE(menu_tracking().active);
        EXPECT_EQ(app().tool, tool::kSelect);
        EXPECT_EQ(current_window(), current);
        EXPECT_EQ(live_screen_areas(), 0);
        EXPECT_TRUE(screen() == before);
    }
}

// Space alone is a whole click: on a title it opens and at once closes the
// pull-down without a command; with the button held on a sub-item it
// chooses that sub-item.
TEST_F(MenuKeysTest, SpaceAsTheClick) {
    const auto before = screen();
    move_to(40, 5);
    space();
    move_to(kParkX, kParkY);
    EXPECT_FALSE(menu_tracking().active);
    EXPECT_EQ(app().tool, tool::kSelect);
    EXPECT_TRUE(screen() == before);

    // Options > BuildMode > GrayScale, chosen by the space press.
    move_to(120, 5);
    press();
    move_to(120, 88);
    move_to(208, 104);
    space();
    EXPECT_EQ(app().build_mode, kBuildGrayScale);
    EXPECT_FALSE(menu_tracking().active);
    release();
    EXPECT_EQ(app().tool, tool::kSelect);
}

}  // namespace
}  // namespace kst::shell
