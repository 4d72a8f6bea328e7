// The AppState, AppLinks, the Message record, the pointer and the loop
// globals: single instances for the whole run.
#include "shell/app_state.h"

namespace kst::shell {

namespace {

struct Globals {
    AppState app;
    AppLinks links;
    Message message;
    PointerState pointer;
    std::int16_t left_down = 0;
    std::int16_t modal_answer = 0;
    Dialog* open_dialog = nullptr;
    Control* tracked_control = nullptr;
    Control* active_field = nullptr;
    std::int16_t fullscreen_shown = 0;
    std::array<float, 6> matrix{1, 0, 0, 1, 0, 0};
    std::array<char, kTextBufferSize> text_buffer{};
};

Globals& g() {
    static Globals instance;
    return instance;
}

constexpr const char* kMemoryWarning1 = "*MEMORY WARN 1:  Memory is critical, SAVE work and EXIT.";
constexpr const char* kMemoryWarning2 = "**MEMORY WARN 2:  Will soon FORBID this command.";
constexpr const char* kMemoryWarning3 = "***MEMORY WARN 3:  This command is now FORBIDEN.";

}  // namespace

AppState& app() { return g().app; }
AppLinks& app_links() { return g().links; }
Message& current_message() { return g().message; }
PointerState& pointer() { return g().pointer; }
std::int16_t& left_down() { return g().left_down; }
std::int16_t& modal_answer() { return g().modal_answer; }
Dialog*& open_dialog() { return g().open_dialog; }
Control*& tracked_control() { return g().tracked_control; }
Control*& active_field() { return g().active_field; }
std::int16_t& fullscreen_shown() { return g().fullscreen_shown; }

bool init_app_state() {
    Globals& s = g();
    AppState& a = s.app;
    a.build_mode = kBuildSpotColor;
    a.tool = tool::kSelect;
    a.tool_phase = kPhaseInitial;
    a.far_direct = 1;
    a.line_start_flag = 0;
    a.render_flag = 0;
    s.matrix = {1, 0, 0, 1, 0, 0};
    a.matrix = s.matrix.data();
    s.text_buffer.fill(0);
    a.text_buffer = s.text_buffer.data();
    a.memory_warnings = {kMemoryWarning1, kMemoryWarning2, kMemoryWarning3};
    a.ps_value_list = nullptr;
    a.ps_name_list = nullptr;
    a.hooks = AppHooks{};
    // The halftoner's mask rows and work buffers and the stroker's span
    // table are fixed-size members of their modules, ready without an
    // allocation here.
    return true;
}

void reset_app_state() { g() = Globals{}; }

}  // namespace kst::shell
