// The tree stream of illustration and Storage files: writing node entries,
// op chains and the glyph section, and building records back from them. Link
// fields are written as 1 for a non-null link and 0 for null; on reading only
// zero versus non-zero matters.
#include <cstring>
#include <unordered_set>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model/settings.h"
#include "model/traverse.h"

namespace kst {

namespace {

using platform::ByteReader;
using platform::ByteWriter;

constexpr std::uint32_t kLinkMark = 1;  // what a non-null link is written as

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(le32(p)); }
std::int16_t s16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::uint32_t mark(const void* link) { return link ? kLinkMark : 0; }

bool is_glyph_type(std::uint8_t t) {
    return t == OpType::kGmoveto || t == OpType::kGlineto || t == OpType::kGcurveto;
}

void write_op(const OpRecord* op, ByteWriter& w) {
    w.u8(op_type(op));
    const std::uint8_t* image = op->image();
    w.u32le(mark(op->next));
    if (op_type(op) == OpType::kTextblock) {
        w.bytes(image + 4, kTextCharsOffset - 4);
        w.u32le(mark(op->chars));
        w.bytes(image + kTextCharsOffset + 4, op->image_size - kTextCharsOffset - 4);
        for (const TextChar* c = op->chars; c; c = c->next) {
            w.u32le(mark(c->next));
            w.u8(c->unused);
            w.u8(c->code);
        }
    } else {
        // A mapfill's image already holds its bitmap after the fixed part.
        w.bytes(image + 4, op->image_size - 4);
    }
}

// Builds one op from its image by its kind's constructor (the payload of a
// mapfill's bitmap and a textblock's characters given separately).
OpRecord* op_from_image(std::uint8_t type, const std::uint8_t* img,
                        std::span<const std::uint8_t> bitmap, TextChar* chars) {
    DocumentState& d = document();
    const std::uint8_t* p = img + kOpPayloadOffset;
    OpRecord* op = nullptr;
    switch (type) {
        case OpType::kStroke: return init_stroke();
        case OpType::kFill: return init_fill();
        case OpType::kGradfill: {
            std::array<std::int32_t, 8> corners{};
            for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = s32(p + 4 * i);
            return init_gradfill(img[kOpSubOffset], corners, s32(img + kGradAngleOffset));
        }
        case OpType::kMapfill:
            return init_mapfill(img[kOpSubOffset], PlacementBox::load(p), img[kMapParamAOffset],
                                img[kMapParamBOffset], bitmap);
        case OpType::kTextblock: {
            char name[kFontNameSize] = {};
            std::memcpy(name, img + kTextFontOffset, kFontNameSize - 1);
            op = init_textblock(PlacementBox::load(p), s16(img + kTextSizeOffset), chars, name,
                                s16(img + kTextParam1Offset), s16(img + kTextParam2Offset),
                                s16(img + kTextSpacingOffset));
            if (op) {
                d.subpath_start = {};
                d.subpath_start_loaded = false;
            }
            return op;
        }
        case OpType::kMoveto:
            op = init_moveto(s32(p), s32(p + 4), s32(p + 8), s32(p + 12), s32(p + 16), s32(p + 20));
            break;
        case OpType::kLineto: op = init_lineto(s32(p), s32(p + 4)); break;
        case OpType::kCurveto:
            op = init_curveto(s32(p), s32(p + 4), s32(p + 8), s32(p + 12), s32(p + 16), s32(p + 20));
            break;
        case OpType::kGmoveto: return init_gmoveto(s16(p), s16(p + 2));
        case OpType::kGlineto: return init_glineto(s16(p), s16(p + 2));
        case OpType::kGcurveto:
            return init_gcurveto(s16(p), s16(p + 2), s16(p + 4), s16(p + 6), s16(p + 8), s16(p + 10));
        case OpType::kSetincol: return init_setincol(ColourSpec::load(p));
        case OpType::kSetbckcol: return init_setbckcol(ColourSpec::load(p));
        case OpType::kSetstkcol: return init_setstkcol(ColourSpec::load(p));
        case OpType::kSetstkwid: return init_setstkwid(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        case OpType::kSetstkatb: {
            const auto word = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            return init_setstkatb(word & 0x3, (word >> 2) & 0x3,
                                  static_cast<std::uint16_t>(p[2] | (p[3] << 8)));
        }
        default: return nullptr;
    }
    if (op) d.last_op = op;
    return op;
}

// Reads one chain of path ops (glyph ops refused) or of glyph ops.
// `complete` tells whether every op of the stream's chain was created.
OpRecord* read_chain(ByteReader& r, bool glyph_chain, bool& malformed, bool* complete = nullptr) {
    OpRecord* first = nullptr;
    OpRecord* last = nullptr;
    bool creating = true;
    bool more = true;
    while (more) {
        const std::uint8_t type = r.u8();
        const std::size_t size = op_size(type);
        if (!r.ok() || size == 0 || is_glyph_type(type) != glyph_chain) {
            malformed = true;
            break;
        }
        auto image = r.view(size);
        if (!r.ok()) {
            malformed = true;
            break;
        }
        std::span<const std::uint8_t> bitmap;
        TextChar* chars = nullptr;
        if (type == OpType::kMapfill) {
            const PlacementBox box = PlacementBox::load(image.data() + kOpPayloadOffset);
            const std::int64_t n = mapfill_bitmap_size(box.w, box.h, image[kOpSubOffset]);
            if (n < 0 || static_cast<std::uint64_t>(n) > r.remaining()) {
                malformed = true;
                break;
            }
            bitmap = r.view(static_cast<std::size_t>(n));
        } else if (type == OpType::kTextblock) {
            TextChar* tail = nullptr;
            bool more_chars = le32(image.data() + kTextCharsOffset) != 0;
            while (more_chars) {
                auto c = r.view(kTextCharImageSize);
                if (!r.ok()) break;
                more_chars = le32(c.data()) != 0;
                if (!creating) continue;
                TextChar* tc = init_text_char(c[5]);
                if (!tc) {
                    creating = false;
                    continue;
                }
                tc->unused = c[4];
                (tail ? tail->next : chars) = tc;
                tail = tc;
            }
            if (!r.ok()) {
                free_text_chars(chars);
                malformed = true;
                break;
            }
        }
        if (creating) {
            OpRecord* op = creating ? op_from_image(type, image.data(), bitmap, chars) : nullptr;
            if (!op) {
                // The chain ends at the previous op; the rest is still read
                // so that the stream stays in step.
                free_text_chars(chars);
                creating = false;
            } else {
                (last ? last->next : first) = op;
                last = op;
            }
        } else {
            free_text_chars(chars);
        }
        more = le32(image.data()) != 0;
    }
    if (malformed) {
        free_op_chain(first);
        return nullptr;
    }
    if (complete) *complete = creating;
    return first;
}

}  // namespace

// ---------------------------------------------------------------- writing

void write_node_entry(TreeNode* node, void* extra) {
    auto* w = static_cast<ByteWriter*>(extra);
    if (!node || !w) return;
    const std::size_t before = w->size();
    std::uint8_t flags = node->flags & (TreeNode::kFirstChild | TreeNode::kFollower);
    if (is_group(node)) flags |= kEntryGroup;
    if (node->next) flags |= kEntryHasNext;
    w->u8(flags);
    w->u8(node->flags);
    w->u8(node->spare);
    w->u32le(mark(node->next));
    w->u32le(mark(node->child));
    w->u32le(mark(node->ops));
    // A group entry stops after the node image, even when the node also
    // holds ops: the reader goes by the entry's group bit.
    if (is_path(node) && !is_group(node))
        for (const OpRecord* op = node->ops; op; op = op->next) write_op(op, *w);
    document().io_count += static_cast<std::int32_t>(w->size() - before);
}

std::size_t write_glyph_section(const GlyphEntry* cache, ByteWriter& w) {
    const GlyphEntry* last_used = nullptr;
    for (const GlyphEntry* g = cache; g; g = g->next)
        if (g->used == 1) last_used = g;
    if (!last_used) return 0;
    const std::size_t before = w.size();
    for (const GlyphEntry* g = cache; g; g = g->next) {
        if (g->used != 1) continue;
        w.u32le(g == last_used ? 0 : mark(g->next));
        w.u32le(mark(g->ops));
        w.s16le(g->advance);
        w.u8(g->used);
        w.u8(g->code);
        w.u32le(g->font_key);
        w.u32le(g->zero);
        for (const OpRecord* op = g->ops; op; op = op->next) write_op(op, w);
    }
    const std::size_t written = w.size() - before;
    document().io_count += static_cast<std::int32_t>(written);
    return written;
}

std::vector<std::uint8_t> build_file_image(std::uint8_t kind, const std::uint8_t* settings,
                                           TreeNode* root, const GlyphEntry* cache) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    w.u8(kFileMagic);
    w.u8(kind);
    w.bytes(settings, kSettingsBlockSize);
    DocumentState& d = document();
    if (!d.on_write_node) d.on_write_node = write_node_entry;
    const std::size_t first_entry = out.size();
    if (is_group(root))
        iter_TRAV(root, root, kTravWrite, nullptr, &w);
    else
        write_node_entry(root, &w);
    // The walk writes only the root's subtree: a sibling of the root (which
    // the tree never has) must not be announced in the stream. The root is
    // nobody's child or follower, whatever its flags say, and a reader
    // refuses a first entry that claims to be.
    if (out.size() > first_entry) {
        out[first_entry] &= static_cast<std::uint8_t>(~(kEntryFirstChild | kEntryNextOfPending));
        if (out[first_entry] & kEntryHasNext) {
            out[first_entry] &= static_cast<std::uint8_t>(~kEntryHasNext);
            std::memset(out.data() + first_entry + 3, 0, 4);
        }
    }
    w.u8(kEndMarker);
    std::uint32_t used = 0;
    for (const GlyphEntry* g = cache; g; g = g->next)
        if (g->used == 1) ++used;
    for (std::size_t i = 0; i < kGlyphHeaderSize; ++i) w.u8(i == 4 && used ? kGlyphsFollow : 0);
    if (used) write_glyph_section(cache, w);
    return out;
}

// ---------------------------------------------------------------- reading

OpRecord* read_op_chain(ByteReader& file) {
    bool malformed = false;
    return read_chain(file, false, malformed);
}

OpRecord* read_op_chain(const OpRecord* source) {
    OpRecord* first = nullptr;
    OpRecord* last = nullptr;
    for (const OpRecord* s = source; s; s = s->next) {
        const std::uint8_t type = op_type(s);
        std::span<const std::uint8_t> bitmap;
        if (type == OpType::kMapfill) bitmap = mapfill_bitmap(const_cast<OpRecord*>(s));
        TextChar* chars = nullptr;
        TextChar* tail = nullptr;
        bool chars_ok = true;
        for (const TextChar* c = s->chars; c && chars_ok; c = c->next) {
            TextChar* tc = init_text_char(c->code);
            if (!tc) {
                chars_ok = false;
                break;
            }
            tc->unused = c->unused;
            (tail ? tail->next : chars) = tc;
            tail = tc;
        }
        OpRecord* op = chars_ok ? op_from_image(type, s->image(), bitmap, chars) : nullptr;
        if (!op) {
            free_text_chars(chars);
            break;
        }
        (last ? last->next : first) = op;
        last = op;
    }
    return first;
}

TreeNode* read_tree(ByteReader& file) {
    NodeStack& stack = node_stack();
    stack.clear();
    DocumentState& d = document();
    TreeNode* prev = nullptr;
    TreeNode* first = nullptr;
    auto give_up = [&](TreeNode* orphan) -> TreeNode* {
        free_whole_tree(orphan);
        free_whole_tree(first);
        stack.clear();
        return nullptr;
    };
    for (;;) {
        const std::uint8_t flags = file.u8();
        if (!file.ok()) return give_up(nullptr);
        const bool childless_group = prev && (prev->flags & TreeNode::kGroup) && !prev->child;
        if (flags & kEndMarker) {
            if (childless_group) return give_up(nullptr);
            stack.clear();
            return first;
        }
        const bool group = flags & kEntryGroup;
        TreeNode* node = group ? make_group_node(nullptr, nullptr) : make_path_node(nullptr, nullptr);
        if (!node) return give_up(nullptr);
        // A stream that links a node nowhere or twice cannot give a tree.
        const bool first_child = flags & kEntryFirstChild;
        const bool follower = flags & kEntryNextOfPending;
        if ((first_child && follower) || (first && !first_child && !follower) ||
            (!first && (first_child || follower)) ||
            (first_child && !(prev->flags & TreeNode::kGroup)) || (childless_group && !first_child))
            return give_up(node);
        if (first_child) link_child(prev, node);
        if (follower) {
            TreeNode* p = stack.pop();
            if (!p) return give_up(node);
            link_next(p, node);
        }
        if (!first) first = node;
        if ((flags & kEntryHasNext) && !stack.push(node)) return give_up(nullptr);
        prev = node;
        auto image = file.view(kTreeNodeImageSize);
        if (!file.ok()) return give_up(nullptr);
        if (!group) {
            d.last_path = node;
            if (le32(image.data() + 10) != 0) {
                bool malformed = false;
                node->ops = read_chain(file, false, malformed);
                if (malformed) return give_up(nullptr);
            }
            // A path whose chain could not be created at all is no path:
            // keeping it would leave a node that is neither group nor path.
            if (!node->ops) return give_up(nullptr);
        }
    }
}

GlyphEntry* read_glyph_section(ByteReader& file) {
    auto header = file.view(kGlyphHeaderSize);
    if (!file.ok() || le32(header.data() + 4) == 0) return nullptr;
    GlyphEntry* list = nullptr;
    GlyphEntry* tail = nullptr;
    // The pairs already cached or read, in a set: a file may hold millions
    // of entries, and a search of the lists for each would never end.
    std::unordered_set<std::uint64_t> known_pairs;
    for (const GlyphEntry* g = document().glyph_cache; g; g = g->next)
        known_pairs.insert(glyph_pair(g->code, g->font_key));
    bool more = true;
    while (more) {
        auto image = file.view(kGlyphEntryImageSize);
        if (!file.ok()) break;
        more = le32(image.data()) != 0;
        const std::uint8_t code = image[11];
        const std::uint32_t key = le32(image.data() + 12);
        const bool known = !known_pairs.insert(glyph_pair(code, key)).second;
        OpRecord* ops = nullptr;
        bool complete = true;
        if (le32(image.data() + 4) != 0) {
            bool malformed = false;
            ops = read_chain(file, true, malformed, &complete);
            if (malformed) break;
        }
        // An outline that could not be built whole is not cached: a partial
        // glyph would draw wrongly in every text that uses it.
        if (known || !complete) {
            free_op_chain(ops);
            continue;
        }
        GlyphEntry* g = init_glyph_entry(ops, s16(image.data() + 8), code, key);
        if (!g) {
            free_op_chain(ops);
            continue;
        }
        (tail ? tail->next : list) = g;
        tail = g;
    }
    return list;
}

}  // namespace kst
