/*
 * Draws the guides of the page setup in world units, with the origin at the image's top-left
 * corner and c and d as the image's width and height. draw_page_marks makes the target window
 * current, converts the image size from points, runs the drawers whose settings are on and then
 * puts the previous current window back. The registration marks are drawn in exclusive-or and
 * restore the window's mode; the note box and the crop marks use whatever mode is in force.
 */
#include "postscript/page_marks.h"

#include <algorithm>
#include <cstdint>

#include "model/settings.h"
#include "render/ellipse.h"
#include "render/outline.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/window.h"

namespace kst::postscript {

namespace {

using render::WorldPoint;

// World units (1/256 point) around the image's top-left corner.
constexpr std::int32_t kNoteLeft = 15104, kNoteRight = 53504;
// y grows downwards, so the box spans 24 to 12 points above the image. Its left side, 15104 / 256
// = 59, is where NoteDrw starts the text: frg 24 plus 35.
constexpr std::int32_t kNoteTop = -6144, kNoteBottom = -3072;
constexpr std::int32_t kNoteTextLeft = 15872, kNoteTextRight = 52224;
constexpr std::int32_t kNoteMiddleRow = -4608;
constexpr std::int32_t kNoteUpperRow = -5376, kNoteLowerRow = -3840;
constexpr int kNoteTextZoom = -2;
constexpr int kNoteAllRowsZoom = -1;

// The prolog's distances times 256: frg 24 gives 6144, crg 17 gives 4352, hlen 9 gives 2304, and
// the circle's radius 5 gives 1280. Change them together with the PostScript side, or screen and
// print part.
constexpr std::int32_t kRegInset = 6144;
constexpr std::int32_t kRegOutset = 4352;
constexpr std::int32_t kRegArm = 2304;
constexpr std::int32_t kRegRadius = 1280;

// ccp 8 and fcp 26 of the prolog in world units.
constexpr std::int32_t kCropGap = 2048;
constexpr std::int32_t kCropEnd = 6656;

// Image sizes come from files too: held so that c and d plus the marks'
// reach stay within 32 bits.
constexpr std::int64_t kMaxImagePoints = std::int64_t{1} << 22;
constexpr std::int64_t kWorldPerPoint = 256;

// A negative size counts as 0, and 612 points give 156672. The product is formed in 64 bits; its
// largest value is 2^30.
std::int32_t image_extent(std::int32_t points) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(points, 0, kMaxImagePoints) * kWorldPerPoint);
}

void line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    render::draw_world_line({x0, y0}, {x1, y1});
}

void draw_notes(int zoom) {
    line(kNoteLeft, kNoteTop, kNoteRight, kNoteTop);
    line(kNoteRight, kNoteTop, kNoteRight, kNoteBottom);
    line(kNoteRight, kNoteBottom, kNoteLeft, kNoteBottom);
    line(kNoteLeft, kNoteBottom, kNoteLeft, kNoteTop);
    // Ruled lines stand for the text: none at zoom -3, one at -2, three from -1.
    if (zoom >= kNoteTextZoom) line(kNoteTextLeft, kNoteMiddleRow, kNoteTextRight, kNoteMiddleRow);
    if (zoom >= kNoteAllRowsZoom) {
        line(kNoteTextLeft, kNoteUpperRow, kNoteTextRight, kNoteUpperRow);
        line(kNoteTextLeft, kNoteLowerRow, kNoteTextRight, kNoteLowerRow);
    }
}

// One registration mark in exclusive-or; the window's drawing mode and
// colour come back afterwards.
void draw_registration_mark(shell::Window& win, WorldPoint p) {
    shell::AppState& a = shell::app();
    // Read before the switch to exclusive-or, which would otherwise be what gets restored.
    const int mode = win.write_mode_ref ? *win.write_mode_ref : a.write_mode;
    const int colour = a.draw_color;
    shell::set_window_write_mode(win, shell::kWriteXor);
    line(p.x - kRegArm, p.y, p.x + kRegArm, p.y);
    line(p.x, p.y - kRegArm, p.x, p.y + kRegArm);
    render::draw_disc(p, kRegRadius, false);
    shell::set_draw_color(colour);
    shell::set_window_write_mode(win, mode);
}

// Two marks per corner, 24 points in along one edge and 17 points outside the other.
void draw_registration_marks(shell::Window& win, std::int32_t c, std::int32_t d) {
    const WorldPoint marks[] = {
        {-kRegOutset, kRegInset},     {kRegInset, -kRegOutset},     {c - kRegInset, -kRegOutset},
        {c + kRegOutset, kRegInset},  {c + kRegOutset, d - kRegInset}, {c - kRegInset, d + kRegOutset},
        {kRegInset, d + kRegOutset},  {-kRegOutset, d - kRegInset},
    };
    for (const WorldPoint& p : marks) draw_registration_mark(win, p);
}

// Two strokes per corner continue the edges outwards from 8 to 26 points, so the corner itself
// stays clear.
void draw_crop_marks(std::int32_t c, std::int32_t d) {
    line(-kCropGap, 0, -kCropEnd, 0);
    line(0, -kCropGap, 0, -kCropEnd);
    line(c, -kCropGap, c, -kCropEnd);
    line(c + kCropGap, 0, c + kCropEnd, 0);
    line(c + kCropGap, d, c + kCropEnd, d);
    line(c, d + kCropGap, c, d + kCropEnd);
    line(0, d + kCropGap, 0, d + kCropEnd);
    line(-kCropGap, d, -kCropEnd, d);
}

}  // namespace

void draw_page_marks(shell::Window& win) {
    const DocumentSettings& s = document_settings();
    // The world-to-pixel mapping is the current window's.
    shell::Window* saved = shell::current_window();
    shell::set_current_window(&win);
    const std::int32_t c = image_extent(s.image_width);
    const std::int32_t d = image_extent(s.image_height);
    if (s.notes) draw_notes(win.zoom);
    if (s.reg_marks) draw_registration_marks(win, c, d);
    if (s.crop_marks) draw_crop_marks(c, d);
    shell::set_current_window(saved);
}

}  // namespace kst::postscript
