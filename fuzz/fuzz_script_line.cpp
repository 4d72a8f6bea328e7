// Feeds arbitrary text to the headless script parser, line by line, as a
// script file would reach it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    kst::platform::ScriptLine line;
    std::string reason;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view one = text.substr(0, end);
        line = {};
        reason.clear();
        (void)kst::platform::parse_script_line(one, line, reason);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
