// The file flows through the requester: loading and saving an illustration,
// a missing file, and the New and Quit questions with the action that waits
// for the requester to close.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/illustration_file.h"
#include "model/model_hooks.h"
#include "platform/files.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/dispatch.h"
#include "shell/file_requester.h"
#include "shell/notices.h"
#include "shell_fixture.h"

namespace kst::shell {
namespace {

using testing::ShellFixture;

// Each code is 32 times its item number, as in 7 * 32 = 224.
constexpr int kCommandNew = 32;    // File, item 1
constexpr int kCommandQuit = 224;  // File, item 7

// A root group holding one path: moveto, lineto, stroke.
std::vector<std::uint8_t> small_illustration() {
    // Builds the image byte by byte: a two-byte start, 280 zero bytes, then the group node, the
    // path node and its three operations. The parts have no padding between them, so a changed
    // field width shifts everything after it.
    std::vector<std::uint8_t> b = {'K', 1};
    b.resize(2 + 280, 0);
    // Appends the low byte first: 2 * 100 * 256 = 51200 becomes 00 C8 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // A node takes 15 bytes. Of its last two numbers, the group sets the first and the path sets
    // the second.
    auto node = [&](std::uint8_t entry, bool group) {
        b.push_back(entry);
        b.push_back(group ? 0x04 : 0x00);
        b.push_back(0);
        u32(0);
        u32(group ? 1 : 0);
        u32(group ? 0 : 1);
    };
    // The type is written twice, on either side of the number that says whether another operation
    // follows. Only the last operation, the stroke, passes false.
    auto op_head = [&](std::uint8_t type, bool more) {
        b.push_back(type);
        u32(more ? 1 : 0);
        b.push_back(type);
        b.push_back(0);
    };
    node(0x04, true);
    node(0x01, false);
    op_head(100, true);
    for (std::uint32_t v : {2u * 100 * 256, 2u * 100 * 256, 0u, 0u, 0u, 0u}) u32(v);
    op_head(101, true);
    u32(2u * 300 * 256);
    u32(2u * 200 * 256);
    op_head(1, false);
    b.push_back(0x10);
    b.resize(b.size() + 20, 0);
    return b;
}

std::string temp_name(const char* leaf) { return ::testing::TempDir() + leaf; }

std::string captured_status;
// Stands in for the status hook: it keeps a copy of the text, since the notice is already gone
// when the test can look, and still shows the real box. A null text is stored as an empty string,
// because a std::string cannot be assigned from a null pointer.
void capture_status(const char* text) {
    captured_status = text ? text : "";
    status_box(text);
}

// Gives each test a fresh source file and makes sure the target does not exist, so finding the
// target later proves that this test saved it. SetUp does not start the program; each test calls
// start() itself, because some need a script.
class FlowTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        captured_status.clear();
        source_ = temp_name("kst_flow_source.kst");
        target_ = temp_name("kst_flow_target.kst");
        std::remove(target_.c_str());
        const auto image = small_illustration();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any test loads it.
        std::ofstream(source_, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    void TearDown() override {
        std::remove(source_.c_str());
        std::remove(target_.c_str());
        ShellFixture::TearDown();
    }
    // Finds the control's place on the screen and sends a real click there. A failed ASSERT leaves
    // only this helper, not the calling test.
    void click_control(int id) {
        int x = 0, y = 0;
        ASSERT_TRUE(locate_dialog_control(id, x, y)) << "control " << id;
        click(x, y);
    }
    void type(const std::string& text) {
        for (char c : text) key(0, static_cast<unsigned char>(c));
    }
    Dialog& requester() { return dialog_of(DialogKind::FileRequester); }
    // Runs a menu command whose question the script answers; the release of
    // the script's click is read afterwards, as the main loop would.
    void command_answered_by_script(int code) {
        // The question waits for its answer inside this call. That wait, with no input pending, is
        // what makes the backend run the script line.
        dispatch_command(code, 0, 0);
        run_one_message();
    }
    // Loads through the requester as a user would, which leaves the requester closed and a
    // document that New or Quit has to ask about.
    void load_source() {
        file_requester(kRequestIllustration, false);
        type(source_);
        click_control(kIdRequesterGo);
        ASSERT_NE(document().illustration_root, nullptr);
    }

    std::string source_, target_;
};

TEST_F(FlowTest, LoadThenSaveThroughTheRequester) {
    start();
    ASSERT_LE(source_.size(), 40u) << "the name must fit the field";
    load_source();
    EXPECT_FALSE(dialog_is_open(requester())) << "a successful load closes the requester";
    EXPECT_EQ(requester_name(kRequestIllustration)->text, source_) << "the typed name is kept";

    // Installed after the load, so the captured text can only come from the save.
    model_hooks().status_box = capture_status;
    file_requester(kRequestIllustration, true);
    type(target_);
    click_control(kIdRequesterGo);
    EXPECT_FALSE(dialog_is_open(requester()));
    EXPECT_FALSE(dialog_is_open(dialog_of(DialogKind::Status))) << "the saved notice is removed";
    EXPECT_EQ(captured_status, target_ + "  is SAVED to disk.");
    EXPECT_TRUE(platform::file_exists(target_));
}

TEST_F(FlowTest, MissingFileKeepsTheRequesterOpenWithTheNotice) {
    start();
    const std::string missing = temp_name("kst_flow_missing.kst");
    file_requester(kRequestIllustration, false);
    type(missing);
    click_control(kIdRequesterGo);
    ASSERT_TRUE(dialog_is_open(requester()));
    ASSERT_TRUE(dialog_is_open(dialog_of(DialogKind::Notice)));
    EXPECT_EQ(open_dialog(), &dialog_of(DialogKind::Notice)) << "the notice is over the requester";
    std::string shown;
    // Joins the notice's rows with blanks so that the text can be searched whole. The first check
    // wants the message at the very start; the second looks for just the first eight characters of
    // the system's text, so a line break further on does no harm.
    for (int r = 2; r <= notice_lines().row; ++r) shown += std::string(notice_lines().line(r)) + " ";
    EXPECT_EQ(shown.rfind("Unable to FIND file.", 0), 0u) << shown;
    EXPECT_NE(shown.find(platform::system_error_text(ENOENT).substr(0, 8)), std::string::npos) << shown;
    click_control(kIdNoticeOk);
    EXPECT_EQ(open_dialog(), &requester()) << "O.K. leaves the requester for another try";
    EXPECT_EQ(active_field(), nullptr);
    click_control(kIdRequesterCancel);
    EXPECT_EQ(open_dialog(), nullptr);
    EXPECT_EQ(document().illustration_root, nullptr);
}

// Follows New through a save: the question opens the requester, New stays pending while the name
// is typed, and closing the requester after the save runs it. The script line survives
// load_source() because pump() stops before the loop would wait.
TEST_F(FlowTest, NewAnsweredSaveRunsAfterTheSave) {
    start("control 989\n");
    load_source();
    command_answered_by_script(kCommandNew);  // the script answers "SAVE"
    ASSERT_TRUE(dialog_is_open(requester()));
    // The button's text shows that the requester was opened for saving, not for loading.
    EXPECT_EQ(find_control(requester(), kIdRequesterGo)->labels->text, "SAVE");
    EXPECT_NE(document().illustration_root, nullptr) << "nothing is discarded before the save";
    type(target_);
    click_control(kIdRequesterGo);
    EXPECT_TRUE(platform::file_exists(target_));
    EXPECT_EQ(document().illustration_root, nullptr) << "New ran when the requester closed";
    EXPECT_EQ(pending_action(), kPendingNone);
}

// Control 988 is the answer that goes on without saving, so New runs within the command and no
// requester opens.
TEST_F(FlowTest, NewAnsweredContinueDiscardsAtOnce) {
    start("control 988\n");
    load_source();
    command_answered_by_script(kCommandNew);
    EXPECT_FALSE(dialog_is_open(requester()));
    EXPECT_EQ(document().illustration_root, nullptr);
}

// Cancelling the requester must also drop the pending New; otherwise it would discard the
// illustration at a later close.
TEST_F(FlowTest, CancelledSaveKeepsTheIllustration) {
    start("control 989\n");
    load_source();
    command_answered_by_script(kCommandNew);
    ASSERT_TRUE(dialog_is_open(requester()));
    click_control(kIdRequesterCancel);
    EXPECT_NE(document().illustration_root, nullptr);
    EXPECT_EQ(pending_action(), kPendingNone);
}

TEST_F(FlowTest, QuitAnsweredSaveQuitsAfterTheSave) {
    start("control 989\n");
    load_source();
    command_answered_by_script(kCommandQuit);
    ASSERT_TRUE(dialog_is_open(requester()));
    type(target_);
    int x = 0, y = 0;
    ASSERT_TRUE(locate_dialog_control(kIdRequesterGo, x, y));
    // Quit ends in the exit handler, which throws ProgramExit out of click(). If the program does
    // not end, status stays -1 and the check for 0 fails.
    int status = -1;
    try {
        click(x, y);
    } catch (const testing::ProgramExit& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(platform::file_exists(target_));
}

}  // namespace
}  // namespace kst::shell
