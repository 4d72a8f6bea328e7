// Builds small Type 1 font files for the tests: charstrings assembled from
// numbers and commands, encrypted with the published Type 1 cipher written
// out here independently of the reader, in .pfb form or as a plain file with
// a binary eexec section.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kst::test {

using Bytes = std::vector<std::uint8_t>;

// Encrypts plain bytes with the running key r (55665 eexec, 4330 charstrings).
Bytes type1_encrypt(const Bytes& plain, std::uint16_t r);
Bytes type1_decrypt(const Bytes& cipher, std::uint16_t r);

// A charstring in plain bytes (without its four lead bytes).
class Cs {
public:
    Cs& n(std::int32_t v);          // shortest encoding of v
    Cs& n5(std::int32_t v);         // always the five-byte encoding
    Cs& op(std::uint8_t command);   // one-byte command
    Cs& esc(std::uint8_t code);     // escape + code
    Cs& raw(std::uint8_t b);
    const Bytes& bytes() const { return bytes_; }
    operator const Bytes&() const { return bytes_; }

private:
    Bytes bytes_;
};

struct TestGlyph {
    std::string name;
    Bytes charstring;
    // Cipher bytes wanted for the four lead bytes (they carry nothing, so any
    // value is valid); zeros in plain text when absent.
    std::optional<std::array<std::uint8_t, 4>> cipher_lead;
    // Written as the length instead of the true one, when set.
    std::optional<std::string> length_text;
};

struct TestFont {
    std::string header = "%!FontType1-1.0: TestFont-Regular 001.000\n";
    std::string eexec_eol = "\r";
    bool pfb = false;
    std::string rd = "RD";
    std::vector<Bytes> subrs;
    // The count written before "array"; the real count when absent.
    std::optional<std::string> subrs_count_text;
    bool with_subrs = true;
    bool with_charstrings = true;
    std::vector<TestGlyph> glyphs;
};

// The encrypted section's plain text (after the four lead bytes).
std::string private_text(const TestFont& font);
Bytes build_font(const TestFont& font);
// The plain (non-.pfb) file wrapped in .pfb segments: ASCII up to and
// including the line end after "eexec", binary up to the trailing zeros,
// ASCII trailer, end marker.
Bytes wrap_pfb(const Bytes& plain_file, std::size_t binary_start, std::size_t binary_end);

bool write_file(const std::string& path, const Bytes& bytes);
std::optional<Bytes> read_file(const std::string& path);

}  // namespace kst::test
