// Parallel printer ports: "lpt1" and "lpt2" are /dev/lp0 and /dev/lp1.
#pragma once

#include <cstdint>
#include <string_view>

namespace kst::platform {

// True when `name` (case-insensitive, trailing blanks and one trailing colon
// ignored) names a port. File::open() opens these names as their devices.
bool is_printer_port(std::string_view name);
// The Linux device for a port name ("lpt1" -> "/dev/lp0"), or "" if none.
const char* printer_device(std::string_view name);

}  // namespace kst::platform
