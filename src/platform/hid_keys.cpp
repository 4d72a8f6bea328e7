// HID keyboard usages to PC set-1 scan codes.
#include "platform/hid_keys.h"

#include "platform/input.h"
#include "platform/pc_keyboard.h"

namespace kst::platform {

namespace {

// Turns a HID usage, the key's layout character, the held shift flags and the lock states into a
// PC key word. Keypad usages other than Enter are answered straight from a constant table; other
// keys first get a scan code by position or by layout character, then a character from key_char(),
// whose letter case Caps Lock may swap. Nothing is remembered between calls, so the caller has to
// pass the flags and locks that hold for this key press.
struct KeypadKey {
    std::uint8_t scan;
    char ch;
    bool digit;  // types only while Num Lock is on
};

// Usages 84 ... 99 in order; Enter (88) goes through the main table.
constexpr KeypadKey kKeypad[] = {
    {53, '/', false}, {55, '*', false}, {74, '-', false}, {78, '+', false}, {scan::kEnter, 13, false},
    {79, '1', true},  {80, '2', true},  {81, '3', true},  {75, '4', true},  {76, '5', true},
    {77, '6', true},  {71, '7', true},  {72, '8', true},  {73, '9', true},  {82, '0', true},
    {83, '.', true},
};

}  // namespace

std::uint8_t pc_scan_for_hid_key(int usage, std::int32_t layout_char) {
    switch (usage) {
        case hid::kReturn:
        case hid::kKeypadEnter: return scan::kEnter;
        case hid::kEscape: return scan::kEscape;
        case hid::kBackspace: return scan::kBackspace;
        case hid::kTab: return scan::kTab;
        case hid::kSpace: return scan::kSpace;
        case hid::kLeft: return scan::kLeft;
        case hid::kRight: return scan::kRight;
        case hid::kUp: return scan::kUp;
        case hid::kDown: return scan::kDown;
        case hid::kHome: return scan::kHome;
        case hid::kEnd: return scan::kEnd;
        case hid::kPageUp: return scan::kPageUp;
        case hid::kPageDown: return scan::kPageDown;
        case hid::kInsert: return scan::kInsert;
        case hid::kDelete: return scan::kDelete;
        case hid::kF11: return scan::kF11;
        case hid::kF12: return scan::kF12;
        default: break;
    }
    // F11 and F12 are cased above because their scan codes 87 and 88 do not follow F10's 68. Usage
    // 60 gives 59 + (60 - 58) = 61, which is F3.
    if (usage >= hid::kF1 && usage <= hid::kF10) return static_cast<std::uint8_t>(scan::kF1 + (usage - hid::kF1));
    // The range is checked before the cast to char, which would otherwise cut a large value such
    // as 0x161 down to 'a'.
    if (layout_char >= 32 && layout_char <= 126) {
        std::uint8_t code = 0;
        bool needs_shift = false;
        if (key_for_char(static_cast<char>(layout_char), code, needs_shift)) return code;
    }
    return 0;
}

KeyWord pc_key_for_hid_key(int usage, std::int32_t layout_char, std::uint8_t flags, KeyLocks locks) {
    const bool ctrl_or_alt = (flags & (kCtrl | kAlt)) != 0;
    const bool shift = (flags & (kShiftLeft | kShiftRight)) != 0;
    // Keypad Enter is left to the main path so that key_char() can give it 10 with Ctrl. Its table
    // slot still has to stay, as it keeps the index right: usage 89 is entry 5, the '1'.
    if (usage >= hid::kKeypadSlash && usage <= hid::kKeypadPoint && usage != hid::kKeypadEnter) {
        const KeypadKey& k = kKeypad[usage - hid::kKeypadSlash];
        // Num Lock and Shift cancel each other. With Num Lock alone, keypad 7 gives {71, '7'};
        // with both or neither it gives {71, 0}, the Home key.
        const bool types = !ctrl_or_alt && (!k.digit || locks.num != shift);
        return {k.scan, static_cast<std::uint8_t>(types ? k.ch : 0)};
    }
    const std::uint8_t code = pc_scan_for_hid_key(usage, layout_char);
    if (code == 0) return {};
    std::uint8_t ch = key_char(code, flags);
    // This runs after Shift has been applied, so Shift+A arrives as 'A' and goes back to 'a'.
    // Digits and punctuation pass unchanged.
    if (locks.caps && !ctrl_or_alt) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
        } else if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
        }
    }
    return {code, ch};
}

}  // namespace kst::platform
