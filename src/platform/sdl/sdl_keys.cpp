// SDL keys to PC scan codes.
#include "platform/sdl/sdl_keys.h"

#include "platform/input.h"
#include "platform/pc_keyboard.h"

namespace kst::platform {

std::uint8_t pc_scan_for_sdl_key(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return scan::kEnter;
        case SDL_SCANCODE_ESCAPE: return scan::kEscape;
        case SDL_SCANCODE_BACKSPACE: return scan::kBackspace;
        case SDL_SCANCODE_TAB: return scan::kTab;
        case SDL_SCANCODE_SPACE: return scan::kSpace;
        case SDL_SCANCODE_LEFT: return scan::kLeft;
        case SDL_SCANCODE_RIGHT: return scan::kRight;
        case SDL_SCANCODE_UP: return scan::kUp;
        case SDL_SCANCODE_DOWN: return scan::kDown;
        case SDL_SCANCODE_HOME: return scan::kHome;
        case SDL_SCANCODE_END: return scan::kEnd;
        case SDL_SCANCODE_PAGEUP: return scan::kPageUp;
        case SDL_SCANCODE_PAGEDOWN: return scan::kPageDown;
        case SDL_SCANCODE_INSERT: return scan::kInsert;
        case SDL_SCANCODE_DELETE: return scan::kDelete;
        case SDL_SCANCODE_F11: return scan::kF11;
        case SDL_SCANCODE_F12: return scan::kF12;
        default: break;
    }
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10) {
        return static_cast<std::uint8_t>(scan::kF1 + (key.scancode - SDL_SCANCODE_F1));
    }
    if (key.sym >= 32 && key.sym <= 126) {
        std::uint8_t code = 0;
        bool needs_shift = false;
        if (key_for_char(static_cast<char>(key.sym), code, needs_shift)) return code;
    }
    return 0;
}

std::uint8_t shift_flags_for_sdl_mod(Uint16 mod) {
    std::uint8_t flags = 0;
    if (mod & KMOD_RSHIFT) flags |= kShiftRight;
    if (mod & KMOD_LSHIFT) flags |= kShiftLeft;
    if (mod & KMOD_CTRL) flags |= kCtrl;
    if (mod & KMOD_ALT) flags |= kAlt;
    return flags;
}

}  // namespace kst::platform
