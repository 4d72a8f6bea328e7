// An independent reader of the illustration file: it parses what
// save_illustration put on disk straight from the byte layout (header,
// settings block, node entries with their op chains, end marker, glyph
// section), rebuilds the shape from the entry flags alone, and checks every
// byte against values the test itself spelled out. Then hand-made files, also
// spelled out byte by byte, must load into the shapes they describe.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model_fixture.h"

namespace kst::test {
namespace {

// ------------------------------------------------ the independent reader

class Cursor {
public:
    // The cursor keeps a reference and copies nothing, so the byte vector must outlive it.
    explicit Cursor(const Bytes& b) : b_(b) {}
    // Reading past the end yields 0 and sets a flag that is never cleared. Callers can thus read a
    // whole record first and ask short_read() once afterwards.
    std::uint8_t u8() {
        if (pos_ >= b_.size()) {
            short_ = true;
            return 0;
        }
        return b_[pos_++];
    }
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the two operands of | are evaluated.
    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    // The result has n bytes even when the input runs out, with zeros for what was lacking, so its
    // size alone does not prove a complete read.
    Bytes take(std::size_t n) {
        Bytes out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(u8());
        return out;
    }
    bool short_read() const { return short_; }
    bool at_end() const { return pos_ == b_.size(); }

private:
    const Bytes& b_;
    std::size_t pos_ = 0;
    bool short_ = false;
};

// Record sizes of the format, written out here again on purpose.
std::size_t record_size(std::uint8_t type) {
    // Each size includes the six bytes of link, type and sub. A lineto is 6 + 8 = 14, and a text
    // block is 6 + 40 for the placement + 8 for four 16-bit values + 4 for the character link + 30
    // for the font name = 88. Zero marks an unknown type.
    switch (type) {
        case 1: case 2: return 6;
        case 20: return 42;
        case 21: return 48;
        case 80: return 88;
        case 100: case 102: return 30;
        case 101: return 14;
        case 103: case 104: return 10;
        case 105: return 18;
        case 172: case 175: case 176: return 18;
        case 173: return 10;
        case 174: return 8;
        default: return 0;
    }
}

// There is no bounds check: the caller must know that at + 4 bytes exist. The casts come before
// the shifts so that a high byte of 0x80 or more is not shifted into the sign bit of an int.
std::uint32_t le32_at(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The type is on disk twice, once ahead of the record and once at offset 4 of the image. Both are
// kept so that expect_record can check them separately.
struct ParsedOp {
    std::uint8_t type = 0;
    Bytes image;    // the record image (link, type, sub, payload)
    Bytes trailer;  // mapfill bitmap, or the text characters' 6-byte images
};

// Offsets in the image are flags at 0, next link at 2, child link at 6 and op link at 10. The two
// indices below refer to ParsedFile::nodes, with -1 for none.
struct ParsedNode {
    std::uint8_t entry_flags = 0;
    Bytes image;  // 14 bytes
    std::vector<ParsedOp> ops;
    int parent = -1;        // index, from the entry flags alone
    int next_sibling = -1;  // index
};

// In the image the next link is at 0, the op link at 4, a 16-bit width at 8, the character code at
// 11 and the font key at 12.
struct ParsedGlyph {
    Bytes image;  // 20 bytes
    std::vector<ParsedOp> ops;
};

struct ParsedFile {
    std::uint8_t magic = 0, kind = 0;
    Bytes settings;
    std::vector<ParsedNode> nodes;
    Bytes glyph_header;
    std::vector<ParsedGlyph> glyphs;
    bool ended_exactly = false;
};

// The chain is read until a record has a zero link. At least one record is always expected, so
// callers must first see a non-zero op link in the owning node or glyph.
std::vector<ParsedOp> parse_chain(Cursor& c) {
    std::vector<ParsedOp> ops;
    for (bool more = true; more && !c.short_read();) {
        ParsedOp op;
        op.type = c.u8();
        const std::size_t size = record_size(op.type);
        // Without a size the next record cannot be found, so an unknown type ends the chain and
        // leaves the remaining bytes unread.
        if (size == 0) break;
        op.image = c.take(size);
        if (c.short_read()) break;
        // Width and height follow the eight corner values, at 6 + 32 = 38 and 42, and the sub byte
        // holds the bits per pixel. The bitmap takes n + 1 bytes rounded up to an even count: 5 by
        // 4 at 2 bits gives n = 20 / 4 = 5 and so 6 bytes, while an even n = 2 gives 4.
        if (op.type == 21) {
            const std::int32_t w = static_cast<std::int32_t>(le32_at(op.image, 38));
            const std::int32_t h = static_cast<std::int32_t>(le32_at(op.image, 42));
            const std::int32_t n = (w * h) / (8 / op.image[5]);
            op.trailer = c.take(static_cast<std::size_t>((n + 1 + 1) / 2 * 2));
        } else if (op.type == 80) {
            // The link at 54 tells whether any character follows, and each character's own link
            // tells whether another does. The 6-byte images are joined in the trailer, so
            // character i has its code at 6 * i + 5.
            for (bool chars = le32_at(op.image, 54) != 0; chars && !c.short_read();) {
                Bytes ch = c.take(6);
                chars = le32_at(ch, 0) != 0;
                op.trailer.insert(op.trailer.end(), ch.begin(), ch.end());
            }
        }
        more = le32_at(op.image, 0) != 0;
        ops.push_back(std::move(op));
    }
    return ops;
}

// Nodes come in preorder. Flag 0x01 makes an entry the first child of the one before it, 0x08
// promises a later sibling, and 0x02 marks that sibling when it arrives. The link values inside
// the node images play no part in the shape; only the op link decides whether a chain is read.
ParsedFile parse_file(const Bytes& b) {
    ParsedFile f;
    Cursor c(b);
    f.magic = c.u8();
    f.kind = c.u8();
    f.settings = c.take(280);
    // This is a stack of nodes still waiting for their sibling. A whole subtree can lie between
    // the two, and since inner nodes are resolved first, the last one pushed is always the one
    // that a follower belongs to.
    std::vector<int> pending;
    int prev = -1;
    while (!c.short_read()) {
        const std::uint8_t flags = c.u8();
        if (flags == 0x10) break;
        ParsedNode n;
        n.entry_flags = flags;
        n.image = c.take(14);
        const int index = static_cast<int>(f.nodes.size());
        if (flags & 0x01) n.parent = prev;
        if (flags & 0x02) {
            // A follower with nobody waiting for it contradicts the flags, so the walk stops
            // before the entry is stored.
            if (pending.empty()) break;
            const int before = pending.back();
            pending.pop_back();
            n.parent = f.nodes[static_cast<std::size_t>(before)].parent;
            f.nodes[static_cast<std::size_t>(before)].next_sibling = index;
        }
        // The push comes after the pop above, so an entry that is itself a follower and has a
        // further sibling first settles its predecessor and then waits in turn.
        if (flags & 0x08) pending.push_back(index);
        // A path's op chain directly follows its image and has to be consumed here, or the next
        // flags byte would be read from the middle of an op.
        if (!(flags & 0x04) && le32_at(n.image, 10) != 0) n.ops = parse_chain(c);
        f.nodes.push_back(std::move(n));
        prev = index;
    }
    f.glyph_header = c.take(20);
    // The 0x45 at offset 4 of the header announces at least one glyph entry. With zero there, the
    // file ends after these 20 bytes.
    if (!c.short_read() && le32_at(f.glyph_header, 4) == 0x45) {
        for (bool more = true; more && !c.short_read();) {
            ParsedGlyph g;
            g.image = c.take(20);
            if (c.short_read()) break;
            if (le32_at(g.image, 4) != 0) g.ops = parse_chain(c);
            more = le32_at(g.image, 0) != 0;
            f.glyphs.push_back(std::move(g));
        }
    }
    // Both conditions are needed: a short read also leaves the position at the end, and bytes left
    // over do not set the short flag.
    f.ended_exactly = !c.short_read() && c.at_end();
    return f;
}

// Little-endian byte strings for the expectations.
struct Le {
    Bytes b;
    Le& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Le& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Le& s32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return u16(u & 0xFFFF).u16(u >> 16);
    }
    // The colour takes twelve bytes: the slot, four components and the extras 10 to 60, the same
    // extras that the colour() helper below puts into a ColourSpec.
    Le& colour(std::uint16_t slot, std::uint8_t r, std::uint8_t g, std::uint8_t bl, std::uint8_t gray) {
        u16(slot).u8(r).u8(g).u8(bl).u8(gray);
        for (int i = 1; i <= 6; ++i) u8(static_cast<std::uint8_t>(10 * i));
        return *this;
    }
};

// The record image of an op as the format spells it: link, type, sub,
// payload.
Bytes record(bool more, std::uint8_t type, std::uint8_t sub, const Bytes& payload) {
    // The 1 stands for any non-zero link; expect_record skips these four bytes when it compares
    // contents.
    Le e;
    e.s32(more ? 1 : 0).u8(type).u8(sub);
    e.b.insert(e.b.end(), payload.begin(), payload.end());
    return e.b;
}

bool link_set(const Bytes& image, std::size_t at) { return le32_at(image, at) != 0; }

// A record image compared with its expectation, the link only for zero
// versus non-zero.
void expect_record(const ParsedOp& got, std::uint8_t type, bool more, std::uint8_t sub,
                   const Bytes& payload, const char* what) {
    EXPECT_EQ(got.type, type) << what;
    // The size has to be right before the iterators below step over the link. A failed assertion
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(got.image.size(), record_size(type)) << what;
    EXPECT_EQ(link_set(got.image, 0), more) << what;
    const Bytes want = record(more, type, sub, payload);
    EXPECT_EQ(Bytes(got.image.begin() + 4, got.image.end()), Bytes(want.begin() + 4, want.end()))
        << what;
}

ColourSpec colour(std::uint16_t slot, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t gray) {
    ColourSpec c;
    c.slot = slot;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.gray = gray;
    c.extra = {10, 20, 30, 40, 50, 60};
    return c;
}

// The conditional expression in the loop yields an lvalue, so the same assignment sets either the
// head or the previous op's next link. An empty list returns null.
OpRecord* chain(std::initializer_list<OpRecord*> ops) {
    OpRecord* first = nullptr;
    OpRecord* last = nullptr;
    for (OpRecord* op : ops) {
        (last ? last->next : first) = op;
        last = op;
    }
    return first;
}

class FileOracleTest : public ModelTest {
protected:
    // A file that cannot be opened gives an empty vector, which parse_file then reports through
    // ended_exactly being false.
    static Bytes read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
};

// Root { A { P1 (every path op kind), P2 (text) }, P3 (map fill) }: a group
// with a next sibling inside the root, so the pending-sibling rule of the
// entry flags is exercised across a subtree.
TEST_F(FileOracleTest, SavedFileReadsBackByteForByte) {
    // Several arguments are chosen for their encoding: negative coordinates test the sign, slot
    // 300 needs both of its bytes, and width 51200 fits 16 bits only as an unsigned value.
    OpRecord* p1_ops = chain({
        init_moveto(21, 40, -7, -8, 300, 400),
        init_lineto(60, -40),
        init_curveto(1, 2, 3, 4, 5, 6),
        init_setincol(colour(6, 40, 21, 127, 38)),
        init_setbckcol(colour(2, 1, 2, 3, 4)),
        init_setstkcol(colour(300, 250, 251, 252, 253)),
        init_setstkwid(51200),
        init_setstkatb(3, 2, 2560),
        init_gradfill(1, {100, 200, 300, 400, 500, 600, -700, -800}, -45),
        init_fill(),
        init_stroke(),
    });
    TextChar* chars = init_text_char('A');
    chars->next = init_text_char('b');
    OpRecord* p2_ops = chain({
        init_moveto(1000, 2000, 0, 0, 0, 0),
        init_textblock(PlacementBox::axis_aligned(500, 1000, 2400, 1200), 12, chars, "Oracle-Roman", 0, 0,
                       -3),
        init_fill(),
    });
    // The bitmap has one byte more than n because the format stores n + 1 bytes, rounded up to
    // even.
    const std::uint8_t bitmap[6] = {1, 2, 3, 4, 5, 6};  // W 5, H 4, 2 bpp: n = 5, 6 bytes
    OpRecord* p3_ops = chain({
        init_moveto(8, 8, 0, 0, 0, 0),
        init_mapfill(2, PlacementBox{0, 0, 5, 0, 5, 4, 0, 4, 5, 4}, 9, 0xF6, bitmap),
        init_stroke(),
    });
    // The nodes are created unattached and then linked. The order of the link calls decides which
    // flags the file shows: P1 becomes A's first child and P2 its follower, just as A and P3 do
    // below the root.
    TreeNode* p1 = make_path_node(nullptr, p1_ops);
    TreeNode* p2 = make_path_node(nullptr, p2_ops);
    TreeNode* p3 = make_path_node(nullptr, p3_ops);
    TreeNode* a = make_group_node(nullptr, nullptr);
    link_child(a, p1);
    link_next(p1, p2);
    TreeNode* root = make_group_node(nullptr, nullptr);
    link_child(root, a);
    link_next(a, p3);
    doc().illustration_root = root;

    // The key must come from the same font name as the text block, since the entries for 'A' and
    // 'b' are expected in the file as glyphs that the text uses.
    const std::uint32_t key = font_key("Oracle-Roman");
    // 'Z' does not occur in the text, and this entry heads the cache, so the writer has to skip
    // the first entry and still write the rest.
    GlyphEntry* unused = init_glyph_entry(init_gmoveto(5, 5), 100, 'Z', key);
    GlyphEntry* ga = init_glyph_entry(init_gmoveto(-1, 2), 722, 'A', key);
    ga->ops->next = init_gcurveto(10, -20, 30, -40, 50, -60);
    ga->ops->next->next = init_glineto(7, 8);
    // An entry without ops must be written with a zero op link and no chain after it.
    GlyphEntry* gb = init_glyph_entry(nullptr, 556, 'b', key);
    unused->next = ga;
    ga->next = gb;
    doc().glyph_cache = unused;

    // The display mode must reach the saved settings as BuildMode, the leading 1 in the expected
    // block below.
    log().display_mode = 1;
    ASSERT_EQ(save_illustration("oracle.kst"), 1);
    const Bytes bytes = read("oracle.kst");
    const ParsedFile f = parse_file(bytes);
    // This stops the test before the fixed indices below are used on a file that did not parse to
    // its end.
    ASSERT_TRUE(f.ended_exactly) << "the file must end right after the last glyph op";

    EXPECT_EQ(f.magic, 'K');
    EXPECT_EQ(f.kind, 1);

    // Settings: the start values of a fresh program (landscape, custom
    // 640 x 480 on Letter, the three guides on), BuildMode of the display.
    Le s;
    s.u8(1).u8(0).u8(10).u8(1).u8(1).u8(1).u8(0).u8(2).s32(640).s32(480).s32(792).s32(612);
    Bytes text(70, 0);
    std::memcpy(text.data(), "TestDocument", 12);
    s.b.insert(s.b.end(), text.begin(), text.end());
    s.b.insert(s.b.end(), 70, 0);
    Bytes self(70, 0);
    std::memcpy(self.data(), "self", 4);
    s.b.insert(s.b.end(), self.begin(), self.end());
    s.b.insert(s.b.end(), 6, 0);
    s.s32(0).s32(4000).s32(8000).s32(4000).s32(4000).s32(4000);
    s.b.insert(s.b.end(), 16, 0);
    EXPECT_EQ(f.settings, s.b);

    // The shape, rebuilt from the entry flags alone.
    ASSERT_EQ(f.nodes.size(), 5u);
    // Traced through parse_file, 0x0D makes A a child of the root and leaves it waiting, and 0x09
    // does the same for P1 under A. The first 0x02 pops P1, so P2 gets parent 1; the second pops
    // A, so P3 gets parent 0.
    const std::uint8_t want_entry[5] = {0x04, 0x0D, 0x09, 0x02, 0x02};
    // The node's own flags equal the entry flags without 0x08: the promise of a sibling shows only
    // in the entry byte and in the next link.
    const std::uint8_t want_node_flags[5] = {0x04, 0x05, 0x01, 0x02, 0x02};
    const bool want_next[5] = {false, true, true, false, false};
    const bool want_child[5] = {true, true, false, false, false};
    const int want_parent[5] = {-1, 0, 1, 1, 0};
    const int want_sibling[5] = {-1, 4, 3, -1, -1};
    for (int i = 0; i < 5; ++i) {
        const ParsedNode& n = f.nodes[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.entry_flags, want_entry[i]) << "node " << i;
        EXPECT_EQ(n.image[0], want_node_flags[i]) << "node " << i;
        EXPECT_EQ(link_set(n.image, 2), want_next[i]) << "node " << i;
        EXPECT_EQ(link_set(n.image, 6), want_child[i]) << "node " << i;
        // A group has a child link and no op link, and a path the reverse, so one table serves
        // both checks.
        EXPECT_EQ(link_set(n.image, 10), !want_child[i]) << "node " << i;
        EXPECT_EQ(n.parent, want_parent[i]) << "node " << i;
        EXPECT_EQ(n.next_sibling, want_sibling[i]) << "node " << i;
    }

    // P1: every path op kind, payloads as the format spells them.
    const std::vector<ParsedOp>& o = f.nodes[2].ops;
    ASSERT_EQ(o.size(), 11u);
    expect_record(o[0], 100, true, 0, Le().s32(21).s32(40).s32(-7).s32(-8).s32(300).s32(400).b, "moveto");
    expect_record(o[1], 101, true, 0, Le().s32(60).s32(-40).b, "lineto");
    expect_record(o[2], 102, true, 0, Le().s32(1).s32(2).s32(3).s32(4).s32(5).s32(6).b, "curveto");
    expect_record(o[3], 176, true, 0, Le().colour(6, 40, 21, 127, 38).b, "setincol");
    expect_record(o[4], 172, true, 0, Le().colour(2, 1, 2, 3, 4).b, "setbckcol");
    expect_record(o[5], 175, true, 0, Le().colour(300, 250, 251, 252, 253).b, "setstkcol");
    expect_record(o[6], 174, true, 0, Le().u16(51200).b, "setstkwid");
    // The first two arguments share one 16-bit field, with the second shifted up by two bits: 3 |
    // (2 << 2) is 11. The third follows as a field of its own.
    expect_record(o[7], 173, true, 0, Le().u16(3 | (2 << 2)).u16(2560).b, "setstkatb");
    expect_record(o[8], 20, true, 1,
                  Le().s32(100).s32(200).s32(300).s32(400).s32(500).s32(600).s32(-700).s32(-800).s32(-45).b,
                  "gradfill");
    expect_record(o[9], 2, true, 0, {}, "fill");
    expect_record(o[10], 1, false, 0, {}, "stroke");

    // P2: the text block, its characters after it.
    const std::vector<ParsedOp>& t = f.nodes[3].ops;
    ASSERT_EQ(t.size(), 3u);
    expect_record(t[0], 100, true, 0, Le().s32(1000).s32(2000).s32(0).s32(0).s32(0).s32(0).b, "text moveto");
    Le tb;
    // The placement is written as four corners and then the size. With origin (500, 1000) and size
    // 2400 by 1200, the far corner is (2900, 2200).
    tb.s32(500).s32(1000).s32(2900).s32(1000).s32(2900).s32(2200).s32(500).s32(2200).s32(2400).s32(1200);
    tb.u16(12).u16(0).u16(0).u16(static_cast<std::uint16_t>(-3)).s32(1);
    Bytes font(30, 0);
    std::memcpy(font.data(), "Oracle-Roman", 12);
    tb.b.insert(tb.b.end(), font.begin(), font.end());
    ASSERT_EQ(t[1].type, 80);
    EXPECT_TRUE(link_set(t[1].image, 54));
    Bytes got_tb = t[1].image;
    // Its value is unspecified beyond being non-zero, so it is tested by itself above and then
    // cleared on both sides to let the rest compare byte for byte.
    std::memset(got_tb.data() + 54, 0, 4);  // the character link: only non-zero matters
    Bytes want_tb = record(true, 80, 0, tb.b);
    std::memset(want_tb.data() + 54, 0, 4);
    EXPECT_EQ(Bytes(got_tb.begin() + 4, got_tb.end()), Bytes(want_tb.begin() + 4, want_tb.end()));
    ASSERT_EQ(t[1].trailer.size(), 12u);
    // The first character's link is non-zero because 'b' follows, and the second one's is zero,
    // which ends the text. The codes sit at 5 and 11, the last byte of each 6-byte image.
    EXPECT_TRUE(link_set(t[1].trailer, 0));
    EXPECT_EQ(t[1].trailer[5], 'A');
    EXPECT_FALSE(link_set(t[1].trailer, 6));
    EXPECT_EQ(t[1].trailer[11], 'b');
    expect_record(t[2], 2, false, 0, {}, "text fill");

    // P3: the map fill with its 6 bitmap bytes.
    const std::vector<ParsedOp>& m = f.nodes[4].ops;
    ASSERT_EQ(m.size(), 3u);
    Le mp;
    // The first eight values are the corners of a 5 by 4 box, and the next two are the width and
    // height from which the parser worked out the bitmap size.
    mp.s32(0).s32(0).s32(5).s32(0).s32(5).s32(4).s32(0).s32(4).s32(5).s32(4).u8(9).u8(0xF6);
    expect_record(m[1], 21, true, 2, mp.b, "mapfill");
    EXPECT_EQ(m[1].trailer, (Bytes{1, 2, 3, 4, 5, 6}));
    expect_record(m[2], 1, false, 0, {}, "map stroke");

    // Glyph section: the two entries the text uses, in cache order, the
    // unused one left out; the last written entry has a zero next link.
    Le gh;
    gh.s32(0).s32(0x45).s32(0).s32(0).s32(0);
    EXPECT_EQ(f.glyph_header, gh.b);
    ASSERT_EQ(f.glyphs.size(), 2u);
    const ParsedGlyph& g0 = f.glyphs[0];
    EXPECT_TRUE(link_set(g0.image, 0));
    EXPECT_TRUE(link_set(g0.image, 4));
    // The comparison starts at offset 8, past the two links, which count only as zero or non-zero
    // and are checked above.
    EXPECT_EQ(Bytes(g0.image.begin() + 8, g0.image.end()),
              Le().u16(722).u8(1).u8('A').s32(static_cast<std::int32_t>(key)).s32(0).b);
    ASSERT_EQ(g0.ops.size(), 3u);
    expect_record(g0.ops[0], 103, true, 0, Le().u16(static_cast<std::uint16_t>(-1)).u16(2).b, "gmoveto");
    expect_record(g0.ops[1], 105, true, 0,
                  Le().u16(10).u16(static_cast<std::uint16_t>(-20)).u16(30).u16(static_cast<std::uint16_t>(-40))
                      .u16(50).u16(static_cast<std::uint16_t>(-60)).b,
                  "gcurveto");
    expect_record(g0.ops[2], 104, false, 0, Le().u16(7).u16(8).b, "glineto");
    const ParsedGlyph& g1 = f.glyphs[1];
    // Although this entry is the last in the cache as well as in the file, its op link is a
    // separate matter: it is zero because the entry was created without ops.
    EXPECT_FALSE(link_set(g1.image, 0));
    EXPECT_FALSE(link_set(g1.image, 4));
    EXPECT_EQ(Bytes(g1.image.begin() + 8, g1.image.end()),
              Le().u16(556).u8(1).u8('b').s32(static_cast<std::int32_t>(key)).s32(0).b);

    // The whole file is exactly what the reader consumed; the counter agrees.
    EXPECT_EQ(doc().io_count, static_cast<std::int32_t>(bytes.size()));
}

// ------------------------------------------------------ hand-made files

// Root { A { B { P1 }, P2 }, P3 }: followers that close one and two levels.
TEST_F(FileOracleTest, HandMadeNestingWithFollowersAcrossLevelsLoads) {
    FileBytes f;
    f.header();
    // Both groups carry 0x08 and wait for a sibling, A below B on the stack. P1 has neither 0x02
    // nor 0x08 and leaves the stack alone.
    f.group(0x04).group(0x0D).group(0x0D).path(0x01).moveto(2, 2, false);
    // This follower closes the inner level and becomes the sibling of B, the last group left
    // waiting, and not of P1 just before it.
    f.path(0x02).moveto(4, 4, false);
    // With B settled, the same flag now reaches A, one level further out.
    f.path(0x02).moveto(6, 6, false);
    f.end_marker().glyph_header(false);
    ASSERT_EQ(load_illustration_image(f.b, "nest.kst"), 1) << (log().boxes.empty() ? "" : log().boxes[0]);
    TreeNode* root = doc().illustration_root;
    ASSERT_TRUE(is_group(root));
    TreeNode* a = root->child;
    ASSERT_TRUE(is_group(a));
    TreeNode* b = a->child;
    ASSERT_TRUE(is_group(b));
    ASSERT_TRUE(is_path(b->child));
    EXPECT_EQ(point_x(op_point(b->child->ops, 0)), 2);
    ASSERT_TRUE(is_path(b->next));
    EXPECT_EQ(point_x(op_point(b->next->ops, 0)), 4);
    ASSERT_TRUE(is_path(a->next));
    EXPECT_EQ(point_x(op_point(a->next->ops, 0)), 6);
    // A follower attached at the wrong level would show up as an extra sibling at one of these
    // four ends.
    EXPECT_EQ(b->child->next, nullptr);
    EXPECT_EQ(b->next->next, nullptr);
    EXPECT_EQ(a->next->next, nullptr);
    EXPECT_EQ(root->next, nullptr);
}

// Map fills of every depth, with link fields of unusual non-zero values.
TEST_F(FileOracleTest, HandMadeMapFillsOfEveryDepthLoad) {
    // The last column is n + 1 rounded up to even. At 1 bit, 3 by 3 gives n = 9 / 8 = 1 and 2
    // bytes; at 8 bits, 3 by 3 gives n = 9 and 10 bytes. The case of width 0 has n = 0 and still
    // carries 2 bytes.
    struct Case {
        std::uint8_t bpp;
        std::int32_t w, h;
        std::size_t bitmap;
    } cases[] = {{1, 3, 3, 2}, {1, 4, 4, 4}, {2, 5, 4, 6}, {4, 3, 3, 6}, {8, 3, 3, 10}, {8, 0, 7, 2}};
    for (const Case& c : cases) {
        install_capturing_hooks();
        FileBytes f;
        f.header();
        f.group(0x04).path(0x01).moveto(2, 2).mapfill(c.w, c.h, c.bpp, c.bitmap, true).paint(1, false);
        f.end_marker().glyph_header(false);
        // Every link of the stream as 0xFFFFFFFF: only zero versus non-zero counts.
        for (std::size_t at = 282; at + 4 <= f.b.size(); ++at)
            if (f.b[at] == 0xEF && f.b[at + 1] == 0xBE && f.b[at + 2] == 0xAD && f.b[at + 3] == 0xDE)
                std::memset(f.b.data() + at, 0xFF, 4);
        // The replaced links all lie from byte 282 on, after the 2 bytes of magic and kind and the
        // 280 of settings.
        ASSERT_EQ(load_illustration_image(f.b, "map.kst"), 1) << int(c.bpp) << " " << c.w << "x" << c.h;
        // The map fill is the second op, after the moveto. The stroke check further down proves
        // that the reader consumed exactly the bitmap, since a wrong length would misplace the
        // next record.
        OpRecord* map = doc().illustration_root->child->ops->next;
        ASSERT_EQ(op_type(map), OpType::kMapfill);
        EXPECT_EQ(op_sub(map), c.bpp);
        ASSERT_EQ(mapfill_bitmap(map).size(), c.bitmap) << int(c.bpp);
        for (std::size_t i = 0; i < c.bitmap; ++i)
            EXPECT_EQ(mapfill_bitmap(map)[i], static_cast<std::uint8_t>(i * 37));
        EXPECT_EQ(op_type(map->next), OpType::kStroke);
        EXPECT_EQ(map->next->next, nullptr);
    }
}

// A text block without characters, and a Storage-kind file.
TEST_F(FileOracleTest, HandMadeEmptyTextInStorageKindFileLoads) {
    FileBytes f;
    f.header(2);
    // The empty string writes a zero character link and no character records, so the fill must be
    // read straight after the text block.
    f.group(0x04).path(0x01).moveto(2, 2).textblock("", "Mono", true).paint(2, false);
    f.end_marker().glyph_header(false);
    ASSERT_EQ(load_illustration_image(f.b, "empty.kst"), 1);
    OpRecord* text = doc().illustration_root->child->ops->next;
    ASSERT_EQ(op_type(text), OpType::kTextblock);
    EXPECT_EQ(text_length(text), 0u);
    EXPECT_EQ(text->chars, nullptr);
    EXPECT_EQ(text_font_name(text), "Mono");
    EXPECT_EQ(text_size(text), 24);
    // FileBytes::textblock writes 500 as the ninth placement value, after the eight corner
    // coordinates, and that is the width.
    EXPECT_EQ(op_placement(text).w, 500);
}

}  // namespace
}  // namespace kst::test
