// The records of the illustration model: tree nodes, op records, text
// characters, glyph entries and the value types they carry (ColourSpec,
// PlacementBox), with their accessors, constructors and chain operations.
//
// Byte images are exact. An op is one pool block: an OpRecord header with the
// native links, followed by the op's exact little-endian image of op_size
// bytes (offset 0..3 is the image's link field, kept zero in memory; offset 4
// the type byte; offset 5 the sub byte; the payload after). Writing a file or
// copying an op is an image copy; typed accessors read and write fields of
// the image byte by byte, never through struct casts.
//
// All accessors accept null and then return null or zero and change nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kst {

// ---------------------------------------------------------------- op kinds

// The type byte of every op kind. Any other value is invalid (op_size 0).
struct OpType {
    static constexpr std::uint8_t kStroke = 1;
    static constexpr std::uint8_t kFill = 2;
    static constexpr std::uint8_t kGradfill = 20;
    static constexpr std::uint8_t kMapfill = 21;
    static constexpr std::uint8_t kTextblock = 80;   // 'P'
    static constexpr std::uint8_t kMoveto = 100;     // 'd'
    static constexpr std::uint8_t kLineto = 101;     // 'e'
    static constexpr std::uint8_t kCurveto = 102;    // 'f'
    static constexpr std::uint8_t kGmoveto = 103;    // 'g'
    static constexpr std::uint8_t kGlineto = 104;    // 'h'
    static constexpr std::uint8_t kGcurveto = 105;   // 'i'
    static constexpr std::uint8_t kSetbckcol = 172;
    static constexpr std::uint8_t kSetstkatb = 173;
    static constexpr std::uint8_t kSetstkwid = 174;
    static constexpr std::uint8_t kSetstkcol = 175;
    static constexpr std::uint8_t kSetincol = 176;
};

constexpr std::size_t kOpHeaderSize = 6;      // link, type, sub
constexpr std::size_t kMaxOpSize = 88;        // the largest fixed image (textblock)
constexpr std::size_t kMapfillImageSize = 48; // image before the bitmap
constexpr std::size_t kTreeNodeImageSize = 14;
constexpr std::size_t kTextCharImageSize = 6;
constexpr std::size_t kGlyphEntryImageSize = 20;
constexpr std::size_t kColourSpecSize = 12;
constexpr std::size_t kPlacementBoxSize = 40;
constexpr std::size_t kFontNameSize = 30;     // textblock font name field, NUL included

// Image offsets inside op records.
constexpr std::size_t kOpTypeOffset = 4;
constexpr std::size_t kOpSubOffset = 5;
constexpr std::size_t kOpPayloadOffset = 6;
constexpr std::size_t kTextSizeOffset = 46;
constexpr std::size_t kTextParam1Offset = 48;
constexpr std::size_t kTextParam2Offset = 50;
constexpr std::size_t kTextSpacingOffset = 52;
constexpr std::size_t kTextCharsOffset = 54;
constexpr std::size_t kTextFontOffset = 58;
constexpr std::size_t kMapParamAOffset = 46;
constexpr std::size_t kMapParamBOffset = 47;
constexpr std::size_t kGradAngleOffset = 38;

// Record size of an op kind; 0 for a type byte that is not an op kind.
// A mapfill's size is its fixed 48 bytes; its bitmap follows (see below).
std::size_t op_size(std::uint8_t type);
bool is_valid_op_type(std::uint8_t type);

// Bitmap length of a mapfill: n + 1 rounded up to even, with
// n = (W * H) / (8 / bits_per_pixel). Returns -1 when the values cannot make
// a bitmap (bits per pixel not 1, 2, 4 or 8, a negative or overflowing
// product).
std::int64_t mapfill_bitmap_size(std::int32_t w, std::int32_t h, std::uint8_t bits_per_pixel);

// ------------------------------------------------------------ value types

// A colour: palette slot of its SpotColor meaning, the slot's red, green and
// blue when it was made, its gray value, and six bytes carried unchanged.
// Two colours are equal when their first six bytes are equal.
struct ColourSpec {
    std::uint16_t slot = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t gray = 0;
    std::array<std::uint8_t, 6> extra{};

    static constexpr std::uint16_t kUnsetSlot = 511;  // "not set" in carried states

    bool is_unset() const { return slot == kUnsetSlot; }
    static ColourSpec unset() {
        ColourSpec c;
        c.slot = kUnsetSlot;
        return c;
    }
    // 12-byte little-endian image.
    void store(std::uint8_t* dst) const;
    static ColourSpec load(const std::uint8_t* src);

    friend bool operator==(const ColourSpec& a, const ColourSpec& b) {
        return a.slot == b.slot && a.red == b.red && a.green == b.green && a.blue == b.blue &&
               a.gray == b.gray;
    }
};

// A parallelogram that places a text block or a map fill: corners in world
// units in the order origin, end of the x edge, opposite corner, end of the
// y edge, and the nominal width and height.
struct PlacementBox {
    std::int32_t p0x = 0, p0y = 0, p1x = 0, p1y = 0, p2x = 0, p2y = 0, p3x = 0, p3y = 0;
    std::int32_t w = 0, h = 0;

    // The axis-aligned box a new text block gets at (x, y).
    static PlacementBox axis_aligned(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    void store(std::uint8_t* dst) const;  // 40 bytes
    static PlacementBox load(const std::uint8_t* src);
    friend bool operator==(const PlacementBox&, const PlacementBox&) = default;
};

// ----------------------------------------------------------------- records

struct OpRecord;

// A tree node: a group (child non-null) or a path (ops non-null).
struct TreeNode {
    static constexpr std::uint8_t kFirstChild = 0x01;  // first child of its parent group
    static constexpr std::uint8_t kFollower = 0x02;    // some node's next link points here
    static constexpr std::uint8_t kGroup = 0x04;

    std::uint8_t flags = 0;
    std::uint8_t spare = 0;
    TreeNode* next = nullptr;
    TreeNode* child = nullptr;
    OpRecord* ops = nullptr;
};

// One character of a text block's chain (image: next link, unused byte, code).
struct TextChar {
    TextChar* next = nullptr;
    std::uint8_t unused = 0;
    std::uint8_t code = 0;
};

// One op: native links beside the exact image that follows the header in the
// same block (image_size bytes; op_size, or 48 + bitmap for a mapfill).
struct OpRecord {
    OpRecord* next = nullptr;
    TextChar* chars = nullptr;  // textblock only: first character
    std::uint32_t image_size = 0;

    std::uint8_t* image() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* image() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};

// One cached outline of one character of one font (image of 20 bytes).
struct GlyphEntry {
    GlyphEntry* next = nullptr;
    OpRecord* ops = nullptr;  // chain of gmoveto, glineto, gcurveto
    std::int16_t advance = 0;
    std::uint8_t used = 0;
    std::uint8_t code = 0;
    std::uint32_t font_key = 0;
    std::uint32_t zero = 0;
};

// Pool size of an op's block (header and image), the size it is freed with.
std::size_t op_block_size(std::size_t image_size);

// ------------------------------------------------------------ op accessors

OpRecord* op_next(const OpRecord* op);
void op_set_next(OpRecord* op, OpRecord* next);
std::uint8_t op_type(const OpRecord* op);
std::uint8_t op_sub(const OpRecord* op);
void op_set_sub(OpRecord* op, std::uint8_t sub);
bool is_drawing_op(const OpRecord* op);  // moveto, lineto, curveto
bool is_paint_op(const OpRecord* op);    // stroke, fill
bool is_state_op(const OpRecord* op);    // 172..176

// Raw little-endian fields of an op image; out-of-range offsets read 0 and
// write nothing.
std::uint8_t op_u8(const OpRecord* op, std::size_t offset);
void op_set_u8(OpRecord* op, std::size_t offset, std::uint8_t v);
std::uint16_t op_u16(const OpRecord* op, std::size_t offset);
void op_set_u16(OpRecord* op, std::size_t offset, std::uint16_t v);
std::int16_t op_s16(const OpRecord* op, std::size_t offset);
void op_set_s16(OpRecord* op, std::size_t offset, std::int16_t v);
std::int32_t op_s32(const OpRecord* op, std::size_t offset);
void op_set_s32(OpRecord* op, std::size_t offset, std::int32_t v);

// The location of one stored coordinate pair inside an op image.
struct PointLoc {
    std::uint8_t* at = nullptr;
    explicit operator bool() const { return at != nullptr; }
    friend bool operator==(const PointLoc&, const PointLoc&) = default;
};

// Pair k (1, 2, 3 address pairs 1..3; any other k pair 0) of a moveto,
// lineto or curveto: offset 6 + 8k, x then y, each 32-bit.
PointLoc op_point(OpRecord* op, int k);
std::int32_t point_x(PointLoc loc);
std::int32_t point_y(PointLoc loc);
void set_point_x(PointLoc loc, std::int32_t v);
void set_point_y(PointLoc loc, std::int32_t v);

// Stored coordinates are doubled; bit 0 of a stored x is the smooth flag.
constexpr std::int32_t world_of(std::int32_t stored) { return stored >> 1; }
constexpr std::int32_t stored_of(std::int32_t world) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(world) << 1);
}
constexpr bool is_smooth(std::int32_t stored_x) { return (stored_x & 1) != 0; }
constexpr bool same_coordinate(std::int32_t a, std::int32_t b) { return (a >> 1) == (b >> 1); }

// The path bounding box in pairs 1 and 2 of a moveto (plain world units).
// On any other op read_region_bounds reports " read_region_bounds#1 " on the
// notice line and leaves the outputs unchanged; it returns false then.
bool read_region_bounds(const OpRecord* op, std::int32_t& xmin, std::int32_t& ymin,
                        std::int32_t& xmax, std::int32_t& ymax);
void write_region_bounds(OpRecord* op, std::int32_t xmin, std::int32_t ymin, std::int32_t xmax,
                         std::int32_t ymax);

// Colour of setincol, setbckcol, setstkcol (payload at offset 6).
ColourSpec op_colour(const OpRecord* op);
void op_set_colour(OpRecord* op, const ColourSpec& c);
// setstkwid: 16-bit unsigned width at offset 6.
std::uint16_t op_stroke_width(const OpRecord* op);
// setstkatb: attribute word at 6 (join bits 0-1, cap bits 2-3), miter at 8.
std::uint8_t op_join(const OpRecord* op);
std::uint8_t op_cap(const OpRecord* op);
std::uint16_t op_miter(const OpRecord* op);
// Glyph ops: 16-bit signed values from offset 6 (index 0..1 or 0..5).
std::int16_t glyph_op_value(const OpRecord* op, int index);
// gradfill: corner i (0..3) at 6 + 8i, angle at 38.
std::int32_t grad_corner_x(const OpRecord* op, int i);
std::int32_t grad_corner_y(const OpRecord* op, int i);
std::int32_t grad_angle(const OpRecord* op);
// textblock and mapfill: the placement box at offset 6.
PlacementBox op_placement(const OpRecord* op);
void op_set_placement(OpRecord* op, const PlacementBox& box);
// textblock fields.
std::int16_t text_size(const OpRecord* op);
std::int16_t text_param(const OpRecord* op, int index);  // 0, 1: reserved; 2: letter spacing
std::string_view text_font_name(const OpRecord* op);     // up to the NUL (at most 29 bytes)
std::size_t text_length(const OpRecord* op);             // characters in the chain
// mapfill bitmap (after the 48-byte fixed part).
std::span<std::uint8_t> mapfill_bitmap(OpRecord* op);

// -------------------------------------------------- node predicates, links

bool is_group(const TreeNode* node);  // non-null with non-null child
bool is_path(const TreeNode* node);   // non-null with non-null ops
bool has_next(const TreeNode* node);  // non-null with non-null next
// group.child = node; sets the group flag of group and the first-child flag
// of node (when non-null).
void link_child(TreeNode* group, TreeNode* node);
// node.next = follower; sets the follower flag of follower (when non-null).
void link_next(TreeNode* node, TreeNode* follower);
void clear_first_child(TreeNode* node);
void clear_follower(TreeNode* node);

// ------------------------------------------------------------ constructors
// Ops come from the op pool, nodes from the node pool. Every constructed op
// has a null next link. Coordinates are in stored (doubled) form. On a failed
// allocation the pool reports first, then the constructor its own message on
// the notice line, and null is returned.

TreeNode* make_group_node(TreeNode* next, TreeNode* child);
TreeNode* make_path_node(TreeNode* next, OpRecord* ops);

OpRecord* init_moveto(std::int32_t x, std::int32_t y, std::int32_t xmin, std::int32_t ymin,
                      std::int32_t xmax, std::int32_t ymax);
OpRecord* init_lineto(std::int32_t x, std::int32_t y);
OpRecord* init_curveto(std::int32_t x, std::int32_t y, std::int32_t c1x, std::int32_t c1y,
                       std::int32_t c2x, std::int32_t c2y);
OpRecord* init_gmoveto(std::int16_t x, std::int16_t y);
OpRecord* init_glineto(std::int16_t x, std::int16_t y);
OpRecord* init_gcurveto(std::int16_t x, std::int16_t y, std::int16_t c1x, std::int16_t c1y,
                        std::int16_t c2x, std::int16_t c2y);
OpRecord* init_stroke();
OpRecord* init_fill();
OpRecord* init_setincol(const ColourSpec& c);
OpRecord* init_setbckcol(const ColourSpec& c);
OpRecord* init_setstkcol(const ColourSpec& c);
OpRecord* init_setstkwid(std::uint16_t width);
OpRecord* init_setstkatb(std::uint8_t join, std::uint8_t cap, std::uint16_t miter);
// gradfill: variant flag, corners x0 y0 .. x3 y3 (world units), angle.
OpRecord* init_gradfill(std::uint8_t variant, const std::array<std::int32_t, 8>& corners,
                        std::int32_t angle);
// mapfill: bits per pixel, box, the two map parameters, the bitmap (its size
// must be mapfill_bitmap_size of the box; null on a mismatch).
OpRecord* init_mapfill(std::uint8_t bits_per_pixel, const PlacementBox& box, std::uint8_t param_a,
                       std::uint8_t param_b, std::span<const std::uint8_t> bitmap);
// textblock: takes over the character chain; the font name is cut to 29 bytes.
OpRecord* init_textblock(const PlacementBox& box, std::int16_t size, TextChar* chars,
                         std::string_view font_name, std::int16_t param1, std::int16_t param2,
                         std::int16_t spacing);
TextChar* init_text_char(std::uint8_t code);
GlyphEntry* init_glyph_entry(OpRecord* ops, std::int16_t advance, std::uint8_t code,
                             std::uint32_t font_key);
// A copy of one op (its image, bitmap included; a textblock with a copy of
// its characters), next link null. Null on a failed allocation.
OpRecord* copy_op(const OpRecord* op);

// Freeing: one op (a textblock with its characters), a whole op chain, a
// character chain, one glyph entry with its ops.
void free_op(OpRecord* op);
void free_op_chain(OpRecord* first);
void free_text_chars(TextChar* first);
void free_glyph_entry(GlyphEntry* entry);
void free_tree_node_block(TreeNode* node);  // the node alone

// -------------------------------------------------------- chain operations

// Links new_op after `after` when it belongs to path's chain; makes it the
// only op when the path has none. Otherwise reports "**ERR: cant find PREVop. "
// and leaves the chain as it was (new_op stays unlinked; returns false). An
// op that is already in the chain is refused silently (false), so no chain
// can close into a loop. With remember set, last_op = new_op and
// last_path = path.
bool insert_op_after(OpRecord* new_op, OpRecord* after, TreeNode* path, bool remember);
// Creates a state op of `kind` (172..176) from the document's attribute
// state and links it ahead of the first paint op (after the last op when
// there is none). Reports "***ERR insert_Gstate_op" when the path has no op.
// Returns the new op or null.
OpRecord* insert_Gstate_op(std::uint8_t kind, TreeNode* path);
// A chain is closed when its last drawing op's pair 0 equals the first op's
// pair 0, ignoring bit 0 of both values.
bool path_is_closed(const OpRecord* first);
// The last op of a chain (null for null).
OpRecord* last_op_of(OpRecord* first);

// Sum over the first 30 characters of (code - 32, or 0 below 32) times
// 10000, 1000, 100, 10, then 1 for every later one; 32-bit arithmetic.
std::uint32_t font_key(std::string_view name);

}  // namespace kst
