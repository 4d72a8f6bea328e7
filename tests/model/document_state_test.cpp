// The document record's start values and reset, the transform-frame tree,
// and the settings block with its page sizes.
#include <gtest/gtest.h>

#include "file_bytes.h"
#include "model/glyph_cache.h"
#include "model_fixture.h"

namespace kst::test {
namespace {

using DocumentTest = ModelTest;

// The attr_ and gs_ fields start from different numbers, for example width 5120 against 3840 and
// join 1 against 2, so a start-up or reset that mixes the two sets fails here.
TEST_F(DocumentTest, StartValues) {
    const DocumentState& d = doc();
    EXPECT_EQ(d.attr_width, 5120);
    EXPECT_EQ(d.attr_miter, 2560);
    EXPECT_EQ(d.attr_join, 1);
    EXPECT_EQ(d.attr_cap, 1);
    EXPECT_EQ(d.gs_width, 3840);
    EXPECT_EQ(d.gs_miter, 512);
    EXPECT_EQ(d.gs_join, 2);
    EXPECT_EQ(d.gs_cap, 2);
    EXPECT_EQ(d.gs_fill, ColourSpec{});
    EXPECT_EQ(d.attr_fill.slot, 6);
    EXPECT_EQ(d.attr_stroke.slot, 2);
    EXPECT_EQ(d.attr_back.slot, 2);
    EXPECT_TRUE(d.inherited_state.fill.is_unset());
    // The cast turns the bit pattern 0xFF800000 into the signed value -8388608, so both sides of
    // the comparison are std::int32_t.
    EXPECT_EQ(d.inherited_state.width, static_cast<std::int32_t>(0xFF800000u));
    EXPECT_EQ(d.inherited_state.join, 128);
    EXPECT_EQ(d.illustration_root, nullptr);
    EXPECT_EQ(d.pick_state, 0);
    EXPECT_NE(d.on_write_node, nullptr);
}

TEST_F(DocumentTest, BoxTreeIsTheFrameRectangle) {
    ASSERT_TRUE(init_box_tree());
    TreeNode* g = doc().box_tree;
    ASSERT_TRUE(is_group(g));
    EXPECT_EQ(g->next, nullptr);
    TreeNode* p = g->child;
    ASSERT_TRUE(is_path(p));
    EXPECT_EQ(p->next, nullptr);
    // The rectangle runs from (3200, 6400) to (16000, 9600), 12800 wide and 3200 high. The fifth
    // point repeats the first, which is why five ops describe four corners.
    const std::int32_t expected[5][2] = {{3200, 6400}, {16000, 6400}, {16000, 9600}, {3200, 9600}, {3200, 6400}};
    OpRecord* op = p->ops;
    // The index and the op pointer advance together. The assertion inside stops a chain that is
    // too short before it is dereferenced, and the null check after the loop catches one that is
    // too long.
    for (int i = 0; i < 5; ++i, op = op->next) {
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op_type(op), i == 0 ? OpType::kMoveto : OpType::kLineto);
        EXPECT_EQ(point_x(op_point(op, 0)), expected[i][0]);
        EXPECT_EQ(point_y(op_point(op, 0)), expected[i][1]);
    }
    EXPECT_EQ(op, nullptr);
    EXPECT_TRUE(path_is_closed(p->ops));
    EXPECT_TRUE(init_box_tree());
    EXPECT_EQ(doc().box_tree, g);  // built once
}

// With only 100 bytes left on the far heap the build has to fail. The used count must then return
// to its earlier value, so whatever was allocated before the failure has been given back.
TEST_F(DocumentTest, BoxTreeWithoutMemoryLeavesNothing) {
    const std::size_t used = platform::far_heap().used();
    platform::far_heap().set_capacity(used + 100);
    EXPECT_FALSE(init_box_tree());
    EXPECT_EQ(doc().box_tree, nullptr);
    EXPECT_EQ(platform::far_heap().used(), used);
}

TEST_F(DocumentTest, ResetModelFreesEverything) {
    // The baseline is taken before anything is allocated. The later comparison therefore also
    // covers the storage tree and the box tree, whose pointers are not checked one by one.
    const std::size_t used = platform::far_heap().used();
    doc().illustration_root = group_of({path_at(0, 0, 4)});
    doc().storage_root = group_of({path_at(0, 0, 2), path_at(2, 2, 2)});
    init_box_tree();
    doc().glyph_cache = init_glyph_entry(init_gmoveto(1, 1), 1, 'a', 1);
    doc().attr_width = 1;
    set_memory_level(3);
    DocumentSettings::set_text(document_settings().title, "Changed");
    reset_model();
    EXPECT_EQ(platform::far_heap().used(), used);
    EXPECT_EQ(doc().illustration_root, nullptr);
    EXPECT_EQ(doc().glyph_cache, nullptr);
    EXPECT_EQ(doc().attr_width, 5120);
    EXPECT_EQ(memory_level(), 0);
    EXPECT_EQ(DocumentSettings::text(document_settings().title), "TestDocument");
}

TEST_F(DocumentTest, SettingsBlockImage) {
    DocumentSettings s = DocumentSettings::defaults();
    s.build_mode = 1;
    s.orientation = 1;
    s.reg_marks = 1;
    s.crop_marks = 0;
    s.notes = 0;
    s.image_page = 2;
    s.image_width = 612;
    s.image_height = 792;
    // Four different bytes reveal a wrong byte order, and the -5 below reveals a lost sign.
    s.output_width = 0x01020304;
    s.output_height = -5;
    DocumentSettings::set_text(s.creator, "me");
    Bytes image(kSettingsBlockSize);
    s.store(image.data());

    FileBytes f;
    // The 10 and the last 2 come from defaults(), as the test does not set them. The other six
    // bytes are the fields assigned above, from build_mode to image_page.
    f.u8(1).u8(1).u8(10).u8(1).u8(0).u8(0).u8(2).u8(2);
    f.s32(612).s32(792).s32(0x01020304).s32(-5);
    f.text("TestDocument", 70).text("me", 70).text("self", 70).zeros(6);
    f.s32(0).s32(4000).s32(8000).s32(4000).s32(4000).s32(4000).zeros(16);
    EXPECT_EQ(image, f.b);
    // Loading and storing again must give the same bytes, so load may not drop or alter a field
    // that store writes.
    DocumentSettings back = DocumentSettings::load(image.data());
    Bytes again(kSettingsBlockSize);
    back.store(again.data());
    EXPECT_EQ(again, image);
}

TEST_F(DocumentTest, FreshSettingsBlock) {
    // Landscape, a custom 640 x 480 image on a Letter page, all three guides
    // on, the texts and the six carried values.
    Bytes image(kSettingsBlockSize);
    document_settings().store(image.data());
    FileBytes f;
    f.u8(0).u8(0).u8(10).u8(1).u8(1).u8(1).u8(0).u8(2);
    // The page is 792 by 612 because orientation 0 puts the longer Letter side first.
    f.s32(640).s32(480).s32(792).s32(612);
    f.text("TestDocument", 70).text("", 70).text("self", 70).zeros(6);
    f.s32(0).s32(4000).s32(8000).s32(4000).s32(4000).s32(4000).zeros(16);
    EXPECT_EQ(image, f.b);
}

TEST_F(DocumentTest, SettingsTextsAlwaysEndInNul) {
    // An image full of 'A' has no terminator in any text field. Loading must overwrite the last
    // byte of each, which leaves kSettingsTextSize - 1 characters.
    Bytes image(kSettingsBlockSize, 'A');
    DocumentSettings s = DocumentSettings::load(image.data());
    EXPECT_EQ(DocumentSettings::text(s.title).size(), kSettingsTextSize - 1);
    EXPECT_EQ(s.creator.back(), '\0');
}

// Orientation 1 gives the narrow side as width and orientation 0 swaps the pair: code 2 yields 612
// by 792, then 792 by 612.
TEST_F(DocumentTest, PageSizes) {
    struct Case {
        std::uint8_t code, orientation;
        std::int32_t w, h;
    } cases[] = {{1, 1, 612, 1008}, {2, 1, 612, 792}, {3, 1, 595, 842}, {4, 1, 500, 708},
                 {5, 1, 792, 1224}, {2, 0, 792, 612}, {5, 0, 1224, 792}};
    for (const auto& c : cases) {
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(page_size_points(c.code, c.orientation, w, h)) << int(c.code);
        EXPECT_EQ(w, c.w) << int(c.code);
        EXPECT_EQ(h, c.h) << int(c.code);
    }
    // Codes 0 and 6 lie just outside the accepted range of 1 to 5. A refused call must leave both
    // outputs alone, so 7 + 7 is still 14.
    std::int32_t w = 7, h = 7;
    EXPECT_FALSE(page_size_points(0, 1, w, h));
    EXPECT_FALSE(page_size_points(6, 1, w, h));
    EXPECT_EQ(w + h, 14);
}

}  // namespace
}  // namespace kst::test
