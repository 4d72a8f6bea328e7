// SDL key codes as PC set-1 scan codes and shift flags.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/hid_keys.h"

namespace kst::platform {

// The set-1 scan code of an SDL key, 0 for keys the program does not know.
// Printable keys go by the character they carry on the user's layout.
std::uint8_t pc_scan_for_sdl_key(const SDL_Keysym& key);

// The scan and character code of an SDL key with its modifier and lock
// states (hid_keys.h); scan 0 for keys the program does not know.
KeyWord pc_key_for_sdl_key(const SDL_Keysym& key);

// The Shift, Ctrl and Alt flags (input.h) of an SDL modifier state.
std::uint8_t shift_flags_for_sdl_mod(Uint16 mod);

}  // namespace kst::platform
