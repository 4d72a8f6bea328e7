// Constructors, copying and freeing of tree nodes, op records, text
// characters and glyph entries. Every block comes from the node pool or the
// op pool and is freed with the size it was allocated with.
#include <cstring>
#include <new>

#include "model/model_hooks.h"
#include "model/pools.h"
#include "model/records.h"

namespace kst {

namespace {

// Allocates an op block with a zeroed image of image_size bytes and the type
// byte set; reports `failure` on the notice line when the pool fails.
OpRecord* new_op(std::uint8_t type, std::size_t image_size, const char* failure) {
    // The header and the image share one block, so a single opfree releases both.
    void* block = opalloc_mem(op_block_size(image_size));
    if (!block) {
        // The pool has already given its own notice; this one adds which constructor failed.
        // Callers passing null leave it at the pool's notice.
        if (failure) notice_line(failure);
        return nullptr;
    }
    auto* op = new (block) OpRecord;
    // free_op works out the block size from this field, so it must keep the value used for the
    // allocation.
    op->image_size = static_cast<std::uint32_t>(image_size);
    // Fields that a constructor does not set therefore read as 0, and the type byte has to be
    // written after this.
    std::memset(op->image(), 0, image_size);
    op->image()[kOpTypeOffset] = type;
    return op;
}

void set_pairs(OpRecord* op, const std::int32_t* v, int count) {
    // Writes consecutive 32-bit values from the start of the payload; op_set_s32 drops any that
    // would fall outside the image.
    for (int i = 0; i < count; ++i) op_set_s32(op, kOpPayloadOffset + 4 * static_cast<std::size_t>(i), v[i]);
}

void set_halves(OpRecord* op, const std::int16_t* v, int count) {
    for (int i = 0; i < count; ++i) op_set_s16(op, kOpPayloadOffset + 2 * static_cast<std::size_t>(i), v[i]);
}

TreeNode* new_node() {
    void* block = jalloc_mem(sizeof(TreeNode));
    return block ? new (block) TreeNode : nullptr;
}

}  // namespace

TreeNode* make_group_node(TreeNode* next, TreeNode* child) {
    TreeNode* n = new_node();
    if (!n) return nullptr;
    // Only this node's flags are set. The child and the follower keep theirs, unlike with
    // link_child and link_next, which mark them.
    n->flags = TreeNode::kGroup;
    n->next = next;
    n->child = child;
    return n;
}

TreeNode* make_path_node(TreeNode* next, OpRecord* ops) {
    TreeNode* n = new_node();
    if (!n) return nullptr;
    // The node takes over the op chain as it is; on a failed allocation the chain stays with the
    // caller.
    n->next = next;
    n->ops = ops;
    return n;
}

OpRecord* init_moveto(std::int32_t x, std::int32_t y, std::int32_t xmin, std::int32_t ymin,
                      std::int32_t xmax, std::int32_t ymax) {
    OpRecord* op = new_op(OpType::kMoveto, op_size(OpType::kMoveto), "**ERR: noMEM for init_moveto()\n");
    // The region bounds follow the point directly, which is where read_region_bounds looks for
    // them.
    const std::int32_t v[6] = {x, y, xmin, ymin, xmax, ymax};
    if (op) set_pairs(op, v, 6);
    return op;
}

OpRecord* init_lineto(std::int32_t x, std::int32_t y) {
    OpRecord* op = new_op(OpType::kLineto, op_size(OpType::kLineto), "**ERR: noMEM for init_lineto()\n");
    const std::int32_t v[2] = {x, y};
    if (op) set_pairs(op, v, 2);
    return op;
}

OpRecord* init_curveto(std::int32_t x, std::int32_t y, std::int32_t c1x, std::int32_t c1y,
                       std::int32_t c2x, std::int32_t c2y) {
    OpRecord* op =
        new_op(OpType::kCurveto, op_size(OpType::kCurveto), "**ERR: noMEM for init_curveto()\n");
    // The end point comes before the two control points, so a moveto, a lineto and a curveto all
    // keep their end point at the same offset. path_is_closed depends on that.
    const std::int32_t v[6] = {x, y, c1x, c1y, c2x, c2y};
    if (op) set_pairs(op, v, 6);
    return op;
}

OpRecord* init_gmoveto(std::int16_t x, std::int16_t y) {
    OpRecord* op = new_op(OpType::kGmoveto, op_size(OpType::kGmoveto), "**ERR: noMEM for init_moveto()\n");
    // The g variants store 16-bit values, so this image is 10 bytes where a moveto takes 30, and
    // it has no region bounds. glyph_op_value reads the values back by index.
    const std::int16_t v[2] = {x, y};
    if (op) set_halves(op, v, 2);
    return op;
}

OpRecord* init_glineto(std::int16_t x, std::int16_t y) {
    OpRecord* op = new_op(OpType::kGlineto, op_size(OpType::kGlineto), "**ERR: noMEM for init_lineto()\n");
    const std::int16_t v[2] = {x, y};
    if (op) set_halves(op, v, 2);
    return op;
}

OpRecord* init_gcurveto(std::int16_t x, std::int16_t y, std::int16_t c1x, std::int16_t c1y,
                        std::int16_t c2x, std::int16_t c2y) {
    OpRecord* op =
        new_op(OpType::kGcurveto, op_size(OpType::kGcurveto), "**ERR: noMEM for init_curveto()\n");
    const std::int16_t v[6] = {x, y, c1x, c1y, c2x, c2y};
    if (op) set_halves(op, v, 6);
    return op;
}

// A stroke or fill has no payload; colour and width come from separate state ops in the chain.
OpRecord* init_stroke() { return new_op(OpType::kStroke, op_size(OpType::kStroke), "** noMEM for stroke"); }
OpRecord* init_fill() { return new_op(OpType::kFill, op_size(OpType::kFill), "***noMEM fill()"); }

OpRecord* init_setincol(const ColourSpec& c) {
    OpRecord* op = new_op(OpType::kSetincol, op_size(OpType::kSetincol), "**ERR: noMEM for setincol. \n");
    if (op) op_set_colour(op, c);
    return op;
}

OpRecord* init_setbckcol(const ColourSpec& c) {
    OpRecord* op =
        new_op(OpType::kSetbckcol, op_size(OpType::kSetbckcol), "**ERR: noMEM for setbckcol. \n");
    if (op) op_set_colour(op, c);
    return op;
}

OpRecord* init_setstkcol(const ColourSpec& c) {
    OpRecord* op =
        new_op(OpType::kSetstkcol, op_size(OpType::kSetstkcol), "**ERR: noMEM for setstkcol. \n");
    if (op) op_set_colour(op, c);
    return op;
}

OpRecord* init_setstkwid(std::uint16_t width) {
    OpRecord* op =
        new_op(OpType::kSetstkwid, op_size(OpType::kSetstkwid), "**ERR: noMEM for setstkwid. \n");
    if (op) op_set_u16(op, kOpPayloadOffset, width);
    return op;
}

OpRecord* init_setstkatb(std::uint8_t join, std::uint8_t cap, std::uint16_t miter) {
    OpRecord* op =
        new_op(OpType::kSetstkatb, op_size(OpType::kSetstkatb), "**ERR: noMEM for setstkatb. \n");
    if (!op) return nullptr;
    // Join goes into bits 0 and 1, cap into bits 2 and 3: join 1 with cap 2 gives 1 | 8 = 9, which
    // op_join and op_cap take apart again. Higher bits of either argument are cut off.
    op_set_u16(op, kOpPayloadOffset, static_cast<std::uint16_t>((join & 0x3) | ((cap & 0x3) << 2)));
    op_set_u16(op, kOpPayloadOffset + 2, miter);
    return op;
}

OpRecord* init_gradfill(std::uint8_t variant, const std::array<std::int32_t, 8>& corners,
                        std::int32_t angle) {
    OpRecord* op = new_op(OpType::kGradfill, op_size(OpType::kGradfill), nullptr);
    if (!op) return nullptr;
    op_set_sub(op, variant);
    // Four corners as x, y pairs; the angle follows at its own offset.
    set_pairs(op, corners.data(), 8);
    op_set_s32(op, kGradAngleOffset, angle);
    return op;
}

OpRecord* init_mapfill(std::uint8_t bits_per_pixel, const PlacementBox& box, std::uint8_t param_a,
                       std::uint8_t param_b, std::span<const std::uint8_t> bitmap) {
    const std::int64_t size = mapfill_bitmap_size(box.w, box.h, bits_per_pixel);
    // The bitmap must have exactly the computed length: a 10 by 3 box at 1 bit per pixel needs 4
    // bytes. An unsupported depth or a wrong length returns null before anything is allocated, and
    // without a notice.
    if (size < 0 || static_cast<std::uint64_t>(size) != bitmap.size()) return nullptr;
    // The bitmap lies in the same image behind the fixed part, so image_size varies from one
    // mapfill to the next.
    OpRecord* op = new_op(OpType::kMapfill, kMapfillImageSize + bitmap.size(), nullptr);
    if (!op) return nullptr;
    op_set_sub(op, bits_per_pixel);
    op_set_placement(op, box);
    op_set_u8(op, kMapParamAOffset, param_a);
    op_set_u8(op, kMapParamBOffset, param_b);
    if (!bitmap.empty()) std::memcpy(op->image() + kMapfillImageSize, bitmap.data(), bitmap.size());
    return op;
}

OpRecord* init_textblock(const PlacementBox& box, std::int16_t size, TextChar* chars,
                         std::string_view font_name, std::int16_t param1, std::int16_t param2,
                         std::int16_t spacing) {
    OpRecord* op = new_op(OpType::kTextblock, op_size(OpType::kTextblock), nullptr);
    if (!op) return nullptr;
    op_set_placement(op, box);
    op_set_s16(op, kTextSizeOffset, size);
    op_set_s16(op, kTextParam1Offset, param1);
    op_set_s16(op, kTextParam2Offset, param2);
    op_set_s16(op, kTextSpacingOffset, spacing);
    // A longer name is cut to leave one byte free. That byte is still 0 from new_op and ends the
    // name.
    const std::size_t n = font_name.size() < kFontNameSize - 1 ? font_name.size() : kFontNameSize - 1;
    for (std::size_t i = 0; i < n && font_name[i] != '\0'; ++i)
        op->image()[kTextFontOffset + i] = static_cast<std::uint8_t>(font_name[i]);
    // From here the op owns the characters and free_op releases them. When the allocation above
    // fails, they stay with the caller.
    op->chars = chars;
    return op;
}

TextChar* init_text_char(std::uint8_t code) {
    void* block = opalloc_mem(sizeof(TextChar));
    if (!block) return nullptr;
    auto* c = new (block) TextChar;
    c->code = code;
    return c;
}

GlyphEntry* init_glyph_entry(OpRecord* ops, std::int16_t advance, std::uint8_t code,
                             std::uint32_t key) {
    void* block = opalloc_mem(sizeof(GlyphEntry));
    if (!block) return nullptr;
    auto* g = new (block) GlyphEntry;
    // The entry owns this chain, and free_glyph_entry frees it along with the entry.
    g->ops = ops;
    g->advance = advance;
    g->used = 1;
    g->code = code;
    g->font_key = key;
    return g;
}

// Makes a deep copy of one op: the image and its own list of characters. The next link is not
// taken over, so the caller links the copy itself. Any failed allocation frees what was copied so
// far and returns null.
OpRecord* copy_op(const OpRecord* src) {
    if (!src) return nullptr;
    TextChar* chars = nullptr;
    TextChar* tail = nullptr;
    for (const TextChar* c = src->chars; c; c = c->next) {
        TextChar* copy = init_text_char(c->code);
        if (!copy) {
            free_text_chars(chars);
            return nullptr;
        }
        copy->unused = c->unused;
        (tail ? tail->next : chars) = copy;
        // The tail pointer keeps the characters in order without walking the list again for each
        // one.
        tail = copy;
    }
    // Sized by the source's image_size, not by op_size, so that a mapfill's bitmap is copied too.
    OpRecord* op = new_op(op_type(src), src->image_size, nullptr);
    if (!op) {
        free_text_chars(chars);
        return nullptr;
    }
    std::memcpy(op->image(), src->image(), src->image_size);
    op->chars = chars;
    return op;
}

void free_text_chars(TextChar* first) {
    while (first) {
        // The link must be read before the block that holds it is released.
        TextChar* next = first->next;
        opfree(first, sizeof(TextChar));
        first = next;
    }
}

// Does not unlink the op: whoever still points to it, such as the op before it or the path, must
// be changed first.
void free_op(OpRecord* op) {
    if (!op) return;
    free_text_chars(op->chars);
    opfree(op, op_block_size(op->image_size));
}

void free_op_chain(OpRecord* first) {
    while (first) {
        OpRecord* next = first->next;
        free_op(first);
        first = next;
    }
}

void free_glyph_entry(GlyphEntry* entry) {
    if (!entry) return;
    free_op_chain(entry->ops);
    opfree(entry, sizeof(GlyphEntry));
}

// Releases the node alone. Its ops, child and follower must be freed or linked elsewhere
// beforehand, or they can no longer be reached through it.
void free_tree_node_block(TreeNode* node) {
    if (node) jfree(node, sizeof(TreeNode));
}

}  // namespace kst
