// Renderer notices, passed on to the shell's notice line.
#include "render/render_notice.h"

#include <array>
#include <cstring>

#include "shell/event_loop.h"

namespace kst::render {
namespace {
// Records each notice before showing it. Only the pointers are kept, so a text must stay alive and
// unchanged until it is overwritten or reset.
const char* g_last = "";
int g_count = 0;
std::array<const char*, kNoticeHistory> g_history{};
}  // namespace

void render_notice(const char* text) {
    g_last = text;
    // The slots are reused in turn: with eight of them, the ninth notice replaces the first.
    g_history[static_cast<std::size_t>(g_count % kNoticeHistory)] = text;
    ++g_count;
    shell::show_message(text);
}

const char* last_render_notice() { return g_last; }
int render_notice_count() { return g_count; }

bool render_notice_seen(const char* text) {
    for (const char* t : g_history) {
        if (t != nullptr && std::strcmp(t, text) == 0) return true;
    }
    return false;
}

void reset_render_notices() {
    g_last = "";
    g_count = 0;
    g_history.fill(nullptr);
}

}  // namespace kst::render
