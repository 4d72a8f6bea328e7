// The SDL2 window backend: the framebuffer scaled by a whole factor that fits
// the desktop, the program's own cursor (the system cursor is hidden), mouse
// motion as mouse counts, keys as PC scan codes with their character codes.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace kst::platform {

std::unique_ptr<Backend> make_sdl_backend();

}  // namespace kst::platform
