// The Type 1 font reader: registers one font file at a time (its landmarks
// and a table of where each subroutine starts, with the eexec key there) and
// builds the outline of one character at a time as a chain of glyph ops, in
// character-space units with y growing downwards, plus its advance width.
//
// Calling protocol (the text-block code): set_font(), then for each
// character not yet cached clear the glyph chain (take_glyph_ops), call
// build_glyph() and take the chain; then release_font(). The built chain
// belongs to the caller.
//
// Every failure is reported as a short text on standard output (the
// subroutine-length failure on the notice line) and leaves no font
// registered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "text/font_stream.h"

namespace kst::text {

// check_pfb reads at most this many bytes for the font name.
constexpr std::size_t kHeaderScanSize = 300;
// The busy pause after "... is REGISTERED.".
constexpr int kRegisteredPause = 200;
// Bytes of one subroutine-table entry: 32-bit position, 16-bit eexec key.
constexpr std::size_t kSubrEntrySize = 6;

struct FontRecord {
    std::int16_t open = 0;  // 1 while a font is registered
    // The registered font's stream (font_image.h); held instead of an open
    // file, since every read goes through a bounds-checked reader.
    std::vector<std::uint8_t> image;
    StreamMark subrs;        // just after "/Subrs "
    StreamMark charstrings;  // just after "/CharStrings "
    std::uint8_t* subr_table = nullptr;  // near block, subr_count entries
    std::int32_t subr_count = 0;
    std::int16_t advance = 0;  // set by the last hsbw or sbw of a built glyph
    OpRecord* glyph_head = nullptr;
    OpRecord* glyph_tail = nullptr;
    char font_name[kFontNameSize] = {};
};

FontRecord& font_record();

// The font name of a file header: after the first ':' in the first 300 bytes
// (the first 300 after the segment header in a .pfb), blanks skipped, up to
// the next blank; at most 29 characters are kept. False when there is none.
bool find_header_name(std::span<const std::uint8_t> header, std::string& name_out);

// 1 and the font name for a Type 1 font file, 0 when it is not one, -1 when
// it cannot be opened (the system's errno in *open_error when given).
int check_pfb(std::string_view path, std::string& name_out, int* open_error = nullptr);
// 1 when the font is registered, 0 on failure. Releases a registered font
// first.
int set_font(std::string_view path);
// set_font for a file's bytes already in memory.
int set_font_bytes(std::span<const std::uint8_t> file);
void release_font();
// Builds the glyph ops of one character after glyph_tail and sets advance;
// 0 when the code has no glyph (outside 32..126, no charstring, or a
// charstring that cannot be read; the advance then stays as it was).
int build_glyph(int code);
// The chain built since the last take, which the caller now owns; clears
// glyph head and tail.
OpRecord* take_glyph_ops();

// The landmark searches over the registered font (not found: pos 0).
StreamMark find_token_from_start(std::string_view token);
StreamMark find_token_from(std::string_view token, StreamMark from);
// Subroutine i's entry; false when no font is registered or i is not a
// subroutine of it.
bool subr_entry(std::int32_t i, StreamMark& out);

// Start-up: registers the reset with the program's reset list.
void init_font_reader();
// Releases the font and returns the record and the interpreter to their
// start state.
void reset_font_reader();

}  // namespace kst::text
