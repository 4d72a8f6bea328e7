// The cipher, the .pfb segment joining and the landmark scans over a font's
// stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "text/eexec_cipher.h"
#include "text/font_image.h"
#include "text/font_stream.h"
#include "type1_font_builder.h"

namespace kst::test {
namespace {

using text::FontStream;

// Checks the font code from the bottom up: the byte cipher, the joining of a segmented file into
// one image, and the token and number scans over a stream. Nearly all input is made in memory and
// encrypted with type1_encrypt, so each expected value is known in plain form; one test opens an
// installed font instead. In the stream tests a search returns a mark, and seek() must be given
// that mark before reading goes on from there.
Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Type1Cipher, DecryptsWhatThePublishedAlgorithmEncrypts) {
    Bytes plain;
    // The product wraps at 256, and since 7 is odd, each run of 256 steps yields every byte value
    // once: 3, 10, 17 and on to 255, then 6.
    for (int i = 0; i < 512; ++i) plain.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    for (std::uint16_t key : {text::kEexecKey, text::kCharstringKey}) {
        const Bytes cipher = type1_encrypt(plain, key);
        text::Type1Cipher c(key);
        Bytes back;
        for (std::uint8_t b : cipher) back.push_back(c.decrypt(b));
        EXPECT_EQ(back, plain);
        // advance() keeps the key in step as decrypt() does.
        text::Type1Cipher skip(key);
        // It is fed the encrypted bytes 0 to 99, not the plain ones. Byte 100 decrypts correctly
        // if the key has moved exactly as a real decryption would have moved it.
        for (std::size_t i = 0; i < 100; ++i) skip.advance(cipher[i]);
        EXPECT_EQ(skip.decrypt(cipher[100]), plain[100]);
    }
}

TEST(Type1Cipher, RealFontEexecSectionOpensThePrivateDictionary) {
    const auto file = read_file("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
    if (!file) GTEST_SKIP() << "font package not installed";
    const std::string text(file->begin(), file->end());
    std::size_t at = text.find("eexec");
    ASSERT_NE(at, std::string::npos);
    // Steps over the five letters of "eexec"; the loop then passes the line ends, since feeding
    // one to the cipher would put the key out of step for the bytes after it.
    at += 5;
    while ((*file)[at] == '\r' || (*file)[at] == '\n') ++at;
    text::Type1Cipher c(text::kEexecKey);
    std::string plain;
    for (std::size_t i = at; i < at + 40; ++i) plain += static_cast<char>(c.decrypt((*file)[i]));
    // The first four decrypted bytes are filler that carries no text, so the search covers the
    // remaining 36 of the 40.
    EXPECT_NE(plain.substr(4).find("/Private"), std::string::npos) << plain;
}

TEST(FontImage, JoinsPfbSegmentsAndRefusesBadHeaders) {
    // A segment opens with 0x80, a kind byte and a four-byte length, lowest byte first: 3, 0, 0, 0
    // announces the three letters. The end segment has no length.
    const Bytes ascii = {0x80, 1, 3, 0, 0, 0, 'a', 'b', 'c'};
    const Bytes binary = {0x80, 2, 2, 0, 0, 0, 0xFE, 0x01};
    const Bytes end = {0x80, 3};
    struct Case {
        Bytes file;
        text::FontImageError error;
        Bytes image;
    };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A missing end segment is accepted, bytes after an end segment are ignored, and a file
    // without segments passes through unchanged. A wrong marker or kind gives BadSegment; a length
    // that is cut short or exceeds the bytes left gives TruncatedSegment, even at 0xFFFFFFFF.
    const Case cases[] = {
        {cat({ascii, binary, end}), text::FontImageError::None, {'a', 'b', 'c', 0xFE, 0x01}},
        {cat({ascii, binary}), text::FontImageError::None, {'a', 'b', 'c', 0xFE, 0x01}},
        {cat({ascii, end, binary}), text::FontImageError::None, {'a', 'b', 'c'}},
        {bytes_of("%!PS plain"), text::FontImageError::None, bytes_of("%!PS plain")},
        {cat({ascii, {0x80, 7, 0, 0, 0, 0}}), text::FontImageError::BadSegment, {}},
        {cat({ascii, {0x41, 2, 0, 0, 0, 0}}), text::FontImageError::BadSegment, {}},
        {cat({ascii, {0x80}}), text::FontImageError::BadSegment, {}},
        {cat({ascii, {0x80, 2, 9, 0}}), text::FontImageError::TruncatedSegment, {}},
        {cat({ascii, {0x80, 2, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}}), text::FontImageError::TruncatedSegment, {}},
    };
    for (const auto& c : cases) {
        // The two stale bytes show that the output is replaced rather than appended to, and that
        // it is left empty on an error.
        Bytes out = {9, 9};
        EXPECT_EQ(text::make_font_image(c.file, out), c.error);
        EXPECT_EQ(out, c.image);
    }
}

// A stream whose eexec section holds `secret` after four lead bytes.
Bytes stream_with(const std::string& clear, const std::string& secret) {
    // The lead bytes are encrypted together with the secret, so the key has already moved four
    // steps when the secret begins.
    Bytes plain = {1, 2, 3, 4};
    plain.insert(plain.end(), secret.begin(), secret.end());
    Bytes out = bytes_of(clear);
    const Bytes enc = type1_encrypt(plain, text::kEexecKey);
    out.insert(out.end(), enc.begin(), enc.end());
    return out;
}

TEST(FontStream, EncryptedSectionStartsAfterEveryKindOfLineEnd) {
    for (const char* eol : {"\r", "\n", "\r\n"}) {
        const Bytes s = stream_with(std::string("/FontName /X def\ncurrentfile eexec") + eol,
                                    "/Subrs 3 array\n/CharStrings 1 dict\n");
        FontStream fs(s);
        const auto m = text::find_token_from_start(fs, "/CharStrings ");
        ASSERT_TRUE(m.found()) << int(eol[0]);
        // The state found lets the text after the token be read on.
        fs.seek(m);
        std::string rest;
        std::uint8_t b = 0;
        while (fs.read_decrypted(b)) rest += static_cast<char>(b);
        // The match includes the token's trailing space, so the mark lies directly before the "1".
        EXPECT_EQ(rest, "1 dict\n");
    }
}

TEST(FontStream, TokenInsideBinaryDataIsNotFound) {
    // "/B " sits inside the binary data of /A; the real /B follows.
    const Bytes s = stream_with("currentfile eexec\r",
                                "/CharStrings 2 dict\n/A 5 RD x/B y ND\n/B 2 RD zz ND\n");
    FontStream fs(s);
    const auto cs = text::find_token_from_start(fs, "/CharStrings ");
    ASSERT_TRUE(cs.found());
    // The data of /A is the five bytes "x/B y". The search must use the length 5 to jump over
    // them, or it would stop at the false "/B " inside.
    const auto b = text::find_token_from(fs, "/B ", cs);
    ASSERT_TRUE(b.found());
    fs.seek(b);
    // Length 2 followed by 'z' identifies the real entry; after the false one the next byte would
    // be 'y'.
    EXPECT_EQ(text::read_binary_length(fs), 2);
    std::uint8_t z = 0;
    ASSERT_TRUE(fs.read_decrypted(z));
    EXPECT_EQ(z, 'z');
    // Binary data running past the end ends the search.
    const Bytes cut = stream_with("currentfile eexec\r", "/A 500 RD abc /B ");
    FontStream fc(cut);
    EXPECT_FALSE(text::find_token_from_start(fc, "/B ").found());
}

TEST(FontStream, CountsAndLengthsOfAnyDigitCount) {
    struct Case {
        std::string text;
        std::int32_t count;
    };
    // Zero is a valid count, distinct from kScanNoNumber. Ten digits are refused even though
    // 1234567890 would fit in 32 bits, and a word cut off after a number gives kScanEnded.
    const Case counts[] = {
        {"5 array", 5}, {"120 array", 120}, {"1234 array", 1234}, {"0 array", 0},
        {"array", text::kScanNoNumber}, {"x arr", text::kScanNoNumber},
        {"1234567890 array", text::kScanNoNumber}, {"5 ar", text::kScanEnded},
    };
    for (const auto& c : counts) {
        Bytes plain = bytes_of(c.text);
        // There is no clear part and there are no lead bytes here, so the stream decrypts from its
        // very first byte.
        const Bytes enc = type1_encrypt(plain, text::kEexecKey);
        FontStream fs(enc);
        EXPECT_EQ(text::read_array_count(fs), c.count) << c.text;
    }
    // Both "RD" and "-|" may follow the number, and the space after them is required: "12 RD"
    // without it gives kScanEnded. A well-formed length behind forty spaces gives kScanEnded too.
    const Case lengths[] = {
        {"23 RD x", 23}, {"7 -| x", 7}, {"4096 RD x", 4096}, {"RD x", text::kScanNoNumber},
        {"12 RD", text::kScanEnded}, {"12 R", text::kScanEnded},
        {std::string(40, ' ') + "12 RD ", text::kScanEnded},
    };
    for (const auto& c : lengths) {
        Bytes plain = bytes_of(c.text);
        const Bytes enc = type1_encrypt(plain, text::kEexecKey);
        FontStream fs(enc);
        EXPECT_EQ(text::read_binary_length(fs), c.count) << c.text;
        // Reading 'x' next proves that the scan took the one space after the operator and stopped
        // at the first data byte.
        if (c.count > 0) {
            std::uint8_t x = 0;
            ASSERT_TRUE(fs.read_decrypted(x));
            EXPECT_EQ(x, 'x');
        }
    }
}

}  // namespace
}  // namespace kst::test
