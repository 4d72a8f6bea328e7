// Command dispatch: a menu command code (menu + 32 x item + 2048 x sub-item)
// runs its command. The Window menu, Options > Display > Rebuild, the
// BuildMode switch, New and Quit are carried out here; every other command
// is a named function that hands over to its owning module through
// CommandHooks (a null entry means the module is not there yet and the
// command does nothing). After every command free memory is measured again.
#pragma once

#include <cstdint>

namespace kst::shell {

// Handlers the owning modules install for their menu commands.
struct CommandHooks {
    // File
    void (*about_screen)(bool interactive) = nullptr;
    // Opens the file requester for a request type (file_requester.h).
    void (*file_requester)(int type, bool save) = nullptr;
    // PostScript output dialogs: 0 Gray, 1 Color, 2 ProcessSeps, 3 SpotSeps,
    // 4 EPS (only called while an illustration is present).
    void (*output_dialog)(int kind) = nullptr;
    void (*print_dialog)() = nullptr;
    // Options
    void (*fill_dialog)() = nullptr;
    void (*stroke_dialog)() = nullptr;
    void (*set_values_dialog)() = nullptr;
    // The pointer restriction mode: 0 XYaxis, 1 Gridsnap.
    int (*restriction_mode)() = nullptr;
    void (*set_restriction_mode)(int mode) = nullptr;
    void (*palette_editor)() = nullptr;
    void (*toggle_show_coords)() = nullptr;
    void (*page_setup_dialog)() = nullptr;
    // Modify
    void (*select_parent)() = nullptr;
    void (*select_child)() = nullptr;
    void (*group)() = nullptr;
    void (*ungroup)() = nullptr;
    // Move, Scale, Rotate, Skew in their menu phase (tool 12, 13, 14, 22).
    void (*transform_menu_start)(int tool, std::int32_t wx, std::int32_t wy) = nullptr;
    void (*clone)() = nullptr;
    void (*mirror)(std::int32_t wx, std::int32_t wy) = nullptr;
    void (*repeat_transform)() = nullptr;
    void (*join_paths)() = nullptr;
    void (*split_path)() = nullptr;
    void (*to_storage)(bool cut) = nullptr;
    void (*paste)(bool behind) = nullptr;
};

CommandHooks& command_hooks();

// Installed as menu_command_hook. -1 and codes outside the tree do nothing.
void dispatch_command(int code, std::int32_t wx, std::int32_t wy);

// The code of the last dispatch_command call (-1 at start), for tests and
// for scripts that check what a release chose.
int last_dispatched_code();
// How many commands (codes other than -1) have been dispatched.
int dispatched_count();

// The action waiting for the file requester to close: 0 none, 1 New, 2 Quit.
constexpr int kPendingNone = 0;
constexpr int kPendingNew = 1;
constexpr int kPendingQuit = 2;
int pending_action();
void set_pending_action(int action);
// Run by the file requester when it closes: New or Quit as pending, then no
// action is pending. A cancelled requester drops the action instead.
void run_pending_action(bool cancelled);

// File > New and File > Quit with their save questions.
void new_command();
void quit_command();
// New without the question: the illustration is discarded, both windows
// re-rendered, the plot tool selected and the memory display refreshed.
void discard_illustration();

// The restriction mode the Restrict marks follow (from its owner when
// installed, else the last one chosen here).
int restriction_mode();

// Texts of the command's notices and questions.
inline constexpr const char* kNoIllustrationToSave = "Unable to SAVE, no illustration is present.";
inline constexpr const char* kNewQuestion = "Do you still need to SAVE this current illustration?";
inline constexpr const char* kQuitQuestion = "Do you still need to SAVE this illustration?";
inline constexpr const char* kAnswerSave = "SAVE";
inline constexpr const char* kAnswerContinue = "Continue";

// Every command hook back to null and the dispatch state to its start.
void reset_dispatch();

}  // namespace kst::shell
