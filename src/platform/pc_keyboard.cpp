// Set-1 scan codes of a US keyboard and the character codes they give.
#include "platform/pc_keyboard.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/input.h"

namespace kst::platform {

namespace {

// Answers questions about a US PC keyboard from one table indexed by scan code, which holds the
// plain and the shifted character of each key. key_for_char() searches it for the key that types a
// character, and key_char() reads it the other way, applying Alt, then Ctrl, then Shift.
// scan_for_key_name() does not use it and works from a list of names plus a small parser for F1 to
// F10. Both tables are compile-time constants, so no setup call is needed.
struct KeyChars {
    char plain = 0, shifted = 0;
};

// Codes run from 0 to 88, F12 being the highest.
constexpr std::size_t kScanCount = 89;

constexpr std::array<KeyChars, kScanCount> make_table() {
    // Entries not filled below stay zero, and key_char() takes a zero plain character to mean that
    // the key types nothing.
    std::array<KeyChars, kScanCount> t{};
    const char* row1 = "1234567890-=";
    const char* row1s = "!@#$%^&*()_+";
    // Scan codes run on along a row, so '1' is 2 and '=' is 13. The loop count must match the
    // length of both strings.
    for (int i = 0; i < 12; ++i) t[static_cast<std::size_t>(2 + i)] = {row1[i], row1s[i]};
    const char* row2 = "qwertyuiop[]";
    const char* row2s = "QWERTYUIOP{}";
    for (int i = 0; i < 12; ++i) t[static_cast<std::size_t>(16 + i)] = {row2[i], row2s[i]};
    const char* row3 = "asdfghjkl;'`";
    const char* row3s = "ASDFGHJKL:\"~";
    for (int i = 0; i < 12; ++i) t[static_cast<std::size_t>(30 + i)] = {row3[i], row3s[i]};
    // Set apart from row 3, which ends at 41, because code 42 in between has no character.
    t[43] = {'\\', '|'};
    const char* row4 = "zxcvbnm,./";
    const char* row4s = "ZXCVBNM<>?";
    for (int i = 0; i < 10; ++i) t[static_cast<std::size_t>(44 + i)] = {row4[i], row4s[i]};
    t[scan::kSpace] = {' ', ' '};
    t[scan::kEscape] = {27, 27};
    t[scan::kBackspace] = {8, 8};
    // The zero makes Shift+Tab give no character while plain Tab gives 9.
    t[scan::kTab] = {9, 0};
    t[scan::kEnter] = {13, 13};
    return t;
}

constexpr std::array<KeyChars, kScanCount> kKeys = make_table();

struct NamedKey {
    const char* name;
    std::uint8_t scan;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", scan::kEnter},   {"space", scan::kSpace},     {"backspace", scan::kBackspace},
    {"delete", scan::kDelete}, {"escape", scan::kEscape},   {"tab", scan::kTab},
    {"left", scan::kLeft},     {"right", scan::kRight},     {"up", scan::kUp},
    {"down", scan::kDown},     {"home", scan::kHome},       {"end", scan::kEnd},
    {"pageup", scan::kPageUp}, {"pagedown", scan::kPageDown}, {"insert", scan::kInsert},
    {"f11", scan::kF11},       {"f12", scan::kF12},
};

}  // namespace

bool key_for_char(char c, std::uint8_t& scan_code, bool& needs_shift) {
    // Also keeps a zero `c` from matching the empty entries. On failure the outputs are left
    // untouched.
    if (c < 32 || c > 126) return false;
    for (std::size_t s = 0; s < kScanCount; ++s) {
        if (s == scan::kEscape || s == scan::kBackspace || s == scan::kTab || s == scan::kEnter) continue;
        if (kKeys[s].plain == c || kKeys[s].shifted == c) {
            scan_code = static_cast<std::uint8_t>(s);
            // The plain character wins when both columns match, so a space needs no Shift. '!' is
            // found only as shifted, giving scan code 2 with Shift.
            needs_shift = kKeys[s].plain != c;
            return true;
        }
    }
    return false;
}

std::uint8_t key_char(std::uint8_t scan_code, std::uint8_t flags) {
    if (scan_code >= kScanCount) return 0;
    const KeyChars k = kKeys[scan_code];
    if (k.plain == 0) return 0;  // an extended key
    // Tested before Ctrl, so Ctrl+Alt gives no character either.
    if (flags & kAlt) return 0;
    if (flags & kCtrl) {
        const char p = k.plain;
        // Works from the plain letter, so Shift makes no difference: Ctrl+C is 'c' - 'a' + 1 = 3.
        if (p >= 'a' && p <= 'z') return static_cast<std::uint8_t>(p - 'a' + 1);
        switch (scan_code) {
            case scan::kEnter: return 10;
            case scan::kBackspace: return 127;
            case scan::kEscape: return 27;
            case scan::kSpace: return ' ';
            default: break;
        }
        if (p == '[') return 27;
        if (p == '\\') return 28;
        if (p == ']') return 29;
        return 0;
    }
    const bool shift = (flags & (kShiftLeft | kShiftRight)) != 0;
    return static_cast<std::uint8_t>(shift ? k.shifted : k.plain);
}

std::uint8_t scan_for_key_name(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& k : kNamedKeys) {
        if (lower == k.name) return k.scan;
    }
    // F11 and F12 were already matched by name. At most two digits reach std::stoi, so it cannot
    // overflow; "f7" gives 59 + 7 - 1 = 65, while "f0" and "f13" fall through to 0.
    if (lower.size() >= 2 && lower[0] == 'f') {
        const std::string digits = lower.substr(1);
        if (digits.size() <= 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
            (digits.size() == 1 || std::isdigit(static_cast<unsigned char>(digits[1])))) {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 10) return static_cast<std::uint8_t>(scan::kF1 + n - 1);
        }
    }
    return 0;
}

}  // namespace kst::platform
