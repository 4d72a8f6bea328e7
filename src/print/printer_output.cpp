// Port and file output of the printer drivers.
#include "print/printer_output.h"

#include <array>
#include <memory>

#include "platform/files.h"
#include "platform/printer_port.h"
#include "print/printer_table.h"

namespace kst::print {
namespace {

// Sends the printer drivers' bytes to one output at a time, a printer port or the print file, held
// in the single g_out. A job runs open_output, then put_byte and put_string, then close_output.
// The first failed write sets a flag that drops the later bytes and makes close_output return
// false; the flag lasts until the next open or a reset.
struct OutputState {
    std::unique_ptr<platform::File> file;
    std::array<std::string, 2> devices;  // empty: the port's own device
    int busy_timeout_ms = platform::File::kDefaultBusyTimeoutMs;
    bool failed = false;
};

OutputState g_out;

const char* port_name(int port) { return port == kPortLpt2 ? "lpt2" : "lpt1"; }

}  // namespace

std::string port_device(int port) {
    const std::string& own = g_out.devices[port == kPortLpt2 ? 1 : 0];
    return own.empty() ? std::string(platform::printer_device(port_name(port))) : own;
}

void set_port_device(int port, const std::string& path) {
    g_out.devices[port == kPortLpt2 ? 1 : 0] = path;
}

void set_port_busy_timeout_ms(int ms) { g_out.busy_timeout_ms = ms; }

bool open_output(int port, int* err) {
    // The old output is closed before the flag is cleared, because close_output can set it again
    // for the old job.
    close_output();
    g_out.failed = false;
    auto file = std::make_unique<platform::File>();
    bool ok = false;
    if (port == kPortFile) {
        ok = file->open(kPrintFileName, platform::OpenMode::WriteBinary);
    } else {
        file->set_busy_timeout_ms(g_out.busy_timeout_ms);
        ok = file->open_device(port_device(port), port_name(port));
    }
    if (!ok) {
        if (err != nullptr) *err = file->error();
        return false;
    }
    g_out.file = std::move(file);
    return true;
}

void put_byte(std::uint8_t b) {
    if (!g_out.file || g_out.failed) return;
    if (g_out.file->write(&b, 1) != 1) g_out.failed = true;
}

void put_string(std::string_view s) {
    if (!g_out.file || g_out.failed) return;
    if (!g_out.file->write_str(s)) g_out.failed = true;
}

bool output_failed() { return g_out.failed || (g_out.file && g_out.file->failed()); }
bool output_open() { return g_out.file != nullptr; }

bool close_output() {
    // With nothing open the last result is repeated, so a second close after a failed job still
    // returns false.
    if (!g_out.file) return !g_out.failed;
    // close() stands first so that it runs even when an earlier write has failed.
    const bool ok = g_out.file->close() && !g_out.failed;
    g_out.file.reset();
    if (!ok) g_out.failed = true;
    return ok;
}

void reset_printer_output() {
    g_out.file.reset();
    g_out.devices = {};
    g_out.busy_timeout_ms = platform::File::kDefaultBusyTimeoutMs;
    g_out.failed = false;
}

}  // namespace kst::print
