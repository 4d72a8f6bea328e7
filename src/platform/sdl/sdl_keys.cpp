// SDL keys to PC scan codes. SDL numbers physical keys by their USB HID
// usage; the assertions hold it to the usages the translation relies on.
#include "platform/sdl/sdl_keys.h"

#include "platform/hid_keys.h"
#include "platform/input.h"

namespace kst::platform {

// Feeds SDL key data into the HID translation. The scancode is passed on as a plain number, so
// these assertions stop the build if the two numberings differ for a key handled by position. The
// modifier word is split in two: the lock bits become KeyLocks, and the held keys become the flags
// of input.h.
static_assert(SDL_SCANCODE_RETURN == hid::kReturn && SDL_SCANCODE_KP_ENTER == hid::kKeypadEnter);
static_assert(SDL_SCANCODE_ESCAPE == hid::kEscape && SDL_SCANCODE_BACKSPACE == hid::kBackspace);
static_assert(SDL_SCANCODE_TAB == hid::kTab && SDL_SCANCODE_SPACE == hid::kSpace);
// F1 to F10 are translated by offset, so the ends of the range are checked.
static_assert(SDL_SCANCODE_F1 == hid::kF1 && SDL_SCANCODE_F10 == hid::kF10);
static_assert(SDL_SCANCODE_F11 == hid::kF11 && SDL_SCANCODE_F12 == hid::kF12);
static_assert(SDL_SCANCODE_INSERT == hid::kInsert && SDL_SCANCODE_HOME == hid::kHome);
static_assert(SDL_SCANCODE_PAGEUP == hid::kPageUp && SDL_SCANCODE_DELETE == hid::kDelete);
static_assert(SDL_SCANCODE_END == hid::kEnd && SDL_SCANCODE_PAGEDOWN == hid::kPageDown);
static_assert(SDL_SCANCODE_RIGHT == hid::kRight && SDL_SCANCODE_LEFT == hid::kLeft);
static_assert(SDL_SCANCODE_DOWN == hid::kDown && SDL_SCANCODE_UP == hid::kUp);
static_assert(SDL_SCANCODE_KP_DIVIDE == hid::kKeypadSlash && SDL_SCANCODE_KP_1 == hid::kKeypad1);
static_assert(SDL_SCANCODE_KP_0 == hid::kKeypad0 && SDL_SCANCODE_KP_PERIOD == hid::kKeypadPoint);

std::uint8_t pc_scan_for_sdl_key(const SDL_Keysym& key) {
    // For a printable key, `sym` is its unshifted character on the user's layout. Arrows and
    // function keys have keycodes far above 126, which the translation counts as no character.
    return pc_scan_for_hid_key(static_cast<int>(key.scancode), static_cast<std::int32_t>(key.sym));
}

KeyWord pc_key_for_sdl_key(const SDL_Keysym& key) {
    const KeyLocks locks{(key.mod & KMOD_CAPS) != 0, (key.mod & KMOD_NUM) != 0};
    return pc_key_for_hid_key(static_cast<int>(key.scancode), static_cast<std::int32_t>(key.sym),
                              shift_flags_for_sdl_mod(key.mod), locks);
}

std::uint8_t shift_flags_for_sdl_mod(Uint16 mod) {
    std::uint8_t flags = 0;
    if (mod & KMOD_RSHIFT) flags |= kShiftRight;
    if (mod & KMOD_LSHIFT) flags |= kShiftLeft;
    // KMOD_CTRL and KMOD_ALT cover the left and right keys alike, whereas each Shift key has its
    // own flag.
    if (mod & KMOD_CTRL) flags |= kCtrl;
    if (mod & KMOD_ALT) flags |= kAlt;
    return flags;
}

}  // namespace kst::platform
