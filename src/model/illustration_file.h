// The illustration file (.kst): magic 'K', kind byte, the 280-byte settings
// block, the tree stream (one node entry per node in paint order, each path
// followed by its op chain), the end marker 0x10 and the glyph section. The
// Storage file uses the same format with kind 2.
//
// Loading reads the whole file and validates the whole stream before anything
// in memory changes; a malformed file is refused with a notice that names the
// cause and the illustration in memory stays as it was. Saving builds the
// image in memory, writes it to a temporary file beside the target and
// renames it over the target only when every write succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/byte_reader.h"

namespace kst {

constexpr std::uint8_t kFileMagic = 'K';
constexpr std::uint8_t kKindIllustration = 1;
constexpr std::uint8_t kKindStorage = 2;
constexpr std::uint8_t kEndMarker = 0x10;
constexpr std::size_t kFileHeaderSize = 2;
constexpr std::size_t kGlyphHeaderSize = 20;
constexpr std::uint32_t kGlyphsFollow = 0x45;
constexpr std::size_t kMaxFileSize = std::size_t{256} << 20;  // larger files are refused
constexpr int kMaxGroupNesting = 198;  // the walkers' stacks hold 200 links

// Entry flags of a node entry.
constexpr std::uint8_t kEntryFirstChild = 0x01;
constexpr std::uint8_t kEntryNextOfPending = 0x02;
constexpr std::uint8_t kEntryGroup = 0x04;
constexpr std::uint8_t kEntryHasNext = 0x08;

// What a stream validation found: ok, or the cause of the refusal.
struct StreamCheck {
    bool ok = false;
    std::string cause;       // e.g. "it ends early", "unknown op type 37"
    std::size_t nodes = 0;   // node entries in the stream
    std::size_t ops = 0;     // ops in all path chains
    std::size_t glyphs = 0;  // glyph entries in the glyph section
};

// Checks a whole file image (header, settings, tree stream, end marker and
// glyph section) without allocating any record.
StreamCheck validate_illustration_image(std::span<const std::uint8_t> image);

// The iter_TRAV mode-2 handler: appends one node entry (and a path's op
// chain) to the platform::ByteWriter passed as extra.
void write_node_entry(TreeNode* node, void* extra);
// Builds a tree from a validated stream positioned at its first node entry;
// returns the root, or null when memory ran out (the partial tree is freed).
// Leaves last_path at the last path read and last_op at the last segment.
TreeNode* read_tree(platform::ByteReader& file);
// Reads one op chain from the stream (the caller has seen a non-zero link).
// Returns its first op; an op that cannot be created ends the chain while
// the rest of the stream's chain is still read.
OpRecord* read_op_chain(platform::ByteReader& file);
// The in-memory mode: a copy of the chain that starts at first.
OpRecord* read_op_chain(const OpRecord* first);
// Reads the glyph section: a list of new entries whose (code, font key) pair
// is not already in the glyph cache.
GlyphEntry* read_glyph_section(platform::ByteReader& file);
// Writes every used entry of the cache with its ops; returns bytes written.
std::size_t write_glyph_section(const GlyphEntry* cache, platform::ByteWriter& file);

// A whole file image for the tree at root: header of the given kind, the
// settings bytes (280), the stream, the end marker, the glyph section header
// and the used glyph entries of the cache.
std::vector<std::uint8_t> build_file_image(std::uint8_t kind, const std::uint8_t* settings,
                                           TreeNode* root, const GlyphEntry* cache);
// Checks a built file image and writes it to path through
// platform::replace_file, showing the failure notice ("...is NOT saved: " +
// `damaged` for an image the reader would refuse). False when not saved.
bool check_and_write_image(const std::string& path, std::span<const std::uint8_t> image,
                           const std::string& damaged);

// File > Save > Illustration and File > Open > Illustration: 1 on success, 0
// on failure, with the notices of the file operations.
int save_illustration(const std::string& path);
int load_illustration(const std::string& path);
// Loading from bytes already in memory (the fuzz target and tests): every
// check and step of load_illustration after the file has been read. `name`
// appears in notices.
int load_illustration_image(std::span<const std::uint8_t> image, std::string_view name);

}  // namespace kst
