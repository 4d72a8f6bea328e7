// Copies of screen rectangles kept while a pull-down, a sub-menu or a dialog
// covers them. Every copy is charged to the far heap, so free-memory
// measurements see it; when the heap cannot take the charge no copy is made
// and the caller draws over the screen anyway (a later redraw repairs it).
#pragma once

#include <cstddef>

#include "platform/display.h"

namespace kst::shell {

// The handle of one saved area. Only save_screen_area makes them and only
// restore_screen_area ends them; callers treat them as opaque.
struct ScreenArea : platform::SavedRect {
    void* charge = nullptr;        // the far-heap block standing for the copy
    std::size_t charge_size = 0;   // its size in bytes
};

// Copies the pixels of (x, y)-(x + w, y + h), both corners included and the
// part off the screen left out. Null when the far heap has no room for the
// copy or the rectangle is empty (w or h negative).
platform::SavedRect* save_screen_area(int w, int h, int x, int y);
// Puts the pixels back where they were taken, returns the charge to the far
// heap and ends the handle. Null does nothing. The rectangle arguments are
// the ones given to save_screen_area; the handle's own rectangle is used.
void restore_screen_area(platform::SavedRect* handle, int w, int h, int x, int y);

// Number of copies currently held (tests use it to see that nothing leaks).
int live_screen_areas();

}  // namespace kst::shell
