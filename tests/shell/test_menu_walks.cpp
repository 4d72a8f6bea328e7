// Random pointer walks through the open menus, as a hurried user makes them:
// on and off the bar, across titles, diagonally into and out of sub-menus,
// over frames and margins. Whatever the path, the exclusive-or highlights
// and the saved areas must balance: at every step the screen is the one the
// tracking state stands for, and the release leaves every pixel and every
// byte of memory as before; a release that yields a command must have
// happened on that command's own entry, and a walk that ends by going
// straight to an entry yields exactly its code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/heap.h"
#include "shell/app_state.h"
#include "shell/menu_track.h"
#include "shell/menu_tree.h"
#include "shell/screen_area.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

constexpr int kWalks = 300;
constexpr int kStepsPerWalk = 40;
constexpr int kBarHeight = 16;

std::vector<std::uint8_t> screen() {
    const auto* p = platform::display().pixels();
    return {p, p + platform::kScreenWidth * platform::kScreenHeight};
}

bool inside(int x, int y, int x0, int y0, int w, int h) {
    return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
}

// True when (x, y), the last pointer position before the release, lies on
// the entry that `code` names: an item without a sub-menu within the
// title's 96-pixel width, or a sub-item within its sub-menu's box.
bool on_entry(int code, int x, int y) {
    const int m = code_menu(code), i = code_item(code), s = code_sub_item(code);
    const MenuTitle* title = menu_title(m);
    const MenuItem* item = menu_item(m, i);
    if (!title || !item) return false;
    if (!item->sub) {
        return s == 0 && inside(x, y, title->x, item->y + kBarHeight, title->width, item->height);
    }
    const MenuItem* sub = menu_sub_item(m, i, s);
    if (!sub) return false;
    const MenuRect r = sub_menu_rect(*title, *item);
    return inside(x, y, r.x, sub->y + item->y + kBarHeight, r.w, sub->height);
}

class MenuWalkTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }

    // The screen of each open pull-down, reached the plain way (press on
    // the title; then straight down onto one item, which opens its
    // sub-menu): the state a walk may be in, whatever way it got there.
    void take_references() {
        for (int m = 0; m < menu::kCount; ++m) {
            const MenuTitle* title = menu_title(m);
            const int x = title->x + 40;
            menu_track(x, 4, menu_phase::kBegin);
            menu_track(x, 4, menu_phase::kOnBar);
            title_refs_.push_back(screen());
            item_refs_.emplace_back();
            for (const MenuItem* it = title->first; it; it = it->next) {
                menu_track(x, it->y + kBarHeight + kBarHeight / 2, menu_phase::kBelowBar);
                item_refs_.back().push_back(screen());
            }
            menu_track(x, 4, menu_phase::kOnBar);
            menu_track(x, 4, menu_phase::kRelease);
        }
    }

    // True when the screen shows what the current tracking state stands
    // for: the open pull-down with the highlighted item (and its sub-menu),
    // the highlighted sub-item's box inverted.
    bool screen_matches_state() {
        const MenuTracking& t = menu_tracking();
        const auto m = static_cast<std::size_t>(t.title_index);
        const std::vector<std::uint8_t>& ref =
            t.item_index < 0 ? title_refs_[m] : item_refs_[m][static_cast<std::size_t>(t.item_index)];
        const std::uint8_t* shown = platform::display().pixels();
        if (t.sub_index < 0) return std::memcmp(shown, ref.data(), ref.size()) == 0;
        expected_ = ref;
        const MenuItem& sub = *menu_sub_item(t.title_index, t.item_index, t.sub_index);
        const int top = sub.y + t.item->y + kBarHeight;
        for (int y = top; y < top + sub.height; ++y)
            for (int x = t.sub_menu.x; x < t.sub_menu.x + sub.width; ++x)
                expected_[static_cast<std::size_t>(y * platform::kScreenWidth + x)] ^= 15;
        return std::memcmp(shown, expected_.data(), expected_.size()) == 0;
    }

    std::vector<std::vector<std::uint8_t>> title_refs_;
    std::vector<std::vector<std::vector<std::uint8_t>>> item_refs_;
    std::vector<std::uint8_t> expected_;
};

TEST_F(MenuWalkTest, AnyWalkBalancesAndChoosesOnlyUnderThePointer) {
    std::mt19937 rng(20261220);
    // Most steps stay where the menus are; a few leave for the desktop.
    std::uniform_int_distribution<int> menu_x(0, 479), menu_y(0, 190), any_x(0, 639), any_y(0, 479);
    std::uniform_int_distribution<int> kind(0, 11), jitter(-20, 20);
    const auto before = screen();
    take_references();
    ASSERT_TRUE(screen() == before);
    const std::size_t far_used = platform::far_heap().used();
    int chosen = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        int x = menu_x(rng), y = menu_x(rng) % kBarHeight;
        menu_track(x, y, menu_phase::kBegin);
        menu_track(x, y, menu_phase::kOnBar);
        std::string path = std::to_string(x) + "," + std::to_string(y);
        for (int step = 0; step < kStepsPerWalk; ++step) {
            const MenuTracking& now = menu_tracking();
            const int k = kind(rng);
            if (k < 2) {
                x = menu_x(rng);
                y = menu_x(rng) % kBarHeight;
            } else if (k < 4) {
                // A short diagonal stroke from where the pointer is.
                x = std::clamp(x + jitter(rng), 0, 639);
                y = std::clamp(y + jitter(rng), 0, 479);
            } else if (k == 4) {
                // A pixel or two, across a band's or a frame's edge.
                x = std::clamp(x + jitter(rng) / 8, 0, 639);
                y = std::clamp(y + jitter(rng) / 8, 0, 479);
            } else if (k == 5 && now.sub_menu_open) {
                // Somewhere in the open sub-menu, its frame and margins too.
                const MenuRect& r = now.sub_menu;
                x = r.x + static_cast<int>(rng() % static_cast<unsigned>(r.w));
                y = r.y + static_cast<int>(rng() % static_cast<unsigned>(r.h + 4));
            } else if (k == 6 && now.item) {
                // Back along the highlighted item's row, up to the box's
                // right edge.
                x = now.title->x + static_cast<int>(rng() % static_cast<unsigned>(kItemWidth));
                y = now.item->y + kBarHeight + static_cast<int>(rng() % static_cast<unsigned>(kItemHeight));
            } else if (k < 11) {
                x = menu_x(rng);
                y = menu_y(rng);
            } else {
                x = any_x(rng);
                y = any_y(rng);
            }
            menu_track(x, y, y < kBarHeight ? menu_phase::kOnBar : menu_phase::kBelowBar);
            path += " " + std::to_string(x) + "," + std::to_string(y);
            const MenuTracking& t = menu_tracking();
            ASSERT_LE(live_screen_areas(), 2) << path;
            ASSERT_EQ(t.sub_menu_open, t.item != nullptr && t.item->sub != nullptr) << path;
            ASSERT_TRUE(screen_matches_state()) << path;
        }
        // Every other walk ends deliberately: straight onto an entry of the
        // open pull-down, and along its sub-menu's first row into the list.
        int expected = kNoCommand;
        if (walk % 2 == 0) {
            const int m = menu_tracking().title_index;
            const MenuTitle* title = menu_title(m);
            ASSERT_NE(title, nullptr) << path;
            const int i = static_cast<int>(rng() % static_cast<unsigned>(item_count(title->first)));
            const MenuItem* item = menu_item(m, i);
            const int s = item->sub ? static_cast<int>(rng() % static_cast<unsigned>(item_count(item->sub))) : 0;
            const int row = item->y + kBarHeight + kBarHeight / 2;
            x = title->x + 40;
            y = row;
            menu_track(x, y, menu_phase::kBelowBar);
            if (item->sub) {
                x = title->x + kSubMenuX + 40;
                menu_track(x, y, menu_phase::kBelowBar);
                y = row + kItemHeight * s;
                menu_track(x, y, menu_phase::kBelowBar);
            }
            expected = command_code(m, i, s);
            path += " then " + std::to_string(x) + "," + std::to_string(y);
        }
        const int code = menu_track(x, y, menu_phase::kRelease);
        SCOPED_TRACE(path);
        if (expected != kNoCommand) {
            EXPECT_EQ(code, expected);
        }
        if (code != kNoCommand) {
            ++chosen;
            EXPECT_TRUE(on_entry(code, x, y)) << "code " << code;
        }
        ASSERT_EQ(live_screen_areas(), 0);
        ASSERT_EQ(platform::far_heap().used(), far_used);
        ASSERT_TRUE(screen() == before);
        ASSERT_EQ(app().tool, tool::kSelect);
    }
    // Besides the deliberate endings, random ones reach entries too.
    EXPECT_GT(chosen, kWalks / 2);
}

}  // namespace
}  // namespace kst::shell
