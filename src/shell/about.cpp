// The About screen's text and its two ways of being shown.
#include "shell/about.h"

#include <array>
#include <string>

#include "platform/console.h"
#include "platform/display.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"

namespace kst::shell {

namespace {

// The array size is fixed at nine, so adding a line means changing it too. On screen the last line
// starts at 48 + 8 * 16 = 176; up to 19 lines would fit above the return prompt at 352.
constexpr std::array<const char*, 9> kLines = {
    " Kestrana  --  vector illustration",
    "",
    " Paths of straight and curved segments, groups, fills, strokes",
    " and gradients; text in Type 1 fonts; a Storage for parts.",
    " Output: PostScript, Encapsulated PostScript, colour separations,",
    " dot-matrix and laser printers; PCX bitmaps as a tracing layer.",
    "",
    " Draw in the Draw window, see the result in the Final window.",
    " Save your work with File > Save > Illustration.",
};

constexpr int kFirstTextY = 48;
constexpr int kLineStep = 16;
constexpr int kReturnY = 352;
constexpr int kInteractiveBack = 14;
constexpr int kTextColour = 15;

}  // namespace

int about_line_count() { return static_cast<int>(kLines.size()); }
// An index out of range gives an empty string, never null.
const char* about_line(int i) {
    return i >= 0 && i < about_line_count() ? kLines[static_cast<std::size_t>(i)] : "";
}

// The console branch returns before any application state is touched. The interactive branch
// borrows the shared text colours and write mode, so it saves them first and puts them back at the
// end.
void about_screen(bool interactive) {
    if (!interactive) {
        std::string text;
        for (const char* l : kLines) {
            text += l;
            text += '\n';
        }
        platform::console_write(text);
        return;
    }
    AppState& a = app();
    const std::int16_t colour = a.draw_color;
    // A copy of the array, not a reference, so later changes to the words can't reach the saved
    // values.
    const auto words = a.color_words;
    const std::int16_t text_colour = a.text_color;
    const std::int16_t back = a.text_back;
    const int mode = a.write_mode;

    hide_cursor();
    fill_rect(platform::kScreenWidth, platform::kScreenHeight, 0, 0, 0, kWriteReplace);
    set_write_mode(kWriteXor);
    a.text_color = kTextColour;
    a.text_back = kInteractiveBack;
    for (int i = 0; i < about_line_count(); ++i) draw_text(0, kFirstTextY + i * kLineStep, kLines[static_cast<std::size_t>(i)]);
    draw_text(0, kReturnY, " ****To RETURN:  Hit mousebutton or spacebar.");
    // update_cursor does nothing while this flag is set, so it is raised only after the cursor has
    // been hidden and the screen drawn.
    fullscreen_shown() = 1;

    a.text_color = text_colour;
    a.text_back = back;
    a.color_words = words;
    set_draw_color(colour);
    set_write_mode(mode);
}

}  // namespace kst::shell
