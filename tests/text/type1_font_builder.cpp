/*
 * Assembles Type 1 font files in memory as byte vectors. Charstring bytes come from chained Cs
 * calls; private_bytes encrypts each one with key 4330 and sets it into PostScript text, and
 * build_font encrypts that text again with key 55665 between a clear header and trailer.
 * Subroutine and character data is therefore encrypted twice, and private_text gives the state
 * with only the inner layer on. Counts and lengths written into the text can be overridden from
 * TestFont, which is how malformed fonts are made.
 */
#include "type1_font_builder.h"

#include <fstream>
#include <iterator>

namespace kst::test {

// The key is stepped with the cipher byte, not the plain one, so a decrypter can follow it from
// its input alone. The unsigned factor keeps the product from signed overflow, and the cast keeps
// its low 16 bits.
Bytes type1_encrypt(const Bytes& plain, std::uint16_t r) {
    Bytes out;
    for (std::uint8_t p : plain) {
        const auto c = static_cast<std::uint8_t>(p ^ (r >> 8));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
        out.push_back(c);
    }
    return out;
}

// Here the input byte is the cipher byte, so it feeds the key step directly and the key runs as it
// did in type1_encrypt.
Bytes type1_decrypt(const Bytes& cipher, std::uint16_t r) {
    Bytes out;
    for (std::uint8_t c : cipher) {
        out.push_back(static_cast<std::uint8_t>(c ^ (r >> 8)));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
    }
    return out;
}

Cs& Cs::n(std::int32_t v) {
    if (v >= -107 && v <= 107) {
        bytes_.push_back(static_cast<std::uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
        // For 700, w is 592, which gives the bytes 249 and 80; -700 gives 253 and 80 in the branch
        // below.
        const int w = v - 108;
        bytes_.push_back(static_cast<std::uint8_t>(247 + w / 256));
        bytes_.push_back(static_cast<std::uint8_t>(w % 256));
    } else if (v <= -108 && v >= -1131) {
        const int w = -v - 108;
        bytes_.push_back(static_cast<std::uint8_t>(251 + w / 256));
        bytes_.push_back(static_cast<std::uint8_t>(w % 256));
    } else {
        // Values beyond 1131 in either direction have no shorter form.
        n5(v);
    }
    return *this;
}

Cs& Cs::n5(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    bytes_.push_back(255);
    // High byte first; the unsigned copy makes the shifts well defined for negative values, so -1
    // gives four 255 bytes after the prefix.
    for (int s = 24; s >= 0; s -= 8) bytes_.push_back(static_cast<std::uint8_t>(u >> s));
    return *this;
}

Cs& Cs::op(std::uint8_t command) {
    bytes_.push_back(command);
    return *this;
}

Cs& Cs::esc(std::uint8_t code) {
    bytes_.push_back(12);
    bytes_.push_back(code);
    return *this;
}

Cs& Cs::raw(std::uint8_t b) {
    bytes_.push_back(b);
    return *this;
}

namespace {

void append(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
void append(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }

// A charstring encrypted with its lead bytes; the lead's plain bytes chosen
// so that its cipher bytes come out as wanted.
Bytes encrypt_charstring(const Bytes& cs, const std::optional<std::array<std::uint8_t, 4>>& lead) {
    Bytes plain;
    // This key must start and step exactly as in type1_encrypt, because each plain lead byte is
    // worked out from the key in force at its place.
    std::uint16_t r = 4330;
    for (int i = 0; i < 4; ++i) {
        // Without a wanted lead the cipher byte equals the key's high byte, so the XOR below gives
        // a plain zero.
        const std::uint8_t c = lead ? (*lead)[static_cast<std::size_t>(i)] : static_cast<std::uint8_t>(r >> 8);
        plain.push_back(static_cast<std::uint8_t>(c ^ (r >> 8)));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
    }
    append(plain, cs);
    return type1_encrypt(plain, 4330);
}

}  // namespace

static Bytes private_bytes(const TestFont& font) {
    Bytes p;
    append(p, "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
              "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n/BlueValues [-10 0] def\n");
    if (font.with_subrs) {
        append(p, "/Subrs " + font.subrs_count_text.value_or(std::to_string(font.subrs.size())) + " array\n");
        for (std::size_t i = 0; i < font.subrs.size(); ++i) {
            // The written length counts the four lead bytes too: a lone return command is stated
            // as 5.
            const Bytes enc = encrypt_charstring(font.subrs[i], std::nullopt);
            append(p, "dup " + std::to_string(i) + " " + std::to_string(enc.size()) + " " + font.rd + " ");
            append(p, enc);
            append(p, " NP\n");
        }
    }
    append(p, "ND\n");
    if (font.with_charstrings) {
        append(p, "2 index /CharStrings " + std::to_string(font.glyphs.size()) + " dict dup begin\n");
        for (const auto& g : font.glyphs) {
            const Bytes enc = encrypt_charstring(g.charstring, g.cipher_lead);
            append(p, "/" + g.name + " " + g.length_text.value_or(std::to_string(enc.size())) + " " + font.rd + " ");
            append(p, enc);
            append(p, " ND\n");
        }
        append(p, "end\n");
    }
    append(p, "end\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile closefile\n");
    return p;
}

std::string private_text(const TestFont& font) {
    const Bytes p = private_bytes(font);
    return std::string(p.begin(), p.end());
}

Bytes build_font(const TestFont& font) {
    Bytes file;
    append(file, font.header);
    append(file, "/FontName /TestFont-Regular def\n/Encoding StandardEncoding def\ncurrentfile eexec" +
                     font.eexec_eol);
    const std::size_t binary_start = file.size();
    // The first cipher byte is 0x11 ^ 0xD9 = 0xC8, which cannot be taken for part of the line end
    // after eexec.
    Bytes plain = {0x11, 0x22, 0x33, 0x44};
    append(plain, private_bytes(font));
    append(file, type1_encrypt(plain, 55665));
    const std::size_t binary_end = file.size();
    append(file, "\n" + std::string(64, '0') + "\ncleartomark\n");
    return font.pfb ? wrap_pfb(file, binary_start, binary_end) : file;
}

Bytes wrap_pfb(const Bytes& plain_file, std::size_t binary_start, std::size_t binary_end) {
    Bytes out;
    auto segment = [&](std::uint8_t type, std::size_t from, std::size_t to) {
        const auto n = static_cast<std::uint32_t>(to - from);
        out.push_back(0x80);
        out.push_back(type);
        // The segment length is stored low byte first: 300 becomes 2C 01 00 00.
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(n >> s));
        out.insert(out.end(), plain_file.begin() + static_cast<std::ptrdiff_t>(from),
                   plain_file.begin() + static_cast<std::ptrdiff_t>(to));
    };
    segment(1, 0, binary_start);
    segment(2, binary_start, binary_end);
    segment(1, binary_end, plain_file.size());
    // The end marker has no length field.
    out.push_back(0x80);
    out.push_back(3);
    return out;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// A file that cannot be opened gives nullopt, while an empty one gives an empty vector.
std::optional<Bytes> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace kst::test
