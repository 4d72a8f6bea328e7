// Console output and the process exit, with a replaceable exit handler.
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

namespace kst::platform {

namespace {
ExitHandler& exit_handler() {
    static ExitHandler handler;
    return handler;
}
}  // namespace

void console_write(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void exit_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (auto& h = exit_handler()) h(status);
    // Default, and the safety net for a handler that returned after all.
    std::exit(status);
}

void set_exit_handler(ExitHandler h) { exit_handler() = std::move(h); }

}  // namespace kst::platform
