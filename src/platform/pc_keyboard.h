// The PC keyboard as the program knows it: set-1 scan codes of a US layout
// and the character code each key gives with the Shift, Ctrl and Alt flags,
// as the keyboard services report them. Both backends translate their keys
// through this table.
#pragma once

#include <cstdint>
#include <string_view>

namespace kst::platform {

// Scan codes of the keys that carry no character of their own.
namespace scan {
constexpr std::uint8_t kEscape = 1;
constexpr std::uint8_t kBackspace = 14;
constexpr std::uint8_t kTab = 15;
constexpr std::uint8_t kEnter = 28;
constexpr std::uint8_t kSpace = 57;
constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kF11 = 87;
constexpr std::uint8_t kF12 = 88;
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
}  // namespace scan

struct KeyStroke {
    std::uint8_t scan = 0;
    std::uint8_t ch = 0;
};

// The key that types printable ASCII character `c`; `needs_shift` tells
// whether Shift is held for it. False for anything else.
bool key_for_char(char c, std::uint8_t& scan_code, bool& needs_shift);

// The character code key `scan_code` gives with shift flags `flags` (the
// kShift*/kCtrl/kAlt bits of input.h): 0 for extended keys, for Alt
// combinations and for Ctrl combinations that give no control character.
std::uint8_t key_char(std::uint8_t scan_code, std::uint8_t flags);

// A named key ("Enter", "Space", "Backspace", "Delete", "Escape", "Tab",
// "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown",
// "Insert", "F1".."F12"; case ignored) as its scan code; 0 when unknown.
std::uint8_t scan_for_key_name(std::string_view name);

}  // namespace kst::platform
