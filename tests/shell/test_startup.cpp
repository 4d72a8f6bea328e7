// Start-up: its fatal errors with their console texts and statuses, the
// AppState it fills, a whole headless run, and a second start after
// reset_program().
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "shell/module_hooks.h"
#include "shell/shell_fixture.h"

namespace kst::shell {
namespace {

using testing::ProgramExit;
using testing::ShellFixture;

// A backend whose display cannot be opened.
class NoDisplayBackend final : public platform::Backend {
public:
    // The platform takes over the backend, so the pauses are added to an int of the test's own,
    // which must live as long as pause_ms may be called.
    explicit NoDisplayBackend(int* pauses) : pauses_(pauses) {}
    bool open() override { return false; }
    void wait_for_input() override {}
    void present() override {}
    // Adds up the requested time instead of waiting, so the test does not sleep.
    void pause_ms(int ms) override { *pauses_ += ms; }
    void close() override {}

private:
    int* pauses_;
};

// A window backend whose user asked to close the window; waiting for input
// then brings one key.
class ClosingBackend final : public platform::Backend {
public:
    bool open() override { return true; }
    // The key gives get_message something to return once the close request has been dealt with.
    void wait_for_input() override { platform::input().push_key(30, 'a'); }
    void present() override {}
    void pause_ms(int) override {}
    void close() override {}
    bool quit_requested() override { return requested; }
    void clear_quit_request() override { requested = false; }
    // Set by the test and left true until clear_quit_request() is called, so its value afterwards
    // tells whether the request was consumed.
    bool requested = false;
};

class StartupTest : public ShellFixture {};

TEST_F(StartupTest, ClosingTheWindowActsAsTheQuitCommand) {
    auto owned = std::make_unique<ClosingBackend>();
    // set_backend() takes the ownership, so this plain pointer is kept to raise the request later.
    ClosingBackend* b = owned.get();
    platform::set_backend(std::move(owned));
    start_up();
    // Static, so that the lambda can reach it without a capture. It is set to zero separately
    // because a static keeps its value if the test is repeated in one process.
    static int quit_commands;
    quit_commands = 0;
    module_hooks().quit_command = [] { ++quit_commands; };  // the user answers "no" to its question
    b->requested = true;
    Message msg;
    // The command returns here without leaving the program, so the same call goes on and delivers
    // the key from wait_for_input().
    get_message(msg);
    EXPECT_EQ(quit_commands, 1);
    EXPECT_FALSE(b->requested);
    EXPECT_EQ(msg.kind, kKindKey);
    // Without the menus' command the program quits at once.
    module_hooks().quit_command = nullptr;
    b->requested = true;
    // -1 stands for "did not exit": if get_message() simply returned, the check after the catch
    // would fail.
    int status = -1;
    try {
        get_message(msg);
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, kExitQuit);
}

// Closing the window again while the quit command's question waits (its
// nested loop reads input) asks nothing more: one question at a time.
TEST_F(StartupTest, ClosingAgainDuringTheQuitQuestionIsNotASecondQuit) {
    auto owned = std::make_unique<ClosingBackend>();
    static ClosingBackend* b;
    b = owned.get();
    platform::set_backend(std::move(owned));
    start_up();
    static int quit_commands;
    quit_commands = 0;
    module_hooks().quit_command = [] {
        ++quit_commands;
        // Raises the request again while the command is still running. If the inner get_message()
        // ran the command for it, the command would raise it once more and nest without end.
        b->requested = true;
        Message inner;
        get_message(inner);  // the question box's own loop
    };
    b->requested = true;
    Message msg;
    get_message(msg);
    EXPECT_EQ(quit_commands, 1);
    // The inner loop has consumed the second request, so none is left over to start another
    // question later.
    EXPECT_FALSE(b->requested);
}

TEST_F(StartupTest, NoMouseExitsWithStatusOneAndTheFourLines) {
    // Must come before start_up(), which looks for the mouse and ends the program without one.
    platform::input().set_mouse_present(false);
    platform::set_backend(platform::make_headless_backend_from_text("", "test"));
    ::testing::internal::CaptureStdout();
    int status = -1;
    try {
        start_up();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    // Fetching the text also ends the capture, so it stands after the catch, where both ways out
    // of the try block meet.
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kExitNoMouse);
    EXPECT_EQ(out,
              "\n\nCan NOT run program because MOUSE DRIVER is not installed!!!\n"
              "   Refer to KESTRANA.DOC(section 'HARDWARE REQUIREMENTS') to\n"
              "   find out how to INSTALL your mouse DRIVER.\n"
              "\n\n");
    // The mouse check ends the start before the display is marked ready.
    EXPECT_EQ(app().display_ready, 0);
}

TEST_F(StartupTest, NoDisplayExitsWithStatusTwoAfterThePause) {
    int paused_ms = 0;
    platform::set_backend(std::make_unique<NoDisplayBackend>(&paused_ms));
    // Start-up fails twice on the same backend, without and with a hint. The hint must follow the
    // fixed text unchanged, its own line end included.
    for (const char* hint : {"", "   run it headless\n"}) {
        set_display_failure_hint(hint);
        ::testing::internal::CaptureStdout();
        int status = -1;
        try {
            start_up();
        } catch (const ProgramExit& e) {
            status = e.status;
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, kExitNoDisplay);
        EXPECT_EQ(out, std::string("***CANT set VIDEO_mode... \n") + hint);
    }
    // The hint outlasts a failed start, so it is emptied again for whatever runs next in this
    // process.
    set_display_failure_hint("");
    EXPECT_GT(paused_ms, 0);
    // The windows exist before the display is set.
    EXPECT_EQ(window(1).inner_w, 256);
}

TEST_F(StartupTest, StartUpFillsTheAppState) {
    start();
    const AppState& a = app();
    EXPECT_EQ(app_links().app, &a);
    EXPECT_EQ(app_links().document, &document());
    EXPECT_EQ(a.display_ready, 1);
    EXPECT_EQ(a.display_type, 'H');
    EXPECT_EQ(a.far_direct, 1);
    EXPECT_EQ(a.screen_width, 640);
    EXPECT_EQ(a.screen_height, 480);
    EXPECT_EQ(a.bits_per_pixel, 4);
    const std::vector<int> roles = {a.color_inactive,    a.color_highlight,  a.color_dark,
                                    a.color_light,       a.color_image_final, a.color_image_draw,
                                    a.color_window_fill, a.color_render_a,   a.color_render_b};
    // Same order as the list above: inactive 1, highlight 14, dark 0, light 15, final image 15,
    // draw image 0, window fill 1, and the two render colours 15 and 14.
    EXPECT_EQ(roles, (std::vector<int>{1, 14, 0, 15, 15, 0, 1, 15, 14}));
    EXPECT_EQ(a.text_color, 15);
    EXPECT_EQ(a.text_back, 0);
    EXPECT_EQ(a.build_mode, kBuildSpotColor);
    EXPECT_EQ(a.tool, tool::kSelect);
    EXPECT_EQ(a.tool_phase, kPhaseInitial);
    ASSERT_NE(a.matrix, nullptr);
    // The identity transform: scale 1 on both axes, no shear and no offset.
    EXPECT_EQ(std::vector<float>(a.matrix, a.matrix + 6), (std::vector<float>{1, 0, 0, 1, 0, 0}));
    ASSERT_NE(a.text_buffer, nullptr);
    EXPECT_STREQ(a.memory_warnings[0], "*MEMORY WARN 1:  Memory is critical, SAVE work and EXIT.");
    EXPECT_STREQ(a.memory_warnings[1], "**MEMORY WARN 2:  Will soon FORBID this command.");
    EXPECT_STREQ(a.memory_warnings[2], "***MEMORY WARN 3:  This command is now FORBIDEN.");
    EXPECT_EQ(current_window(), &window(0));
    EXPECT_EQ(fullscreen_shown(), 0);
    // The list must have exactly two entries. The ASSERTs stop the test before a null pointer is
    // followed.
    ASSERT_NE(screen_rects(), nullptr);
    EXPECT_EQ(screen_rects()->x, 271);
    ASSERT_NE(screen_rects()->next, nullptr);
    EXPECT_EQ(screen_rects()->next->height, 376);
    EXPECT_EQ(screen_rects()->next->next, nullptr);
    // The model reaches the notice line through its hook.
    ASSERT_NE(model_hooks().show_message, nullptr);
    model_hooks().show_message("from the model");
    EXPECT_STREQ(last_notice(), "from the model");
}

TEST_F(StartupTest, InitAppStateClearsEveryHook) {
    app().hooks.full_render_hook = [](int) {};
    app().hooks.bitmap_layer_hook = [](Window&) {};
    ASSERT_TRUE(init_app_state());
    const AppHooks empty{};
    // The full-render hook is compared with a freshly made AppHooks rather than with nullptr, so
    // the test also holds if its cleared value is a default function.
    EXPECT_EQ(app().hooks.full_render_hook, empty.full_render_hook);
    EXPECT_EQ(app().hooks.bitmap_layer_hook, nullptr);
    // Ties kHookCount to the struct: a hook added without raising the count stops the build.
    static_assert(sizeof(AppHooks) == kHookCount * sizeof(void (*)()));
}

TEST_F(StartupTest, HeadlessScriptRunsToTheEndWithStatusZero) {
    // The comment line is skipped, the click at (100, 200) makes window 1 current, and the Right
    // key then moves the pointer four pixels, from 100 to 104.
    EXPECT_EQ(run_script("# a comment\nmove 400 200\nclick 100 200\nkey Right\n"), 0);
    EXPECT_EQ(current_window(), &window(1));
    EXPECT_EQ(pointer().sx, 104);
    EXPECT_EQ(pointer().sy, 200);
}

TEST_F(StartupTest, MalformedScriptLineEndsWithStatusThree) {
    // The first line is well formed, so the status comes from the unknown word in the second.
    EXPECT_EQ(run_script("move 10 10\nfly away\n"), 3);
}

TEST_F(StartupTest, QuitEndsWithStatusZeroAndFreesTheIllustration) {
    start();
    // Gives the quit something to free; with an empty document the null check below would prove
    // nothing.
    document().illustration_root = make_path_node(nullptr, init_moveto(0, 0, 0, 0, 0, 0));
    int status = -1;
    try {
        quit_program();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, kExitQuit);
    EXPECT_EQ(document().illustration_root, nullptr);
    EXPECT_EQ(app().display_ready, 0);
}

TEST_F(StartupTest, ResetProgramAllowsASecondIdenticalStart) {
    start();
    // Fetched once and read again after the second start, so it relies on the display keeping its
    // pixel memory across reset_program().
    const auto* p = platform::display().pixels();
    const std::vector<std::uint8_t> first(p, p + 640 * 480);
    // The click, the zoom and the pointer value each leave a trace that a reset must wipe out;
    // otherwise the second start could match merely because nothing had changed.
    click(100, 200);
    window(0).zoom = 3;
    pointer().fx = 5;
    reset_program();
    EXPECT_EQ(app().display_ready, 0);
    EXPECT_EQ(current_window(), nullptr);
    // The pointer is back at its starting value, 51200, not at the 5 written above or where the
    // click left it.
    EXPECT_EQ(pointer().fx, 200 * 256);
    EXPECT_EQ(left_down(), 0);
    start();
    const std::vector<std::uint8_t> second(p, p + 640 * 480);
    EXPECT_EQ(first, second);
    EXPECT_EQ(window(0).zoom, 0);
    EXPECT_EQ(current_window(), &window(0));
}

TEST_F(StartupTest, RegisteredResetFunctionsRunOnReset) {
    static int resets;
    resets = 0;
    // One registration serves both resets, so the list of functions itself survives a reset. The
    // lambda touches only a static, which stays valid if later resets call it after this test.
    add_reset_function([] { ++resets; });
    reset_program();
    reset_program();
    EXPECT_EQ(resets, 2);
}

}  // namespace
}  // namespace kst::shell
