// Files by name in the current directory, with every failing access after
// the open reported to the device-error handler.
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/printer_port.h"

namespace kst::platform {

namespace {

// Wraps stdio streams and printer devices behind one File type and builds whole-file reading and
// replacing on it. A failing call stores its errno and, in most paths, sets the failed flag; the
// code is then translated to a DeviceError and passed to the one installed handler. An ordinary
// file that cannot be opened is only recorded, so callers must test open() and ask error().
// Devices bypass the stdio buffer and are written directly to the descriptor, with a time limit
// while they are busy. The handler lives in a function-local static, created on first use.
DeviceErrorHandler& error_handler() {
    static DeviceErrorHandler handler;
    return handler;
}

// The errno of a failed stdio call; stdio may leave it 0 for a failure of
// its own, which then counts as an input/output error.
int last_errno() { return errno != 0 ? errno : EIO; }

}  // namespace

// Codes that write_device() sets itself come through here too: a busy timeout is EAGAIN and
// becomes DriveNotReady, a hang-up is EPIPE and becomes WriteFault. Codes not listed end as
// GeneralFailure.
DeviceError device_error_from_errno(int err) {
    switch (err) {
        case EROFS:
        case EPERM:
        case EACCES:
            return DeviceError::WriteProtect;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EPIPE:
            return DeviceError::WriteFault;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case EBUSY:
        case EAGAIN:
        case ETIMEDOUT:
        case EHOSTDOWN:
        case ENOTCONN:
            return DeviceError::DriveNotReady;
        case ENOENT:
        case ENOTDIR:
            return DeviceError::UnknownUnit;
        case EMEDIUMTYPE:
            return DeviceError::UnknownMedia;
        case ESPIPE:
        case EOVERFLOW:
            return DeviceError::SeekError;
        case EBADF:
        case EINVAL:
        case EISDIR:
            return DeviceError::BadRequest;
        case ENOTTY:
        case ENOSYS:
        case EOPNOTSUPP:
            return DeviceError::UnknownCommand;
        case EBADMSG:
            return DeviceError::DataError;
        case ESTALE:
            return DeviceError::InvalidDiskChange;
        case EIO:
        default:
            return DeviceError::GeneralFailure;
    }
}

void set_device_error_handler(DeviceErrorHandler h) { error_handler() = std::move(h); }

void report_device_error(DeviceError code, std::string_view device) {
    // Without an installed handler the report is dropped; the File still keeps the error.
    if (auto& h = error_handler()) h(code, device);
}

std::string trim_file_name(std::string_view name) {
    // Only trailing blanks and tabs go; leading ones stay part of the name. A name of blanks alone
    // becomes empty, which the functions here refuse.
    const auto end = name.find_last_not_of(" \t");
    if (end == std::string_view::npos) return {};
    return std::string(name.substr(0, end + 1));
}

// A flush that fails here still reaches the handler, but its result is lost. Callers that need it
// must call close() themselves.
File::~File() { close(); }

File::File(File&& o) noexcept
    : fp_(o.fp_),
      device_(o.device_),
      busy_timeout_ms_(o.busy_timeout_ms_),
      name_(std::move(o.name_)),
      errno_(o.errno_),
      failed_(o.failed_) {
    // The stream must have one owner, or both destructors would close it.
    o.fp_ = nullptr;
    o.device_ = false;
}

File& File::operator=(File&& o) noexcept {
    // Moving a File onto itself would otherwise close the very stream it is meant to keep.
    if (this != &o) {
        close();
        fp_ = o.fp_;
        device_ = o.device_;
        busy_timeout_ms_ = o.busy_timeout_ms_;
        name_ = std::move(o.name_);
        errno_ = o.errno_;
        failed_ = o.failed_;
        o.fp_ = nullptr;
        o.device_ = false;
    }
    return *this;
}

bool File::open(std::string_view name, OpenMode mode) {
    // Done before name_ changes, so a late write error of the previous file is reported under that
    // file's name.
    close();
    name_ = trim_file_name(name);
    errno_ = 0;
    failed_ = false;
    // An embedded zero byte would cut the name short in c_str() and open a different file.
    if (name_.empty() || name_.find('\0') != std::string::npos) {
        errno_ = ENOENT;
        return false;
    }
    // A non-empty result sends the name to the device path; such a name can be written but not
    // read.
    if (const char* dev = printer_device(name_); dev[0] != '\0') {
        if (mode == OpenMode::ReadBinary) {
            errno_ = EBADF;
            return false;
        }
        const std::string shown = name_;
        return open_device(dev, shown);
    }
    // Only regular files are read: opening a FIFO blocks until a writer comes,
    // and a device such as /dev/zero never ends.
    if (mode == OpenMode::ReadBinary) {
        struct stat st {};
        // A failing stat is let through, so that fopen reports the reason, such as a missing file.
        if (::stat(name_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            errno_ = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
            return false;
        }
    }
    const char* how = "rb";
    switch (mode) {
        case OpenMode::ReadBinary: how = "rb"; break;
        case OpenMode::WriteBinary: how = "wb"; break;
        case OpenMode::WriteText: how = "w"; break;
        case OpenMode::AppendBinary: how = "ab"; break;
    }
    errno = 0;
    fp_ = std::fopen(name_.c_str(), how);
    if (!fp_) {
        errno_ = last_errno();
        return false;
    }
    // A directory opens for reading on this system; it is no file.
    struct stat st {};
    if (::fstat(::fileno(fp_), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(fp_);
        fp_ = nullptr;
        errno_ = EISDIR;
        return false;
    }
    return true;
}

bool File::open_device(const std::string& device_path, std::string_view name) {
    close();
    name_ = std::string(name);
    errno_ = 0;
    failed_ = false;
    // Non-blocking mode makes a busy device return EAGAIN, which write_device() waits out with a
    // limit, instead of hanging here. O_NOCTTY keeps a terminal device from becoming the
    // controlling terminal.
    const int fd = ::open(device_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        errno_ = errno;
        report_device_error(DeviceError::DriveNotReady, name_);
        return false;
    }
    fp_ = ::fdopen(fd, "wb");
    if (!fp_) {
        // Saved first, because closing the descriptor may change errno. A failed fdopen leaves the
        // descriptor open, so it must be closed by hand.
        errno_ = errno;
        ::close(fd);
        report_device_error(DeviceError::DriveNotReady, name_);
        return false;
    }
    // Data goes out through the descriptor, so nothing may linger in a stdio buffer.
    std::setvbuf(fp_, nullptr, _IONBF, 0);
    device_ = true;
    return true;
}

std::size_t File::write_device(const std::uint8_t* src, std::size_t n) {
    // After a failure the device stays refused: a caller sending byte after
    // byte must not wait out the busy timeout for each of them.
    if (failed_) return 0;
    const int fd = ::fileno(fp_);
    std::size_t done = 0;
    while (done < n) {
        // The device may take only part. If 60 of 100 bytes are accepted, the next round offers
        // the remaining 40 from offset 60.
        const ssize_t put = ::write(fd, src + done, n - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Busy: wait until the device takes data again, for a while.
            pollfd p{fd, POLLOUT, 0};
            // The timeout starts anew for each wait, so a slow device that keeps taking some data
            // is not given up.
            const int ready = ::poll(&p, 1, busy_timeout_ms_);
            if (ready < 0 && errno == EINTR) continue;
            // poll reports the error flags without being asked, so being ready is not enough to
            // try the write again.
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
            if (ready == 0) {
                errno_ = EAGAIN;  // still busy: the device is not ready
            } else if (ready < 0) {
                errno_ = errno;
            } else {
                errno_ = (p.revents & POLLHUP) ? EPIPE : EIO;
            }
        } else {
            errno_ = put < 0 ? errno : EIO;
        }
        failed_ = true;
        report_device_error(device_error_from_errno(errno_), name_);
        break;
    }
    // On failure this is the number of bytes accepted before it.
    return done;
}

std::size_t File::read(void* dst, std::size_t n) {
    if (!fp_) return 0;
    if (n == 0) return 0;
    errno = 0;
    const std::size_t got = std::fread(dst, 1, n, fp_);
    // A short count alone is just the end of the file; only the stream's error mark makes it a
    // failure.
    if (got < n && std::ferror(fp_)) {
        errno_ = last_errno();
        failed_ = true;
        // Clears the stream's mark so that a later call judges only its own result; failed_ keeps
        // the record.
        std::clearerr(fp_);
        report_device_error(device_error_from_errno(errno_), name_);
    }
    return got;
}

int File::read_byte() {
    unsigned char b = 0;
    // The value -1 stands for both end of file and error; failed() tells them apart.
    return read(&b, 1) == 1 ? b : -1;
}

std::size_t File::write(const void* src, std::size_t n) {
    if (!fp_) return 0;
    if (n == 0) return 0;
    if (device_) return write_device(static_cast<const std::uint8_t*>(src), n);
    errno = 0;
    // A full count means that stdio took the data, which may still sit in its buffer. Only a
    // successful close() shows that it could be handed on.
    const std::size_t put = std::fwrite(src, 1, n, fp_);
    if (put < n) {
        errno_ = last_errno();
        failed_ = true;
        std::clearerr(fp_);
        report_device_error(device_error_from_errno(errno_), name_);
    }
    return put;
}

long File::tell() {
    if (!fp_) return -1;
    errno = 0;
    const long pos = std::ftell(fp_);
    if (pos < 0) {
        errno_ = last_errno();
        failed_ = true;
        report_device_error(DeviceError::SeekError, name_);
    }
    return pos;
}

bool File::seek(long offset) {
    if (!fp_) return false;
    errno = 0;
    if (offset < 0 || std::fseek(fp_, offset, SEEK_SET) != 0) {
        errno_ = offset < 0 ? EINVAL : last_errno();
        failed_ = true;
        // EINVAL is singled out because the general table would turn it into BadRequest.
        report_device_error(errno_ == EINVAL ? DeviceError::SeekError : device_error_from_errno(errno_), name_);
        return false;
    }
    return true;
}

long File::size() {
    if (!fp_) return -1;
    const long here = tell();
    if (here < 0) return -1;
    errno = 0;
    if (std::fseek(fp_, 0, SEEK_END) != 0) {
        errno_ = last_errno();
        failed_ = true;
        report_device_error(device_error_from_errno(errno_), name_);
        return -1;
    }
    const long end = tell();
    // Goes back even if the end could not be read. For a 100-byte file at position 40, the result
    // is 100 and the position is 40 again.
    if (!seek(here)) return -1;
    return end;
}

bool File::close() {
    if (!fp_) return true;
    bool ok = true;
    errno = 0;
    // Buffered writes meet the device here at the latest (a full disk often
    // shows only now), so the flush is checked on its own before fclose.
    if (std::fflush(fp_) != 0) {
        errno_ = last_errno();
        ok = false;
        report_device_error(device_error_from_errno(errno_), name_);
    }
    errno = 0;
    // With ok tested, one close reports at most one failure, and errno_ keeps the flush error,
    // which came first.
    if (std::fclose(fp_) != 0 && ok) {
        errno_ = last_errno();
        ok = false;
        report_device_error(device_error_from_errno(errno_), name_);
    }
    // fclose gives up the stream even when it fails, so the pointer must not be used again. name_
    // and errno_ stay readable.
    fp_ = nullptr;
    device_ = false;
    // Only ever raised here, so an earlier read or write failure survives a clean close.
    if (!ok) failed_ = true;
    return ok;
}

bool delete_file(std::string_view name) {
    const std::string n = trim_file_name(name);
    return !n.empty() && std::remove(n.c_str()) == 0;
}

bool rename_file(std::string_view from, std::string_view to) {
    const std::string a = trim_file_name(from), b = trim_file_name(to);
    return !a.empty() && !b.empty() && std::rename(a.c_str(), b.c_str()) == 0;
}

namespace {
// Added to the full target path, which puts the temporary file in the same directory; rename
// cannot move a file across file systems.
constexpr const char* kReplaceSuffix = ".~tmp";
}  // namespace

// The image is written to a temporary file, which is then renamed over the target, so a failed
// write leaves the old contents in place. open_failed separates a target that was refused from an
// error while writing; both outputs may be null.
bool replace_file(std::string_view path, std::span<const std::uint8_t> image, bool* open_failed, int* err) {
    if (open_failed) *open_failed = false;
    if (err) *err = 0;
    // Written where a symbolic link points, so the link stays a link.
    const std::string target = follow_links(path);
    // No name names no file: refused as its open would be, before the
    // temporary file (which would then be ".~tmp" in the current directory)
    // is created.
    if (target.empty()) {
        if (open_failed) *open_failed = true;
        if (err) *err = ENOENT;
        return false;
    }
    const std::string temp = target + kReplaceSuffix;
    // The rename would replace a file the user may not write (or a
    // directory): such a target is refused as its own open would be.
    if (file_exists(target)) {
        File probe;
        // Append mode tests write access without truncating the existing contents.
        if (!probe.open(target, OpenMode::AppendBinary)) {
            if (open_failed) *open_failed = true;
            if (err) *err = probe.error();
            return false;
        }
    }
    File file;
    if (!file.open(temp, OpenMode::WriteBinary)) {
        if (open_failed) *open_failed = true;
        if (err) *err = file.error();
        return false;
    }
    const bool written = file.write(image.data(), image.size()) == image.size();
    // Closed even after a failed write, since the error may show only here and the temporary file
    // is deleted next.
    const bool closed = file.close();
    // The replacement keeps the permissions of the file it replaces.
    copy_permissions(target, temp);
    if (!written || !closed) {
        delete_file(temp);
        if (err) *err = file.error();
        return false;
    }
    errno = 0;
    if (!rename_file(temp, target)) {
        // Saved because deleting the temporary file can change errno.
        const int e = errno;
        delete_file(temp);
        if (open_failed) *open_failed = true;  // reported like an open failure
        if (err) *err = e;
        return false;
    }
    return true;
}

std::string follow_links(std::string_view name) {
    std::string path = trim_file_name(name);
    constexpr int kMaxLinks = 40;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        // A link to a missing file yields the missing path itself, so a new file is created where
        // the link points.
        if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        // The buffer has one byte more than the expected length, so a result that fills it may be
        // cut off and is not used.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own directory: "a/link" pointing to "b" becomes
        // "a/b".
        if (target.front() != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = target;
    }
    // Reached after 40 links, as with links that form a circle; the name is then returned
    // unresolved.
    return trim_file_name(name);
}

void copy_permissions(std::string_view from, std::string_view to) {
    const std::string a = trim_file_name(from), b = trim_file_name(to);
    struct stat st {};
    // If the source does not exist, as when replace_file() creates a new file, the mode of the
    // destination is left alone.
    if (a.empty() || b.empty() || ::stat(a.c_str(), &st) != 0) return;
    ::chmod(b.c_str(), st.st_mode & 07777);
}

bool file_exists(std::string_view name) {
    const std::string n = trim_file_name(name);
    struct stat st {};
    // stat follows links, so a dangling link does not count as existing, while a device or pipe
    // does.
    return !n.empty() && ::stat(n.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool read_whole_file(std::string_view name, std::vector<std::uint8_t>& out, int* err) {
    out.clear();
    File f;
    if (!f.open(name, OpenMode::ReadBinary)) {
        if (err) *err = f.error();
        return false;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + kChunk);
        const std::size_t got = f.read(out.data() + at, kChunk);
        // Cut back to what was read. A file of 150000 bytes arrives as 65536, 65536 and 18928; the
        // short last chunk ends the loop.
        out.resize(at + got);
        if (got < kChunk) break;
    }
    const bool ok = !f.failed();
    if (!ok && err) *err = f.error();
    f.close();
    // After a read error the caller gets no partial contents.
    if (!ok) out.clear();
    return ok;
}

std::string system_error_text(int err) {
    char buf[256] = {};
    // The GNU strerror_r may return a static text instead of filling buf.
    const char* text = strerror_r(err, buf, sizeof buf);
    return text ? std::string(text) : std::string("Unknown error");
}

}  // namespace kst::platform
