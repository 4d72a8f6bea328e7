// The headless backend: a virtual screen driven by a script of input lines
// (move, press, release, click, key, type, control, shot, quit, comments).
// The program runs its real start-up and event loop; whenever it waits for
// input, script lines are run until one of them produces input.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace kst::platform {

// Finds the centre of the control with a program-wide id: in the top open
// dialog, else in the toolbox. Installed by the shell.
using ControlLocator = std::function<bool(int id, int& x, int& y)>;
void set_control_locator(ControlLocator loc);

// Runs the script file at `path`. A malformed line reports
// "<path>:<line>: <what>" on standard error and ends the run with status 3;
// the end of the script ends it with status 0.
std::unique_ptr<Backend> make_headless_backend_from_file(const std::string& path);
// The same over a script given as text (tests).
std::unique_ptr<Backend> make_headless_backend_from_text(const std::string& text,
                                                         const std::string& name = "script");

// Writes the screen as an indexed PNG: pixel values are palette slots, the
// PNG palette is the live palette with each 6-bit component times 4.
bool write_screen_png(const std::string& path);

}  // namespace kst::platform
