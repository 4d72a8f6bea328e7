// The illustration file: byte layout against an independent writer, round
// trips of every record kind, the glyph section, loading and its steps.
#include <gtest/gtest.h>

#include <cstring>

#include "file_bytes.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model_fixture.h"

namespace kst::test {
namespace {

using FileTest = ModelTest;

// The channel bytes are fixed and all different, so a swapped or dropped byte changes the image;
// callers vary only the slot to tell the three colour ops apart.
ColourSpec colour(std::uint16_t slot) {
    ColourSpec c;
    c.slot = slot;
    c.red = 11;
    c.green = 22;
    c.blue = 33;
    c.gray = 44;
    c.extra = {1, 2, 3, 4, 5, 6};
    return c;
}

// Takes the block from the live document settings, so a test must change the settings before it
// calls this or image_of_tree, not after.
Bytes settings_bytes() {
    Bytes s(kSettingsBlockSize);
    document_settings().store(s.data());
    return s;
}

// Writes the tree with the document's current settings and glyph cache. The caller marks the used
// glyphs first when the tree holds text, because the writer leaves unmarked cache entries out.
Bytes image_of_tree(TreeNode* root, std::uint8_t kind = kKindIllustration) {
    const Bytes s = settings_bytes();
    return build_file_image(kind, s.data(), root, document().glyph_cache);
}

// A path with every op kind a path chain may hold, and a text path, in a
// group; the glyph cache holds the text's glyphs and one unused entry.
TreeNode* every_kind_tree() {
    // Slot 11 is a placeholder for the mapfill, which needs the bitmap declared below. It must be
    // filled before the linking loop, which writes through every slot but the last.
    OpRecord* ops[] = {
        init_moveto(20, 40, -1, -2, 3, 4),
        init_lineto(60, 40),
        init_curveto(61, 81, 62, 82, 63, 83),
        init_moveto(200, 202, 0, 0, 0, 0),
        init_lineto(204, 206),
        init_setincol(colour(3)),
        init_setbckcol(colour(4)),
        init_setstkcol(colour(5)),
        init_setstkwid(5120),
        init_setstkatb(2, 1, 2560),
        init_gradfill(1, {1, 2, 3, 4, 5, 6, 7, -8}, -30),
        nullptr,
        init_fill(),
        init_stroke(),
    };
    // Four bytes is the exact length for 4 by 4 pixels at one bit each: 16 bits give n = 2, n + 1
    // is 3, and that is rounded up to 4.
    const std::uint8_t bitmap[4] = {0xF0, 0x0F, 0xAA, 0x55};
    ops[11] = init_mapfill(1, PlacementBox{0, 0, 4, 0, 4, 4, 0, 4, 4, 4}, 3, 0xFD, bitmap);
    // Stops one short of the end, so the stroke keeps its null link and ends the chain.
    for (std::size_t i = 0; i + 1 < std::size(ops); ++i) ops[i]->next = ops[i + 1];
    TreeNode* shapes = make_path_node(nullptr, ops[0]);

    TextChar* chars = init_text_char('O');
    chars->next = init_text_char('K');
    OpRecord* tm = init_moveto(100, 100, 0, 0, 0, 0);
    // The block takes over the character list, which is released with the op. The box at (50, 50),
    // 20 wide and 10 high, has the corners (50, 50), (70, 50), (70, 60) and (50, 60).
    tm->next = init_textblock(PlacementBox::axis_aligned(50, 50, 20, 10), 24, chars, "Sans-Test", 0, 0, 2);
    tm->next->next = init_fill();
    TreeNode* text = make_path_node(nullptr, tm);

    // A glyph is looked up by its character code and this font key together, so the key must come
    // from the same name the text block carries.
    const std::uint32_t key = font_key("Sans-Test");
    GlyphEntry* o = init_glyph_entry(init_gmoveto(1, 2), 500, 'O', key);
    o->ops->next = init_gcurveto(1, 2, 3, 4, 5, 6);
    // The entry for Z sits between the two used ones, so leaving it out also changes which entry
    // follows O in the file.
    GlyphEntry* unused = init_glyph_entry(init_glineto(9, 9), 100, 'Z', key);
    // A null op chain covers a glyph that has a width but no outline.
    GlyphEntry* k = init_glyph_entry(nullptr, 300, 'K', key);
    o->next = unused;
    unused->next = k;
    document().glyph_cache = o;

    TreeNode* g = make_group_node(nullptr, nullptr);
    link_child(g, shapes);
    link_next(shapes, text);
    return g;
}

// Compares the whole image, so one byte too many or too few anywhere fails the test. The two paths
// cover a child with a sibling behind it and a child without one.
TEST_F(FileTest, GroupWithTwoPathsIsWrittenAsTheIndependentWriterWritesIt) {
    TreeNode* a = path_at(20, 40, 1);
    TreeNode* b = path_at(60, 80, 1);
    TreeNode* g = group_of({a, b});
    doc().illustration_root = g;
    const Bytes image = image_of_tree(g);

    FileBytes f;
    f.b = {'K', 1};
    const Bytes s = settings_bytes();
    f.b.insert(f.b.end(), s.begin(), s.end());
    // Written links are 1; the entry flags are 0x04, 0x09, 0x02.
    f.u8(0x04).u8(0x04).u8(0).link(false).link(true, 1).link(false);
    // The first flag byte is 0x01 for a first child plus 0x08 for a sibling that follows. The
    // second byte holds the node's own flags, which do not include 0x08.
    f.u8(0x09).u8(0x01).u8(0).link(true, 1).link(false).link(true, 1);
    // Each op is written as its type byte and then its image, which holds the type again behind
    // the link. The 16 zero bytes are the last four values of the moveto.
    f.u8(100).link(true, 1).u8(100).u8(0).s32(20).s32(40).zeros(16);
    f.u8(101).link(false).u8(101).u8(0).s32(22).s32(40);
    f.u8(0x02).u8(0x02).u8(0).link(false).link(false).link(true, 1);
    f.u8(100).link(true, 1).u8(100).u8(0).s32(60).s32(80).zeros(16);
    f.u8(101).link(false).u8(101).u8(0).s32(62).s32(80);
    // End marker and an empty glyph section header.
    f.end_marker().zeros(20);
    EXPECT_EQ(image, f.b);
}

TEST_F(FileTest, AGroupEntryIsNeverFollowedByAnOpChain) {
    // A group that also holds ops is written as a group: the reader takes
    // the entry's group bit and would read the chain as the next entry.
    TreeNode* inner = group_of({path_at(4, 4, 1)});
    // The op is hung on the group directly, since the fixture's builders never give a group a
    // chain.
    inner->ops = init_moveto(8, 8, 0, 0, 0, 0);
    TreeNode* root = group_of({inner, path_at(6, 6, 1)});
    const Bytes image = image_of_tree(root);
    // Checked ahead of the load, so a badly formed image is reported with the validator's cause
    // and not just as a failed load.
    ASSERT_TRUE(validate_illustration_image(image).ok) << validate_illustration_image(image).cause;
    ASSERT_EQ(load_illustration_image(image, "g.kst"), 1);
    TreeNode* loaded = doc().illustration_root->child;
    ASSERT_TRUE(is_group(loaded));
    EXPECT_EQ(loaded->ops, nullptr);
    EXPECT_EQ(point_x(op_point(loaded->child->ops, 0)), 4);
    // The sibling behind the group is the telling one: stray op bytes in the file would have
    // shifted everything read after the group.
    EXPECT_EQ(point_x(op_point(loaded->next->ops, 0)), 6);
    // The chain is released by hand and cleared, so that kill_object gets a plain group. This tree
    // was never the document's root, so the load did not delete it and the test must.
    free_op_chain(inner->ops);
    inner->ops = nullptr;
    kill_object(root);
}

TEST_F(FileTest, TextAndMapfillRecordsOnDisk) {
    TreeNode* g = every_kind_tree();
    doc().illustration_root = g;
    // Has to run before the image is built, because the marks decide that O and K are written and
    // Z is not.
    mark_used_glyphs(g);
    const Bytes image = image_of_tree(g);

    // The mapfill: type byte, 48 image bytes, 4 bitmap bytes (W = H = 4).
    FileBytes m;
    m.u8(21).link(true, 1).u8(21).u8(1).s32(0).s32(0).s32(4).s32(0).s32(4).s32(4).s32(0).s32(4).s32(4).s32(4);
    m.u8(3).u8(0xFD).u8(0xF0).u8(0x0F).u8(0xAA).u8(0x55);
    // The record is searched for and not expected at a fixed offset, as its position depends on
    // the length of every op ahead of it.
    EXPECT_NE(std::search(image.begin(), image.end(), m.b.begin(), m.b.end()), image.end());

    // The text block and its two characters, then the glyph section with
    // the two used entries only (the last one with a zero next link).
    FileBytes t;
    t.u8(80).link(true, 1).u8(80).u8(0);
    // Ten values: the four corners as x, y pairs, then width 20 and height 10.
    t.s32(50).s32(50).s32(70).s32(50).s32(70).s32(60).s32(50).s32(60).s32(20).s32(10);
    // The font name fills a fixed field of 30 bytes, whatever its length.
    t.u16(24).u16(0).u16(0).u16(2).link(true, 1).text("Sans-Test", 30);
    // Characters follow the block without a leading type byte. Only their links tell where the
    // list stops: 1 on O, 0 on K.
    t.link(true, 1).u8(0).u8('O').link(false).u8(0).u8('K');
    t.u8(2).link(false).u8(2).u8(0);
    t.end_marker().zeros(4).s32(0x45).zeros(12);
    const std::uint32_t key = font_key("Sans-Test");
    // O is linked although Z stands behind it in the cache: a written link tells whether another
    // entry follows in the file, and here that is K.
    t.link(true, 1).link(true, 1).u16(500).u8(1).u8('O').s32(static_cast<std::int32_t>(key)).s32(0);
    // Glyph ops hold 16-bit coordinates, where path ops hold 32-bit ones.
    t.u8(103).link(true, 1).u8(103).u8(0).u16(1).u16(2);
    t.u8(105).link(false).u8(105).u8(0).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6);
    // K has no ops, so its entry is followed by no op records.
    t.link(false).link(false).u16(300).u8(1).u8('K').s32(static_cast<std::int32_t>(key)).s32(0);
    // Without this check the subtraction in the next statement could step in front of the start of
    // a short image.
    ASSERT_GE(image.size(), t.b.size());
    EXPECT_EQ(Bytes(image.end() - static_cast<long>(t.b.size()), image.end()), t.b);
}

// Writes, loads and writes again. Equal bytes show that the loader kept every value the writer
// stores, without comparing the trees field by field.
TEST_F(FileTest, EveryRecordKindRoundTripsByteForByte) {
    TreeNode* g = every_kind_tree();
    doc().illustration_root = g;
    // Equal modes keep the load from asking the build mode question, which could switch the
    // display mode.
    log().display_mode = document_settings().build_mode;
    mark_used_glyphs(g);
    const Bytes first = image_of_tree(g);
    // Loading deletes the old illustration, so g must not be followed after this call.
    ASSERT_EQ(load_illustration_image(first, "every.kst"), 1) << (log().boxes.empty() ? "" : log().boxes[0]);
    EXPECT_NE(doc().illustration_root, g);
    // The marks belong to the tree about to be written, so the loaded tree is marked before its
    // own image is built.
    mark_used_glyphs(doc().illustration_root);
    EXPECT_EQ(image_of_tree(doc().illustration_root), first);
}

// The bytes come from FileBytes and not from build_file_image, so an error that the program's
// writer and reader share cannot hide here.
TEST_F(FileTest, IndependentWriterFileLoads) {
    FileBytes f;
    f.header(1, 0, "Independent");
    // The last argument of an op tells whether another op follows it: the fill is linked on to the
    // stroke, and the stroke ends the chain.
    f.group(0x04).path(0x09).moveto(20, 40).lineto(60, 40).curveto(80, 90).colour_op(176, 6)
        .paint(2, true).paint(1, false);
    // 0x0E is a group (0x04) that follows a sibling (0x02) and has another behind it (0x08). Its
    // only child has 0x01 without 0x08, so the next entry belongs one level up again.
    f.group(0x0E).path(0x01).moveto(7, 9).mapfill(3, 3, 1, 2, true).paint(2, false);
    f.path(0x02).moveto(5, 5).textblock("Hi", "Serif", true).paint(2, false);
    f.end_marker().glyph_header(true);
    const std::uint32_t key = font_key("Serif");
    // The entry for i is the last one and has no outline, hence the two false arguments.
    f.glyph('H', key, true).glyph('i', key, false, false);
    ASSERT_EQ(load_illustration_image(f.b, "indep.kst"), 1) << (log().boxes.empty() ? "" : log().boxes[0]);

    TreeNode* root = doc().illustration_root;
    ASSERT_TRUE(is_group(root));
    TreeNode* p1 = root->child;
    TreeNode* g2 = p1->next;
    TreeNode* p3 = g2->child;
    TreeNode* p4 = g2->next;
    // Everything below follows links of these nodes, so a wrong shape has to stop the test here.
    ASSERT_TRUE(is_path(p1) && is_group(g2) && is_path(p3) && is_path(p4));
    EXPECT_EQ(p4->next, nullptr);
    EXPECT_EQ(p3->next, nullptr);
    // The file had 0x09 for this path. The 0x08 bit only describes the file's order and is not
    // kept in the node.
    EXPECT_EQ(p1->flags, TreeNode::kFirstChild);
    EXPECT_EQ(g2->flags, TreeNode::kGroup | TreeNode::kFollower);
    EXPECT_EQ(point_x(op_point(p1->ops->next->next, 2)), 84);
    // Bytes 6 and 0 are the slot, low byte first; the other ten are the channel and extra bytes in
    // their stored order.
    EXPECT_EQ(op_colour(p1->ops->next->next->next), ColourSpec::load(std::array<std::uint8_t, 12>{6, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}.data()));
    OpRecord* map = p3->ops->next;
    ASSERT_EQ(op_type(map), OpType::kMapfill);
    // A 3 by 3 bitmap at one bit per pixel has 9 bits, so n = 1 and n + 1 = 2 bytes.
    EXPECT_EQ(mapfill_bitmap(map).size(), 2u);
    EXPECT_EQ(mapfill_bitmap(map)[1], 37);
    EXPECT_EQ(op_u8(map, kMapParamBOffset), 0xF9);
    OpRecord* text = p4->ops->next;
    EXPECT_EQ(text_length(text), 2u);
    EXPECT_EQ(text_font_name(text), "Serif");
    EXPECT_EQ(text_param(text, 2), 2);
    ASSERT_NE(find_glyph('H', key), nullptr);
    EXPECT_EQ(find_glyph('H', key)->advance, 600);
    // Shows that the 16-bit glyph coordinates are read back with their sign.
    EXPECT_EQ(glyph_op_value(find_glyph('H', key)->ops->next, 1), -1);
    EXPECT_EQ(find_glyph('i', key)->ops, nullptr);
    EXPECT_EQ(DocumentSettings::text(document_settings().title), "Independent");
    // Cursors after loading: last path read, last segment read.
    EXPECT_EQ(doc().last_path, p4);
    // The text block and the fill behind the moveto do not count as segments, so the cursor stays
    // on the moveto.
    EXPECT_EQ(doc().last_op, p4->ops);
    EXPECT_TRUE(doc().subpath_start_loaded);
}

TEST_F(FileTest, StorageKindLoadsThroughTheIllustrationLoader) {
    FileBytes f;
    f.header(2);
    Bytes body = FileBytes::minimal();
    // The first 282 bytes of the minimal file are its two header bytes and its settings block.
    // They are skipped because f has already written its own.
    f.b.insert(f.b.end(), body.begin() + 282, body.end());
    EXPECT_EQ(load_illustration_image(f.b, "part.kst"), 1);
    EXPECT_TRUE(is_group(doc().illustration_root));
}

TEST_F(FileTest, StorageKindFileKeepsTheDocumentSettingsAndAsksNoBuildMode) {
    // A Storage file's block is scratch, all zeros as a fresh program writes
    // it; a GrayScale display would be asked to become SpotColor by it.
    DocumentSettings::set_text(document_settings().title, "Mine");
    // Title and width are set to values the file does not hold, so an overwritten field shows at
    // once.
    document_settings().image_width = 700;
    log().display_mode = 1;
    FileBytes storage;
    storage.u8('K').u8(kKindStorage).zeros(kSettingsBlockSize);
    const Bytes body = FileBytes::minimal();
    storage.b.insert(storage.b.end(), body.begin() + 282, body.end());
    ASSERT_EQ(load_illustration_image(storage.b, "part.kst"), 1);
    EXPECT_EQ(DocumentSettings::text(document_settings().title), "Mine");
    EXPECT_EQ(document_settings().image_width, 700);
    // Fields the test never set count too: their start values must not turn into the zeros of the
    // block.
    EXPECT_EQ(document_settings().image_height, 480);
    EXPECT_EQ(document_settings().spare2, 10);
    // The zeros would read as build mode 0 against a display mode of 1, which for an illustration
    // file raises the question.
    EXPECT_EQ(log().build_mode_questions, 0);
    EXPECT_EQ(log().rerenders, 1);
    EXPECT_TRUE(is_group(doc().illustration_root));

    // An illustration file's block replaces them and is asked about.
    FileBytes own;
    // The display mode is still 1, since the first load asked nothing, so mode 0 in this header is
    // a mismatch and gets its one question.
    own.header(kKindIllustration, 0, "Theirs");
    own.b.insert(own.b.end(), body.begin() + 282, body.end());
    ASSERT_EQ(load_illustration_image(own.b, "own.kst"), 1);
    EXPECT_EQ(DocumentSettings::text(document_settings().title), "Theirs");
    EXPECT_EQ(document_settings().image_width, 612);
    EXPECT_EQ(log().build_mode_questions, 1);
}

TEST_F(FileTest, CachedGlyphsAreNotDuplicated) {
    const std::uint32_t key = font_key("Serif");
    // The advance of 1 differs from the one the file gives H, so the last check can tell which of
    // the two entries was kept.
    doc().glyph_cache = init_glyph_entry(nullptr, 1, 'H', key);
    FileBytes f;
    f.header().group(0x04).path(0x01).moveto(5, 5).textblock("Hi", "Serif", true).paint(2, false);
    f.end_marker().glyph_header(true);
    // The glyph i comes twice, so the count of 2 also covers a duplicate within the file itself.
    f.glyph('H', key, true).glyph('i', key, true).glyph('i', key, false);
    ASSERT_EQ(load_illustration_image(f.b, "g.kst"), 1);
    int n = 0;
    for (GlyphEntry* g = doc().glyph_cache; g; g = g->next) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(find_glyph('H', key)->advance, 1);  // the cached entry stays
}

TEST_F(FileTest, CopyModeOfReadOpChain) {
    TreeNode* g = every_kind_tree();
    doc().illustration_root = g;
    for (TreeNode* p = g->child; p; p = p->next) {
        // The const pointer selects the form that copies a chain in memory instead of reading one
        // from a file.
        OpRecord* copy = read_op_chain(static_cast<const OpRecord*>(p->ops));
        const OpRecord* a = p->ops;
        const OpRecord* b = copy;
        // Stops at the end of the shorter chain; the two null checks after the loop then prove
        // that both have the same length.
        for (; a && b; a = a->next, b = b->next) {
            EXPECT_NE(a, b);
            EXPECT_EQ(Bytes(a->image(), a->image() + a->image_size), Bytes(b->image(), b->image() + b->image_size));
            EXPECT_EQ(text_length(a), text_length(b));
            if (a->chars) {
                // The copy needs characters of its own, because freeing a chain also frees the
                // characters of its text blocks.
                EXPECT_NE(a->chars, b->chars);
            }
        }
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        free_op_chain(copy);
    }
    // A failed allocation ends the copy at the previous op.
    platform::far_heap().fail_next(0);
    TreeNode* first = g->child;
    platform::BudgetHeap& far = platform::far_heap();
    // Leaves room for the blocks of the moveto (30 bytes of image) and the lineto (14). The 8
    // bytes left over cannot hold the curveto, so the third allocation fails.
    far.set_capacity(far.used() + op_block_size(30) + op_block_size(14) + 8);
    OpRecord* partial = read_op_chain(static_cast<const OpRecord*>(first->ops));
    int n = 0;
    for (OpRecord* op = partial; op; op = op->next) ++n;
    EXPECT_EQ(n, 2);
    free_op_chain(partial);
}

TEST_F(FileTest, LoadStepsAndQuestions) {
    // The question comes up only when the modes differ. The palette check depends on the display
    // mode after the answer: it runs for 0 and not for 1, so a change from 0 to 1 gives none and a
    // change from 1 to 0 gives one. A change also leaves out the rerender done here.
    struct Case {
        const char* what;
        int file_mode;
        int display_mode;
        bool switches;
        int questions, palette_checks, rerenders;
    } cases[] = {
        {"modes match, SpotColor", 0, 0, true, 0, 1, 1},
        {"modes match, GrayScale", 1, 1, true, 0, 0, 1},
        {"mismatch, Change", 1, 0, true, 1, 0, 0},
        {"mismatch, Ignore", 1, 0, false, 1, 1, 1},
        {"mismatch to SpotColor, Change", 0, 1, true, 1, 1, 0},
    };
    for (const auto& c : cases) {
        // Clears the counters of the previous case and must come first, because it also puts the
        // display mode and the answer back to their defaults.
        install_capturing_hooks();
        log().display_mode = c.display_mode;
        log().build_mode_switches = c.switches;
        FileBytes f;
        f.header(1, static_cast<std::uint8_t>(c.file_mode));
        const Bytes body = FileBytes::minimal();
        f.b.insert(f.b.end(), body.begin() + 282, body.end());
        ASSERT_EQ(load_illustration_image(f.b, "q.kst"), 1) << c.what;
        EXPECT_EQ(log().build_mode_questions, c.questions) << c.what;
        EXPECT_EQ(log().palette_checks, c.palette_checks) << c.what;
        EXPECT_EQ(log().rerenders, c.rerenders) << c.what;
        // These two steps belong to every successful load, whatever the modes and the answer are.
        EXPECT_EQ(log().closed_requester, 1) << c.what;
        EXPECT_EQ(log().first_tool, 1) << c.what;
        EXPECT_TRUE(log().boxes.empty()) << c.what;
    }
}

TEST_F(FileTest, LoadReplacesTheIllustrationAndCountsBytes) {
    const std::size_t baseline = platform::far_heap().used();
    // Five linetos make the old tree large enough that leaving it allocated would show in the
    // final byte count.
    doc().illustration_root = group_of({path_at(0, 0, 5)});
    const Bytes file = FileBytes::minimal();
    ASSERT_EQ(load_illustration_image(file, "m.kst"), 1);
    // The counter starts again when the old illustration is deleted, after
    // the header and the settings block have been read.
    EXPECT_EQ(doc().io_count, static_cast<std::int32_t>(file.size() - 282));
    // Only the new tree is deleted here, so reaching the baseline proves that the load had freed
    // the old one.
    delete_tree(doc().illustration_root);
    EXPECT_EQ(platform::far_heap().used(), baseline);
}

}  // namespace
}  // namespace kst::test
