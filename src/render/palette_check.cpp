// The BuildMode check and the palette check after loading an illustration.
#include "render/palette_check.h"

#include <array>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/toolbox.h"
#include "shell/windows.h"

namespace kst::render {

namespace {

constexpr const char* kBuildModeQuestion =
    "Illustration's BuildMode does NOT match DISPLAY's BuildMode ..CHANGE display's BuildMode?";
constexpr const char* kPaletteQuestion = "Illustration's color palette does NOT MATCH display ..CHANGE display?";
constexpr const char* kChange = "Change";
constexpr const char* kIgnore = "Ignore";

// True for Change (the first button), and when there is no question box.
bool ask_change(const char* question) {
    auto* ask = shell::app().hooks.question_box_hook;
    if (ask == nullptr) return true;
    return ask(question, kChange, kIgnore) == 1;
}

struct SeenColour {
    std::uint8_t red = 0, green = 0, blue = 0, gray = 0;
    bool seen = false;
};

struct Collected {
    std::array<SeenColour, kSlotCount> slots{};
    bool differs = false;
};

void collect(OpRecord* op, void* ctx) {
    auto& out = *static_cast<Collected*>(ctx);
    const ColourSpec c = op_colour(op);
    if (c.slot >= kSlotCount) return;  // no palette entry to compare with
    out.slots[c.slot] = SeenColour{c.red, c.green, c.blue, c.gray, true};
    const PaletteEntry& e = colour_model().spot[c.slot];
    if (c.red != e.red || c.green != e.green || c.blue != e.blue) out.differs = true;
}

}  // namespace

bool build_mode_check_after_load(int file_build_mode) {
    const int display = build_mode();
    if (file_build_mode == display) return false;
    if (!ask_change(kBuildModeQuestion)) return false;
    set_buildmode(display != shell::kBuildGrayScale ? shell::kBuildGrayScale : shell::kBuildSpotColor);
    shell::redraw_desktop();
    return true;
}

void palette_check_after_load() {
    if (build_mode() != shell::kBuildSpotColor) return;
    TreeNode* root = document().illustration_root;
    if (root == nullptr) return;
    Collected found;
    for_each_colour_op(root, collect, &found);
    if (!found.differs) return;
    if (!ask_change(kPaletteQuestion)) {
        refresh_colour_ops();
        return;
    }
    ColourModel& m = colour_model();
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        const SeenColour& s = found.slots[slot];
        if (!s.seen) continue;
        m.spot[slot] = PaletteEntry{s.red, s.green, s.blue, gray_of_rgb(s.red, s.green, s.blue)};
        m.live[slot] = m.spot[slot];
    }
    program_palette();
    // The palette now holds the file's colours; colour ops that still carry
    // another colour for their slot (the Storage's, made under the old
    // palette, or an earlier op of a slot the file uses twice) would print
    // in a colour the screen does not show, so they follow the palette.
    refresh_colour_ops();
    shell::palette_box_click(kStartStrokeBox, kRoleStroke);
    shell::palette_box_click(kStartFillBox, kRoleFill);
}

void init_palette_check_hooks() {
    ModelHooks& h = model_hooks();
    h.build_mode_question = build_mode_check_after_load;
    h.palette_check_after_load = palette_check_after_load;
}

}  // namespace kst::render
