// The program as a whole: start-up plus the endless event loop, and
// reset_program(), which returns every global to its state before start-up
// so a test can start the program again in one process.
#pragma once

namespace kst::shell {

// start_up(), then get_message / message_fork for ever.
[[noreturn]] void run_program();
// One round of the loop (tests drive the loop with it).
void run_one_message();
void reset_program();
// Deletes the bitmap layer's work file in the current directory; Quit calls
// it, and so does a headless run when its script ends.
void remove_work_files();

}  // namespace kst::shell
