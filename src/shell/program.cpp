// The program's run, its notice line, pauses and Quit, and reset_program().
#include "shell/program.h"

#include <cstring>
#include <string>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/startup.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

// One pause unit in the window program.
constexpr int kMillisecondsPerTick = 10;
constexpr int kNoticeX = 360;
constexpr int kNoticeY = 0;
constexpr const char* kBitmapTempFile = "tempimg.tmp";

std::string& notice() {
    static std::string text;
    return text;
}

}  // namespace

// A count of zero or less, or a program with no backend, returns at once. Otherwise 200 ticks
// become 200 * 10 = 2000 ms.
void pause_ticks(int n) {
    if (n <= 0) return;
    if (auto* b = platform::backend()) b->pause_ms(n * kMillisecondsPerTick);
}

// The text is stored before it is drawn, so last_notice() returns the latest non-null message. A
// cell is 8 pixels wide, so ten characters give an 80 by 16 band, which the exclusive-or fill then
// inverts.
void show_message(const char* text) {
    if (!text) return;
    notice() = text;
    const int width = static_cast<int>(std::strlen(text)) * 8;
    hide_cursor();
    draw_text(kNoticeX, kNoticeY, text);
    fill_rect(width, 16, kNoticeX, kNoticeY, kXorColour, kWriteXor);
    show_cursor();
}

// The pointer refers to the stored string itself, so the next show_message() or reset_event_loop()
// can invalidate it.
const char* last_notice() { return notice().c_str(); }

void reset_event_loop() { notice().clear(); }

void quit_program() {
    if (auto fn = module_hooks().free_selection_lists) fn();
    // Frees the Illustration, the Storage, the auxiliary trees and the glyph
    // cache.
    reset_model();
    AppState& a = app();
    a.ps_value_list = nullptr;
    a.ps_name_list = nullptr;
    platform::display().set_mode_flag(false);
    a.display_ready = 0;
    if (auto* b = platform::backend()) b->close();
    if (auto fn = module_hooks().write_about_text) fn();
    remove_work_files();
    // Leaving the process comes last, because the steps above still need to run: the backend is
    // closed and the work file deleted first.
    platform::exit_process(kExitQuit);
}

void remove_work_files() {
    if (platform::file_exists(kBitmapTempFile)) platform::delete_file(kBitmapTempFile);
}

// Both calls use the one shared message record: get_message fills it and message_fork reads it.
void run_one_message() {
    get_message(current_message());
    message_fork(current_message(), app_links());
}

void run_program() {
    start_up();
    for (;;) run_one_message();
}

void reset_program() {
    // Registered resets run first, while the hooks and the AppState are still in place.
    run_reset_functions();
    reset_model();
    reset_model_hooks();
    reset_module_hooks();
    reset_view_mapping();
    reset_windows();
    reset_event_loop();
    reset_app_state();
    platform::display().reset();
    platform::input().reset();
}

}  // namespace kst::shell
