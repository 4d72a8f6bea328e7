// Files: binary and text files opened by name in the process's current
// directory. Every failing access is reported to the device-error callback
// with an error code from the device-error table (the shell installs the
// handler), then the failing call returns its error value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kst::platform {

// Device-error codes, as the device-error table numbers them.
enum class DeviceError : int {
    WriteProtect = 0,
    UnknownUnit = 1,
    DriveNotReady = 2,
    UnknownCommand = 3,
    DataError = 4,
    BadRequest = 5,
    SeekError = 6,
    UnknownMedia = 7,
    SectorNotFound = 8,
    OutOfPaper = 9,
    WriteFault = 10,
    ReadFault = 11,
    GeneralFailure = 12,
    InvalidDiskChange = 15,
};

// Maps an errno value to the device-error code that describes it best.
DeviceError device_error_from_errno(int err);

// Called for a failing read, write, seek or device access. `device` names the
// file or device; the handler shows the error to the user.
using DeviceErrorHandler = std::function<void(DeviceError code, std::string_view device)>;
void set_device_error_handler(DeviceErrorHandler h);
void report_device_error(DeviceError code, std::string_view device);

// Removes trailing blanks: a file name's trailing blanks are ignored when
// the file is opened or created.
std::string trim_file_name(std::string_view name);

enum class OpenMode { ReadBinary, WriteBinary, WriteText, AppendBinary };

// A file handle. Read and write return the number of bytes moved; a short
// count after a failure has already been reported to the device-error
// handler. Writes are buffered, so a failing disk (a full one, say) may show
// only at close(), which then returns false after reporting. Text files
// write "\n" as given (callers write "\r\n" themselves). The printer port
// names ("lpt1", "lpt2", see printer_port.h) open their devices.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;

    // Opens `name` (trailing blanks ignored); on failure returns false and
    // `error()` holds the system's errno (the caller words the notice; open
    // failures of files are not device errors). A directory is refused with
    // EISDIR.
    bool open(std::string_view name, OpenMode mode);
    // Opens a character device for writing, unbuffered and without ever
    // blocking: while the device is busy a write waits at most the busy
    // timeout, then fails with DriveNotReady. A device that cannot be opened
    // is a device error (DriveNotReady) as well as a failed open. `name` is
    // what the device-error handler is told.
    bool open_device(const std::string& device_path, std::string_view name);
    static constexpr int kDefaultBusyTimeoutMs = 10000;
    void set_busy_timeout_ms(int ms) { busy_timeout_ms_ = ms; }
    bool is_open() const { return fp_ != nullptr; }
    int error() const { return errno_; }
    const std::string& name() const { return name_; }

    std::size_t read(void* dst, std::size_t n);
    int read_byte();  // -1 at the end or on error
    std::size_t write(const void* src, std::size_t n);
    bool write_str(std::string_view s) { return write(s.data(), s.size()) == s.size(); }
    long tell();
    bool seek(long offset);
    long size();
    // Flushes and closes; false when the flush failed (reported).
    bool close();
    bool failed() const { return failed_; }

private:
    std::size_t write_device(const std::uint8_t* src, std::size_t n);

    std::FILE* fp_ = nullptr;
    bool device_ = false;
    int busy_timeout_ms_ = kDefaultBusyTimeoutMs;
    std::string name_;
    int errno_ = 0;
    bool failed_ = false;
};

bool delete_file(std::string_view name);
bool rename_file(std::string_view from, std::string_view to);
bool file_exists(std::string_view name);
// The file a name finally stands for: symbolic links are followed (a
// relative link from the link's own folder, at most 40 of them), so that a
// file written in place of the result lands where the link points. A name
// that is no link, or a loop of links, comes back as given.
std::string follow_links(std::string_view name);
// Gives `to` the permission bits of `from`, when `from` exists.
void copy_permissions(std::string_view from, std::string_view to);
// Writes `bytes` as the file `name` (symbolic links followed) through a
// temporary file beside it, renamed over the target only when everything
// was written; the replaced file's permissions are kept. False on any
// failure (no name, a target the caller may not write, open, write, close,
// rename): then the target is left as it was, the temporary file is removed
// and *open_failed tells an open failure (system error in *err) from a
// device error.
bool replace_file(std::string_view name, std::span<const std::uint8_t> bytes, bool* open_failed = nullptr,
                  int* err = nullptr);
// Reads a whole file; false (errno in *err) when it cannot be opened or read.
bool read_whole_file(std::string_view name, std::vector<std::uint8_t>& out, int* err = nullptr);
// The system's text for an errno value.
std::string system_error_text(int err);

}  // namespace kst::platform
