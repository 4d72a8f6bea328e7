/*
 * Registers a Type 1 font held in memory and turns its encrypted charstrings into chains of
 * outline ops. Registration loads the font image, finds the two landmarks and indexes where each
 * subroutine starts; build_glyph then looks a character up by name and runs its charstring through
 * the shared interpreter, which comes back through ReaderSubrHost for subroutines. One FontRecord,
 * kept in a function-local static, carries the image, the marks, the subroutine table and the
 * finished ops between calls. A font has to be registered before glyphs are built, and the caller
 * collects the chain with take_glyph_ops.
 */
#include "text/type1_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/model_hooks.h"
#include "model/pools.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/module_hooks.h"
#include "text/charstring_interpreter.h"
#include "text/font_image.h"
#include "text/glyph_names.h"
#include "text/glyph_outline_builder.h"

namespace kst::text {

namespace {

constexpr std::string_view kCharStringsToken = "/CharStrings ";
constexpr std::string_view kSubrsToken = "/Subrs ";
// Work charged for each subroutine call on top of its bytes.
constexpr std::int32_t kSubrCallCost = 16;

void report(std::string_view text) { platform::console_write(text); }

bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One charstring or subroutine read from the font: every byte passes the
// eexec cipher (through the stream) and then the charstring cipher; the lead
// bytes are dropped on construction.
class EncryptedCharstring final : public CharstringInput {
public:
    EncryptedCharstring(FontStream& s, std::int32_t length) : s_(s), left_(length) {
        std::uint8_t v = 0;
        // The lead bytes are decrypted rather than skipped because the cipher's state depends on
        // every byte before. They go through next_byte, so they count against the length given in
        // the font.
        for (int i = 0; i < kCharstringLeadBytes; ++i)
            if (!next_byte(v)) break;
    }
    bool next_byte(std::uint8_t& v) override {
        if (left_ <= 0) return false;
        std::uint8_t c = 0;
        if (!s_.read_decrypted(c)) {
            // Running out of font data ends the input like a used-up length; the flag is what
            // tells the two apart for the interpreter.
            truncated_ = true;
            left_ = 0;
            return false;
        }
        --left_;
        v = cs_.decrypt(c);
        return true;
    }
    bool truncated() const override { return truncated_; }

private:
    FontStream& s_;
    std::int32_t left_;
    Type1Cipher cs_{kCharstringKey};
    bool truncated_ = false;
};

// Packs a mark into six bytes, low byte first, whatever the machine's byte order or struct
// padding. Position 0x00012345 with state 0xABCD is stored as 45 23 01 00 CD AB.
void store_entry(std::uint8_t* table, std::int32_t i, StreamMark m) {
    std::uint8_t* e = table + static_cast<std::size_t>(i) * kSubrEntrySize;
    for (int k = 0; k < 4; ++k) e[k] = static_cast<std::uint8_t>(m.pos >> (8 * k));
    e[4] = static_cast<std::uint8_t>(m.state);
    e[5] = static_cast<std::uint8_t>(m.state >> 8);
}

StreamMark load_entry(const std::uint8_t* table, std::int32_t i) {
    const std::uint8_t* e = table + static_cast<std::size_t>(i) * kSubrEntrySize;
    StreamMark m;
    m.pos = static_cast<std::uint32_t>(e[0]) | (static_cast<std::uint32_t>(e[1]) << 8) |
            (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[3]) << 24);
    m.state = static_cast<std::uint16_t>(e[4] | (e[5] << 8));
    return m;
}

// Runs subroutines for the interpreter out of the registered font.
class ReaderSubrHost final : public SubrHost {
public:
    // Set only while build_glyph runs, since it points at that function's local stream; when null,
    // call_subr refuses.
    FontStream* stream = nullptr;

    bool call_subr(CharstringInterpreter& interpreter, std::int32_t number, int depth) override {
        StreamMark entry;
        if (!stream || !subr_entry(number, entry)) {
            report("***ERR: get_subrs(ftell) \n");
            return false;
        }
        // The call's own cost, so that calls of empty subroutines cannot
        // run on for long either.
        if (!interpreter.charge(kSubrCallCost)) return false;
        // The caller's charstring is still being read from this same stream. The mark holds
        // position and eexec state together, and both must be put back or the rest of the caller's
        // bytes would decrypt wrongly.
        const StreamMark saved = stream->mark();
        // The entry points just after "dup N ", so the next thing on the stream is the
        // subroutine's byte count.
        stream->seek(entry);
        const std::int32_t length = read_binary_length(*stream);
        // An unreadable length is reported, but the call still counts as done, so the glyph
        // carries on as if the subroutine were empty.
        bool ok = true;
        if (length == kScanEnded) {
            report("get_subrs  cant find -|  \n");
        } else if (length == kScanNoNumber) {
            notice_line("\n\n  ***ERR: can't figure out numbytes \n\n");
        } else {
            EncryptedCharstring input(*stream, length);
            ok = interpreter.run(input, depth);
        }
        stream->seek(saved);
        return ok;
    }
};

// Member order matters: the idle builder is constructed from the idle pointers, and the
// interpreter from the idle builder and the host, so those must be declared first.
struct ReaderGlobals {
    FontRecord record;
    ReaderSubrHost host;
    // The sink the interpreter starts with; each glyph sets its own builder.
    OpRecord* idle_head = nullptr;
    OpRecord* idle_tail = nullptr;
    GlyphOutlineBuilder idle_builder{idle_head, idle_tail};
    CharstringInterpreter interpreter{idle_builder, host};
};

ReaderGlobals& globals() {
    static ReaderGlobals g;
    return g;
}

void show_status(const char* format, const char* name) {
    char text[96];
    std::snprintf(text, sizeof text, format, name);
    if (auto fn = model_hooks().status_box) fn(text);
}

void close_status() {
    if (auto fn = model_hooks().close_status_box) fn();
}

void free_subr_table(FontRecord& f) {
    if (f.subr_table) nfree(f.subr_table);
    f.subr_table = nullptr;
    f.subr_count = 0;
}

// The failure end of registration: nothing stays registered.
int refuse(FontRecord& f, std::string_view text) {
    report(text);
    // Cleans up by hand because release_font returns at once while open is still 0, as it is all
    // through registration.
    free_subr_table(f);
    f.image.clear();
    f.image.shrink_to_fit();
    f.open = 0;
    close_status();
    return 0;
}

// Expects any earlier font to have been released, since the table pointer is overwritten here.
// Both callers do that first.
int register_font(std::span<const std::uint8_t> file, const std::string& name) {
    FontRecord& f = font_record();
    std::memset(f.font_name, 0, sizeof f.font_name);
    // At most kFontNameSize - 1 bytes are copied, so the last zero from the memset stays as
    // terminator.
    std::memcpy(f.font_name, name.data(), std::min(name.size(), kFontNameSize - 1));

    show_status("...REGISTERING %s", f.font_name);
    switch (make_font_image(file, f.image)) {
    case FontImageError::None: break;
    case FontImageError::TooLarge: return refuse(f, " ***set_font  font file too large \n");
    case FontImageError::BadSegment:
    case FontImageError::TruncatedSegment: return refuse(f, " ***set_font  bad .pfb segment \n");
    }
    globals().interpreter.reset();

    FontStream s(f.image);
    // Both landmarks are searched from the start of the font, so their order in it does not
    // matter.
    f.charstrings = text::find_token_from_start(s, kCharStringsToken);
    if (!f.charstrings.found()) return refuse(f, "**ERR: cant find '/Subrs'  \n");
    f.subrs = text::find_token_from_start(s, kSubrsToken);
    if (!f.subrs.found()) return refuse(f, "**ERR: cant find '/Subrs'  \n");

    s.seek(f.subrs);
    const std::int32_t count = read_array_count(s);
    if (count == kScanEnded) return refuse(f, " ***set_font  cant find 'arr' \n");
    if (count == kScanNoNumber) return refuse(f, "\n\n  ***ERR: can't figure out numbytes \n\n");
    // Each subroutine needs at least its "dup N " in the font.
    if (static_cast<std::size_t>(count) > f.image.size() / kSubrEntrySize)
        return refuse(f, " ***set_font  too many Subrs for the file \n");
    // With no subroutines the table stays null, and subr_entry then refuses every number. A
    // negative count never gets here: cast to an unsigned size it is huge and fails the check
    // above.
    if (count > 0) {
        f.subr_table = static_cast<std::uint8_t*>(nralloc_mem(static_cast<std::size_t>(count) * kSubrEntrySize));
        if (!f.subr_table) return refuse(f, "**ERR: cant  alloc '*jump'  \n");
    }
    f.subr_count = count;
    // Each search starts where the last one ended, so the table is filled in one forward pass;
    // this relies on the subroutines standing in ascending order.
    StreamMark at = f.subrs;
    for (std::int32_t i = 0; i < count; ++i) {
        char token[24];
        // The trailing blank keeps "dup 1 " from matching at "dup 12 ".
        std::snprintf(token, sizeof token, "dup %d ", static_cast<int>(i));
        at = text::find_token_from(s, token, at);
        if (!at.found()) return refuse(f, std::string("**get_subrs cant find ") + token + " \n");
        store_entry(f.subr_table, i, at);
    }

    // The same window takes the second line under the first.
    show_status("...'%s' is REGISTERED.", f.font_name);
    if (auto fn = model_hooks().pause_ticks) fn(kRegisteredPause);
    close_status();
    // Set last, so that lookups through subr_entry and build_glyph are refused until the whole
    // table is filled.
    f.open = 1;
    return 1;
}

}  // namespace

FontRecord& font_record() { return globals().record; }

// For a header starting "%!FontType1-1.0: Foo 001.000" the name is "Foo".
bool find_header_name(std::span<const std::uint8_t> header, std::string& name_out) {
    // A .pfb's segment header is binary (its length may hold a ':' byte).
    const std::size_t from = is_pfb(header) ? kPfbHeaderSize : 0;
    const std::size_t end = std::min(header.size(), from + kHeaderScanSize);
    std::size_t i = from;
    while (i < end && header[i] != ':') ++i;
    if (i == end) return false;
    ++i;
    while (i < end && is_blank(header[i])) ++i;
    const std::size_t start = i;
    while (i < end && !is_blank(header[i])) ++i;
    // Reaching the end without a closing blank counts as no name, as the name may have been cut
    // off there.
    if (i == end || i == start) return false;
    const std::size_t length = std::min(i - start, kFontNameSize - 1);
    name_out.assign(reinterpret_cast<const char*>(header.data() + start), length);
    return true;
}

int check_pfb(std::string_view path, std::string& name_out, int* open_error) {
    platform::File file;
    if (!file.open(path, platform::OpenMode::ReadBinary)) {
        if (open_error) *open_error = file.error();
        return -1;
    }
    std::uint8_t header[kPfbHeaderSize + kHeaderScanSize];
    // A file shorter than the buffer is fine: only the n bytes read are searched.
    const std::size_t n = file.read(header, sizeof header);
    file.close();
    return find_header_name(std::span<const std::uint8_t>(header, n), name_out) ? 1 : 0;
}

int set_font_bytes(std::span<const std::uint8_t> file) {
    if (font_record().open) release_font();
    std::string name;
    // Takes the same window as check_pfb, so a font gets the same name from memory as from disk.
    // The min is needed because span::first must not be asked for more than the span holds.
    if (!find_header_name(file.first(std::min(file.size(), kPfbHeaderSize + kHeaderScanSize)), name))
        return 0;
    return register_font(file, name);
}

int set_font(std::string_view path) {
    // The old font goes before the new file is looked at, so a failed call leaves none registered.
    if (font_record().open) release_font();
    std::string name;
    if (check_pfb(path, name) != 1) return 0;
    platform::File file;
    if (!file.open(path, platform::OpenMode::ReadBinary)) return 0;
    const long size = file.size();
    if (size < 0) return 0;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<unsigned long>(size) > kMaxFontFileSize) {
        report(" ***set_font  font file too large \n");
        return 0;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (file.read(bytes.data(), bytes.size()) != bytes.size()) return 0;
    file.close();
    return register_font(bytes, name);
}

// Glyph ops already built, the advance, the name and the landmark marks are left as they were;
// callers can still take a chain after the release.
void release_font() {
    FontRecord& f = font_record();
    if (!f.open) return;
    free_subr_table(f);
    f.image.clear();
    f.image.shrink_to_fit();
    f.open = 0;
}

StreamMark find_token_from_start(std::string_view token) {
    FontRecord& f = font_record();
    if (!f.open) return {};
    // A stream of its own, so the search does not move the one a glyph is being read from.
    FontStream s(f.image);
    return text::find_token_from_start(s, token);
}

StreamMark find_token_from(std::string_view token, StreamMark from) {
    FontRecord& f = font_record();
    if (!f.open) return {};
    FontStream s(f.image);
    return text::find_token_from(s, token, from);
}

bool subr_entry(std::int32_t i, StreamMark& out) {
    const FontRecord& f = font_record();
    if (!f.open || i < 0 || i >= f.subr_count || !f.subr_table) return false;
    out = load_entry(f.subr_table, i);
    return true;
}

int build_glyph(int code) {
    FontRecord& f = font_record();
    const std::string_view name = glyph_name(code);
    if (!f.open || name.empty()) return 0;
    // The slash and the blank make the match exact: "/A " does not match "/AE ". Starting at the
    // CharStrings mark passes over the same names in the encoding before it.
    std::string token(1, '/');
    token.append(name).push_back(' ');
    FontStream s(f.image);
    if (!text::find_token_from(s, token, f.charstrings).found()) {
        report(" cant find " + token + " \n");
        return 0;
    }
    // Uses the position the search left on s, just after the name, where the byte count stands.
    const std::int32_t length = read_binary_length(s);
    if (length == kScanEnded) {
        report("  cant find -|  \n");
        return 0;
    }
    if (length == kScanNoNumber) {
        report("\n\n  can't figure out numbytes \n\n");
        return 0;
    }

    ReaderGlobals& g = globals();
    OpRecord* head = nullptr;
    OpRecord* tail = nullptr;
    GlyphOutlineBuilder builder(head, tail);
    g.interpreter.set_sink(builder);
    g.host.stream = &s;
    g.interpreter.begin_glyph();
    EncryptedCharstring input(s, length);
    const bool ok = g.interpreter.run(input, 0);
    // The builder and the stream are locals of this call, so the interpreter and the host must let
    // go of them before it returns, on failure as well.
    g.interpreter.set_sink(g.idle_builder);
    g.host.stream = nullptr;
    if (!ok) {
        // Nothing has been linked into the record yet, so a failed glyph leaves the earlier chain
        // and advance untouched.
        free_op_chain(head);
        g.interpreter.clear_pending();
        return 0;
    }
    f.advance = g.interpreter.advance();
    // A glyph that draws nothing, such as a space, has no ops but still succeeds and sets the
    // advance.
    if (head) {
        if (f.glyph_tail) op_set_next(f.glyph_tail, head);
        else f.glyph_head = head;
        f.glyph_tail = tail;
    }
    return 1;
}

// Both ends are cleared together; a stale tail would make the next build_glyph append to a chain
// the caller now owns.
OpRecord* take_glyph_ops() {
    FontRecord& f = font_record();
    OpRecord* head = f.glyph_head;
    f.glyph_head = nullptr;
    f.glyph_tail = nullptr;
    return head;
}

void reset_font_reader() {
    // Must come while open still tells whether there is a table and an image to free.
    release_font();
    ReaderGlobals& g = globals();
    g.interpreter.reset();
    g.host.stream = nullptr;
    FontRecord& f = g.record;
    f.subrs = {};
    f.charstrings = {};
    f.advance = 0;
    f.glyph_head = nullptr;
    f.glyph_tail = nullptr;
    std::memset(f.font_name, 0, sizeof f.font_name);
}

void init_font_reader() { shell::add_reset_function(&reset_font_reader); }

}  // namespace kst::text
