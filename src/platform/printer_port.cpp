// The names of the parallel printer ports and their Linux devices.
#include "platform/printer_port.h"

#include <cctype>
#include <string>

namespace kst::platform {

namespace {

std::string port_key(std::string_view name) {
    const auto end = name.find_last_not_of(" \t");
    std::string key;
    if (end == std::string_view::npos) return key;
    for (char c : name.substr(0, end + 1)) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "lpt1:" as the print dialog labels it names the same port.
    if (!key.empty() && key.back() == ':') key.pop_back();
    return key;
}

}  // namespace

bool is_printer_port(std::string_view name) { return printer_device(name)[0] != '\0'; }

const char* printer_device(std::string_view name) {
    const std::string key = port_key(name);
    if (key == "lpt1") return "/dev/lp0";
    if (key == "lpt2") return "/dev/lp1";
    return "";
}

}  // namespace kst::platform
