// HID keyboard usages to PC set-1 scan codes.
#include "platform/hid_keys.h"

#include "platform/pc_keyboard.h"

namespace kst::platform {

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
    if (usage >= hid::kF1 && usage <= hid::kF10) return static_cast<std::uint8_t>(scan::kF1 + (usage - hid::kF1));
    if (layout_char >= 32 && layout_char <= 126) {
        std::uint8_t code = 0;
        bool needs_shift = false;
        if (key_for_char(static_cast<char>(layout_char), code, needs_shift)) return code;
    }
    return 0;
}

}  // namespace kst::platform
