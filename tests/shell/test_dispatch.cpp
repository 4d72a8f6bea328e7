// dispatch_command: the Window menu's effects on the current window, the
// BuildMode switch, New and Quit with their questions and pending actions,
// the memory gate before ToStorage and Paste, the notice for output without
// an illustration, codes outside the tree, and one command chosen with the
// mouse through the real event loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/pools.h"
#include "model/records.h"
#include "platform/input.h"
#include "shell/app_state.h"
#include "shell/dispatch.h"
#include "shell/menu_tree.h"
#include "shell/module_hooks.h"
#include "shell/windows.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

// What the doubles saw.
struct Calls {
    std::vector<std::string> log;
    // What the question double returns: 1 for the first button, SAVE, and 0 for the second,
    // Continue. Tests that leave it alone answer SAVE.
    int question_answer = 1;
};
// Global, since the doubles capture nothing and have no other way to the log.
Calls g_calls;

void note(const std::string& s) { g_calls.log.push_back(s); }

class DispatchTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Started before the doubles go in, so what start-up itself calls is in no test's log.
        start();
        g_calls = Calls{};
        AppHooks& h = app().hooks;
        h.render_window_hook = [](bool storage, Window& w) {
            note(std::string(storage ? "storage " : "render ") + std::to_string(w.number));
        };
        h.message_box_hook = [](const char* text) { note(std::string("box ") + text); };
        h.question_box_hook = [](const char* text, const char* a, const char* b) {
            note(std::string("ask ") + text + " " + a + "/" + b);
            return g_calls.question_answer;
        };
        h.build_mode_hook = [](int mode) {
            note("buildmode " + std::to_string(mode));
            // The double has to make the change itself: the check marks under Options > BuildMode
            // and the list under Window > Mode follow app().build_mode.
            app().build_mode = static_cast<std::int16_t>(mode);
        };
        h.tool_button_hook = [](int n) { note("tool " + std::to_string(n)); };
        CommandHooks& c = command_hooks();
        c.file_requester = [](int type, bool save) {
            note("requester " + std::to_string(type) + (save ? " save" : " load"));
        };
        c.output_dialog = [](int kind) { note("output " + std::to_string(kind)); };
        c.to_storage = [](bool cut) { note(cut ? "cut" : "copy"); };
        c.paste = [](bool behind) { note(behind ? "paste behind" : "paste front"); };
        c.transform_menu_start = [](int t, std::int32_t wx, std::int32_t wy) {
            note("transform " + std::to_string(t) + " " + std::to_string(wx) + "," +
                 std::to_string(wy));
        };
    }

    // Builds a very small illustration, one moveto in one path in one group. The tests need only a
    // root that is not null, so nothing has to be visible.
    static void make_illustration() {
        OpRecord* move = init_moveto(0, 0, 0, 0, 0, 0);
        document().illustration_root = make_group_node(nullptr, make_path_node(nullptr, move));
    }
    static void run(int menu_index, int item, int sub = 0, std::int32_t wx = 0, std::int32_t wy = 0) {
        // A code is the menu index plus 32 times the item plus 2048 times the sub-item, so Window
        // > Type > Final is 2 + 32 * 3 + 2048 = 2146. With sub left out it is 0, the first entry
        // of the item's list.
        dispatch_command(command_code(menu_index, item, sub), wx, wy);
    }
};

using Log = std::vector<std::string>;

TEST_F(DispatchTest, WindowCommandsChangeTheCurrentWindow) {
    Window& w = window(0);
    run(menu::kWindow, window_item::kRenderScope, 2);
    EXPECT_EQ(w.render_scope, kScopeLastPath);
    run(menu::kWindow, window_item::kRenderScope, 1);
    EXPECT_EQ(w.render_scope, kScopeLastGroup);
    run(menu::kWindow, window_item::kMode, 2);
    EXPECT_EQ(w.draw_mode, kDrawBitmapOnly);
    EXPECT_EQ(w.render_pass, 1);
    run(menu::kWindow, window_item::kWinCommands, 0);
    EXPECT_EQ(g_calls.log, (Log{"render 0", "render 0", "render 0", "render 0"}));
    EXPECT_EQ(window(1).render_scope, kScopeIllustration);  // the other window keeps its own

    run(menu::kWindow, window_item::kType, 1);
    EXPECT_EQ(w.kind, kKindFinal);
    EXPECT_EQ(w.render_pass, 3);
    EXPECT_EQ(w.draw_mode, kDrawFinal);
    EXPECT_EQ(menu_item(menu::kWindow, window_item::kMode)->sub, nullptr);  // SpotColor
    run(menu::kWindow, window_item::kType, 0);
    EXPECT_EQ(w.kind, kKindDraw);
    EXPECT_EQ(w.render_pass, 1);
    // Going back to Draw does not bring back the bitmap-only mode chosen earlier; it starts again
    // with lines only.
    EXPECT_EQ(w.draw_mode, kDrawLineOnly);
}

TEST_F(DispatchTest, FinalModeListOnlyOutsideSpotColor) {
    activate_window(window(1));
    Window& w = window(1);
    w.fill_mode = kFillFlat;
    // SpotColor: the Mode item has no list and releasing on it does nothing.
    g_calls.log.clear();
    dispatch_command(command_code(menu::kWindow, window_item::kMode), 0, 0);
    EXPECT_EQ(w.fill_mode, kFillFlat);
    EXPECT_EQ(w.draw_mode, kDrawFinal);
    EXPECT_TRUE(g_calls.log.empty());

    app().build_mode = kBuildGrayScale;
    struct Case {
        int sub, fill, cell;
    };
    // The rows build on one another, since fill and cell size are set by different entries. Entry
    // 2 sets fill 3; entries 3 and 6 then change only the cell, to 1 and 8; entry 1 changes the
    // fill to 2 and leaves the cell at 8; entry 4 brings the cell back to 2. Another order would
    // need other numbers.
    const Case cases[] = {{0, 1, 2}, {2, 3, 2}, {3, 3, 1}, {6, 3, 8}, {1, 2, 8}, {4, 2, 2}};
    for (const Case& c : cases) {
        run(menu::kWindow, window_item::kMode, c.sub);
        EXPECT_EQ(w.fill_mode, c.fill) << c.sub;
        EXPECT_EQ(w.cell_size, c.cell) << c.sub;
        EXPECT_EQ(w.draw_mode, kDrawFinal);
        EXPECT_EQ(g_calls.log.back(), "render 1");
    }
    EXPECT_EQ(mode_list(), ModeList::Final);
    // Two marks stand at once: entry 1 for the fill and entry 4 for the cell size, from the last
    // two rows above.
    EXPECT_TRUE(menu_sub_item(menu::kWindow, window_item::kMode, 1)->checked());
    EXPECT_TRUE(menu_sub_item(menu::kWindow, window_item::kMode, 4)->checked());
    EXPECT_EQ(item_count(menu_item(menu::kWindow, window_item::kMode)->sub), 7);
}

TEST_F(DispatchTest, TypeFinalInSpotColorResetsTheFillMode) {
    window(0).fill_mode = kFillBilevel;
    run(menu::kWindow, window_item::kType, 1);
    EXPECT_EQ(window(0).fill_mode, kFillOutput);
    window(0).fill_mode = kFillBilevel;
    app().build_mode = kBuildGrayScale;
    // The same command outside SpotColor keeps the fill, as the Mode list is there to change it.
    // In SpotColor, where the item has no list, the fill is set to kFillOutput.
    run(menu::kWindow, window_item::kType, 1);
    EXPECT_EQ(window(0).fill_mode, kFillBilevel);
}

TEST_F(DispatchTest, ShowStorageWithAnEmptyStorageDrawsNothing) {
    run(menu::kWindow, window_item::kWinCommands, 1);
    EXPECT_TRUE(g_calls.log.empty());
}

TEST_F(DispatchTest, FitInWindowOnAnEmptyIllustration) {
    run(menu::kWindow, window_item::kWinCommands, 2);
    EXPECT_EQ(window(0).zoom, 3);
}

TEST_F(DispatchTest, BuildModeSwitchesOnlyToTheOtherMode) {
    run(menu::kOptions, options_item::kBuildMode, 0);
    EXPECT_TRUE(g_calls.log.empty());
    run(menu::kOptions, options_item::kBuildMode, 1);
    EXPECT_EQ(g_calls.log, Log{"buildmode 1"});
    EXPECT_TRUE(menu_sub_item(menu::kOptions, options_item::kBuildMode, 1)->checked());
    EXPECT_FALSE(menu_sub_item(menu::kOptions, options_item::kBuildMode, 0)->checked());
}

TEST_F(DispatchTest, OutputNeedsAnIllustration) {
    for (int kind = 0; kind < 5; ++kind) run(menu::kFile, file_item::kOutput, kind);
    EXPECT_EQ(g_calls.log, Log(5, "box Unable to SAVE, no illustration is present."));
    g_calls.log.clear();
    make_illustration();
    run(menu::kFile, file_item::kOutput, 4);
    EXPECT_EQ(g_calls.log, Log{"output 4"});
}

TEST_F(DispatchTest, FileRequests) {
    struct Case {
        int item, sub;
        const char* expected;
    };
    // The requester number is not the entry number plus a constant: Open's third entry asks for 4,
    // Save's third for 6 and its fourth for 8.
    const Case cases[] = {{file_item::kOpen, 0, "requester 2 load"},
                          {file_item::kOpen, 1, "requester 3 load"},
                          {file_item::kOpen, 2, "requester 4 load"},
                          {file_item::kSave, 0, "requester 2 save"},
                          {file_item::kSave, 1, "requester 3 save"},
                          {file_item::kSave, 2, "requester 6 save"},
                          {file_item::kSave, 3, "requester 8 save"},
                          {file_item::kBitmapConvert, 0, "requester 9 load"}};
    for (const Case& c : cases) {
        g_calls.log.clear();
        run(menu::kFile, c.item, c.sub);
        EXPECT_EQ(g_calls.log, Log{c.expected});
    }
}

TEST_F(DispatchTest, NewAsksOnlyWithAnIllustration) {
    run(menu::kFile, file_item::kNew);
    // No question is in the log: without an illustration New goes straight on, draws both windows
    // and selects tool 3.
    EXPECT_EQ(g_calls.log, (Log{"render 0", "render 1", "tool 3"}));

    make_illustration();
    g_calls.log.clear();
    g_calls.question_answer = 1;  // SAVE
    run(menu::kFile, file_item::kNew);
    EXPECT_EQ(g_calls.log, (Log{"ask Do you still need to SAVE this current illustration? SAVE/Continue",
                                "requester 2 save"}));
    // Choosing SAVE only opens the requester, so the illustration must survive until the save is
    // over; New is kept as the pending action meanwhile.
    EXPECT_NE(document().illustration_root, nullptr);
    EXPECT_EQ(pending_action(), kPendingNew);
    // The requester closes after the save: the New runs then.
    run_pending_action(false);
    EXPECT_EQ(document().illustration_root, nullptr);
    EXPECT_EQ(pending_action(), kPendingNone);

    make_illustration();
    g_calls.log.clear();
    g_calls.question_answer = 0;  // Continue
    run(menu::kFile, file_item::kNew);
    EXPECT_EQ(document().illustration_root, nullptr);
    EXPECT_EQ(g_calls.log.back(), "tool 3");
}

TEST_F(DispatchTest, CancellingTheSaveKeepsTheIllustration) {
    make_illustration();
    run(menu::kFile, file_item::kNew);
    ASSERT_EQ(pending_action(), kPendingNew);
    // True tells that the requester was cancelled: the pending New is forgotten and the
    // illustration kept, whereas false in the test above carried it out.
    run_pending_action(true);
    EXPECT_NE(document().illustration_root, nullptr);
    EXPECT_EQ(pending_action(), kPendingNone);

    run(menu::kFile, file_item::kQuit);
    ASSERT_EQ(pending_action(), kPendingQuit);
    run_pending_action(true);  // no exit
    EXPECT_EQ(pending_action(), kPendingNone);
}

TEST_F(DispatchTest, WithoutAQuestionBoxNewGoesAhead) {
    app().hooks.question_box_hook = nullptr;
    make_illustration();
    // Without the hook there is no one to ask, and New treats that like Continue instead of
    // waiting or giving up.
    run(menu::kFile, file_item::kNew);
    EXPECT_EQ(document().illustration_root, nullptr);
}

TEST_F(DispatchTest, QuitEndsTheProgramUnlessTheUserSavesFirst) {
    make_illustration();
    g_calls.question_answer = 1;
    run(menu::kFile, file_item::kQuit);
    EXPECT_EQ(g_calls.log, (Log{"ask Do you still need to SAVE this illustration? SAVE/Continue",
                                "requester 2 save"}));
    EXPECT_EQ(pending_action(), kPendingQuit);

    g_calls.question_answer = 0;
    // In the tests the program's exit arrives as a ProgramExit exception carrying the status, so
    // control must not come back from run; if it does, the failure line is reached.
    try {
        run(menu::kFile, file_item::kQuit);
        ADD_FAILURE() << "Quit returned";
    } catch (const testing::ProgramExit& e) {
        EXPECT_EQ(e.status, 0);
    }
}

TEST_F(DispatchTest, StorageCommandsPassTheMemoryGate) {
    run(menu::kModify, modify_item::kToStorage, 0);
    run(menu::kModify, modify_item::kToStorage, 1);
    run(menu::kModify, modify_item::kPaste, 0);
    run(menu::kModify, modify_item::kPaste, 1);
    EXPECT_EQ(g_calls.log, (Log{"copy", "cut", "paste front", "paste behind"}));

    // Level 3 forbids them (the gate shows its own notice).
    g_calls.log.clear();
    set_memory_level(3);
    run(menu::kModify, modify_item::kToStorage, 1);
    // Set again so that Paste meets level 3 too, whatever the refused command did to the level.
    set_memory_level(3);
    run(menu::kModify, modify_item::kPaste, 0);
    for (const std::string& s : g_calls.log) {
        EXPECT_NE(s, "cut");
        EXPECT_NE(s, "paste front");
    }
}

TEST_F(DispatchTest, TransformsGetThePointer) {
    run(menu::kModify, modify_item::kTransforms, 0, 100, 200);
    run(menu::kModify, modify_item::kTransforms, 2, 1, 2);
    run(menu::kModify, modify_item::kTransforms, 3, 3, 4);
    run(menu::kModify, modify_item::kTransforms, 4, 5, 6);
    // Entries 0, 2, 3 and 4 become transforms 12, 13, 14 and 22, so the number is not a fixed
    // distance from the entry; the pointer position is passed on unchanged.
    EXPECT_EQ(g_calls.log, (Log{"transform 12 100,200", "transform 13 1,2", "transform 14 3,4",
                                "transform 22 5,6"}));
}

TEST_F(DispatchTest, CodesOutsideTheTreeDoNothing) {
    const Window before = window(0);
    const int count = dispatched_count();
    // The codes miss at different levels: 4 and 31 name no menu, 32 * 8 asks menu 0 for item 8, 2
    // + 32 * 4 asks Window for an item after Type, 2048 * 5 asks for sub-item 5 of the very first
    // item, and 0xFFFF is menu 31, item 63, sub-item 31.
    const int codes[] = {4, 31, 32 * 8, 1 + 32 * 7, 2 + 32 * 4, 3 + 32 * 5, 2048 * 5 + 0,
                         2 + 32 + 2048 * 3, 3 + 32 * 1 + 2048 * 7, 0xFFFF};
    for (int code : codes) {
        dispatch_command(code, 0, 0);
        EXPECT_EQ(last_dispatched_code(), code);
    }
    EXPECT_TRUE(g_calls.log.empty());
    EXPECT_EQ(window(0).render_scope, before.render_scope);
    EXPECT_EQ(window(0).draw_mode, before.draw_mode);
    EXPECT_EQ(window(0).kind, before.kind);
    // A code that names nothing is still recorded and counted, whereas kNoCommand below is
    // recorded but leaves the count as it was.
    EXPECT_EQ(dispatched_count(), count + static_cast<int>(std::size(codes)));
    dispatch_command(kNoCommand, 0, 0);
    EXPECT_EQ(last_dispatched_code(), kNoCommand);
    EXPECT_EQ(dispatched_count(), count + static_cast<int>(std::size(codes)));
}

// Only a code that names a command abandons a waiting transform (the
// transforms themselves settle it): a release on Window > Mode while that
// item has no list, or a code outside the tree or wider than 16 bits, runs
// nothing at all.
TEST_F(DispatchTest, OnlyCommandsAbandonAWaitingTransform) {
    // Static, so the hook's lambda can reach it without a capture; it outlives the test body,
    // hence the reset that follows.
    static int abandoned = 0;
    abandoned = 0;
    module_hooks().abandon_transform = [] { ++abandoned; };
    command_hooks().about_screen = [](bool) { note("about"); };
    activate_window(window(1));  // Final, SpotColor: Mode has no list
    struct Case {
        const char* name;
        int code;
        bool abandons;
    };
    const Case cases[] = {
        {"Window > Mode without a list", command_code(menu::kWindow, window_item::kMode), false},
        {"Window > Mode entry of no list", command_code(menu::kWindow, window_item::kMode, 1), false},
        {"an item past the last", command_code(menu::kModify, 5), false},
        {"a sub-item past the last", command_code(menu::kWindow, window_item::kType, 2), false},
        {"About with bit 16 set", 0x10000, false},
        {"Window > ReRender", command_code(menu::kWindow, window_item::kWinCommands, 0), true},
        {"Modify > Transforms > Move", command_code(menu::kModify, modify_item::kTransforms, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        abandoned = 0;
        dispatch_command(c.code, 0, 0);
        EXPECT_EQ(abandoned, c.abandons ? 1 : 0);
    }
    // 0x10000 has 0 in its low 16 bits, which is About's code, so a code cut to 16 bits would open
    // the About screen.
    for (const std::string& s : g_calls.log) EXPECT_NE(s, "about");

    // With a list under Mode its entries are commands again.
    app().build_mode = kBuildGrayScale;
    abandoned = 0;
    run(menu::kWindow, window_item::kMode, 6);
    EXPECT_EQ(abandoned, 1);
    EXPECT_EQ(window(1).cell_size, 8);
}

// The mouse, through the event loop: press on Window, move over Type, onto
// "  Final", release.
TEST_F(DispatchTest, ChosenWithTheMouse) {
    move_to(200, 5);
    press();
    EXPECT_EQ(app().tool, tool::kMenuTracking);
    // The bar is 16 pixels high and so is each item: Type, item 3, starts at 16 + 48 = 64, and 8
    // more is the middle of its row.
    move_to(200, 16 + 48 + 8);
    // Further right, past x 264, is the list of Type. Its first entry is level with Type itself,
    // so Final, the second, is one row of 16 lower, at y 80 to 95.
    move_to(168 + 96 + 40, 16 + 48 + 16 + 8);
    release();
    EXPECT_EQ(last_dispatched_code(), 2 + 32 * 3 + 2048);
    EXPECT_EQ(window(0).kind, kKindFinal);
    EXPECT_EQ(app().tool, tool::kSelect);

    // Released outside after highlighting an item: nothing is chosen.
    move_to(200, 5);
    press();
    move_to(200, 16 + 8);
    move_to(500, 300);
    // What counts is where the button is released, not what was highlighted on the way, and
    // kNoCommand replaces the earlier code.
    release();
    EXPECT_EQ(last_dispatched_code(), kNoCommand);
}

}  // namespace
}  // namespace kst::shell
