// Display lists, the start-up picture and the full-screen display; see
// display_list.h.
#include "render/display_list.h"

#include <array>
#include <cstddef>

#include "model/document_state.h"
#include "model/traverse.h"
#include "render/fill.h"
#include "render/geometry.h"
#include "render/render_driver.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::render {

namespace {

// Plays compact lists of drawing words through the fill routines and shows either the start-up
// picture or the illustration on the whole screen. play_display_list reads an operation word and
// its operands, scales the coordinates to world units and passes them on. full_display lends the
// current window the size of the screen, draws into it, and then puts the window back as it was,
// apart from its write mode.
constexpr int kPictureBackground = 14;
constexpr int kIllustrationBackground = 15;
constexpr std::int32_t kListUnit = 256;  // world units per list unit
constexpr std::int16_t kScreenW = 640;
constexpr std::int16_t kScreenH = 480;

// The start-up picture: the screen in colour 14 (black), a ringed yellow sun,
// two green hills, a pale kestrel in flight with its eye, and three gray bars
// of a banner.
constexpr std::int16_t kPictureWords[] = {
    1, 5, -2, -1, 5, 640, -1, 5, 640, 485, 5, -2, 485, 4, 14, 3, 1, 5, 472, 60, 6, 515, 60,
    550, 95, 550, 138, 6, 550, 181, 515, 216, 472, 216, 6, 429, 216, 394, 181, 394, 138, 6,
    394, 95, 429, 60, 472, 60, 2, 5, 472, 80, 6, 504, 80, 530, 106, 530, 138, 6, 530, 170, 504,
    196, 472, 196, 6, 440, 196, 414, 170, 414, 138, 6, 414, 106, 440, 80, 472, 80, 4, 8, 3, 1,
    5, 472, 92, 6, 497, 92, 518, 113, 518, 138, 6, 518, 163, 497, 184, 472, 184, 6, 447, 184,
    426, 163, 426, 138, 6, 426, 113, 447, 92, 472, 92, 4, 8, 3, 1, 5, -2, 360, 6, 90, 300, 180,
    300, 260, 350, 6, 330, 390, 420, 300, 520, 320, 6, 580, 332, 620, 350, 640, 356, 5, 640,
    485, 5, -2, 485, 4, 2, 3, 1, 5, -2, 420, 6, 120, 380, 260, 390, 360, 430, 6, 440, 460, 560,
    400, 640, 410, 5, 640, 485, 5, -2, 485, 4, 3, 3, 1, 5, 150, 210, 6, 175, 170, 215, 150,
    250, 150, 5, 236, 170, 6, 260, 168, 280, 175, 292, 186, 5, 330, 150, 6, 350, 140, 372, 136,
    392, 140, 6, 360, 165, 330, 190, 308, 205, 6, 318, 214, 326, 222, 332, 236, 5, 312, 238, 6,
    300, 226, 290, 218, 276, 214, 6, 250, 222, 220, 222, 196, 214, 6, 180, 222, 165, 222, 150,
    210, 4, 15, 3, 1, 5, 282, 181, 6, 284, 181, 285, 182, 285, 184, 6, 285, 186, 284, 187, 282,
    187, 6, 280, 187, 279, 186, 279, 184, 6, 279, 182, 280, 181, 282, 181, 4, 14, 3, 1, 5, 40,
    40, 5, 300, 40, 5, 300, 52, 5, 40, 52, 2, 5, 40, 62, 5, 240, 62, 5, 240, 74, 5, 40, 74, 2,
    5, 40, 84, 5, 180, 84, 5, 180, 96, 5, 40, 96, 4, 1, 3, 0,
};

constexpr std::size_t kPictureSize = sizeof(kPictureWords) / sizeof(kPictureWords[0]);

// The table is written with signed numbers for the coordinates beyond the left and top edges,
// while lists are unsigned words. The copy is made once, at the first call, and being static it
// stays valid for the span that startup_picture() returns. Here -2 becomes 65534.
const std::array<std::uint16_t, kPictureSize>& picture_words() {
    static const std::array<std::uint16_t, kPictureSize> words = [] {
        std::array<std::uint16_t, kPictureSize> w{};
        for (std::size_t i = 0; i < kPictureSize; ++i) {
            w[i] = static_cast<std::uint16_t>(kPictureWords[i]);
        }
        return w;
    }();
    return words;
}

std::int32_t coordinate(std::uint16_t word) {
    // The cast to 16 bits signed brings negative coordinates back before scaling: 65534 is -2
    // again and gives -512, while 640 gives 163840.
    return static_cast<std::int32_t>(static_cast<std::int16_t>(word)) * kListUnit;
}

// Operands each operation word takes.
int operand_count(std::uint16_t op) {
    switch (op) {
        case display_op::kColour: return 1;
        case display_op::kPoint: return 2;
        case display_op::kCurve: return 6;
        default: return 0;
    }
}

}  // namespace

void play_display_list(std::span<const std::uint16_t> list) {
    // A curve's words hold three points and no start, so the start is taken from here.
    WorldPoint last{};
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::uint16_t op = list[pos++];
        // An unknown word ends the list, since its operand count is not known and the place of the
        // next operation cannot be found.
        if (op == display_op::kEnd || op > display_op::kCurve) return;
        const auto n = static_cast<std::size_t>(operand_count(op));
        // A list cut off inside an operation stops before that operation, so arg never reaches
        // past the end.
        if (list.size() - pos < n) return;
        const std::span<const std::uint16_t> arg = list.subspan(pos, n);
        pos += n;
        switch (op) {
            case display_op::kBegin:
                fill_begin();
                break;
            case display_op::kClose:
                fill_close_polygon();
                break;
            case display_op::kFill:
                fill_end();
                break;
            case display_op::kColour:
                // Only the low four bits count, which keeps the colour within the sixteen slots.
                shell::set_draw_color(arg[0] & 15);
                break;
            case display_op::kPoint:
                last = {coordinate(arg[0]), coordinate(arg[1])};
                fill_add_point(last);
                break;
            case display_op::kCurve:
                fill_add_curve(last, {coordinate(arg[0]), coordinate(arg[1])},
                               {coordinate(arg[2]), coordinate(arg[3])},
                               {coordinate(arg[4]), coordinate(arg[5])});
                break;
            default:
                return;
        }
    }
}

std::span<const std::uint16_t> startup_picture() { return picture_words(); }

void full_display(bool show_picture) {
    shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    // The whole window is copied because nearly all of its geometry is overwritten below. A return
    // added between here and the restore would leave the window at full-screen size.
    const shell::Window saved = *win;
    win->x = 0;
    win->y = 0;
    win->outer_w = kScreenW;
    win->outer_h = kScreenH;
    win->border = 0;
    win->title_h = 0;
    win->inner_w = kScreenW;
    win->inner_h = kScreenH;
    win->clip_x0 = 0;
    win->clip_y0 = 0;
    // Clip limits are in 1/256 pixel and name the last pixel inside, so the right edge is 639 *
    // 256 = 163584.
    win->clip_x1 = (kScreenW - 1) * 256;
    win->clip_y1 = (kScreenH - 1) * 256;
    win->max_px = kScreenW - 1;
    win->max_py = kScreenH - 1;
    win->base_scale_x = 1.0f;
    win->base_scale_y = 1.0f;
    win->origin_x = 0;
    win->origin_y = 0;
    win->landscape = 0;
    // Called once the screen-sized geometry, unit scales and zero origin are in place, and before
    // anything is drawn.
    shell::set_zoom(0, *win);
    // The window's mode byte, which the cursor restores after a notice.
    shell::set_window_write_mode(*win, shell::kWriteReplace);
    if (show_picture) {
        shell::fill_rect(kScreenW, kScreenH, 0, 0, kPictureBackground,
                         shell::kWriteReplace);
        play_display_list(startup_picture());
    } else {
        shell::fill_rect(kScreenW, kScreenH, 0, 0, kIllustrationBackground,
                         shell::kWriteReplace);
        TreeNode* root = document().illustration_root;
        iter_RENDER(root, root, kRenderFull, render_path_callback, win);
    }
    *win = saved;
    shell::set_window_write_mode(*win, shell::kWriteXor);
    // Set for the illustration only; the start-up picture leaves the flag as it was.
    if (!show_picture) shell::fullscreen_shown() = 1;
}

}  // namespace kst::render
