// Storage files: round trips, the scratch settings block, the notices, and
// malformed files refused with the Storage in memory untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "file_bytes.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "platform/files.h"
#include "storage_fixture.h"

namespace kst::test {
namespace {

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class StorageFileTest : public StorageTest {
protected:
    // Storage: G( P[i3 F], G( text path, P[F] ) ) with one glyph used.
    void fill_storage() {
        const std::uint32_t key = font_key("Face");
        OpRecord* m = init_moveto(8, 8, 0, 0, 0, 0);
        m->next = init_textblock(PlacementBox::axis_aligned(1, 1, 5, 5), 12, init_text_char('Q'),
                                 "Face", 0, 0, 0);
        m->next->next = init_fill();
        TreeNode* text = make_path_node(nullptr, m);
        doc().storage_root = group_of({filled(3), group_of({text, plain()})});
        GlyphEntry* q = init_glyph_entry(init_gmoveto(1, 2), 400, 'Q', key);
        q->next = init_glyph_entry(nullptr, 1, 'Z', key);  // used by nobody
        doc().glyph_cache = q;
    }
};

TEST_F(StorageFileTest, SaveThenLoadGivesTheSameStorage) {
    fill_storage();
    const std::string before = storage();
    ASSERT_EQ(save_storage("parts.kst"), 1);
    EXPECT_EQ(log().status, (std::vector<std::string>{"Storage is saved to parts.kst."}));
    EXPECT_EQ(log().closed_requester, 1);
    const Bytes on_disk = read_file("parts.kst");
    ASSERT_GT(on_disk.size(), 282u);
    EXPECT_EQ(on_disk[0], 'K');
    EXPECT_EQ(on_disk[1], kKindStorage);
    // A fresh program has no scratch block yet: zeros are written.
    EXPECT_EQ(Bytes(on_disk.begin() + 2, on_disk.begin() + 282), Bytes(kSettingsBlockSize, 0));
    EXPECT_EQ(doc().io_count, static_cast<std::int32_t>(on_disk.size()));

    free_storage();
    free_glyph_cache();
    log() = HookLog{};
    // A path being built in the illustration.
    TreeNode* building = plain();
    illustrate({building});
    doc().last_path = building;
    doc().last_op = building->ops->next;
    ASSERT_EQ(load_storage("parts.kst"), 1);
    EXPECT_EQ(storage(), before);
    EXPECT_TRUE(flags_consistent(doc().storage_root));
    EXPECT_EQ(log().boxes, (std::vector<std::string>{"parts.kst  is LOADED to Storage."}));
    EXPECT_EQ(log().closed_requester, 1);
    // Only the glyph the Storage's text uses travelled.
    EXPECT_NE(find_glyph('Q', font_key("Face")), nullptr);
    EXPECT_EQ(find_glyph('Z', font_key("Face")), nullptr);
    // The build cursors stay with the path being built.
    EXPECT_EQ(doc().last_path, building);
    EXPECT_EQ(doc().last_op, building->ops->next);
}

TEST_F(StorageFileTest, TheScratchBlockTravelsAndTheDocumentSettingsStay) {
    fill_storage();
    ASSERT_EQ(save_storage("a.kst"), 1);
    Bytes file = read_file("a.kst");
    for (std::size_t i = 0; i < kSettingsBlockSize; ++i) file[2 + i] = static_cast<std::uint8_t>(i * 7);
    write_file("b.kst", file);
    Bytes settings_before(kSettingsBlockSize);
    document_settings().store(settings_before.data());

    ASSERT_EQ(load_storage("b.kst"), 1);
    Bytes settings_after(kSettingsBlockSize);
    document_settings().store(settings_after.data());
    EXPECT_EQ(settings_after, settings_before);
    ASSERT_EQ(save_storage("c.kst"), 1);
    const Bytes c = read_file("c.kst");
    EXPECT_EQ(Bytes(c.begin() + 2, c.begin() + 282), Bytes(file.begin() + 2, file.begin() + 282));
}

TEST_F(StorageFileTest, IllustrationAndStorageFilesLoadEitherWay) {
    illustrate({filled(6), plain()});
    ASSERT_EQ(save_illustration("ill.kst"), 1);
    ASSERT_EQ(load_storage("ill.kst"), 1);
    EXPECT_EQ(storage(), "G(P[i6 F] P[F])");

    free_storage();
    free_glyph_cache();
    fill_storage();
    const std::string stored = storage();
    ASSERT_EQ(save_storage("sto.kst"), 1);
    ASSERT_EQ(load_illustration("sto.kst"), 1);
    EXPECT_EQ(illustration(), stored);
}

TEST_F(StorageFileTest, SavingAnEmptyStorageWritesNothing) {
    EXPECT_EQ(save_storage("none.kst"), 0);
    EXPECT_EQ(log().boxes, (std::vector<std::string>{"'Storage' area is empty."}));
    EXPECT_FALSE(platform::file_exists("none.kst"));
}

TEST_F(StorageFileTest, OpenFailuresShowTheSystemError) {
    fill_storage();
    EXPECT_EQ(save_storage("no/such/dir/x.kst"), 0);
    EXPECT_EQ(log().boxes.back(), "ERROR:  " + platform::system_error_text(ENOENT));
    EXPECT_EQ(load_storage("missing.kst"), 0);
    EXPECT_EQ(log().boxes.back(),
              "Unable to FIND 'Storage' file on disk. " + platform::system_error_text(ENOENT));
}

TEST_F(StorageFileTest, MalformedFilesAreRefusedAndTheStorageStays) {
    fill_storage();
    ASSERT_EQ(save_storage("good.kst"), 1);
    const Bytes good = read_file("good.kst");
    const std::size_t stream = 2 + kSettingsBlockSize;

    struct Case {
        const char* name;
        Bytes bytes;
        const char* notice_start;
    };
    auto with = [&](std::size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    std::vector<Case> cases = {
        {"empty", {}, "This is NOT a Kestrana file."},
        {"wrong magic", with(0, 'X'), "This is NOT a Kestrana file."},
        {"kind 3", with(1, 3), "This is NOT a Kestrana file."},
        {"settings cut", Bytes(good.begin(), good.begin() + 100), "Unable to LOAD"},
        {"no end marker", Bytes(good.begin(), good.begin() + static_cast<long>(stream) + 15),
         "Unable to LOAD"},
        // The first entry claims to be somebody's first child.
        {"first entry linked", with(stream, 0x05), "Unable to LOAD"},
        // The first path's first op gets a type outside the kinds table.
        {"unknown op", with(stream + 30, 37), "Unable to LOAD"},
        {"glyphs cut", Bytes(good.begin(), good.end() - 3), "Unable to LOAD"},
    };
    // No object at all: the end marker right after the settings block.
    Bytes empty_tree(good.begin(), good.begin() + static_cast<long>(stream));
    empty_tree.push_back(kEndMarker);
    empty_tree.resize(empty_tree.size() + kGlyphHeaderSize, 0);
    cases.push_back({"no objects", empty_tree,
                     "Unable to LOAD bad.kst: the file is damaged (it holds no objects)."});
    // Two top-level groups of one path each: the first claims a next
    // sibling, the second follows it.
    FileBytes two;
    two.u8('K').u8(kKindStorage).zeros(kSettingsBlockSize);
    for (std::uint8_t entry : {std::uint8_t{0x0C}, std::uint8_t{0x06}}) {
        two.u8(entry).u8(TreeNode::kGroup).u8(0).link(entry == 0x0C).link(true).link(false);
        two.u8(0x01).u8(TreeNode::kFirstChild).u8(0).link(false).link(false).link(true);
        two.u8(OpType::kMoveto).link(false).u8(OpType::kMoveto).u8(0).zeros(24);
    }
    two.u8(kEndMarker).zeros(kGlyphHeaderSize);
    cases.push_back({"two top-level objects", two.b, "Unable to LOAD"});
    for (std::size_t cut = stream; cut < good.size(); cut += 7)
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(cut)),
                         "Unable to LOAD"});

    TreeNode* const root = doc().storage_root;
    const std::string before = storage();
    for (const Case& c : cases) {
        log().boxes.clear();
        EXPECT_EQ(load_storage_image(c.bytes, "bad.kst"), 0) << c.name;
        ASSERT_EQ(log().boxes.size(), 1u) << c.name;
        EXPECT_EQ(log().boxes[0].rfind(c.notice_start, 0), 0u) << c.name << ": " << log().boxes[0];
        EXPECT_EQ(doc().storage_root, root) << c.name;
        EXPECT_EQ(storage(), before) << c.name;
    }
    EXPECT_EQ(storage_settings_block()[0], 0);
}

TEST_F(StorageFileTest, RunningOutOfMemoryWhileLoadingLeavesAnEmptyStorage) {
    fill_storage();
    ASSERT_EQ(save_storage("big.kst"), 1);
    const Bytes file = read_file("big.kst");
    platform::BudgetHeap& far = platform::far_heap();
    far.fail_next(1000000);
    EXPECT_EQ(load_storage_image(file, "big.kst"), 0);
    far.fail_next(0);
    EXPECT_EQ(log().boxes.back(), "INSUFFICIENT MEMORY for 'Storage' load.");
    EXPECT_EQ(doc().storage_root, nullptr);
    EXPECT_EQ(doc().last_path, nullptr);
}

}  // namespace
}  // namespace kst::test
