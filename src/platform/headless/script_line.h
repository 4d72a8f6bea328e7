// One line of a headless input script, parsed into what it asks for: the
// low-level input events it produces (in the order the program must read
// them), or a control to click, a screenshot, the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace kst::platform {

struct ScriptLine {
    enum class Kind : std::uint8_t { Nothing, Events, Control, Shot, Quit };
    Kind kind = Kind::Nothing;
    std::vector<InputEvent> events;  // Events
    int control_id = 0;               // Control: clicked with `button` and `flags`
    Button button = Button::Left;
    std::uint8_t flags = 0;
    std::string file;                 // Shot
};

// Parses one line (without its line end). False with a short reason when the
// line is malformed.
bool parse_script_line(std::string_view text, ScriptLine& out, std::string& reason);

// The events of a click at (x, y): modifiers held, move, press, release,
// modifiers released.
std::vector<InputEvent> click_events(int x, int y, Button b, std::uint8_t flags);

}  // namespace kst::platform
