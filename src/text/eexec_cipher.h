// The Type 1 decryption: one running 16-bit key per encrypted stream. The
// eexec section of a font starts with key 55665, every charstring and
// subroutine with key 4330; charstring bytes sit inside the eexec section, so
// they pass through both ciphers in turn.
#pragma once

#include <cstdint>

namespace kst::text {

constexpr std::uint16_t kEexecKey = 55665;
constexpr std::uint16_t kCharstringKey = 4330;
constexpr std::uint16_t kCipherMul = 52845;
constexpr std::uint16_t kCipherAdd = 22719;
// Plain bytes at the start of every charstring that carry nothing.
constexpr int kCharstringLeadBytes = 4;

class Type1Cipher {
public:
    explicit Type1Cipher(std::uint16_t key) : r_(key) {}

    std::uint16_t state() const { return r_; }
    void set_state(std::uint16_t r) { r_ = r; }

    // Plain byte of cipher byte c; the key moves on with c.
    std::uint8_t decrypt(std::uint8_t c) {
        const auto plain = static_cast<std::uint8_t>(c ^ (r_ >> 8));
        advance(c);
        return plain;
    }
    // Moves the key past cipher byte c without producing its plain byte.
    void advance(std::uint8_t c) {
        r_ = static_cast<std::uint16_t>((static_cast<std::uint32_t>(c) + r_) * kCipherMul + kCipherAdd);
    }

private:
    std::uint16_t r_;
};

}  // namespace kst::text
