#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/printer_port.h"

namespace kst::platform {
namespace {

namespace fs = std::filesystem;

// Collects what reaches the device-error handler.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_device_error_handler([this](DeviceError code, std::string_view device) {
            errors.emplace_back(code, std::string(device));
        });
        dir = fs::temp_directory_path() / ("kst_files_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        set_device_error_handler(nullptr);
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    std::vector<std::pair<DeviceError, std::string>> errors;
    fs::path dir;
};

TEST_F(FilesTest, WriteThenReadBack) {
    File out;
    ASSERT_TRUE(out.open(path("a.bin"), OpenMode::WriteBinary));
    EXPECT_EQ(out.write("hello\n", 6), 6u);
    EXPECT_EQ(out.tell(), 6);
    EXPECT_TRUE(out.close());
    File in;
    ASSERT_TRUE(in.open(path("a.bin"), OpenMode::ReadBinary));
    EXPECT_EQ(in.size(), 6);
    EXPECT_TRUE(in.seek(4));
    EXPECT_EQ(in.read_byte(), 'o');
    EXPECT_EQ(in.read_byte(), '\n');
    EXPECT_EQ(in.read_byte(), -1);  // the end is no device error
    char buf[4];
    EXPECT_EQ(in.read(buf, 4), 0u);
    EXPECT_FALSE(in.failed());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FilesTest, WritingToAFullDeviceIsAWriteFault) {
    File f;
    ASSERT_TRUE(f.open("/dev/full", OpenMode::WriteBinary));
    const std::vector<char> block(1 << 16, 'x');
    // The failure shows when the buffer meets the device: in the write or,
    // at the latest, in the close.
    const std::size_t put = f.write(block.data(), block.size());
    const bool closed = f.close();
    EXPECT_TRUE(put < block.size() || !closed);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().first, DeviceError::WriteFault);
    EXPECT_EQ(errors.front().second, "/dev/full");
    EXPECT_TRUE(f.failed());
}

TEST_F(FilesTest, SmallWriteToAFullDeviceFailsAtClose) {
    File f;
    ASSERT_TRUE(f.open("/dev/full", OpenMode::WriteText));
    EXPECT_TRUE(f.write_str("%!PS\r\n"));  // still in the buffer
    EXPECT_FALSE(f.close());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, DeviceError::WriteFault);
}

TEST_F(FilesTest, WritingAFileOpenedForReadingIsReported) {
    {
        File out;
        ASSERT_TRUE(out.open(path("ro.bin"), OpenMode::WriteBinary));
        out.write("abc", 3);
    }
    File f;
    ASSERT_TRUE(f.open(path("ro.bin"), OpenMode::ReadBinary));
    EXPECT_EQ(f.write("zz", 2), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, DeviceError::BadRequest);
    EXPECT_TRUE(f.failed());
}

TEST_F(FilesTest, OpenFailuresOnlySetTheError) {
    File f;
    EXPECT_FALSE(f.open(path("missing.kst"), OpenMode::ReadBinary));
    EXPECT_EQ(f.error(), ENOENT);
    EXPECT_FALSE(f.open(dir.string(), OpenMode::ReadBinary));  // a directory is no file
    EXPECT_EQ(f.error(), EISDIR);
    EXPECT_FALSE(f.open(path("nodir/x.kst"), OpenMode::WriteBinary));
    EXPECT_FALSE(f.open("   ", OpenMode::WriteBinary));
    EXPECT_FALSE(f.is_open());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(system_error_text(ENOENT).empty());
}

TEST_F(FilesTest, TrailingBlanksOfANameAreIgnored) {
    File out;
    ASSERT_TRUE(out.open(path("scan.tif") + "  ", OpenMode::WriteBinary));
    EXPECT_EQ(out.name(), path("scan.tif"));
    out.close();
    EXPECT_TRUE(file_exists(path("scan.tif") + " "));
    EXPECT_TRUE(rename_file(path("scan.tif") + " ", path("b.tif")));
    EXPECT_TRUE(delete_file(path("b.tif") + "   "));
    EXPECT_FALSE(file_exists(path("b.tif")));
}

TEST(TrimFileName, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"scan.tif ", "scan.tif"}, {"a b.kst  ", "a b.kst"}, {" lead.kst", " lead.kst"},
        {"", ""},                  {"    ", ""},             {"x\t", "x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(trim_file_name(in), out) << "'" << in << "'";
}

TEST_F(FilesTest, ReadWholeFile) {
    {
        File out;
        ASSERT_TRUE(out.open(path("w.bin"), OpenMode::WriteBinary));
        std::vector<std::uint8_t> data(200000);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
        out.write(data.data(), data.size());
    }
    std::vector<std::uint8_t> got;
    ASSERT_TRUE(read_whole_file(path("w.bin"), got));
    ASSERT_EQ(got.size(), 200000u);
    EXPECT_EQ(got[199999], static_cast<std::uint8_t>(199999 * 7));
    int err = 0;
    EXPECT_FALSE(read_whole_file(path("none"), got, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_TRUE(got.empty());
}

TEST(DeviceErrorFromErrno, MapsTheSystemErrors) {
    const std::pair<int, DeviceError> cases[] = {
        {EROFS, DeviceError::WriteProtect},  {ENOSPC, DeviceError::WriteFault},
        {EDQUOT, DeviceError::WriteFault},   {EIO, DeviceError::GeneralFailure},
        {ENXIO, DeviceError::DriveNotReady}, {ENODEV, DeviceError::DriveNotReady},
        {ESPIPE, DeviceError::SeekError},    {EBADF, DeviceError::BadRequest},
        {12345, DeviceError::GeneralFailure},
    };
    for (const auto& [err, code] : cases) EXPECT_EQ(device_error_from_errno(err), code) << err;
}

TEST(PrinterPort, NamesAndDevices) {
    EXPECT_STREQ(printer_device("lpt1"), "/dev/lp0");
    EXPECT_STREQ(printer_device("LPT2 "), "/dev/lp1");
    EXPECT_STREQ(printer_device("lpt1:"), "/dev/lp0");
    EXPECT_STREQ(printer_device("lpt3"), "");
    EXPECT_STREQ(printer_device("prtfile.lpt"), "");
    EXPECT_TRUE(is_printer_port("Lpt1"));
    EXPECT_FALSE(is_printer_port("lpt1.ps"));
}

TEST_F(FilesTest, AMissingPrinterIsADeviceError) {
    if (fs::exists("/dev/lp0")) GTEST_SKIP() << "a printer port exists here";
    File f;
    EXPECT_FALSE(f.open("lpt1 ", OpenMode::WriteBinary));
    EXPECT_EQ(f.error(), ENOENT);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, DeviceError::DriveNotReady);
    EXPECT_EQ(errors[0].second, "lpt1");
}

// A pipe stands in for a printer that stops taking data.
TEST_F(FilesTest, ABusyDeviceTimesOutAsNotReadyInsteadOfHanging) {
    const std::string fifo = path("lp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    File f;
    EXPECT_FALSE(f.open_device(fifo, "lpt1"));  // nobody reads: not ready
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, DeviceError::DriveNotReady);
    errors.clear();

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(f.open_device(fifo, "lpt1"));
    f.set_busy_timeout_ms(50);
    const std::vector<std::uint8_t> page(1 << 20, 0x1B);
    const std::size_t put = f.write(page.data(), page.size());
    EXPECT_GT(put, 0u);
    EXPECT_LT(put, page.size());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, DeviceError::DriveNotReady);
    EXPECT_EQ(errors[0].second, "lpt1");
    // Once refused, further bytes fail at once without another wait.
    const std::uint8_t b = 0;
    EXPECT_EQ(f.write(&b, 1), 0u);
    EXPECT_EQ(errors.size(), 1u);
    f.close();
    ::close(reader);
}

}  // namespace
}  // namespace kst::platform

// Reading is refused for what is not a regular file: a FIFO would block in
// open until a writer came, a device like /dev/zero would never end.
TEST(FileKinds, ReadingRefusesFifosAndDevices) {
    const std::string fifo = ::testing::TempDir() + "kst_fifo_probe";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero")}) {
        kst::platform::File f;
        EXPECT_FALSE(f.open(name, kst::platform::OpenMode::ReadBinary)) << name;
        EXPECT_EQ(f.error(), ENODEV) << name;
        std::vector<std::uint8_t> bytes;
        int err = 0;
        EXPECT_FALSE(kst::platform::read_whole_file(name, bytes, &err)) << name;
    }
    ::unlink(fifo.c_str());
}
