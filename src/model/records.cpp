// Record layouts, field accessors and the small link operations of the
// object tree. Constructors are in record_constructors.cpp.
#include "model/records.h"

#include <limits>

#include "model/document_state.h"
#include "model/model_hooks.h"

namespace kst {

namespace {

// Turns the packed byte image of an op record into typed fields and back, and links ops and tree
// nodes together. Numbers are stored low byte first, and the numeric accessors go through
// in_image, so a read past the image or from a null op gives 0 and such a write is dropped. The
// point, colour, stroke, gradient and text readers build on these with their own offsets. The
// chain functions work on the next links instead; insert_op_after records the last op in the
// document state, and insert_Gstate_op takes the current attributes from it.
void put_le32(std::uint8_t* p, std::uint32_t v) {
    // 0x12345678 is stored as 78 56 34 12, whatever the machine's own byte order.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80 or
// more would be shifted into the sign bit.
std::uint32_t get_le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The whole field must fit: in a 14-byte lineto a 32-bit value at offset 10 ends at 14 and passes,
// while one at 14 fails.
bool in_image(const OpRecord* op, std::size_t offset, std::size_t width) {
    return op && offset + width <= op->image_size;
}

// The 16-bit g variants do not count, so is_drawing_op and path_is_closed pass over them.
bool is_segment_type(std::uint8_t t) {
    return t == OpType::kMoveto || t == OpType::kLineto || t == OpType::kCurveto;
}

}  // namespace

// Gives the image size including a six-byte head: a lineto is 6 plus two 32-bit values, 14, and a
// gradfill 6 plus eight corner values and an angle, 42. For a mapfill this is only the fixed part.
// Unknown types give 0, which is_valid_op_type relies on.
std::size_t op_size(std::uint8_t type) {
    switch (type) {
        case OpType::kStroke:
        case OpType::kFill: return 6;
        case OpType::kGradfill: return 42;
        case OpType::kMapfill: return kMapfillImageSize;
        case OpType::kTextblock: return 88;
        case OpType::kMoveto: return 30;
        case OpType::kLineto: return 14;
        case OpType::kCurveto: return 30;
        case OpType::kGmoveto:
        case OpType::kGlineto: return 10;
        case OpType::kGcurveto: return 18;
        case OpType::kSetbckcol: return 18;
        case OpType::kSetstkatb: return 10;
        case OpType::kSetstkwid: return 8;
        case OpType::kSetstkcol:
        case OpType::kSetincol: return 18;
        default: return 0;
    }
}

bool is_valid_op_type(std::uint8_t type) { return op_size(type) != 0; }

std::int64_t mapfill_bitmap_size(std::int32_t w, std::int32_t h, std::uint8_t bits_per_pixel) {
    // Only these depths put a whole number of pixels into a byte, so the division 8 /
    // bits_per_pixel below is exact.
    if (bits_per_pixel != 1 && bits_per_pixel != 2 && bits_per_pixel != 4 && bits_per_pixel != 8)
        return -1;
    const std::int64_t area = static_cast<std::int64_t>(w) * h;
    // The size is defined in 32-bit arithmetic: a product that does not fit
    // has no meaning, and neither has a negative one.
    if (area < 0 || area > std::numeric_limits<std::int32_t>::max()) return -1;
    // 30 pixels at 1 bit give 30 / 8 = 3, and (3 + 2) & ~1 = 4, an even size that also holds the 6
    // bits lost in the division. An area of 0 still gives 2 bytes.
    const std::int64_t n = area / (8 / bits_per_pixel);
    return (n + 2) & ~std::int64_t{1};
}

std::size_t op_block_size(std::size_t image_size) { return sizeof(OpRecord) + image_size; }

// ------------------------------------------------------------ value types

void ColourSpec::store(std::uint8_t* dst) const {
    dst[0] = static_cast<std::uint8_t>(slot);
    dst[1] = static_cast<std::uint8_t>(slot >> 8);
    dst[2] = red;
    dst[3] = green;
    dst[4] = blue;
    dst[5] = gray;
    for (std::size_t i = 0; i < extra.size(); ++i) dst[6 + i] = extra[i];
}

ColourSpec ColourSpec::load(const std::uint8_t* src) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(src[0] | (src[1] << 8));
    c.red = src[2];
    c.green = src[3];
    c.blue = src[4];
    c.gray = src[5];
    for (std::size_t i = 0; i < c.extra.size(); ++i) c.extra[i] = src[6 + i];
    return c;
}

PlacementBox PlacementBox::axis_aligned(std::int32_t x, std::int32_t y, std::int32_t w,
                                        std::int32_t h) {
    // The corners run around the box: x 10, y 20, w 100, h 50 gives (10,20), (110,20), (110,70),
    // (10,70). Width and height are stored as well, not worked out from the corners later.
    PlacementBox b;
    b.p0x = x;
    b.p0y = y;
    b.p1x = x + w;
    b.p1y = y;
    b.p2x = x + w;
    b.p2y = y + h;
    b.p3x = x;
    b.p3y = y + h;
    b.w = w;
    b.h = h;
    return b;
}

void PlacementBox::store(std::uint8_t* dst) const {
    // This order is the stored layout, and load must read the values back in the same one.
    const std::int32_t v[10] = {p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, w, h};
    for (int i = 0; i < 10; ++i) put_le32(dst + 4 * i, static_cast<std::uint32_t>(v[i]));
}

PlacementBox PlacementBox::load(const std::uint8_t* src) {
    std::int32_t v[10];
    for (int i = 0; i < 10; ++i) v[i] = static_cast<std::int32_t>(get_le32(src + 4 * i));
    PlacementBox b;
    b.p0x = v[0];
    b.p0y = v[1];
    b.p1x = v[2];
    b.p1y = v[3];
    b.p2x = v[4];
    b.p2y = v[5];
    b.p3x = v[6];
    b.p3y = v[7];
    b.w = v[8];
    b.h = v[9];
    return b;
}

// ------------------------------------------------------------ op accessors

OpRecord* op_next(const OpRecord* op) { return op ? op->next : nullptr; }
void op_set_next(OpRecord* op, OpRecord* next) {
    if (op) op->next = next;
}
std::uint8_t op_type(const OpRecord* op) { return op_u8(op, kOpTypeOffset); }
std::uint8_t op_sub(const OpRecord* op) { return op_u8(op, kOpSubOffset); }
void op_set_sub(OpRecord* op, std::uint8_t sub) { op_set_u8(op, kOpSubOffset, sub); }
bool is_drawing_op(const OpRecord* op) { return op && is_segment_type(op_type(op)); }
bool is_paint_op(const OpRecord* op) {
    const std::uint8_t t = op_type(op);
    return op && (t == OpType::kStroke || t == OpType::kFill);
}
bool is_state_op(const OpRecord* op) {
    const std::uint8_t t = op_type(op);
    // A range test, so it depends on the numbering of the op types: a type numbered between these
    // two counts as a state op.
    return op && t >= OpType::kSetbckcol && t <= OpType::kSetincol;
}

std::uint8_t op_u8(const OpRecord* op, std::size_t offset) {
    return in_image(op, offset, 1) ? op->image()[offset] : 0;
}
void op_set_u8(OpRecord* op, std::size_t offset, std::uint8_t v) {
    if (in_image(op, offset, 1)) op->image()[offset] = v;
}
std::uint16_t op_u16(const OpRecord* op, std::size_t offset) {
    if (!in_image(op, offset, 2)) return 0;
    const std::uint8_t* p = op->image() + offset;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void op_set_u16(OpRecord* op, std::size_t offset, std::uint16_t v) {
    if (!in_image(op, offset, 2)) return;
    std::uint8_t* p = op->image() + offset;
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
std::int16_t op_s16(const OpRecord* op, std::size_t offset) {
    return static_cast<std::int16_t>(op_u16(op, offset));
}
void op_set_s16(OpRecord* op, std::size_t offset, std::int16_t v) {
    op_set_u16(op, offset, static_cast<std::uint16_t>(v));
}
std::int32_t op_s32(const OpRecord* op, std::size_t offset) {
    if (!in_image(op, offset, 4)) return 0;
    return static_cast<std::int32_t>(get_le32(op->image() + offset));
}
void op_set_s32(OpRecord* op, std::size_t offset, std::int32_t v) {
    if (in_image(op, offset, 4)) put_le32(op->image() + offset, static_cast<std::uint32_t>(v));
}

// Returns a location inside the op's own image, so it must not be used after the op is freed. A k
// outside 1 to 3 means point 0, the end point of a segment. On a curveto 1 and 2 are the control
// points, and 3 would run past the 30 bytes and gives an empty location; on a gradfill 0 to 3 are
// the corners.
PointLoc op_point(OpRecord* op, int k) {
    if (!op) return {};
    if (k < 1 || k > 3) k = 0;
    const std::size_t offset = kOpPayloadOffset + 8 * static_cast<std::size_t>(k);
    if (!in_image(op, offset, 8)) return {};
    return PointLoc{op->image() + offset};
}
std::int32_t point_x(PointLoc loc) {
    return loc ? static_cast<std::int32_t>(get_le32(loc.at)) : 0;
}
std::int32_t point_y(PointLoc loc) {
    return loc ? static_cast<std::int32_t>(get_le32(loc.at + 4)) : 0;
}
void set_point_x(PointLoc loc, std::int32_t v) {
    if (loc) put_le32(loc.at, static_cast<std::uint32_t>(v));
}
void set_point_y(PointLoc loc, std::int32_t v) {
    if (loc) put_le32(loc.at + 4, static_cast<std::uint32_t>(v));
}

bool read_region_bounds(const OpRecord* op, std::int32_t& xmin, std::int32_t& ymin,
                        std::int32_t& xmax, std::int32_t& ymax) {
    // A null op has type 0 through op_type, so it can be tested in either order. On failure the
    // four outputs keep their old values.
    if (op_type(op) != OpType::kMoveto || !op) {
        notice_line(" read_region_bounds#1 ");
        return false;
    }
    // The point fills offsets 6 to 13, so the bounds start at 14.
    xmin = op_s32(op, 14);
    ymin = op_s32(op, 18);
    xmax = op_s32(op, 22);
    ymax = op_s32(op, 26);
    return true;
}

void write_region_bounds(OpRecord* op, std::int32_t xmin, std::int32_t ymin, std::int32_t xmax,
                         std::int32_t ymax) {
    if (op_type(op) != OpType::kMoveto) return;
    op_set_s32(op, 14, xmin);
    op_set_s32(op, 18, ymin);
    op_set_s32(op, 22, xmax);
    op_set_s32(op, 26, ymax);
}

ColourSpec op_colour(const OpRecord* op) {
    if (!in_image(op, kOpPayloadOffset, kColourSpecSize)) return {};
    return ColourSpec::load(op->image() + kOpPayloadOffset);
}
void op_set_colour(OpRecord* op, const ColourSpec& c) {
    if (in_image(op, kOpPayloadOffset, kColourSpecSize)) c.store(op->image() + kOpPayloadOffset);
}
std::uint16_t op_stroke_width(const OpRecord* op) { return op_u16(op, kOpPayloadOffset); }
std::uint8_t op_join(const OpRecord* op) { return op_u16(op, kOpPayloadOffset) & 0x3; }
std::uint8_t op_cap(const OpRecord* op) { return (op_u16(op, kOpPayloadOffset) >> 2) & 0x3; }
std::uint16_t op_miter(const OpRecord* op) { return op_u16(op, kOpPayloadOffset + 2); }
std::int16_t glyph_op_value(const OpRecord* op, int index) {
    if (index < 0) return 0;
    // The upper end is checked by op_s16: a glineto has 10 bytes, so index 2 lies outside and
    // gives 0.
    return op_s16(op, kOpPayloadOffset + 2 * static_cast<std::size_t>(index));
}
std::int32_t grad_corner_x(const OpRecord* op, int i) {
    if (i < 0 || i > 3) return 0;
    return op_s32(op, kOpPayloadOffset + 8 * static_cast<std::size_t>(i));
}
std::int32_t grad_corner_y(const OpRecord* op, int i) {
    if (i < 0 || i > 3) return 0;
    return op_s32(op, kOpPayloadOffset + 8 * static_cast<std::size_t>(i) + 4);
}
std::int32_t grad_angle(const OpRecord* op) { return op_s32(op, kGradAngleOffset); }

PlacementBox op_placement(const OpRecord* op) {
    if (!in_image(op, kOpPayloadOffset, kPlacementBoxSize)) return {};
    return PlacementBox::load(op->image() + kOpPayloadOffset);
}
void op_set_placement(OpRecord* op, const PlacementBox& box) {
    if (in_image(op, kOpPayloadOffset, kPlacementBoxSize)) box.store(op->image() + kOpPayloadOffset);
}
std::int16_t text_size(const OpRecord* op) { return op_s16(op, kTextSizeOffset); }
std::int16_t text_param(const OpRecord* op, int index) {
    if (index < 0 || index > 2) return 0;
    return op_s16(op, kTextParam1Offset + 2 * static_cast<std::size_t>(index));
}
// The view points into the op's image and lasts only as long as the op. Its length stops at
// kFontNameSize - 1 even when the stored bytes contain no terminator.
std::string_view text_font_name(const OpRecord* op) {
    if (op_type(op) != OpType::kTextblock || !in_image(op, kTextFontOffset, kFontNameSize)) return {};
    const char* name = reinterpret_cast<const char*>(op->image() + kTextFontOffset);
    std::size_t n = 0;
    while (n < kFontNameSize - 1 && name[n] != '\0') ++n;
    return std::string_view(name, n);
}
std::size_t text_length(const OpRecord* op) {
    std::size_t n = 0;
    for (const TextChar* c = op ? op->chars : nullptr; c; c = c->next) ++n;
    return n;
}
std::span<std::uint8_t> mapfill_bitmap(OpRecord* op) {
    if (op_type(op) != OpType::kMapfill || op->image_size < kMapfillImageSize) return {};
    return {op->image() + kMapfillImageSize, op->image_size - kMapfillImageSize};
}

// -------------------------------------------------- node predicates, links

bool is_group(const TreeNode* node) { return node && node->child; }
// Goes by the pointer and not by a flag, so a node whose chain is empty does not count as a path.
bool is_path(const TreeNode* node) { return node && node->ops; }
bool has_next(const TreeNode* node) { return node && node->next; }

// Replaces the child pointer outright: an earlier child is neither freed nor unmarked, and the
// caller must still hold it. A null node empties the group but leaves its kGroup flag set.
void link_child(TreeNode* group, TreeNode* node) {
    if (!group) return;
    group->child = node;
    group->flags |= TreeNode::kGroup;
    if (node) node->flags |= TreeNode::kFirstChild;
}
void link_next(TreeNode* node, TreeNode* follower) {
    if (!node) return;
    // The former follower keeps its kFollower flag until clear_follower takes it off.
    node->next = follower;
    if (follower) follower->flags |= TreeNode::kFollower;
}
void clear_first_child(TreeNode* node) {
    if (node) node->flags &= static_cast<std::uint8_t>(~TreeNode::kFirstChild);
}
void clear_follower(TreeNode* node) {
    if (node) node->flags &= static_cast<std::uint8_t>(~TreeNode::kFollower);
}

// -------------------------------------------------------- chain operations

bool insert_op_after(OpRecord* new_op, OpRecord* after, TreeNode* path, bool remember) {
    // Whenever the result is false, the op has not been linked and still belongs to the caller.
    if (!new_op || !path) return false;
    bool linked = false;
    if (!path->ops) {
        // In an empty path the op becomes the head and after is ignored.
        path->ops = new_op;
        new_op->next = nullptr;
        linked = true;
    } else {
        // An op that is already in the chain would close it into a loop.
        for (const OpRecord* op = path->ops; op; op = op->next)
            if (op == new_op) return false;
        // The op is found by address, so in a path that has ops a null after matches nothing; this
        // function cannot insert in front of the head.
        for (OpRecord* op = path->ops; op; op = op->next) {
            if (op == after) {
                new_op->next = op->next;
                op->next = new_op;
                linked = true;
                break;
            }
        }
        if (!linked) notice_line("**ERR: cant find PREVop. ");
    }
    // Remembered only once linked, so a failed insertion leaves the document's last op and path
    // alone.
    if (linked && remember) {
        document().last_op = new_op;
        document().last_path = path;
    }
    return linked;
}

// Builds a state op from the document's current attributes and puts it before the path's first
// stroke or fill, or at the end when there is none. A null return leaves the path unchanged.
OpRecord* insert_Gstate_op(std::uint8_t kind, TreeNode* path) {
    if (!path || !path->ops) {
        notice_line("***ERR insert_Gstate_op");
        return nullptr;
    }
    const DocumentState& doc = document();
    OpRecord* op = nullptr;
    switch (kind) {
        case OpType::kSetbckcol: op = init_setbckcol(doc.attr_back); break;
        case OpType::kSetstkatb:
            op = init_setstkatb(doc.attr_join, doc.attr_cap, static_cast<std::uint16_t>(doc.attr_miter));
            break;
        case OpType::kSetstkwid: op = init_setstkwid(static_cast<std::uint16_t>(doc.attr_width)); break;
        case OpType::kSetstkcol: op = init_setstkcol(doc.attr_stroke); break;
        case OpType::kSetincol: op = init_setincol(doc.attr_fill); break;
        default: return nullptr;
    }
    if (!op) return nullptr;
    OpRecord* before = nullptr;  // the op after which the new one goes
    OpRecord* cur = path->ops;
    // With moveto, lineto, fill the walk stops at the fill with before on the lineto, giving
    // moveto, lineto, new op, fill. State ops already there are passed over, so a second one of
    // the same kind lands behind the first and nearer the paint op.
    while (cur && !is_paint_op(cur)) {
        before = cur;
        cur = cur->next;
    }
    // Either the chain starts with a paint op, so the new op becomes the head.
    if (!before) {
        op->next = path->ops;
        path->ops = op;
    } else {
        op->next = before->next;
        before->next = op;
    }
    return op;
}

bool path_is_closed(const OpRecord* first) {
    // Compares the first op's point with that of the last drawing op after it, skipping paint and
    // state ops. A lone moveto has nothing to compare with and counts as open.
    if (!first) return false;
    const OpRecord* last = nullptr;
    for (const OpRecord* op = first->next; op; op = op->next)
        if (is_drawing_op(op)) last = op;
    if (!last) return false;
    return same_coordinate(op_s32(first, 6), op_s32(last, 6)) &&
           same_coordinate(op_s32(first, 10), op_s32(last, 10));
}

OpRecord* last_op_of(OpRecord* first) {
    OpRecord* op = first;
    while (op && op->next) op = op->next;
    return op;
}

// Adds up character codes less 32, the first four weighted: "AB" gives 33 * 10000 + 34 * 1000 =
// 364000. Later characters weigh 1 each, so their order does not change the key and different
// names can share one: "ABCDEF" and "ABCDFE" do.
std::uint32_t font_key(std::string_view name) {
    static constexpr std::uint32_t kWeights[4] = {10000, 1000, 100, 10};
    std::uint32_t key = 0;
    const std::size_t n = name.size() < kFontNameSize ? name.size() : kFontNameSize;
    for (std::size_t i = 0; i < n; ++i) {
        const auto code = static_cast<std::uint8_t>(name[i]);
        // Codes below 32 count as 0; subtracting from them would wrap around to a huge unsigned
        // value.
        const std::uint32_t value = code < 32 ? 0 : code - 32u;
        key += value * (i < 4 ? kWeights[i] : 1u);
    }
    return key;
}

}  // namespace kst
