// A backend connects the program to the outside world: the SDL window for
// users, or the headless script runner for tests and automation.
#pragma once

#include <memory>
#include <string>

namespace kst::platform {

class Backend {
public:
    virtual ~Backend() = default;
    // Opens the display (window or virtual screen). False when no display
    // can be opened.
    virtual bool open() = 0;
    // Called by the event loop when the program has read every pending
    // input: presents the framebuffer if it changed, then waits until new
    // input may be there (SDL: blocks on window events with a timeout;
    // headless: runs script lines until one produces input). May end the
    // process (end of script, window closed handling is the program's).
    virtual void wait_for_input() = 0;
    // Shows the framebuffer now if it changed (long commands call this so
    // progress stays visible).
    virtual void present() = 0;
    // A short real pause for pause_ticks; headless runs take no time.
    virtual void pause_ms(int ms) = 0;
    virtual void close() = 0;
    // True once the user asked to close the window (SDL); the program
    // treats it as File > Quit.
    virtual bool quit_requested() { return false; }
    virtual void clear_quit_request() {}
};

// The backend in use; the program calls it only through these.
Backend* backend();
void set_backend(std::unique_ptr<Backend> b);

}  // namespace kst::platform
