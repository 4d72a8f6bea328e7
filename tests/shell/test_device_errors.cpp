// Device-error texts, the handler the platform calls, appending to the text
// buffer, and the file helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"

namespace kst::shell {
namespace {

// Works on the application state alone, with no backend and no start-up. Both the application
// state and the recorded device error are reset before and after each test, so an error reported
// in one test cannot show up in the text of the next.
class DeviceErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_app_state();
        ASSERT_TRUE(init_app_state());
        reset_device_errors();
    }
    void TearDown() override {
        reset_device_errors();
        reset_app_state();
    }
};

TEST_F(DeviceErrorTest, TableTextsAndUnknownCodes) {
    struct Case {
        int code;
        const char* text;
    };
    // The known codes are not one unbroken range: 13 and 14 have no text of their own, yet 15
    // does. Negative and large codes must also give the fallback text.
    const Case cases[] = {
        {0, "(Disk is write protected.)"}, {2, "(Drive not ready.)"},  {9, "(Printer out of paper.)"},
        {10, "(Write fault.)"},            {12, "(General failure.)"}, {13, "(Unknown error.)"},
        {14, "(Unknown error.)"},          {15, "(Invalid disk change.)"}, {16, "(Unknown error.)"},
        {-1, "(Unknown error.)"},          {255, "(Unknown error.)"},
    };
    for (const Case& c : cases) EXPECT_STREQ(device_error_text(c.code), c.text) << c.code;
}

// The error is reported before the operation sets its message, so it has to be held apart from the
// text buffer until append_device_error() joins the two. Nothing is put between them: any spacing,
// as in "ERROR:  ", comes from the operation's own text.
TEST_F(DeviceErrorTest, ReportedErrorIsAppendedToTheOperationsText) {
    for (int code : {13, 14}) {
        begin_device_errors();
        platform::report_device_error(static_cast<platform::DeviceError>(code), "drawing.kst");
        set_text_buffer("ERROR:  ");
        append_device_error();
        EXPECT_STREQ(text_buffer(), "ERROR:  (Unknown error.)") << code;
    }
    begin_device_errors();
    platform::report_device_error(platform::DeviceError::WriteFault, "drawing.kst");
    set_text_buffer("Storage not saved.");
    append_device_error();
    EXPECT_STREQ(text_buffer(), "Storage not saved.(Write fault.)");
}

TEST_F(DeviceErrorTest, BeginForgetsTheLastOperationsError) {
    begin_device_errors();
    platform::report_device_error(platform::DeviceError::ReadFault, "a");
    // Starting a new operation drops the pending read fault, so the append below leaves the
    // message as it was.
    begin_device_errors();
    set_text_buffer("Unable to FIND file.");
    append_device_error();
    EXPECT_STREQ(text_buffer(), "Unable to FIND file.");
}

// A failed open gives a null file and a nonzero err, but that alone records no device error.
TEST_F(DeviceErrorTest, MissingFileIsNoDeviceErrorAndAppendsNothing) {
    begin_device_errors();
    int err = 0;
    auto f = open_file("no_such_dir_kst/none.kst", true, false, &err);
    EXPECT_EQ(f, nullptr);
    EXPECT_NE(err, 0);
    set_text_buffer("Unable to FIND file.");
    append_device_error();
    EXPECT_STREQ(text_buffer(), "Unable to FIND file.");
}

TEST_F(DeviceErrorTest, TextBufferNeverOverflows) {
    const std::string huge(3 * kTextBufferSize, 'x');
    set_text_buffer(huge.c_str());
    // The size includes the terminating zero, so a text three times too long is cut to
    // kTextBufferSize - 1 characters. Appending to the full buffer must then add nothing.
    EXPECT_EQ(std::strlen(text_buffer()), kTextBufferSize - 1);
    begin_device_errors();
    platform::report_device_error(platform::DeviceError::SeekError, "a");
    append_device_error();
    EXPECT_EQ(std::strlen(text_buffer()), kTextBufferSize - 1);
}

TEST_F(DeviceErrorTest, BlocksCountCompleteItemsAndNamesLoseTrailingBlanks) {
    const std::string name = ::testing::TempDir() + "kst_blocks.bin";
    {
        auto f = open_file(name + "  ", true, true);
        ASSERT_NE(f, nullptr);
        const char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // The item size comes before the count: two items of 5 bytes write all 10 bytes and return
        // 2. An item size of 0 returns 0.
        EXPECT_EQ(write_block(*f, data, 5, 2), 2u);
        EXPECT_EQ(write_block(*f, data, 0, 3), 0u);
        EXPECT_TRUE(f->close());
    }
    // Opened this time without the two blanks, which shows that the first open dropped them from
    // the name.
    auto f = open_file(name, true, false);
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_EQ(read_block(*f, buf, 4, 3), 2u) << "10 bytes hold two whole items of 4";
    // The last byte of the second whole item, at index 7, holds the value 8.
    EXPECT_EQ(buf[7], 8);
    f->close();
    std::remove(name.c_str());
}

}  // namespace
}  // namespace kst::shell
