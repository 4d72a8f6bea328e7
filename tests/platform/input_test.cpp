#include "platform/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/input_event.h"

namespace kst::platform {
namespace {

// The program's side of the pointer: mouse counts become 1/256 pixel, two
// counts per pixel, clamped to the screen.
struct Pointer {
    std::int32_t fx = 200 * 256, fy = 360 * 256;
    void apply(const Motion& m) {
        fx = std::clamp<std::int32_t>(fx + m.dx * 128, 0, 639 * 256);
        fy = std::clamp<std::int32_t>(fy + m.dy * 128, 0, 479 * 256);
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        in.set_pointer_source([this](std::int32_t& x, std::int32_t& y) {
            x = p.fx;
            y = p.fy;
        });
    }
    Input in;
    Pointer p;
};

TEST_F(InputTest, PressAndReleaseCountsAndStatus) {
    in.button_down(Button::Left);
    in.button_down(Button::Left);  // a repeated report is no second press
    in.button_down(Button::Right);
    ButtonData left = in.press_data(Button::Left);
    EXPECT_EQ(left.count, 1);
    EXPECT_EQ(left.status, kStatusLeft | kStatusRight);
    EXPECT_EQ(in.press_data(Button::Left).count, 0);  // the query cleared it
    EXPECT_EQ(in.release_data(Button::Left).count, 0);
    in.button_up(Button::Left);
    in.button_up(Button::Left);
    const ButtonData rel = in.release_data(Button::Left);
    EXPECT_EQ(rel.count, 1);
    EXPECT_EQ(rel.status, kStatusRight);
    EXPECT_EQ(in.press_data(Button::Right).count, 1);
    EXPECT_FALSE(in.has_pending());
}

TEST_F(InputTest, KeysQueueInOrderAndPendingSeesEverything) {
    EXPECT_FALSE(in.has_pending());
    in.push_key(28, 13);
    in.push_key(30, 'a');
    std::uint16_t word = 0;
    ASSERT_TRUE(in.key_waiting(word));
    EXPECT_EQ(word, 28 << 8 | 13);
    ASSERT_TRUE(in.key_waiting(word));  // testing does not consume
    in.consume_key();
    ASSERT_TRUE(in.key_waiting(word));
    EXPECT_EQ(word, 30 << 8 | 'a');
    in.consume_key();
    EXPECT_FALSE(in.key_waiting(word));
    in.consume_key();  // on an empty queue: nothing
    in.add_motion(1, 0);
    EXPECT_TRUE(in.has_pending());
    const Motion m = in.read_motion();
    EXPECT_EQ(m.dx, 1);
    EXPECT_FALSE(in.has_pending());
}

TEST_F(InputTest, MouseAbsentFailsTheReset) {
    in.set_mouse_present(false);
    EXPECT_FALSE(in.reset_mouse());
    in.reset();
    EXPECT_TRUE(in.reset_mouse());
}

TEST_F(InputTest, MoveLandsExactlyWhateverCameBefore) {
    std::mt19937 rng(42);
    for (int round = 0; round < 2000; ++round) {
        // Arbitrary prior motion, some of it off the count grid (arrow keys
        // step in world units) and some still unread by the program.
        if (rng() % 3 == 0) p.fx = static_cast<std::int32_t>(rng() % (639 * 256 + 1));
        if (rng() % 3 == 0) p.fy = static_cast<std::int32_t>(rng() % (479 * 256 + 1));
        if (rng() % 2 == 0) in.add_motion(static_cast<int>(rng() % 2001) - 1000, static_cast<int>(rng() % 2001) - 1000);
        if (rng() % 4 == 0) p.apply(in.read_motion());
        const int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 480);
        in.move_pointer_to(x, y);
        p.apply(in.read_motion());
        ASSERT_EQ(p.fx >> 8, x) << "round " << round;
        ASSERT_EQ(p.fy >> 8, y) << "round " << round;
    }
}

TEST_F(InputTest, MoveToTheCornersAndBeyond) {
    const int targets[][2] = {{0, 0}, {639, 479}, {639, 0}, {0, 479}, {-20, 900}};
    for (const auto& t : targets) {
        in.move_pointer_to(t[0], t[1]);
        p.apply(in.read_motion());
        EXPECT_EQ(p.fx >> 8, std::clamp(t[0], 0, 639));
        EXPECT_EQ(p.fy >> 8, std::clamp(t[1], 0, 479));
    }
    // Already there: no motion at all.
    in.move_pointer_to(0, 479);
    EXPECT_FALSE(in.has_pending());
}


// A window reports motion in bursts; the feed keeps only the last of
// successive moves but never one that comes before a press.
TEST_F(InputTest, FeedKeepsTheMoveBeforeAPress) {
    InputFeed feed;
    feed.push(InputEvent::move(10, 10));
    feed.push(InputEvent::move(20, 20));
    feed.push(InputEvent::down(Button::Left));
    feed.push(InputEvent::move(30, 30));
    feed.push(InputEvent::up(Button::Left));
    EXPECT_EQ(feed.size(), 4u);

    ASSERT_TRUE(feed.pump(in));
    EXPECT_EQ(in.press_data(Button::Left).count, 0);  // only the move so far
    p.apply(in.read_motion());
    EXPECT_EQ(p.fx >> 8, 20);
    ASSERT_TRUE(feed.pump(in));
    EXPECT_EQ(in.release_data(Button::Left).count, 0);
    EXPECT_EQ(in.press_data(Button::Left).count, 1);
    ASSERT_TRUE(feed.pump(in));
    p.apply(in.read_motion());
    EXPECT_EQ(p.fx >> 8, 30);
    ASSERT_TRUE(feed.pump(in));
    EXPECT_EQ(in.release_data(Button::Left).count, 1);
    EXPECT_FALSE(feed.pump(in));
    EXPECT_TRUE(feed.empty());
}

}  // namespace
}  // namespace kst::platform
