// Console text and process exit.
#pragma once

#include <functional>
#include <string_view>

namespace kst::platform {

// Text to standard output (before the display is set up, and at Quit).
void console_write(std::string_view text);

// Ends the process with a status. Tests install a handler that unwinds
// instead; the default flushes standard output and calls std::exit.
[[noreturn]] void exit_process(int status);
using ExitHandler = std::function<void(int status)>;  // must not return
void set_exit_handler(ExitHandler h);

}  // namespace kst::platform
