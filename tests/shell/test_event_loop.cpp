// The event loop: polling order and button codes, pointer tracking, click
// routing and the handlers' tool tables, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/module_hooks.h"
#include "shell/shell_fixture.h"

namespace kst::shell {
namespace {

using platform::Button;
using testing::ShellFixture;

// Calls recorded by the doubles installed in the hook tables.
struct Calls {
    // Names in the order the doubles ran, so one comparison of the whole vector checks both which
    // hooks were called and their order.
    std::vector<std::string> log;
    std::vector<std::string> boxes;
    void add(const std::string& s) { log.push_back(s); }
};
// The doubles are lambdas without captures, so they reach the record through this function-local
// static. It outlives a single test, and SetUp must empty it.
Calls& calls() {
    static Calls c;
    return c;
}

class EventLoopTest : public ShellFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first because start() below builds on it.
        ShellFixture::SetUp();
        // Assigning a fresh Calls drops whatever the previous test recorded; without it the
        // exact-list comparisons would see old entries.
        calls() = Calls{};
        start();
    }
    // A pixel inside the Draw window's drawing area.
    static constexpr int kDrawX = 400, kDrawY = 200;

    // Replaces the tool hooks with doubles that note their names in calls(). A test must call this
    // after SetUp and before its first click, since the log holds nothing for hooks that were not
    // yet installed.
    void install_tool_doubles() {
        ModuleHooks& h = module_hooks();
        // The additive flag is kept in the logged name, so a test can tell a Ctrl or right-button
        // selection from a plain one.
        h.select_at = [](std::int32_t, std::int32_t, int, int, bool additive) {
            calls().add(additive ? "select_at additive" : "select_at");
        };
        h.plot_start_path = [](std::int32_t, std::int32_t, int) { calls().add("plot_start_path"); };
        h.plot_add_line = [](std::int32_t, std::int32_t, int) { calls().add("plot_add_line"); };
        h.plot_add_curve = [](std::int32_t, std::int32_t, int) { calls().add("plot_add_curve"); };
        h.finish_point_drag = [](std::int32_t, std::int32_t, int, int) { calls().add("finish_point_drag"); };
        // Returning false means no jewel was grabbed, so the select tool goes on to select_at,
        // which the tests look for.
        h.grab_point_jewel = [](std::int32_t, std::int32_t, int, int) { return false; };
        // Box texts go to their own list, so a test can require an empty tool log while counting
        // the boxes.
        app().hooks.message_box_hook = [](const char* text) { calls().boxes.push_back(text); };
        app().hooks.on_activate_hook = [] { calls().add("on_activate"); };
    }
};

// Positions fx and fy are in 256ths of a pixel and one count adds 128. The whole pixel in sx and
// sy is rounded down.
TEST_F(EventLoopTest, PointerStartsAtItsStartPositionAndMovesHalfAPixelPerCount) {
    EXPECT_EQ(pointer().fx, 200 * 256);
    EXPECT_EQ(pointer().fy, 360 * 256);
    // One count gives 200.5 pixels, so sx still reads 200; the half pixel is kept in fx and the
    // next count completes it.
    motion(1, 0);
    EXPECT_EQ(pointer().fx, 200 * 256 + 128);
    EXPECT_EQ(pointer().sx, 200);
    // Three counts up take 384 from fy: 360 - 1.5 = 358.5 pixels, which reads as 358 in sy.
    motion(1, -3);
    EXPECT_EQ(pointer().sx, 201);
    EXPECT_EQ(pointer().fy, 360 * 256 - 3 * 128);
    EXPECT_EQ(pointer().sy, 358);
}

TEST_F(EventLoopTest, PointerIsClampedToTheScreen) {
    struct Case {
        int dx, dy, want_fx, want_fy;
    };
    // In the last case dx is 880 counts, or 440 pixels: 200 + 440 = 640, one pixel past the limit
    // of 639. The first case lands on 0 without needing the clamp, as 400 counts are exactly 200
    // pixels.
    const Case cases[] = {
        {-400, 0, 0, 360 * 256},                       // exactly to x 0
        {-100000, -100000, 0, 0},                      // far beyond the top-left corner
        {100000, 100000, 639 * 256, 479 * 256},        // far beyond the bottom-right corner
        {-400 + 2 * 640, 0, 639 * 256, 360 * 256},     // 2 x 640 counts from x 0 reach the clamp
    };
    for (const Case& c : cases) {
        // The pointer keeps its place between cases, so each one starts again from (200, 360), the
        // position its expected values are worked out from.
        pointer().fx = 200 * 256;
        pointer().fy = 360 * 256;
        platform::input().add_motion(c.dx, c.dy);
        pump();
        EXPECT_EQ(pointer().fx, c.want_fx) << c.dx << "," << c.dy;
        EXPECT_EQ(pointer().fy, c.want_fy) << c.dx << "," << c.dy;
    }
}

// The points include two opposite screen corners, where the clamp tested above applies. Later
// tests rely on move_to for their exact click positions.
TEST_F(EventLoopTest, MoveToPlacesThePointerExactly) {
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {321, 17}, {7, 400}}) {
        move_to(x, y);
        EXPECT_EQ(pointer().sx, x);
        EXPECT_EQ(pointer().sy, y);
    }
}

// Each event is read before the next is queued, so at most one button is down at each read and the
// status word leads to a single code.
TEST_F(EventLoopTest, ButtonCodesFollowTheStatusWord) {
    Message msg;
    platform::input().button_down(Button::Left);
    get_message(msg);
    EXPECT_EQ(msg.kind, kKindButton);
    EXPECT_EQ(msg.code, kCodeLeftPress);
    platform::input().button_up(Button::Left);
    get_message(msg);
    EXPECT_EQ(msg.code, kCodeLeftRelease);
    platform::input().button_down(Button::Right);
    get_message(msg);
    EXPECT_EQ(msg.code, kCodeRightPress);
    platform::input().button_up(Button::Right);
    get_message(msg);
    EXPECT_EQ(msg.code, kCodeRightRelease);
}

// With both buttons down the status is 3, the sum of 1 for left and 2 for right. No code belongs
// to that value, so get_message leaves msg.code as the caller passed it in.
TEST_F(EventLoopTest, BothButtonsDownRepeatThePreviousCode) {
    Message msg;
    for (int previous : {kCodeLeftRelease, kCodeRightRelease, kCodeLeftPress}) {
        // Clears the buttons still held from the previous round, so that the two presses below are
        // new events.
        platform::input().reset();
        // The previous code lives in the message itself, which is why the same Message has to be
        // handed to successive reads.
        msg.code = static_cast<std::int16_t>(previous);
        platform::input().button_down(Button::Right);
        platform::input().button_down(Button::Left);  // status 3 for both reports
        get_message(msg);  // left press, status 3
        EXPECT_EQ(msg.kind, kKindButton);
        EXPECT_EQ(msg.code, previous);
        get_message(msg);  // right press, status 3
        EXPECT_EQ(msg.code, previous);
    }
}

// Events are queued here in nearly the reverse of the order in which they are read: the motion
// goes in first and comes out last, the left release goes in last and comes out first.
TEST_F(EventLoopTest, ReleasesAreReadBeforePressesAndKeysBeforeMotion) {
    auto& in = platform::input();
    in.add_motion(4, 0);
    in.push_key(30, 'a');
    in.button_down(Button::Right);
    in.button_down(Button::Left);
    in.button_up(Button::Left);
    Message msg;
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        get_message(msg);
        // Button messages are listed by code and others by kind times 1000, so that a key or
        // motion can be told from a button code in the one list.
        order.push_back(msg.kind == kKindButton ? msg.code : msg.kind * 1000);
    }
    // Left release (status 2: right still down, so the code is the previous
    // one), left press (status 2), right press (status 2), then the key.
    EXPECT_EQ(order[2], kCodeRightPress);
    EXPECT_EQ(order[3], kKindKey * 1000);
    get_message(msg);
    EXPECT_EQ(msg.kind, kKindMotion);
    // The message carries raw counts; halving them to pixels happens later, when the pointer is
    // moved.
    EXPECT_EQ(msg.dx, 4);
}

// Presses of one button that pile up between two reads are merged: the notice reports it and a
// single press message comes out, followed by one release message, after which nothing is pending.
TEST_F(EventLoopTest, TwoRightPressesBetweenReadsGiveANoticeAndOneMessage) {
    auto& in = platform::input();
    in.button_down(Button::Right);
    in.button_up(Button::Right);
    in.button_down(Button::Right);
    Message msg;
    get_message(msg);
    EXPECT_STREQ(last_notice(), "right button more than once");
    EXPECT_EQ(msg.code, kCodeRightPress);
    get_message(msg);
    // The code is derived from the status word and not from the kind of event, so a release read
    // while the button is down again carries the press code.
    EXPECT_EQ(msg.code, kCodeRightPress);  // the release of the first, status still 2
    EXPECT_FALSE(in.has_pending());
}

TEST_F(EventLoopTest, ShiftCodeIsTheFirstHeldModifier) {
    struct Case {
        std::uint8_t flags;
        int code;
    };
    // The modifiers are tested in the order right Shift, left Shift, Ctrl, Alt, and the first one
    // held gives the code. Ctrl with Alt therefore gives 3, and both Shifts with Ctrl give 1. The
    // codes do not add up like flags.
    const Case cases[] = {{0, 0},
                          {platform::kShiftRight, 1},
                          {platform::kShiftLeft, 2},
                          {platform::kCtrl, 3},
                          {platform::kAlt, 4},
                          {platform::kCtrl | platform::kAlt, 3},
                          {platform::kShiftLeft | platform::kShiftRight | platform::kCtrl, 1}};
    for (const Case& c : cases) {
        platform::input().set_shift_flags(c.flags);
        platform::input().push_key(30, 'a');
        Message msg;
        get_message(msg);
        EXPECT_EQ(msg.shift, c.code) << int{c.flags};
    }
}

// A left press that arrives while left_down() is already 1 means the release in between was lost.
// message_fork then treats the press as that release, so a drag in progress is finished and not
// left hanging.
TEST_F(EventLoopTest, LostReleaseIsDeliveredAsARelease) {
    install_tool_doubles();
    move_to(kDrawX, kDrawY);
    app().tool = tool::kDragPoints;
    // The third member is the kind and the last one the code. Handing the message straight to
    // message_fork bypasses the input queue, so two presses can follow each other without a
    // release.
    Message press{0, 0, kKindButton, 0, 0, kCodeLeftPress};
    message_fork(press, app_links());
    EXPECT_EQ(left_down(), 1);
    // For this tool the press itself calls none of the doubles, so the single entry found later
    // must come from the second message.
    EXPECT_TRUE(calls().log.empty());
    message_fork(press, app_links());  // its release never came
    EXPECT_EQ(left_down(), 0);
    ASSERT_EQ(calls().log.size(), 1u);
    EXPECT_EQ(calls().log[0], "finish_point_drag");
}

TEST_F(EventLoopTest, WhileAQuestionWaitsEveryLeftPressIsAPress) {
    install_tool_doubles();
    move_to(kDrawX, kDrawY);
    // While an answer is awaited the lost-release rule is off. Otherwise the second of the three
    // presses would count as a release and select_at would be logged fewer than three times.
    modal_answer() = kModalWaiting;
    Message press{0, 0, kKindButton, 0, 0, kCodeLeftPress};
    for (int i = 0; i < 3; ++i) message_fork(press, app_links());
    EXPECT_EQ(calls().log, (std::vector<std::string>(3, "select_at")));
}

TEST_F(EventLoopTest, ArrowKeysStepByTheWindowZoom) {
    struct Case {
        int window;  // made current
        int scan;
        int dx, dy;  // pixels
    };
    // Window 0 steps by 16 pixels and window 1 by 4, so the current window decides the step,
    // wherever the pointer is.
    const Case cases[] = {
        {0, scan::kRight, 16, 0}, {0, scan::kLeft, -16, 0}, {0, scan::kDown, 0, 16}, {0, scan::kUp, 0, -16},
        {1, scan::kRight, 4, 0},  {1, scan::kUp, 0, -4},
    };
    for (const Case& c : cases) {
        set_current_window(&window(c.window));
        // Both coordinates are put back to pixel 300 for each case, in 256ths, as an arrow key
        // moves the pointer for good.
        pointer().fx = 300 * 256;
        pointer().fy = 300 * 256;
        key(c.scan, 0);
        EXPECT_EQ(pointer().sx, 300 + c.dx) << c.window << " " << c.scan;
        EXPECT_EQ(pointer().sy, 300 + c.dy) << c.window << " " << c.scan;
    }
}

TEST_F(EventLoopTest, ArrowStepFollowsTheSpacingAndZoom) {
    module_hooks().pointer_spacing = [] { return std::int32_t{256}; };
    // In 256ths of a pixel the step is 256 << 3 = 2048, and 2048 / 256 = 8, so the pointer goes
    // from 300 to 308.
    window(0).zoom = 2;  // step 256 << 3 = 8 pixels
    pointer().fx = 300 * 256;
    key(scan::kRight, 0);
    EXPECT_EQ(pointer().sx, 308);
}

TEST_F(EventLoopTest, PointerWorldPositionUsesTheCurrentWindow) {
    // The drawing area starts at screen pixel (272, 40), so screen (292, 60) is window pixel (20,
    // 20).
    move_to(272 + 20, 40 + 20);  // Draw window pixel (20, 20): world (0, 0)
    EXPECT_EQ(pointer().world_x, 0);
    EXPECT_EQ(pointer().world_y, 0);
    EXPECT_EQ(app().pointer_win_x, 20);
    EXPECT_EQ(app().pointer_win_y, 20);
}

// The hook may change the screen and world position through its reference parameters. What it
// writes shows in sx and world_x, while fx keeps the true pointer place, so the next motion
// continues from there and not from the altered point.
TEST_F(EventLoopTest, DragHookRunsOnlyWithAltInsideTheWindow) {
    // Static, because the lambda has no captures; it is set to 0 separately, as the initialiser
    // would not run again if the test were repeated in one process.
    static int hook_calls;
    hook_calls = 0;
    app().hooks.drag_hook = [](std::int32_t, std::int32_t, std::int32_t& sfx, std::int32_t& sfy, std::int32_t& wx,
                               std::int32_t& wy) {
        ++hook_calls;
        sfx = 500 * 256;
        sfy = 100 * 256;
        wx = 1234;
        wy = 5678;
    };
    move_to(kDrawX, kDrawY);
    // The move into the window was made without Alt, so the hook has not run yet.
    EXPECT_EQ(hook_calls, 0);
    platform::input().set_shift_flags(platform::kAlt);
    motion(2, 0);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(pointer().sx, 500);  // handed back as changed by the hook
    EXPECT_EQ(pointer().world_x, 1234);
    EXPECT_EQ(pointer().fx, (kDrawX + 1) * 256);  // the pointer itself keeps its place
    // Alt is still held and the pointer is still inside, yet with the rectangle tool the hook is
    // left out: the tool is a condition as well.
    app().tool = tool::kRectangle;
    motion(2, 0);
    EXPECT_EQ(hook_calls, 1);
    app().tool = tool::kSelect;
    // The select tool is back and Alt is held, so the position is the one condition that fails
    // here: x 100 lies outside the Draw window.
    pointer().fx = 100 * 256;  // outside the Draw window
    motion(2, 0);
    EXPECT_EQ(hook_calls, 1);
    platform::input().set_shift_flags(0);
}

TEST_F(EventLoopTest, ClickOnTheDesktopDoesNothing) {
    install_tool_doubles();
    // The cursor is drawn into the same pixels that are compared below. It is hidden, and its
    // update hook removed, so that moving the pointer to the three places leaves no trace.
    hide_cursor();
    module_hooks().update_cursor = nullptr;
    // A copy of the 640 x 480 screen at one byte per pixel, needed because the display goes on
    // using its own buffer.
    const auto before = std::vector<std::uint8_t>(platform::display().pixels(),
                                                  platform::display().pixels() + 640 * 480);
    click(268, 300);  // between the two windows
    click(636, 300);  // right of the Draw window
    click(150, 476);  // below both
    EXPECT_TRUE(calls().log.empty());
    EXPECT_EQ(current_window(), &window(0));
    const auto after = std::vector<std::uint8_t>(platform::display().pixels(),
                                                 platform::display().pixels() + 640 * 480);
    EXPECT_EQ(before, after);
}

// The first click in a window that is not current makes it current and goes no further, so
// select_at is missing from the log although the select tool is chosen.
TEST_F(EventLoopTest, ClickInTheOtherWindowActivatesItWithoutReachingTheTool) {
    install_tool_doubles();
    click(100, 200);
    EXPECT_EQ(current_window(), &window(1));
    EXPECT_EQ(calls().log, (std::vector<std::string>{"on_activate"}));
    click(100, 200);  // now the current window: the tool gets it (the guard, Final)
    EXPECT_EQ(calls().log.back(), "on_activate");
    EXPECT_EQ(calls().log.size(), 2u);
}

TEST_F(EventLoopTest, FinalWindowRefusesTheDrawingTools) {
    install_tool_doubles();
    click(100, 200);  // activate the Final window
    // Drops the on_activate entry of the click above, so that the log can be required to stay
    // empty during the loop.
    calls().log.clear();
    for (int t : {tool::kPlot, tool::kPoint, tool::kEllipse, tool::kRectangle, tool::kText, tool::kPlotContinue}) {
        app().tool = static_cast<std::int16_t>(t);
        click(100, 200);
        click(100, 200, Button::Right);
        // The refusal comes before the tool acts: kPlot, for one, would otherwise move on to
        // kPlotContinue at the first left click.
        EXPECT_EQ(app().tool, t);
    }
    EXPECT_TRUE(calls().log.empty());
    // Six tools with two buttons each give 12 boxes, so a click brings up one box and its release
    // adds none.
    ASSERT_EQ(calls().boxes.size(), 12u);
    EXPECT_EQ(calls().boxes[0], "Only attempt this command in a DRAW window.");
    // The select tool's right click is not guarded: it selects additively.
    app().tool = tool::kSelect;
    click(100, 200, Button::Right);
    EXPECT_EQ(calls().log, (std::vector<std::string>{"select_at additive"}));
}

TEST_F(EventLoopTest, PlotToolStartsAPathThenContinues) {
    install_tool_doubles();
    app().tool = tool::kPlot;
    click(kDrawX, kDrawY);
    // The first click also changes the tool, and that is what makes the next left click add a line
    // and not start another path. A right click adds a curve.
    EXPECT_EQ(app().tool, tool::kPlotContinue);
    click(kDrawX + 10, kDrawY);
    click(kDrawX + 20, kDrawY, Button::Right);
    EXPECT_EQ(calls().log, (std::vector<std::string>{"plot_start_path", "plot_add_line", "plot_add_curve"}));
}

TEST_F(EventLoopTest, MenuBarPressBeginsTrackingAndReleaseDispatches) {
    // Static so that the lambdas, which capture nothing, can fill them; cleared below for the same
    // reason as calls().
    static std::vector<int> phases;
    static std::vector<int> commands;
    phases.clear();
    commands.clear();
    app().hooks.menu_bar_hook = [](int, int, int phase) {
        phases.push_back(phase);
        // The double switches the tool itself at phase 15, and the later phases are expected with
        // menu tracking in force.
        if (phase == 15) app().tool = tool::kMenuTracking;
        // Only the release phase, 19, returns a command. The zeros from the other phases must not
        // be dispatched, so commands holds 33 once.
        return phase == 19 ? 33 : 0;
    };
    app().hooks.menu_command_hook = [](int code, std::int32_t, std::int32_t) { commands.push_back(code); };
    move_to(20, 5);
    press();
    move_to(20, 40);
    move_to(100, 8);
    release();
    EXPECT_EQ(phases, (std::vector<int>{15, 16, 17, 16, 19}));
    EXPECT_EQ(commands, (std::vector<int>{33}));
}

TEST_F(EventLoopTest, SpaceIsALeftClickAtThePointer) {
    static int menu_calls;
    menu_calls = 0;
    // The comma expression counts the call and returns 0, which means no command is chosen.
    app().hooks.menu_bar_hook = [](int, int, int) { return ++menu_calls, 0; };
    // With the pan tool, pan_pending() shows that the press reached the tool, so no doubles are
    // needed.
    app().tool = tool::kPan;
    move_to(kDrawX, kDrawY);
    key(scan::kSpace, ' ');
    EXPECT_TRUE(pan_pending());
    move_to(100, 200);
    key(scan::kSpace, ' ');  // activates the Final window, like a click
    EXPECT_EQ(current_window(), &window(1));
    move_to(50, 4);
    key(scan::kSpace, ' ');  // the menu bar, like a click
    EXPECT_EQ(menu_calls, 2);
}

// Space at this place would go to the menu bar, as the test above shows. Ctrl+Enter skips that
// check and the window check, and the select tool receives Ctrl, which makes the selection
// additive.
TEST_F(EventLoopTest, CtrlEnterGoesStraightToTheToolWithCtrl) {
    install_tool_doubles();
    static int menu_calls;
    menu_calls = 0;
    app().hooks.menu_bar_hook = [](int, int, int) { return ++menu_calls, 0; };
    move_to(50, 4);  // over the menu bar, outside both windows
    key(scan::kEnter, '\r', platform::kCtrl);
    EXPECT_EQ(menu_calls, 0);
    EXPECT_EQ(calls().log, (std::vector<std::string>{"select_at additive"}));
    key(scan::kEnter, '\r');  // without Ctrl: ignored
    EXPECT_EQ(calls().log.size(), 1u);
}

TEST_F(EventLoopTest, KeysGoToTheActiveFieldOnly) {
    static std::vector<int> field_scans;
    field_scans.clear();
    module_hooks().field_key = [](int scan, int, int) { field_scans.push_back(scan); };
    // This is the address of a vector, not a real Control. It serves as a non-null value for
    // active_field() and must not be dereferenced, which holds here because field_key is replaced
    // by a double.
    static Control* fake = reinterpret_cast<Control*>(&field_scans);
    active_field() = fake;
    // Chosen so that a Space that slipped past the field would show up in pan_pending(), just as a
    // stray arrow key would change sx.
    app().tool = tool::kPan;
    move_to(kDrawX, kDrawY);
    const int sx = pointer().sx;
    key(scan::kSpace, ' ');
    key(scan::kRight, 0);
    EXPECT_EQ(field_scans, (std::vector<int>{scan::kSpace, scan::kRight}));
    EXPECT_FALSE(pan_pending());
    EXPECT_EQ(pointer().sx, sx);
    // Takes the false pointer out again before the fixture is torn down.
    active_field() = nullptr;
}

TEST_F(EventLoopTest, ClickWhileAFullScreenPictureIsShownRedrawsTheDesktop) {
    install_tool_doubles();
    fullscreen_shown() = 1;
    // Fills the screen with a colour other than the desktop's, so the pixel check below proves
    // that the desktop was redrawn.
    platform::display().clear(14);
    // This click is used up by leaving the picture: the flag drops to 0 and the tool is not
    // called, even though the click lies in the Draw window.
    click(kDrawX, kDrawY);
    EXPECT_EQ(fullscreen_shown(), 0);
    EXPECT_TRUE(calls().log.empty());
    EXPECT_EQ(pixel(5, 300), kDesktopColour);
}

// The two notices tell the cases apart: #1 is for a message kind that message_fork does not know,
// #2 for a known button kind with an unknown code.
TEST_F(EventLoopTest, UnknownKindsAndCodesAreNoticed) {
    Message odd{0, 0, 6, 0, 0, 0};
    message_fork(odd, app_links());
    EXPECT_STREQ(last_notice(), "**message_fork#1");
    Message odd_code{0, 0, kKindButton, 0, 0, 17};
    message_fork(odd_code, app_links());
    EXPECT_STREQ(last_notice(), "**message_fork#2");
}

TEST_F(EventLoopTest, ShowMessageWritesInvertedTextAtTheNoticePlace) {
    // Read before the text is drawn. Two characters of 8 pixels cover x 360 to 375, so 376 is the
    // first column that must stay unchanged.
    const int beside = pixel(376, 0);
    show_message("AB");
    // Text in colour 15 on 0, then inverted: the cell background becomes 15.
    EXPECT_EQ(pixel(360, 0), 15);
    EXPECT_EQ(pixel(375, 15), 15);
    EXPECT_GT(count_colour(360, 0, 375, 15, 0), 10);  // the letters
    EXPECT_EQ(pixel(376, 0), beside);                 // 8 pixels per character only
}

}  // namespace
}  // namespace kst::shell

namespace kst::shell {
namespace {

// Every tool's reaction to a left press, a right press, a release and a
// motion in the Draw window, with the modifier and phase that select it.
class ToolTableTest : public EventLoopTest {
protected:
    void install_all_doubles() {
        // Has to come first: it installs a silent grab_point_jewel, which would otherwise replace
        // the logging one set below.
        install_tool_doubles();
        ModuleHooks& h = module_hooks();
        h.grab_point_jewel = [](std::int32_t, std::int32_t, int, int) {
            calls().add("grab_point_jewel");
            return false;
        };
        // Reads point_ready at the time of the call, so each case can change the answer without
        // installing the hook again.
        h.point_tool_ready = [] { return point_ready; };
        // The comma expression logs the name and then returns false, the sign that nothing was
        // hit. The handler therefore tries the next hook of its chain.
        h.delete_point = [](std::int32_t, std::int32_t, int, int) { return calls().add("delete_point"), false; };
        h.add_vert = [](std::int32_t, std::int32_t, int, int) { return calls().add("add_vert"), false; };
        h.try_toggle_smooth = [](std::int32_t, std::int32_t, int, int) { return calls().add("try_toggle_smooth"), false; };
        h.toggle_segment_type = [](std::int32_t, std::int32_t, int, int) { return calls().add("toggle_segment_type"), false; };
        h.ellipse_tool_step = [](std::int32_t, std::int32_t, int, int phase) { calls().add("ellipse " + std::to_string(phase)); };
        h.rect_tool_step = [](std::int32_t, std::int32_t, int, int phase) { calls().add("rect " + std::to_string(phase)); };
        h.place_text = [](std::int32_t, std::int32_t) { calls().add("place_text"); };
        h.drag_point_step = [](std::int32_t, std::int32_t, int, int) { calls().add("drag_point_step"); };
        // The transform hooks get the tool number as their first argument; logging it shows that
        // one hook serves several tools.
        h.transform_start_drag = [](int t, std::int32_t, std::int32_t) { calls().add("start_drag " + std::to_string(t)); };
        h.transform_apply = [](int t, std::int32_t, std::int32_t) { calls().add("apply " + std::to_string(t)); };
        h.transform_drag_step = [](int t, std::int32_t, std::int32_t) { calls().add("drag_step " + std::to_string(t)); };
        h.mirror_step = [](std::int32_t, std::int32_t) { calls().add("mirror_step"); };
        h.color_pick = [](int, int, int phase, int role) { calls().add("pick " + std::to_string(phase) + " " + std::to_string(role)); };
    }
    static inline bool point_ready = false;
};

// Presses and releases: `ready` says whether the point tool finds a path
// singly selected with no point selected; the doubles report failure, so
// each fallback of a chain shows.
TEST_F(ToolTableTest, ButtonHandlersFollowTheToolTables) {
    install_all_doubles();
    move_to(kDrawX, kDrawY);
    struct Case {
        int tool, phase;
        bool ready;
        int shift, code;
        std::vector<std::string> expect;
    };
    // The shift column uses the codes tested above: 2 left Shift, 3 Ctrl, 4 Alt. A plain press
    // with the point tool tries delete_point, then add_vert, then select_at. With Ctrl, or with
    // the right button (253), it tries the two toggles instead. For the colour pick the last
    // logged number is 0 for a plain press, 1 for Ctrl or the right button, and 2 for left Shift.
    const Case cases[] = {
        {tool::kPoint, 10, true, 0, 255, {"delete_point", "add_vert", "select_at"}},
        {tool::kPoint, 10, true, 3, 255, {"try_toggle_smooth", "toggle_segment_type"}},
        {tool::kPoint, 10, true, 2, 255, {}},
        {tool::kPoint, 10, true, 0, 253, {"try_toggle_smooth", "toggle_segment_type"}},
        {tool::kPoint, 10, false, 0, 253, {"select_at"}},
        {tool::kMove, 10, false, 0, 255, {"apply 12"}},
        {tool::kSkew, 16, false, 0, 255, {"start_drag 22"}},
        {tool::kMirror, 10, false, 0, 255, {"mirror_step"}},
        {tool::kEllipse, 10, false, 0, 255, {"ellipse 0"}},
        {tool::kRectangle, 16, false, 0, 254, {"rect 2"}},
        {tool::kText, 10, false, 0, 255, {"place_text"}},
        {tool::kColourPick, 10, false, 0, 255, {"pick 17 0"}},
        {tool::kColourPick, 10, false, 3, 255, {"pick 17 1"}},
        {tool::kColourPick, 10, false, 2, 255, {"pick 17 2"}},
        {tool::kColourPick, 10, false, 0, 253, {"pick 17 1"}},
        {tool::kSelect, 10, false, 0, 255, {"grab_point_jewel", "select_at"}},
        {tool::kSelect, 10, false, 2, 255, {}},
        {tool::kSelect, 10, false, 4, 255, {}},
    };
    for (const Case& c : cases) {
        calls().log.clear();
        // Tool and phase are set anew for each case, since a handler may change them.
        app().tool = static_cast<std::int16_t>(c.tool);
        app().tool_phase = static_cast<std::int16_t>(c.phase);
        point_ready = c.ready;
        const PointerState& p = pointer();
        // The handlers are called directly, past message_fork and its window checks, so that any
        // shift code can be combined with any button code.
        if (c.code == 255) on_left_press(p.world_x, p.world_y, p.sx, p.sy, c.shift, c.code);
        if (c.code == 253) on_right_press(p.world_x, p.world_y, p.sx, p.sy, c.shift, c.code);
        if (c.code == 254) on_left_release(p.world_x, p.world_y, p.sx, p.sy, c.shift, c.code);
        EXPECT_EQ(calls().log, c.expect) << c.tool << " " << c.code << " " << c.shift;
    }
}

// Motion: the point drag, the transforms while dragging (phase 10) and the
// rectangle and ellipse while the button is held (phase 16).
TEST_F(ToolTableTest, MotionHandlerFollowsTheToolAndPhase) {
    install_all_doubles();
    move_to(kDrawX, kDrawY);
    struct M {
        int tool, phase;
        std::vector<std::string> expect;
    };
    // The phase picks opposite groups: rotate reacts in phase 10 and not in 16, the rectangle in
    // 16 and not in 10.
    const M ms[] = {
        {tool::kDragPoints, 10, {"drag_point_step"}}, {tool::kRotate, 10, {"drag_step 14"}},
        {tool::kRotate, 16, {}}, {tool::kRectangle, 16, {"rect 1"}}, {tool::kRectangle, 10, {}},
        {tool::kEllipse, 16, {"ellipse 1"}}, {tool::kMirror, 10, {}},
    };
    for (const M& m : ms) {
        calls().log.clear();
        app().tool = static_cast<std::int16_t>(m.tool);
        app().tool_phase = static_cast<std::int16_t>(m.phase);
        // Unlike the button test this goes through the event loop. Four counts are two pixels, so
        // the pointer moves from x 400 to 414 over the seven cases.
        motion(4, 0);
        EXPECT_EQ(calls().log, m.expect) << m.tool << " " << m.phase;
    }
}

}  // namespace
}  // namespace kst::shell
