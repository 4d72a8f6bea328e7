// Refusals and failures of the illustration file: every class of malformed
// file is refused with a notice while the illustration in memory stays as it
// was; running out of memory while building; saves that cannot be written.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "file_bytes.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model_fixture.h"
#include "platform/files.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// A model test with an illustration already in memory, so that every
// refusal can be checked to leave it alone.
class FileErrorTest : public ModelTest {
protected:
    // The base SetUp runs first, then the test adds two paths, one glyph entry and a title. The
    // heap figure is read last because it has to include all of them.
    void SetUp() override {
        ModelTest::SetUp();
        existing = group_of({path_at(2, 4, 3), path_at(6, 8, 1)});
        doc().illustration_root = existing;
        doc().glyph_cache = init_glyph_entry(nullptr, 5, 'q', 77);
        DocumentSettings::set_text(document_settings().title, "Current");
        heap_with_existing = platform::far_heap().used();
    }

    // Checks the same root pointer, not just an equal tree, so an illustration that was freed and
    // rebuilt would not pass for an untouched one. The exact heap figure catches blocks left over
    // from a half-built load as well as blocks freed from the old tree. A failed ASSERT here
    // leaves this helper only; the calling test goes on.
    void expect_untouched() {
        EXPECT_EQ(doc().illustration_root, existing);
        EXPECT_EQ(point_x(op_point(existing->child->ops, 0)), 2);
        EXPECT_EQ(existing->child->next->next, nullptr);
        ASSERT_NE(doc().glyph_cache, nullptr);
        EXPECT_EQ(doc().glyph_cache->code, 'q');
        EXPECT_EQ(doc().glyph_cache->next, nullptr);
        EXPECT_EQ(DocumentSettings::text(document_settings().title), "Current");
        EXPECT_EQ(platform::far_heap().used(), heap_with_existing);
    }

    // The file name is fixed in the text, so a load checked against this notice must be given the
    // name "bad.kst".
    static std::string damaged(const std::string& cause) {
        return "Unable to LOAD bad.kst: the file is damaged (" + cause + ").";
    }

    // Borrowed from the document, which holds the tree as its root. After a load that succeeds
    // this pointer is stale and has to be set again before expect_untouched is used.
    TreeNode* existing = nullptr;
    std::size_t heap_with_existing = 0;
};

// Holds just the file header and settings, so each case appends exactly the entries it wants and
// is wrong in one chosen way.
FileBytes body() {
    FileBytes f;
    f.header();
    return f;
}

// Each case pairs a file with the whole notice it must produce. Most files are well formed up to
// the one fault, since an earlier fault would be reported in its place.
TEST_F(FileErrorTest, EachMalformedClassIsRefusedWithItsCause) {
    const std::uint32_t key = font_key("F");
    struct Case {
        const char* what;
        Bytes file;
        std::string notice;
    };
    std::vector<Case> cases;
    // The last argument is stored as the complete notice, so callers wrap the bare cause in
    // damaged() themselves.
    auto add = [&](const char* what, FileBytes f, const std::string& cause) {
        cases.push_back({what, f.b, cause});
    };
    const std::string not_ours = "This is NOT a Kestrana '.kst' file.";
    cases.push_back({"empty file", {}, not_ours});
    cases.push_back({"one byte", {'K'}, not_ours});
    {
        // One buffer serves two cases. The first byte is put back to 'K' before the second byte is
        // changed, so the second case is refused for its kind alone.
        Bytes b = FileBytes::minimal();
        b[0] = 'X';
        cases.push_back({"wrong magic", b, not_ours});
        b[0] = 'K';
        b[1] = 3;
        cases.push_back({"wrong kind", b, not_ours});
    }
    // Two leading bytes and 100 zeros make 102 bytes, while the first object entry starts at
    // offset 282, so the file stops inside the settings.
    add("settings cut short", [] { FileBytes f; f.u8('K').u8(1).zeros(100); return f; }(),
        damaged("it ends early"));
    // A last argument of false marks an op as the end of its chain. The path is therefore
    // complete, and what the reader misses next is the end marker.
    add("no end marker", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1, false); return f; }(),
        damaged("it has no end marker"));
    // The moveto keeps its default link, which announces another op; without it the reader would
    // never come to type 37.
    add("unknown op type", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1).op_head(37, false);
            return f; }(), damaged("unknown op type 37"));
    add("glyph op in a path", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1)
            .op_head(104, false).u16(1).u16(1); return f; }(), damaged("unknown op type 104"));
    add("path not starting with a moveto", [] { auto f = body(); f.group(0x04).path(0x01).lineto(1, 1, false);
            f.end_marker().glyph_header(false); return f; }(), damaged("a path does not start with a moveto"));
    add("mapfill bits per pixel 3", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1)
            .mapfill(3, 3, 3, 2, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("a map fill has an impossible size"));
    // Two sides of 0x7FFFFFFF at 8 bits make a pixel count far beyond 32 bits. The expected cause
    // is the size and not an early end, so the size has to be judged before the bitmap bytes are
    // sought.
    add("mapfill of absurd size", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1)
            .mapfill(0x7FFFFFFF, 0x7FFFFFFF, 8, 0, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("a map fill has an impossible size"));
    // The counterpart of the case above: 1000 by 1000 at 8 bits is a possible size, but it needs
    // about a million bytes and 10 are supplied, so the cause is the early end.
    add("mapfill bitmap beyond the file", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1)
            .mapfill(1000, 1000, 8, 10, false); return f; }(), damaged("it ends early"));
    // In the entry flags 0x01 marks a first child, 0x02 a follower, 0x04 a group and 0x08 an
    // announced sibling. Here the first path has 0x01 without 0x08, so the 0x02 entry has no
    // object waiting for it.
    add("follower with nothing pending", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1, false)
            .path(0x02).moveto(1, 1, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("an object links nowhere"));
    // The second entry claims to be a first child, but the entry before it is a path, and only a
    // group can take children.
    add("first child of a path", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1, false)
            .path(0x01).moveto(1, 1, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("an object links nowhere"));
    add("entry that neither follows nor is a child", [] { auto f = body(); f.group(0x04).path(0x01)
            .moveto(1, 1, false).path(0x00).moveto(1, 1, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("an object links nowhere"));
    // 0x03 is 0x01 and 0x02 together: the path claims to be both a first child and a follower.
    add("linked twice", [] { auto f = body(); f.group(0x04).path(0x03).moveto(1, 1, false);
            f.end_marker().glyph_header(false); return f; }(), damaged("an object is linked twice"));
    // The inner group is followed by a follower instead of a child. There is no end marker, so the
    // empty group must be noticed at that entry, before the end of the file is reached.
    add("group without objects", [] { auto f = body(); f.group(0x04).group(0x05).path(0x02);
            return f; }(), damaged("a group holds no objects"));
    // The same fault, met at the end marker instead of at another entry.
    add("group without objects at the end", [] { auto f = body(); f.group(0x04).group(0x05);
            f.end_marker().glyph_header(false); return f; }(), damaged("a group holds no objects"));
    // 0x09 is a first child that announces a sibling, and the end marker comes while that sibling
    // is still awaited.
    add("sibling announced but missing", [] { auto f = body(); f.group(0x04).path(0x09).moveto(1, 1, false);
            f.end_marker().glyph_header(false); return f; }(), damaged("an object's sibling is missing"));
    add("path without ops", [] { auto f = body(); f.group(0x04).node(0x01, 0x01, false, false, false);
            f.end_marker().glyph_header(false); return f; }(), damaged("a path has no ops"));
    add("top object is a path", [] { auto f = body(); f.path(0x00).moveto(1, 1, false);
            f.end_marker().glyph_header(false); return f; }(), damaged("its top object is not a group"));
    // 0x0C announces a sibling and the 0x06 group really supplies it, so the refusal is for the
    // top group having a sibling at all, not for one that is missing.
    add("top group with a sibling", [] { auto f = body(); f.group(0x0C).path(0x01).moveto(1, 1, false)
            .group(0x06).path(0x01).moveto(1, 1, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("its top group has a sibling"));
    add("no objects", [] { auto f = body(); f.end_marker().glyph_header(false); return f; }(),
        damaged("it holds no objects"));
    add("glyph section missing", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1, false);
            f.end_marker(); return f; }(), damaged("its glyph section is missing"));
    add("glyph entry cut short", [key] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1, false);
            f.end_marker().glyph_header(true).glyph('a', key, true); return f; }(), damaged("it ends early"));
    // The glyph entry is first written without ops. Its link byte is then patched by counting back
    // from the end of the buffer, which works only before the op bytes are appended and depends on
    // the size of the entry's tail.
    add("unknown glyph op", [key] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1, false);
            f.end_marker().glyph_header(true).glyph('a', key, false, false);
            f.b[f.b.size() - 16] = 1;  // the entry's ops link
            f.u8(101).link(false).u8(101).u8(0).s32(0).s32(0); return f; }(), damaged("unknown glyph op type 101"));
    // The block is complete when built; dropping its last four bytes leaves fewer bytes than its
    // three characters need.
    add("text characters cut short", [] { auto f = body(); f.group(0x04).path(0x01).moveto(1, 1)
            .textblock("abc", "F", false); for (int i = 0; i < 4; ++i) f.b.pop_back();
            return f; }(), damaged("it ends early"));
    // Apart from its depth the file is sound: the innermost group holds a path, and the end marker
    // and glyph header are present. The nesting limit is thus the one thing it can be refused for.
    add("groups nested too deeply", [] { auto f = body(); f.group(0x04);
            for (int i = 0; i < 200; ++i) f.group(0x05);
            f.path(0x01).moveto(1, 1, false); f.end_marker().glyph_header(false); return f; }(),
        damaged("groups are nested too deeply"));

    for (const auto& c : cases) {
        // Cleared for each case, so that the size check below proves one notice per refusal and
        // not a running total.
        log().boxes.clear();
        EXPECT_EQ(load_illustration_image(c.file, "bad.kst"), 0) << c.what;
        ASSERT_EQ(log().boxes.size(), 1u) << c.what;
        EXPECT_EQ(log().boxes[0], c.notice) << c.what;
        EXPECT_EQ(log().closed_requester, 0) << c.what;
        // The cases share one fixture, so checking after each of them pins a side effect on the
        // case that caused it.
        expect_untouched();
    }
}

// Tries each proper prefix, from the empty file to one byte short. The state is checked once at
// the end, which is enough because a prefix that loaded would have replaced the illustration, and
// leaked blocks would add up in the heap figure.
TEST_F(FileErrorTest, TruncationAtEveryByteIsRefused) {
    FileBytes f;
    f.header().group(0x04).path(0x09).moveto(20, 40).textblock("ab", "F", true).paint(2, false);
    f.path(0x02).moveto(1, 1).mapfill(4, 4, 1, 4, false);
    f.end_marker().glyph_header(true).glyph('a', font_key("F"), false);
    // Proves the uncut file is valid; otherwise the refusals below could come from a mistake in
    // the test data.
    ASSERT_TRUE(validate_illustration_image(f.b).ok);
    for (std::size_t n = 0; n < f.b.size(); ++n) {
        const Bytes cut(f.b.begin(), f.b.begin() + static_cast<long>(n));
        EXPECT_EQ(load_illustration_image(cut, "bad.kst"), 0) << n;
    }
    expect_untouched();
}

TEST_F(FileErrorTest, RandomDamageNeverCostsTheIllustrationUnlessTheFileLoads) {
    FileBytes f;
    f.header().group(0x04).path(0x09).moveto(20, 40).curveto(5, 5).colour_op(175, 2).paint(1, false);
    f.group(0x06).path(0x01).moveto(1, 1).textblock("xy", "F", false);
    f.end_marker().glyph_header(true).glyph('x', font_key("F"), false);
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        Bytes b = f.b;
        const int hits = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < hits; ++i) {
            // The offset starts after the header and settings, so the damage falls on object
            // entries, ops and glyphs. With a tail of 100 bytes, rng() % 100 gives 0 to 99 and
            // stays inside the buffer. Two hits may land on the same byte, and a hit may write the
            // value already there, so some rounds can leave the file valid.
            const std::size_t at = kFileHeaderSize + kSettingsBlockSize +
                                   rng() % (b.size() - kFileHeaderSize - kSettingsBlockSize);
            b[at] = static_cast<std::uint8_t>(rng());
        }
        if (load_illustration_image(b, "bad.kst") == 1) {
            // A mutation the stream still accepts replaces the illustration;
            // put the original situation back for the next round.
            reset_model();
            install_capturing_hooks();
            existing = group_of({path_at(2, 4, 3), path_at(6, 8, 1)});
            doc().illustration_root = existing;
            doc().glyph_cache = init_glyph_entry(nullptr, 5, 'q', 77);
            DocumentSettings::set_text(document_settings().title, "Current");
            // The rebuilt tree is a new one, so both the pointer and the heap figure must be
            // renewed, or the next refused round would be compared with a state that no longer
            // exists.
            heap_with_existing = platform::far_heap().used();
        } else {
            expect_untouched();
        }
    }
}

TEST_F(FileErrorTest, RunningOutOfMemoryWhileBuildingSaysTooBig) {
    FileBytes f;
    f.header().group(0x04).path(0x09).moveto(20, 40).lineto(1, 1).paint(2, false);
    f.group(0x06).path(0x01).moveto(1, 1).textblock("xy", "F", false);
    f.end_marker().glyph_header(true).glyph('x', font_key("F"), false);
    // The blocks the build allocates, in order.
    const std::size_t sizes[] = {sizeof(TreeNode),  sizeof(TreeNode),  op_block_size(30),
                                 op_block_size(14), op_block_size(6),  sizeof(TreeNode),
                                 sizeof(TreeNode),  op_block_size(30), sizeof(TextChar),
                                 sizeof(TextChar),  op_block_size(88), op_block_size(10),
                                 op_block_size(10), sizeof(GlyphEntry)};
    // Let the first k blocks through and fail every later one, for every k:
    // while a node or a path's first op cannot be made the load fails with
    // the notice; once the
    // first path stands it succeeds with the chains and glyphs it could
    // make (a chain ends at the op that could not be created). Nothing
    // leaks either way.
    int too_big = 0;
    // The first eight blocks are the top group, the first path with its three ops, the inner
    // group, the second path and that path's moveto. With k = 7 that last moveto has no room, so
    // the load fails; with k = 8 it fits, and only text, later ops and the glyph entry can be
    // lost.
    for (std::size_t k = 0; k <= std::size(sizes); ++k) {
        reset_model();
        install_capturing_hooks();
        // Taken with the model empty, so the comparison at the end of the round covers everything
        // the load allocated.
        const std::size_t baseline = platform::far_heap().used();
        set_memory_level(2);
        std::size_t admit = 0;
        for (std::size_t i = 0; i < k; ++i) admit += sizes[i];
        platform::BudgetHeap& far = platform::far_heap();
        // Leaves room for exactly the first k blocks. Once they are made nothing is left, so a
        // smaller later block cannot slip in after a larger one has failed.
        far.set_capacity(far.used() + admit);
        const int loaded = load_illustration_image(f.b, "big.kst");
        // Restored before the checks, so that nothing after the load runs under the tight budget.
        far.set_capacity(platform::kDefaultFarCapacity);
        if (k < 8) {
            ++too_big;
            EXPECT_EQ(loaded, 0) << k;
            EXPECT_EQ(log().boxes, (std::vector<std::string>{"Illustration is too BIG to load."})) << k;
            EXPECT_EQ(doc().illustration_root, nullptr) << k;
            EXPECT_EQ(memory_level(), 0) << k;
            // The cursors pointed into the partial tree, which is gone.
            EXPECT_EQ(doc().last_path, nullptr) << k;
            EXPECT_EQ(doc().last_op, nullptr) << k;
        } else {
            EXPECT_EQ(loaded, 1) << k;
            // The glyph entry is the last of the 14 blocks, so it exists only when k is 14 and
            // everything was let through.
            EXPECT_EQ(find_glyph('x', font_key("F")) != nullptr, k == std::size(sizes)) << k;
        }
        reset_model();
        EXPECT_EQ(platform::far_heap().used(), baseline) << k;
    }
    // Confirms that the failing branch ran for k = 0 to 7, so the loop cannot pass without having
    // tested a failure.
    EXPECT_EQ(too_big, 8);
}

TEST_F(FileErrorTest, NodePoolRefusalAtLevelThreeSaysTooBig) {
    // The cursors are aimed into the old tree on purpose; had they started out null, the checks at
    // the end would prove nothing.
    doc().last_path = existing->child;
    doc().last_op = existing->child->ops;
    set_memory_level(3);
    EXPECT_EQ(load_illustration_image(FileBytes::minimal(), "m.kst"), 0);
    EXPECT_EQ(log().boxes, (std::vector<std::string>{"Illustration is too BIG to load."}));
    // Unlike a damaged file, a valid one that cannot be built costs the old illustration: the
    // document ends up with none.
    EXPECT_EQ(doc().illustration_root, nullptr);
    EXPECT_EQ(memory_level(), 0);
    // The old illustration was deleted: no cursor may point into it.
    EXPECT_EQ(doc().last_path, nullptr);
    EXPECT_EQ(doc().last_op, nullptr);
}

// Saving, in a directory of its own.
class SaveTest : public FileErrorTest {
protected:
    // mkdtemp writes the final name over the X's, so the template must be a writable array. The
    // handler turns the error code into a fixed text, which lets a test expect an exact message.
    void SetUp() override {
        FileErrorTest::SetUp();
        char tmpl[] = "/tmp/kst_save_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        platform::set_device_error_handler([](platform::DeviceError code, std::string_view) {
            log().device_text = "(device error " + std::to_string(static_cast<int>(code)) + ")";
        });
    }
    // Owner permissions come back first, because a test may have made the directory read-only and
    // its entries could then not be removed. The error_code overloads keep a failed clean-up from
    // throwing.
    void TearDown() override {
        platform::set_device_error_handler(nullptr);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        FileErrorTest::TearDown();
    }
    // A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
    // comparison of contents.
    static Bytes read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir;
};

TEST_F(SaveTest, SuccessWritesTheImageAndSaysSo) {
    log().display_mode = 1;
    const std::string path = dir + "/a.kst";
    ASSERT_EQ(save_illustration(path), 1);
    EXPECT_EQ(log().status, (std::vector<std::string>{path + "  is SAVED to disk."}));
    EXPECT_EQ(log().closed_requester, 1);
    EXPECT_TRUE(log().boxes.empty());
    const Bytes on_disk = read(path);
    // Guards the index below, and shows that the file goes on past offset 282, where the object
    // entries begin.
    ASSERT_GT(on_disk.size(), 282u);
    EXPECT_EQ(on_disk[2], 1);  // the display's BuildMode
    EXPECT_EQ(doc().io_count, static_cast<std::int32_t>(on_disk.size()));
    EXPECT_FALSE(fs::exists(path + ".~tmp"));
    EXPECT_TRUE(validate_illustration_image(on_disk).ok);
    // Loading it gives the same picture back.
    EXPECT_EQ(load_illustration(path), 1);
    // Goes through the document's root because the load has replaced the tree that existing
    // pointed to.
    EXPECT_EQ(point_x(op_point(doc().illustration_root->child->ops, 0)), 2);
}

// The test does not clear the document's root itself, so the expected notice relies on delete_tree
// leaving the document without an illustration.
TEST_F(SaveTest, NothingToSave) {
    delete_tree(doc().illustration_root);
    EXPECT_EQ(save_illustration(dir + "/x.kst"), 0);
    EXPECT_EQ(log().boxes, (std::vector<std::string>{"NO illustration is present to save."}));
    EXPECT_FALSE(fs::exists(dir + "/x.kst"));
}

TEST_F(SaveTest, OpenFailureShowsTheSystemError) {
    const std::string path = dir + "/missing/dir/a.kst";
    EXPECT_EQ(save_illustration(path), 0);
    ASSERT_EQ(log().boxes.size(), 1u);
    EXPECT_EQ(log().boxes[0], "ERROR:  " + platform::system_error_text(ENOENT));
    EXPECT_TRUE(log().status.empty());
}

TEST_F(SaveTest, FailedWriteKeepsTheEarlierFileAndNeverSaysSaved) {
    const std::string path = dir + "/keep.kst";
    {
        std::ofstream out(path, std::ios::binary);
        out << "earlier contents";
    }
    // Make the illustration large, then limit the size a file may grow to,
    // so that the write (or its flush) fails with a device error.
    for (int i = 0; i < 400; ++i) {
        // Each new path goes in front: it is linked to the current first child, that child loses
        // its first-child mark, and only then does the group take the new path. Linking the group
        // first would lose the way to the old chain.
        TreeNode* p = path_at(i, i, 10);
        link_next(p, existing->child);
        clear_first_child(existing->child);
        link_child(existing, p);
    }
    struct rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    // Lowers the soft limit alone; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error the save can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = save_illustration(path);
    // Put back before any check, so the limit does not touch files the test program itself may
    // write.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(log().status.empty());
    ASSERT_EQ(log().boxes.size(), 1u);
    EXPECT_EQ(log().boxes[0], "ERROR:  " + path + "  is NOT saved. (device error 10)");
    EXPECT_EQ(log().device_errors_begun, 1);
    const Bytes kept = read(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier contents");
    EXPECT_FALSE(fs::exists(path + ".~tmp"));
}

TEST_F(SaveTest, ReadOnlyDirectoryLeavesTheEarlierFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::string path = dir + "/ro.kst";
    {
        std::ofstream out(path, std::ios::binary);
        out << "old";
    }
    // Read and search permission still let the old file be found and read, but no entry can be
    // created or renamed in the directory.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(save_illustration(path), 0);
    ASSERT_EQ(log().boxes.size(), 1u);
    // Only the prefix is compared, so the test does not depend on which system error is shown.
    EXPECT_EQ(log().boxes[0].rfind("ERROR:  ", 0), 0u);
    EXPECT_TRUE(log().status.empty());
    const Bytes kept = read(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
}

// The directory stays writable, and a rename needs permission on the directory, not on the file it
// replaces. The system would therefore allow the replacement, and the refusal has to come from the
// save looking at the target itself.
TEST_F(SaveTest, ReadOnlyTargetIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::string path = dir + "/locked.kst";
    {
        std::ofstream out(path, std::ios::binary);
        out << "protected";
    }
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(save_illustration(path), 0);
    ASSERT_EQ(log().boxes.size(), 1u);
    EXPECT_EQ(log().boxes[0], "ERROR:  " + platform::system_error_text(EACCES));
    EXPECT_TRUE(log().status.empty());
    fs::permissions(path, fs::perms::owner_all);
    const Bytes kept = read(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "protected");
    EXPECT_FALSE(fs::exists(path + ".~tmp"));
}

// A directory stands in the target's place, so the save can get as far as its temporary file and
// fail at the last step. The temporary must still be removed and the directory left as it is.
TEST_F(SaveTest, TargetThatCannotBeReplacedIsReportedAndNoTemporaryRemains) {
    const std::string path = dir + "/taken.kst";
    fs::create_directory(path);  // the rename over it fails
    EXPECT_EQ(save_illustration(path), 0);
    ASSERT_EQ(log().boxes.size(), 1u);
    EXPECT_EQ(log().boxes[0], "ERROR:  " + platform::system_error_text(EISDIR));
    EXPECT_TRUE(log().status.empty());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".~tmp"));
}

TEST_F(SaveTest, TreeTheReaderWouldRefuseIsNotSavedAndTheEarlierFileStays) {
    const std::string path = dir + "/keep.kst";
    {
        std::ofstream out(path, std::ios::binary);
        out << "earlier contents";
    }
    // A group left without objects between two paths: the writing walk
    // cannot pass it, so the stream would end with a sibling missing.
    TreeNode* empty = make_group_node(nullptr, nullptr);
    // Kept before the relinking, because it is needed both to hang the rest of the chain behind
    // the empty group and to restore the chain at the end.
    TreeNode* second = existing->child->next;
    link_next(existing->child, empty);
    link_next(empty, second);
    EXPECT_EQ(save_illustration(path), 0);
    EXPECT_TRUE(log().status.empty());
    ASSERT_EQ(log().boxes.size(), 1u);
    EXPECT_EQ(log().boxes[0], "ERROR:  " + path + "  is NOT saved: its object tree is damaged.");
    const Bytes kept = read(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier contents");
    EXPECT_FALSE(fs::exists(path + ".~tmp"));
    // Takes the empty group out of the chain before its block is freed, so the tree never points
    // at freed memory. Once unlinked it is out of the tree's reach and has to be freed by hand.
    link_next(existing->child, second);
    free_tree_node_block(empty);
}

TEST_F(SaveTest, TopGroupWithStaleLinkFlagsStillSavesALoadableFile) {
    // The top group is nobody's child or follower, whatever its flags say.
    existing->flags |= TreeNode::kFirstChild | TreeNode::kFollower;
    const std::string path = dir + "/top.kst";
    ASSERT_EQ(save_illustration(path), 1);
    const Bytes on_disk = read(path);
    ASSERT_GT(on_disk.size(), 283u);
    // This byte describes the object's place in the stream, so it must come from the position and
    // not from the node's stale flags. The byte after it carries the node's own flags unchanged,
    // stale bits included.
    EXPECT_EQ(on_disk[282], 0x04);  // entry flags: a group, nothing else
    EXPECT_EQ(on_disk[283], TreeNode::kGroup | TreeNode::kFirstChild | TreeNode::kFollower);
    EXPECT_EQ(load_illustration(path), 1) << (log().boxes.empty() ? "" : log().boxes[0]);
    EXPECT_TRUE(is_group(doc().illustration_root));
}

TEST_F(SaveTest, EmptyNameIsRefusedWithoutTouchingAnyFile) {
    // A name field emptied (or left blank) names no file; the save must not
    // create, truncate or delete anything on the way to saying so.
    const fs::path here = fs::current_path();
    // A save writes first to the name with ".~tmp" added. For a name that is blank this would be
    // ".~tmp" in the current directory, so the test moves there and plants a file of that name as
    // the one at risk.
    fs::current_path(dir);
    {
        std::ofstream out(".~tmp", std::ios::binary);
        out << "a file of the user's";
    }
    const int result = save_illustration("   ");
    // Restored before the checks, so that later tests do not start in a directory TearDown
    // removes.
    fs::current_path(here);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log().boxes, (std::vector<std::string>{"ERROR:  " + platform::system_error_text(ENOENT)}));
    EXPECT_TRUE(log().status.empty());
    const Bytes kept = read(dir + "/.~tmp");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "a file of the user's");
}

// A save through a symbolic link (relative, absolute, or a chain of them)
// writes the file the link points at and leaves the link a link; the file
// it replaces keeps its permission bits. A loop of links is not followed.
TEST_F(SaveTest, SaveThroughALinkWritesItsTargetAndKeepsPermissions) {
    fs::create_directory(dir + "/real");
    const std::string target = dir + "/real/picture.kst";
    { std::ofstream(target, std::ios::binary) << "old"; }
    // Owner read and write plus group read is 0640, which differs from the 0644 a new file gets
    // under the common umask 022, so kept permissions can be told from default ones.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct Case {
        const char* name;
        std::string link;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points at
    } cases[] = {
        {"relative link", dir + "/rel.kst", {{dir + "/rel.kst", "real/picture.kst"}}},
        {"absolute link", dir + "/abs.kst", {{dir + "/abs.kst", target}}},
        {"chain of links", dir + "/first.kst", {{dir + "/first.kst", "second.kst"}, {dir + "/second.kst", target}}},
    };
    // Each round ends by writing "old" into the target again, so a case cannot pass on the image
    // an earlier one saved. The relative link has to be resolved from the directory holding the
    // link, not from the current one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links) fs::create_symlink(to, link);
        ASSERT_EQ(save_illustration(c.link), 1);
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(link));
            fs::remove(link);
        }
        const Bytes on_disk = read(target);
        EXPECT_TRUE(validate_illustration_image(on_disk).ok);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // The temporary is looked for beside the real target, not beside the link.
        EXPECT_FALSE(fs::exists(target + ".~tmp"));
        { std::ofstream(target, std::ios::binary) << "old"; }
    }
    // A link that points at itself: the save replaces the link itself rather
    // than following it for ever.
    const std::string loop = dir + "/loop.kst";
    // Creating the link succeeds because its target is not looked up at that moment; the loop
    // shows only when something follows it.
    fs::create_symlink("loop.kst", loop);
    EXPECT_EQ(save_illustration(loop), 1);
    EXPECT_FALSE(fs::is_symlink(loop));
    EXPECT_TRUE(validate_illustration_image(read(loop)).ok);
}

// The load fails before there is any content to judge, so the notice gives the system's reason
// instead of a damage cause, and the illustration in memory must stay.
TEST_F(SaveTest, LoadOfAMissingFile) {
    EXPECT_EQ(load_illustration(dir + "/nothing.kst"), 0);
    ASSERT_EQ(log().boxes.size(), 1u);
    EXPECT_EQ(log().boxes[0], "Unable to FIND file. " + platform::system_error_text(ENOENT));
    expect_untouched();
}

}  // namespace
}  // namespace kst::test
