// Record images, accessors, constructors and chain operations of the object
// tree, checked against byte arrays written out by hand in each case.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model_fixture.h"

namespace kst::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An independent little-endian writer for the expected images.
struct Img {
    Bytes b;
    Img& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Img& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Img& s32(std::int32_t v) {
        // Shifting the unsigned value gives the two's complement bytes of a negative number: -2
        // becomes FE FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    Img& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // The 6-byte op header: a zero link, type, sub 0.
    Img& header(std::uint8_t type) { return s32(0).u8(type).u8(0); }
};

// Copies just the image, whose link bytes stay zero. The next pointer and the character list are
// members outside it.
Bytes image_of(const OpRecord* op) { return Bytes(op->image(), op->image() + op->image_size); }

// Every byte of the stored form is different, the two slot bytes included, so any change of order
// shows in a comparison.
ColourSpec sample_colour() {
    ColourSpec c;
    c.slot = 0x0102;
    c.red = 3;
    c.green = 4;
    c.blue = 5;
    c.gray = 6;
    c.extra = {7, 8, 9, 10, 11, 12};
    return c;
}

using RecordsTest = ModelTest;

TEST_F(RecordsTest, OpSizeTableAndInvalidTypes) {
    // Each size is the 6-byte header plus the payload: a moveto has six 32-bit values, 6 + 24 =
    // 30, and a gcurveto six 16-bit ones, 6 + 12 = 18. For a mapfill the 48 bytes do not include
    // the bitmap.
    const std::pair<std::uint8_t, std::size_t> sizes[] = {
        {1, 6},   {2, 6},   {20, 42},  {21, 48},  {80, 88},  {100, 30}, {101, 14}, {102, 30},
        {103, 10}, {104, 10}, {105, 18}, {172, 18}, {173, 10}, {174, 8},  {175, 18}, {176, 18}};
    for (auto [type, size] : sizes) EXPECT_EQ(op_size(type), size) << int(type);
    // Mostly the neighbours of valid types, where a range test that is off by one would show. A
    // size of 0 means there is no such op.
    for (int t : {0, 3, 19, 22, 79, 81, 99, 106, 171, 177, 255})
        EXPECT_EQ(op_size(static_cast<std::uint8_t>(t)), 0u) << t;
}

TEST_F(RecordsTest, EveryConstructedOpHasItsExactImage) {
    const ColourSpec c = sample_colour();
    // The three colour ops share this payload and differ only in the type byte of their header.
    Bytes colour = Img().u16(0x0102).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u8(10).u8(11).u8(12).b;
    struct Case {
        const char* name;
        OpRecord* op;
        Bytes expected;
    };
    Bytes incol = Img().header(176).b;
    incol.insert(incol.end(), colour.begin(), colour.end());
    Bytes bckcol = Img().header(172).b;
    bckcol.insert(bckcol.end(), colour.begin(), colour.end());
    Bytes stkcol = Img().header(175).b;
    stkcol.insert(stkcol.end(), colour.begin(), colour.end());
    // Negative values and values with four different bytes check sign and byte order together.
    Case cases[] = {
        {"moveto", init_moveto(-2, 0x01020304, 5, -6, 7, 8),
         Img().header(100).s32(-2).s32(0x01020304).s32(5).s32(-6).s32(7).s32(8).b},
        {"lineto", init_lineto(11, -12), Img().header(101).s32(11).s32(-12).b},
        {"curveto", init_curveto(1, 2, 3, 4, 5, 6),
         Img().header(102).s32(1).s32(2).s32(3).s32(4).s32(5).s32(6).b},
        {"gmoveto", init_gmoveto(-1, 300), Img().header(103).u16(0xFFFF).u16(300).b},
        {"glineto", init_glineto(2, -3), Img().header(104).u16(2).u16(0xFFFD).b},
        {"gcurveto", init_gcurveto(1, 2, 3, 4, 5, -6),
         Img().header(105).u16(1).u16(2).u16(3).u16(4).u16(5).u16(0xFFFA).b},
        {"stroke", init_stroke(), Img().header(1).b},
        {"fill", init_fill(), Img().header(2).b},
        {"setincol", init_setincol(c), incol},
        {"setbckcol", init_setbckcol(c), bckcol},
        {"setstkcol", init_setstkcol(c), stkcol},
        {"setstkwid", init_setstkwid(0xBEEF), Img().header(174).u16(0xBEEF).b},
        // join 2 in bits 0-1, cap 1 in bits 2-3: word 0b0110.
        {"setstkatb", init_setstkatb(2, 1, 2560), Img().header(173).u16(6).u16(2560).b},
    };
    for (auto& k : cases) {
        ASSERT_NE(k.op, nullptr) << k.name;
        EXPECT_EQ(image_of(k.op), k.expected) << k.name;
        // Byte 4 of an image is the type, right behind the 4-byte link, so this ties the length of
        // the image to the size table.
        EXPECT_EQ(k.op->image_size, op_size(k.expected[4])) << k.name;
        free_op(k.op);
    }
}

TEST_F(RecordsTest, GradfillMapfillAndTextblockImages) {
    // Nine values follow the header, the eight coordinates and then the -45: 6 + 36 = 42 bytes.
    OpRecord* g = init_gradfill(1, {1, 2, 3, 4, 5, 6, 7, 8}, -45);
    Bytes eg = Img().s32(0).u8(20).u8(1).s32(1).s32(2).s32(3).s32(4).s32(5).s32(6).s32(7).s32(8).s32(-45).b;
    EXPECT_EQ(image_of(g), eg);
    free_op(g);

    // Width and height of 3 at one bit per pixel call for exactly the two bitmap bytes below.
    PlacementBox box{10, 20, 30, 40, 50, 60, 70, 80, 3, 3};
    const std::uint8_t bits[2] = {0xAA, 0x55};
    OpRecord* m = init_mapfill(1, box, 9, 0xFE, bits);
    ASSERT_NE(m, nullptr);
    Bytes em = Img().s32(0).u8(21).u8(1).s32(10).s32(20).s32(30).s32(40).s32(50).s32(60).s32(70).s32(80)
                   .s32(3).s32(3).u8(9).u8(0xFE).u8(0xAA).u8(0x55).b;
    // The image of a mapfill includes its bitmap, so it is 48 + 2 = 50 bytes long, more than
    // op_size gives for the type.
    EXPECT_EQ(image_of(m), em);
    free_op(m);

    TextChar* chars = init_text_char('H');
    chars->next = init_text_char('i');
    OpRecord* t = init_textblock(PlacementBox::axis_aligned(100, 200, 50, 60), 12, chars,
                                 "Helvetica-Bold", 0, 0, 3);
    Img et;
    // The box at (100, 200), 50 by 60, is stored as the corners (100, 200), (150, 200), (150,
    // 260), (100, 260) and then its width and height.
    et.header(80).s32(100).s32(200).s32(150).s32(200).s32(150).s32(260).s32(100).s32(260).s32(50).s32(60);
    et.u16(12).u16(0).u16(0).u16(3).s32(0);
    // The name field has 30 bytes; what the 14 characters leave over is zero.
    Bytes name(30, 0);
    std::memcpy(name.data(), "Helvetica-Bold", 14);
    et.b.insert(et.b.end(), name.begin(), name.end());
    EXPECT_EQ(image_of(t), et.b);
    // The characters hang on the op and not in its image, where the link to them is zero; the
    // length is counted from the list.
    EXPECT_EQ(text_length(t), 2u);
    EXPECT_EQ(text_font_name(t), "Helvetica-Bold");
    // Frees the two characters as well, so they must not be freed separately.
    free_op(t);
}

// The size is n = w * h * bpp / 8 rounded down, plus 1, then rounded up to an even number. For 10
// by 10 at 8 bits n is 100, 101 is odd, and the result is 102. Input that makes no sense gives -1,
// never 0, since even an empty bitmap takes 2 bytes.
TEST_F(RecordsTest, MapfillBitmapSizes) {
    struct Case {
        std::int32_t w, h;
        std::uint8_t bpp;
        std::int64_t size;
    } cases[] = {
        {3, 3, 1, 2},     // n = 1, n + 1 = 2
        {4, 4, 1, 4},     // n = 2, n + 1 = 3 rounded up to 4
        {0, 0, 8, 2},     // n = 0
        {10, 10, 8, 102}, // n = 100
        {10, 10, 4, 52},  // n = 50
        {10, 10, 2, 26},  // n = 25, 26
        {3, 3, 3, -1},    // bits per pixel that does not divide 8
        {3, 3, 0, -1},
        {3, 3, 16, -1},
        {-3, 3, 1, -1},   // negative product
        {70000, 70000, 1, -1},  // does not fit 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapfill_bitmap_size(c.w, c.h, c.bpp), c.size) << c.w << "x" << c.h << "@" << int(c.bpp);
    // A bitmap of the wrong length makes no mapfill.
    const std::uint8_t three[3] = {};
    EXPECT_EQ(init_mapfill(1, PlacementBox{0, 0, 0, 0, 0, 0, 0, 0, 3, 3}, 0, 0, three), nullptr);
}

TEST_F(RecordsTest, TreeNodeLinksSetTheirFlags) {
    TreeNode* a = make_path_node(nullptr, init_fill());
    TreeNode* b = make_path_node(nullptr, init_fill());
    TreeNode* g = make_group_node(nullptr, nullptr);
    EXPECT_EQ(g->flags, TreeNode::kGroup);
    EXPECT_EQ(a->flags, 0);
    // The group flag alone is not enough: without a child the node does not count as a group.
    EXPECT_FALSE(is_group(g));  // no child yet
    // The link functions set both the pointer and the matching flag: link_child marks a as first
    // child, link_next marks b as follower.
    link_child(g, a);
    link_next(a, b);
    EXPECT_TRUE(is_group(g));
    EXPECT_TRUE(is_path(a));
    EXPECT_TRUE(has_next(a));
    EXPECT_FALSE(has_next(b));
    EXPECT_EQ(a->flags, TreeNode::kFirstChild);
    EXPECT_EQ(b->flags, TreeNode::kFollower);
    clear_first_child(a);
    clear_follower(b);
    EXPECT_EQ(a->flags | b->flags, 0);
    // All three questions accept null and answer no, so callers can ask them at the end of a list.
    EXPECT_FALSE(is_group(nullptr) || is_path(nullptr) || has_next(nullptr));
    free_whole_tree(g);
}

TEST_F(RecordsTest, PointAccessAndSmoothFlag) {
    OpRecord* c = init_curveto(10, 20, 30, 40, 50, 60);
    // An index outside the op's points, negative or too large, falls back to point 0.
    for (int k : {0, -1, 4, 99}) EXPECT_EQ(point_x(op_point(c, k)), 10) << k;
    EXPECT_EQ(point_y(op_point(c, 1)), 40);
    EXPECT_EQ(point_x(op_point(c, 2)), 50);
    // The stored x of a smooth point at world x = 5 is 11.
    set_point_x(op_point(c, 0), stored_of(5) | 1);
    // Offset 6 is the first value behind the header, the x of point 0.
    EXPECT_EQ(op_s32(c, 6), 11);
    EXPECT_EQ(world_of(point_x(op_point(c, 0))), 5);
    EXPECT_TRUE(is_smooth(point_x(op_point(c, 0))));
    // A division by 2 would give -1 here; the shift rounds down, so negative coordinates lose the
    // smooth bit in the same way as positive ones.
    EXPECT_EQ(world_of(-3), -2);  // arithmetic shift
    // A null op gives an empty point, and reading that yields 0.
    EXPECT_FALSE(op_point(nullptr, 0));
    EXPECT_EQ(point_x(op_point(nullptr, 0)), 0);
    free_op(c);
}

TEST_F(RecordsTest, PathIsClosed) {
    // Makes the first pair a moveto and each further pair a lineto. The optional fill at the end
    // checks that a paint op is not taken for the last point.
    auto chain = [](std::initializer_list<std::pair<std::int32_t, std::int32_t>> pts, bool paint) {
        OpRecord* first = nullptr;
        OpRecord* last = nullptr;
        for (auto [x, y] : pts) {
            OpRecord* op = first ? init_lineto(x, y) : init_moveto(x, y, 0, 0, 0, 0);
            (last ? last->next : first) = op;
            last = op;
        }
        if (paint) last->next = init_fill();
        return first;
    };
    // The last point is compared with the first after bit 0 is dropped from both coordinates. An x
    // of 11 and one of 10 are both world 5, so the path is closed; 12 is world 6, so it is open.
    struct Case {
        OpRecord* chain;
        bool closed;
    } cases[] = {
        {chain({{10, 20}}, false), false},                      // a single moveto
        {chain({{10, 20}}, true), false},                       // no drawing op after the first
        {chain({{10, 20}, {30, 20}, {10, 20}}, false), true},
        {chain({{10, 20}, {30, 20}, {11, 20}}, true), true},    // smooth flag ignored
        {chain({{10, 20}, {30, 20}, {12, 20}}, false), false},
        {chain({{10, 20}, {30, 20}, {10, 21}}, false), true},   // bit 0 of y ignored too
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(path_is_closed(cases[i].chain), cases[i].closed) << i;
        free_op_chain(cases[i].chain);
    }
    EXPECT_FALSE(path_is_closed(nullptr));
}

TEST_F(RecordsTest, RegionBounds) {
    OpRecord* m = init_moveto(0, 0, 0, 0, 0, 0);
    // The bounds go into the four values of the moveto that follow its own point.
    write_region_bounds(m, -1, -2, 3, 4);
    std::int32_t a = 7, b = 7, c = 7, d = 7;
    EXPECT_TRUE(read_region_bounds(m, a, b, c, d));
    EXPECT_EQ(std::vector<std::int32_t>({a, b, c, d}), std::vector<std::int32_t>({-1, -2, 3, 4}));
    // Pair 0 takes the 8 bytes from offset 6, so pair 1 starts at 14.
    EXPECT_EQ(op_s32(m, 14), -1);  // pair 1 holds the minima, plain world units

    OpRecord* l = init_lineto(5, 5);
    // The value 7 marks the outputs, so the sum of 28 below shows that a refused read leaves all
    // four alone.
    a = b = c = d = 7;
    EXPECT_FALSE(read_region_bounds(l, a, b, c, d));
    EXPECT_EQ(a + b + c + d, 28);
    EXPECT_TRUE(has_notice(" read_region_bounds#1 "));
    write_region_bounds(l, 1, 1, 1, 1);  // not a moveto: unchanged
    EXPECT_EQ(image_of(l), Img().header(101).s32(5).s32(5).b);
    free_op(m);
    free_op(l);
}

TEST_F(RecordsTest, ColourSpecEqualityUsesFirstSixBytes) {
    ColourSpec a = sample_colour();
    ColourSpec b = a;
    b.extra = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(a == b);
    // Changes one compared field at a time: the two slot bytes and the four channels make up the
    // six bytes. The slot is changed in its high byte, which a comparison of the low byte alone
    // would miss.
    for (int field = 0; field < 5; ++field) {
        ColourSpec c = a;
        if (field == 0) c.slot ^= 0x100;
        if (field == 1) ++c.red;
        if (field == 2) ++c.green;
        if (field == 3) ++c.blue;
        if (field == 4) ++c.gray;
        EXPECT_FALSE(a == c) << field;
    }
    std::uint8_t raw[12];
    a.store(raw);
    EXPECT_EQ(raw[0], 0x02);
    EXPECT_EQ(raw[1], 0x01);
    // The extra bytes take no part in the comparison but must survive storing and loading.
    EXPECT_EQ(ColourSpec::load(raw).extra, a.extra);
    EXPECT_TRUE(ColourSpec::unset().is_unset());
}

TEST_F(RecordsTest, FontKey) {
    // Each character adds its code minus 32 times its weight, and the weights start at 10000 and
    // fall by a factor of ten. For AB that is 33 * 10000 + 34 * 1000 = 364000.
    EXPECT_EQ(font_key("AB"), (65u - 32) * 10000 + (66u - 32) * 1000);
    EXPECT_EQ(font_key("Z"), (90u - 32) * 10000);
    EXPECT_EQ(font_key(""), 0u);
    // Codes below 32 count 0; the fifth and later characters weigh 1.
    EXPECT_EQ(font_key(std::string("\x01" "A", 2)), 33u * 1000);
    EXPECT_EQ(font_key("AAAAAA"), 33u * (10000 + 1000 + 100 + 10 + 1 + 1));
    // Only the first 30 characters count.
    EXPECT_EQ(font_key(std::string(30, 'A')), font_key(std::string(40, 'A')));
}

TEST_F(RecordsTest, ConstructorsReportTheirOwnFailure) {
    // The lambdas capture nothing, so they convert to plain function pointers and the table can
    // hold constructors with different parameters.
    struct Case {
        OpRecord* (*make)();
        const char* message;
    } cases[] = {
        {[] { return init_moveto(0, 0, 0, 0, 0, 0); }, "**ERR: noMEM for init_moveto()\n"},
        {[] { return init_lineto(0, 0); }, "**ERR: noMEM for init_lineto()\n"},
        {[] { return init_curveto(0, 0, 0, 0, 0, 0); }, "**ERR: noMEM for init_curveto()\n"},
        {[] { return init_gmoveto(0, 0); }, "**ERR: noMEM for init_moveto()\n"},
        {[] { return init_stroke(); }, "** noMEM for stroke"},
        {[] { return init_fill(); }, "***noMEM fill()"},
        {[] { return init_setincol({}); }, "**ERR: noMEM for setincol. \n"},
        {[] { return init_setbckcol({}); }, "**ERR: noMEM for setbckcol. \n"},
        {[] { return init_setstkcol({}); }, "**ERR: noMEM for setstkcol. \n"},
        {[] { return init_setstkwid(1); }, "**ERR: noMEM for setstkwid. \n"},
        {[] { return init_setstkatb(1, 1, 1); }, "**ERR: noMEM for setstkatb. \n"},
    };
    for (const auto& c : cases) {
        // The log lives on between cases, so it is cleared for the count of exactly two.
        log().notices.clear();
        // The one failure is used up by the constructor's own allocation, so the next case starts
        // with a working heap.
        platform::far_heap().fail_next(1);
        EXPECT_EQ(c.make(), nullptr) << c.message;
        ASSERT_EQ(log().notices.size(), 2u) << c.message;
        // The pool reports first and the constructor after it, because the constructor only learns
        // of the failure from the null it gets back.
        EXPECT_EQ(log().notices[0], "***ERR: out of FAR memory( opalloc_mem ).\n");
        EXPECT_EQ(log().notices[1], c.message);
    }
}

TEST_F(RecordsTest, InsertOpAfter) {
    TreeNode* path = make_path_node(nullptr, nullptr);
    OpRecord* m = init_moveto(0, 0, 0, 0, 0, 0);
    // A null predecessor is accepted while the path is empty; the op then becomes the head of the
    // chain.
    EXPECT_TRUE(insert_op_after(m, nullptr, path, false));  // the only op
    EXPECT_EQ(path->ops, m);
    OpRecord* f = init_fill();
    EXPECT_TRUE(insert_op_after(f, m, path, false));
    OpRecord* l = init_lineto(2, 2);
    // With true as the last argument the document's cursors move to the new op and its path. The
    // order becomes moveto, lineto, fill.
    EXPECT_TRUE(insert_op_after(l, m, path, true));
    EXPECT_EQ(m->next, l);
    EXPECT_EQ(l->next, f);
    EXPECT_EQ(doc().last_op, l);
    EXPECT_EQ(doc().last_path, path);

    // An op that is not in the chain: reported, chain intact.
    OpRecord* stranger = init_lineto(9, 9);
    OpRecord* n = init_lineto(4, 4);
    EXPECT_FALSE(insert_op_after(n, stranger, path, true));
    EXPECT_TRUE(has_notice("**ERR: cant find PREVop. "));
    // The cursor stays where it was although the call asked to move it, because nothing was
    // inserted.
    EXPECT_EQ(doc().last_op, l);
    EXPECT_EQ(m->next, l);
    EXPECT_EQ(l->next, f);
    EXPECT_EQ(f->next, nullptr);
    // Refused ops remain the caller's, so both are freed here and not with the path.
    free_op(stranger);
    free_op(n);
    free_whole_tree(path);
}

TEST_F(RecordsTest, InsertOpAfterRefusesAnOpAlreadyInTheChain) {
    // Linking an op of the chain again would close the chain into a loop.
    struct Case {
        const char* what;
        int op;     // index in the chain moveto, lineto, lineto, lineto
        int after;
    } cases[] = {
        {"after itself", 1, 1},
        {"after a later op", 1, 3},
        {"after an earlier op", 3, 0},
    };
    for (const auto& c : cases) {
        TreeNode* path = path_at(0, 0, 3);
        std::vector<OpRecord*> chain;
        for (OpRecord* op = path->ops; op; op = op->next) chain.push_back(op);
        ASSERT_EQ(chain.size(), 4u);
        // Cleared so that a refused insertion which still moved the cursor would be noticed.
        doc().last_op = nullptr;
        EXPECT_FALSE(insert_op_after(chain[c.op], chain[c.after], path, true)) << c.what;
        std::vector<OpRecord*> after;
        // The limit of 8 ends the walk should the chain have become a loop; an intact chain has 4
        // ops.
        for (OpRecord* op = path->ops; op && after.size() < 8; op = op->next) after.push_back(op);
        EXPECT_EQ(after, chain) << c.what;
        EXPECT_EQ(doc().last_op, nullptr) << c.what;
        // The refused op is still linked in the chain, so freeing the tree releases it once and it
        // needs no free of its own.
        free_whole_tree(path);
    }
}

TEST_F(RecordsTest, InsertGstateOpGoesAheadOfFirstPaintOp) {
    // The new ops take their values from the document's current attributes, so these are set
    // before the first insertion.
    doc().attr_width = 0x12345;  // low 16 bits are used
    doc().attr_join = 2;
    doc().attr_cap = 3;
    doc().attr_miter = 777;
    TreeNode* path = path_at(0, 0, 1);
    OpRecord* l = path->ops->next;
    OpRecord* f = init_fill();
    OpRecord* s = init_stroke();
    l->next = f;
    f->next = s;
    // Placed on the lineto to show that inserting a state op does not move the cursor, unlike
    // insert_op_after with true.
    doc().last_op = l;
    OpRecord* w = insert_Gstate_op(OpType::kSetstkwid, path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(l->next, w);
    EXPECT_EQ(w->next, f);
    EXPECT_EQ(op_stroke_width(w), 0x2345);
    EXPECT_EQ(doc().last_op, l);  // unchanged
    OpRecord* a = insert_Gstate_op(OpType::kSetstkatb, path);
    // The second state op lands behind the first and still ahead of the fill, so state ops keep
    // the order in which they were inserted.
    EXPECT_EQ(w->next, a);
    EXPECT_EQ(op_join(a), 2);
    EXPECT_EQ(op_cap(a), 3);
    EXPECT_EQ(op_miter(a), 777);
    OpRecord* c = insert_Gstate_op(OpType::kSetincol, path);
    // For setincol the colour comes from the document's fill attribute.
    EXPECT_EQ(op_colour(c), doc().attr_fill);
    EXPECT_EQ(c->next, f);

    // Without a paint op the state op goes last.
    TreeNode* bare = path_at(0, 0, 2);
    OpRecord* b = insert_Gstate_op(OpType::kSetbckcol, bare);
    // The chain has only a moveto and linetos, so the search for a paint op reaches its end.
    EXPECT_EQ(last_op_of(bare->ops), b);

    // A path without ops is refused: the call returns null, leaves a notice and gives the caller
    // nothing to free.
    TreeNode* empty = make_path_node(nullptr, nullptr);
    EXPECT_EQ(insert_Gstate_op(OpType::kSetincol, empty), nullptr);
    EXPECT_TRUE(has_notice("***ERR insert_Gstate_op"));
    free_whole_tree(path);
    free_whole_tree(bare);
    free_whole_tree(empty);
}

TEST_F(RecordsTest, CopyOpCopiesImageAndCharacters) {
    TextChar* chars = init_text_char('x');
    chars->next = init_text_char('y');
    OpRecord* t = init_textblock(PlacementBox::axis_aligned(1, 2, 3, 4), 10, chars, "F", 0, 0, 0);
    OpRecord* c = copy_op(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(image_of(c), image_of(t));
    ASSERT_NE(c->chars, nullptr);
    // The copy has its own character list, so the two ops can be freed one after the other without
    // freeing a character twice.
    EXPECT_NE(c->chars, t->chars);
    EXPECT_EQ(c->chars->code, 'x');
    EXPECT_EQ(c->chars->next->code, 'y');
    free_op(t);
    free_op(c);
}

TEST_F(RecordsTest, FreeingReturnsEveryByteToTheHeap) {
    const std::size_t before = platform::far_heap().used();
    TreeNode* g = group_of({path_at(0, 0, 3), path_at(4, 4, 1)});
    TextChar* chars = init_text_char('a');
    // Appended behind the lineto of the second path, so the byte count also covers characters that
    // are reachable only through a text block.
    g->child->next->ops->next->next = init_textblock(PlacementBox{}, 1, chars, "A", 0, 0, 0);
    // Shows that the tree was charged to this heap at all; otherwise the equality at the end would
    // prove nothing.
    EXPECT_GT(platform::far_heap().used(), before);
    free_whole_tree(g);
    EXPECT_EQ(platform::far_heap().used(), before);
}

}  // namespace
}  // namespace kst::test
