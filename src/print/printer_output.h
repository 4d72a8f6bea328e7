// The byte stream to the selected port: a parallel printer port (written
// through its device, so a missing or stuck printer is a device error and
// never a hang) or the file "prtfile.lpt".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kst::print {

// Opens the port (1 lpt1, 2 lpt2, 3 the print file, created or truncated).
// False when it cannot be opened; *err then holds the system's error.
bool open_output(int port, int* err = nullptr);
void put_byte(std::uint8_t b);
void put_string(std::string_view s);
// True once a write to the port has failed (later bytes are dropped).
bool output_failed();
bool output_open();
// Flushes and closes; false when a write or the flush failed.
bool close_output();

// The device a printer port is written through ("/dev/lp0" and "/dev/lp1"
// unless replaced); tests point the ports elsewhere.
void set_port_device(int port, const std::string& path);
std::string port_device(int port);
// How long a write waits for a busy port before it fails.
void set_port_busy_timeout_ms(int ms);

void reset_printer_output();

}  // namespace kst::print
