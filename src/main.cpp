// The program: `kestrana` opens the window; `kestrana --headless --script
// FILE` runs the same program on a virtual screen driven by a script.
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "shell/program.h"
#include "shell/startup.h"
#ifdef KESTRANA_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

constexpr int kUsageStatus = 2;

int usage() {
    std::fputs("usage: kestrana [--headless --script FILE]\n", stderr);
    return kUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kst;
    if (argc == 4 && std::string_view(argv[1]) == "--headless" && std::string_view(argv[2]) == "--script") {
        platform::set_backend(platform::make_headless_backend_from_file(argv[3]));
        // A script may end without Quit; the bitmap layer's work file goes
        // with the run either way.
        platform::set_exit_handler([](int) { shell::remove_work_files(); });
    } else if (argc == 1) {
#ifdef KESTRANA_HAVE_SDL
        platform::set_backend(platform::make_sdl_backend());
        shell::set_display_failure_hint("   To run without a display: kestrana --headless --script FILE\n");
#else
        std::fputs("kestrana: built without a window; run kestrana --headless --script FILE\n", stderr);
        return kUsageStatus;
#endif
    } else {
        return usage();
    }
    shell::run_program();
}
