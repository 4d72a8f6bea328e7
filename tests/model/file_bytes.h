// An independent writer of illustration-file bytes for the tests: every
// record is spelled out field by field, little-endian, with arbitrary
// non-zero link values, so that the program's reader and writer are checked
// against something they did not produce.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kst::test {

using Bytes = std::vector<std::uint8_t>;

struct FileBytes {
    static constexpr std::uint32_t kLink = 0xDEADBEEF;  // any non-zero link
    Bytes b;

    FileBytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    FileBytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    FileBytes& s32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
    }
    FileBytes& link(bool present, std::uint32_t value = kLink) {
        return s32(static_cast<std::int32_t>(present ? value : 0));
    }
    FileBytes& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    FileBytes& text(const std::string& s, std::size_t field) {
        Bytes f(field, 0);
        std::memcpy(f.data(), s.data(), s.size() < field ? s.size() : field);
        b.insert(b.end(), f.begin(), f.end());
        return *this;
    }

    // Magic, kind and a settings block with the given BuildMode and title.
    FileBytes& header(std::uint8_t kind = 1, std::uint8_t build_mode = 0,
                      const std::string& title = "Independent") {
        u8('K').u8(kind);
        u8(build_mode).u8(1).u8(10).u8(1).u8(0).u8(1).u8(2).u8(2);
        s32(612).s32(792).s32(612).s32(792);
        text(title, 70).text("tester", 70).text("self", 70).zeros(6);
        s32(0).s32(4000).s32(8000).s32(4000).s32(4000).s32(4000).zeros(16);
        return *this;
    }

    // A node entry: entry flags and the 14-byte node image.
    FileBytes& node(std::uint8_t entry_flags, std::uint8_t node_flags, bool group, bool has_next,
                    bool has_ops) {
        u8(entry_flags).u8(node_flags).u8(0x5A);
        return link(has_next).link(group).link(has_ops);
    }
    FileBytes& group(std::uint8_t entry_flags) {
        return node(entry_flags, static_cast<std::uint8_t>(0x04 | (entry_flags & 3)), true,
                    entry_flags & 0x08, false);
    }
    FileBytes& path(std::uint8_t entry_flags) {
        return node(entry_flags, entry_flags & 3, false, entry_flags & 0x08, true);
    }

    // Op records: type byte, then the image (link, type, sub, payload).
    FileBytes& op_head(std::uint8_t type, bool more, std::uint8_t sub = 0) {
        return u8(type).link(more).u8(type).u8(sub);
    }
    FileBytes& moveto(std::int32_t x, std::int32_t y, bool more = true) {
        return op_head(100, more).s32(x).s32(y).s32(1).s32(2).s32(3).s32(4);
    }
    FileBytes& lineto(std::int32_t x, std::int32_t y, bool more = true) {
        return op_head(101, more).s32(x).s32(y);
    }
    FileBytes& curveto(std::int32_t x, std::int32_t y, bool more = true) {
        return op_head(102, more).s32(x).s32(y).s32(x + 2).s32(y + 2).s32(x + 4).s32(y + 4);
    }
    FileBytes& colour_op(std::uint8_t type, std::uint16_t slot, bool more = true) {
        return op_head(type, more).u16(slot).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u8(10);
    }
    FileBytes& paint(std::uint8_t type, bool more) { return op_head(type, more); }
    FileBytes& mapfill(std::int32_t w, std::int32_t h, std::uint8_t bpp, std::size_t bitmap, bool more) {
        op_head(21, more, bpp);
        for (int i = 0; i < 8; ++i) s32(i * 100);
        s32(w).s32(h).u8(7).u8(0xF9);
        for (std::size_t i = 0; i < bitmap; ++i) u8(static_cast<std::uint8_t>(i * 37));
        return *this;
    }
    FileBytes& textblock(const std::string& chars, const std::string& font, bool more) {
        op_head(80, more);
        for (int i = 0; i < 10; ++i) s32(i == 8 ? 500 : (i == 9 ? 300 : i));
        u16(24).u16(0).u16(0).u16(2).link(!chars.empty()).text(font, 30);
        for (std::size_t i = 0; i < chars.size(); ++i)
            link(i + 1 < chars.size()).u8(0).u8(static_cast<std::uint8_t>(chars[i]));
        return *this;
    }

    FileBytes& end_marker() { return u8(0x10); }
    FileBytes& glyph_header(bool entries) {
        zeros(4).s32(entries ? 0x45 : 0);
        return zeros(12);
    }
    // A glyph entry with a gmoveto and a glineto (or no ops).
    FileBytes& glyph(std::uint8_t code, std::uint32_t key, bool more, bool with_ops = true) {
        link(more).link(with_ops).u16(600).u8(1).u8(code).s32(static_cast<std::int32_t>(key)).s32(0);
        if (with_ops) {
            u8(103).link(true).u8(103).u8(0).u16(10).u16(20);
            u8(104).link(false).u8(104).u8(0).u16(30).u16(0xFFFF);
        }
        return *this;
    }

    // The smallest sound file: one group with one path of moveto, lineto, fill.
    static Bytes minimal() {
        FileBytes f;
        f.header().group(0x04).path(0x01).moveto(20, 40).lineto(60, 40).paint(2, false);
        f.end_marker().glyph_header(false);
        return f.b;
    }
};

}  // namespace kst::test
