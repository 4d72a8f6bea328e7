// Saving and restoring screen rectangles with their far-heap charge.
#include "shell/screen_area.h"

#include <new>

#include "platform/heap.h"

namespace kst::shell {

namespace {
int g_live_areas = 0;
}  // namespace

platform::SavedRect* save_screen_area(int w, int h, int x, int y) {
    if (w < 0 || h < 0) return nullptr;
    auto* area = new (std::nothrow) ScreenArea;
    if (!area) return nullptr;
    // The rectangle includes its far corner: w + 1 columns and h + 1 rows.
    static_cast<platform::SavedRect&>(*area) = platform::display().save_rect(x, y, w + 1, h + 1);
    area->charge_size = area->pixels.size();
    if (area->charge_size > 0) {
        area->charge = platform::far_heap().allocate(area->charge_size);
        if (!area->charge) {
            delete area;
            return nullptr;
        }
    }
    ++g_live_areas;
    return area;
}

void restore_screen_area(platform::SavedRect* handle, int /*w*/, int /*h*/, int /*x*/, int /*y*/) {
    if (!handle) return;
    auto* area = static_cast<ScreenArea*>(handle);
    platform::display().restore_rect(*area);
    if (area->charge) platform::far_heap().release(area->charge, area->charge_size);
    delete area;
    --g_live_areas;
}

int live_screen_areas() { return g_live_areas; }

}  // namespace kst::shell
