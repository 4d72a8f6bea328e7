// Start-up of the program: mouse check, the AppState, the document record
// and the two windows, the display mode, the module initialisers in their
// fixed order, the BuildMode, the start-up picture and the desktop.
#pragma once

namespace kst::shell {

// Exit statuses.
constexpr int kExitQuit = 0;
constexpr int kExitNoMouse = 1;
constexpr int kExitNoDisplay = 2;

// Steps 1-13; returns normally with the desktop drawn (the caller runs the
// loop). Exits the process (status 1 or 2) on a fatal start-up error.
void start_up();
// The module initialisers, in their fixed order.
void init_application();
// Sets the display mode, metrics and colour roles and clears the screen;
// false when the display cannot be opened.
bool init_video();

// Extra console line printed after the display failure text (set by the
// window program to say how to run headless); empty for none.
void set_display_failure_hint(const char* text);

}  // namespace kst::shell
