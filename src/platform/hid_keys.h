// Keyboard keys named by their USB HID usage (keyboard page), the numbering
// window systems report physical keys in, translated to PC set-1 scan codes.
// Kept apart from any window library so the translation can be tested alone.
#pragma once

#include <cstdint>

namespace kst::platform {

// The usages the translation knows by position.
namespace hid {
constexpr int kReturn = 40;
constexpr int kEscape = 41;
constexpr int kBackspace = 42;
constexpr int kTab = 43;
constexpr int kSpace = 44;
constexpr int kF1 = 58;   // F1 ... F12 are 58 ... 69
constexpr int kF10 = 67;
constexpr int kF11 = 68;
constexpr int kF12 = 69;
constexpr int kInsert = 73;
constexpr int kHome = 74;
constexpr int kPageUp = 75;
constexpr int kDelete = 76;
constexpr int kEnd = 77;
constexpr int kPageDown = 78;
constexpr int kRight = 79;
constexpr int kLeft = 80;
constexpr int kDown = 81;
constexpr int kUp = 82;
constexpr int kKeypadSlash = 84;  // keypad / * - + Enter 1 ... 9 0 . are 84 ... 99
constexpr int kKeypadEnter = 88;
constexpr int kKeypad1 = 89;
constexpr int kKeypad0 = 98;
constexpr int kKeypadPoint = 99;
}  // namespace hid

// The scan code of the key with HID usage `usage`. Keys without a character
// of their own (Enter, Escape, the arrows, the function keys, ...) go by
// position; printable keys go by `layout_char`, the unshifted character the
// key carries on the user's layout (any value outside 32 ... 126 is none),
// so that a key types what its cap shows. 0 for keys the program does not
// know.
std::uint8_t pc_scan_for_hid_key(int usage, std::int32_t layout_char);

// The lock states of the keyboard, as the window system reports them.
struct KeyLocks {
    bool caps = false;
    bool num = false;
};

// A PC key word: scan code and character code (0 for an extended key).
struct KeyWord {
    std::uint8_t scan = 0, ch = 0;
};

// The key word a PC keyboard gives for the key with HID usage `usage` while
// `flags` (input.h) are held: scan 0 for keys the program does not know.
// Caps Lock turns the case of letters as Shift does (both together give
// lower case). The keypad's digits and point type while Num Lock is on
// (Shift reverses that) and are the navigation keys of their scan codes
// otherwise; its / * - + always type, Ctrl and Alt give no character.
KeyWord pc_key_for_hid_key(int usage, std::int32_t layout_char, std::uint8_t flags, KeyLocks locks);

}  // namespace kst::platform
