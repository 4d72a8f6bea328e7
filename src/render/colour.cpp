// The colour model: palettes, tables, BuildMode switching, the slot a colour
// is drawn with, palette-box colours and the refresh of colour ops from the
// palette.
#include "render/colour.h"

#include <vector>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "model/settings.h"
#include "platform/display.h"
#include "render/palette_check.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/event_loop.h"
#include "shell/module_hooks.h"
#include "shell/palette_editor.h"
#include "shell/toolbox.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace kst::render {

// Keeps the sixteen screen colours and decides which of them a colour of the illustration is drawn
// with. The shared g_model holds the user's spot palette, the live palette on the screen and the
// tables of the present BuildMode. set_buildmode fills the live part, from the spot palette or
// from the gray ramp, then programs the display. set_pallet_color changes one entry and the
// attribute colours that use it, while colour ops in the document follow only when
// refresh_colour_ops runs. init_colour_hooks must run before the shell can reach any of this
// through its hooks.
const Palette kDefaultSpotPalette = {{
    {96, 96, 96, 96},    {160, 160, 160, 160}, {106, 186, 68, 0}, {0, 90, 40, 0},
    {230, 6, 73, 0},     {149, 3, 144, 0},     {40, 21, 127, 0},  {32, 68, 182, 0},
    {245, 226, 6, 0},    {255, 170, 91, 0},    {241, 123, 7, 0},  {3, 113, 113, 0},
    {193, 6, 112, 0},    {142, 36, 10, 0},     {0, 0, 1, 1},      {240, 240, 240, 240},
}};

const SlotTable kGrayRamp = {10, 37, 53, 69, 85, 101, 117, 133, 149, 165, 180, 195, 210, 225, 240, 255};
// Four levels share each system gray, so this is no exact inverse of kSpotSlotToLevel: level 5
// gives slot 0, and slot 0 gives level 4.
const SlotTable kSpotLevelToSlot = {14, 14, 14, 14, 0, 0, 0, 0, 1, 1, 1, 1, 15, 15, 15, 15};
const SlotTable kSpotSlotToLevel = {4, 10, 4, 11, 2, 9, 0, 7, 15, 8, 1, 10, 3, 12, 0, 15};
// An exact inverse of kGraySlotToLevel: level 8 gives slot 13, and slot 13 gives level 8. A change
// to one table needs the matching change in the other.
const SlotTable kGrayLevelToSlot = {14, 2, 3, 4, 0, 5, 6, 7, 13, 12, 1, 11, 10, 9, 8, 15};
const SlotTable kGraySlotToLevel = {4, 10, 1, 2, 3, 5, 6, 7, 14, 13, 12, 11, 9, 8, 0, 15};
const SlotTable kSpotBoxOrder = {2, 13, 3, 12, 4, 11, 5, 10, 6, 9, 7, 8, 15, 1, 0, 14};
// The same order as kGrayLevelToSlot, so in GrayScale box n shows gray level n, darkest first.
const SlotTable kGrayBoxOrder = {14, 2, 3, 4, 0, 5, 6, 7, 13, 12, 1, 11, 10, 9, 8, 15};

namespace {

ColourModel g_model;

bool valid_slot(int slot) { return slot >= 0 && slot < kSlotCount; }

void program_entry(int slot, const PaletteEntry& e) {
    // The display takes 6 bits per component, so the low two are dropped: 255 becomes 63 and 96
    // becomes 24.
    platform::display().set_palette_entry(
        slot, platform::Rgb6{static_cast<std::uint8_t>(e.red >> 2), static_cast<std::uint8_t>(e.green >> 2),
                             static_cast<std::uint8_t>(e.blue >> 2)});
}

// The SpotColor box that shows `slot` (the box a click would use for it).
int spot_box_of_slot(int slot) {
    for (int box = 0; box < kBoxCount; ++box)
        if (kSpotBoxOrder[static_cast<std::size_t>(box)] == slot) return box;
    return -1;
}

// Rebuilds an attribute colour from the palette when it uses `slot`; the
// extra bytes stay.
void rebuild_attribute(ColourSpec& attr, int slot) {
    if (attr.slot != slot) return;
    const int box = spot_box_of_slot(slot);
    if (box < 0) return;
    const ColourSpec fresh = spec_of_box(box);
    attr.red = fresh.red;
    attr.green = fresh.green;
    attr.blue = fresh.blue;
    attr.gray = fresh.gray;
}

// The plain assignment would overwrite the extra bytes too, so they are set aside and put back.
void store_keeping_extra(ColourSpec& attr, const ColourSpec& value) {
    const auto extra = attr.extra;
    attr = value;
    attr.extra = extra;
}

void refresh_op(OpRecord* op, void* ctx) {
    ColourSpec c = op_colour(op);
    if (!valid_slot(c.slot)) return;  // a foreign slot has no palette entry to follow
    const PaletteEntry& e = g_model.spot[c.slot];
    // Gray is not compared, so an op that differs in gray alone is left as it is. A second run
    // over the same ops finds them equal and counts nothing.
    if (c.red == e.red && c.green == e.green && c.blue == e.blue) return;
    c.red = e.red;
    c.green = e.green;
    c.blue = e.blue;
    c.gray = e.gray;
    op_set_colour(op, c);
    ++*static_cast<int*>(ctx);
}

// Start-up's switch to SpotColor. The palette editor's handlers are
// installed here, after every initialiser has run, because building the
// dialog table puts the do-nothing handlers back; likewise the toolbox's
// part of the script control locator.
void start_buildmode(int mode) {
    shell::init_palette_editor();
    shell::set_toolbox_control_finder(shell::locate_toolbox_control);
    set_buildmode(mode);
}
int display_build_mode() { return build_mode(); }

}  // namespace

ColourModel& colour_model() { return g_model; }

// Resets the tables and palettes only; the display keeps its old entries until program_palette or
// set_buildmode runs.
void reset_colour() { g_model = ColourModel{}; }

std::uint8_t gray_of_rgb(int red, int green, int blue) {
    // The weights add up to 100, so equal components keep their value and the result stays within
    // 0..255 for byte input. For 106, 186, 68 the sum is 14902, which gives 149.
    return static_cast<std::uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
}

int build_mode() { return shell::app().build_mode; }

void set_pallet_color(int slot, int red, int green, int blue, int gray) {
    if (!valid_slot(slot)) return;
    if (build_mode() != shell::kBuildSpotColor) shell::show_message("**ERR:set_pallet_color");
    const PaletteEntry e{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                         static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(gray)};
    // Both palettes are written before the attributes are rebuilt, because spec_of_box reads its
    // colours from them.
    g_model.live[static_cast<std::size_t>(slot)] = e;
    g_model.spot[static_cast<std::size_t>(slot)] = e;
    program_entry(slot, e);
    DocumentState& doc = document();
    rebuild_attribute(doc.attr_fill, slot);
    rebuild_attribute(doc.attr_stroke, slot);
    rebuild_attribute(doc.attr_back, slot);
}

void program_palette() {
    for (int slot = 0; slot < kSlotCount; ++slot) program_entry(slot, g_model.live[static_cast<std::size_t>(slot)]);
}

void set_buildmode(int mode) {
    if (mode != shell::kBuildSpotColor && mode != shell::kBuildGrayScale) return;
    if (mode == shell::kBuildSpotColor) {
        g_model.level_to_slot = kSpotLevelToSlot;
        g_model.slot_to_level = kSpotSlotToLevel;
        g_model.box_order = kSpotBoxOrder;
        // The gray column is derived again on each entry to SpotColor, replacing whatever gray was
        // stored with the entry. This must come before the copy to the live palette.
        for (auto& e : g_model.spot) e.gray = gray_of_rgb(e.red, e.green, e.blue);
        g_model.live = g_model.spot;
    } else {
        g_model.level_to_slot = kGrayLevelToSlot;
        g_model.slot_to_level = kGraySlotToLevel;
        g_model.box_order = kGrayBoxOrder;
        for (std::size_t i = 0; i < kSlotCount; ++i) {
            const int level = kGraySlotToLevel[i];
            const std::uint8_t v = kGrayRamp[static_cast<std::size_t>(level)];
            // The gray byte is the middle of its level's range, so gray_level() finds the same
            // level again. Slot 1 has level 10: the screen shows 180, the gray byte is 168, and
            // 168 >> 4 is 10. The spot palette is not touched, so the user's colours are there on
            // the way back.
            g_model.live[i] = PaletteEntry{v, v, v, static_cast<std::uint8_t>(16 * level + 8)};
        }
    }
    for (int n = 0; n < shell::kWindowCount; ++n) {
        shell::Window& win = shell::window(n);
        if (win.kind == shell::kKindFinal) win.fill_mode = shell::kFillOutput;
    }
    // The new mode is in force before the palette boxes are selected, so
    // their colours and the indicators follow the new tables.
    shell::app().build_mode = static_cast<std::int16_t>(mode);
    document_settings().build_mode = static_cast<std::uint8_t>(mode);
    program_palette();
    shell::palette_box_click(kStartStrokeBox, kRoleStroke);
    shell::palette_box_click(kStartFillBox, kRoleFill);
}

bool choose_buildmode(int mode) {
    if (mode != shell::kBuildSpotColor && mode != shell::kBuildGrayScale) return false;
    // set_buildmode has no such check and would select the start boxes again, so picking the mode
    // already in force must stop here.
    if (build_mode() == mode) return false;
    set_buildmode(mode);
    shell::redraw_desktop();
    return true;
}

int level_to_slot(int level) { return g_model.level_to_slot[static_cast<std::size_t>(level & 15)]; }
int slot_to_level(int slot) { return g_model.slot_to_level[static_cast<std::size_t>(slot & 15)]; }

int display_slot(const ColourSpec& colour_spec) {
    // GrayScale ignores the colour's own slot: gray 136 is level 8 and is drawn with slot 13.
    if (build_mode() == shell::kBuildGrayScale)
        return kGrayLevelToSlot[static_cast<std::size_t>(gray_level(colour_spec.gray))];
    return colour_spec.slot & 15;
}

int box_slot(int box) {
    if (box < 0 || box >= kBoxCount) return 0;
    return g_model.box_order[static_cast<std::size_t>(box)];
}

// Slot, red, green and blue come from the SpotColor order in both modes; only the gray follows the
// live order. In GrayScale box 8 gives slot 6 with 40, 21, 127, but gray 136, which display_slot
// turns into slot 13, the one that box shows.
ColourSpec spec_of_box(int box) {
    ColourSpec c;
    if (box < 0 || box >= kBoxCount) return c;
    const int slot = kSpotBoxOrder[static_cast<std::size_t>(box)];
    const PaletteEntry& spot = g_model.spot[static_cast<std::size_t>(slot)];
    c.slot = static_cast<std::uint16_t>(slot);
    c.red = spot.red;
    c.green = spot.green;
    c.blue = spot.blue;
    c.gray = g_model.live[g_model.box_order[static_cast<std::size_t>(box)]].gray;
    return c;
}

void spec_from_box(int box, int role) {
    const int mode = build_mode();
    if (mode != shell::kBuildSpotColor && mode != shell::kBuildGrayScale) return;
    if (box < 0 || box >= kBoxCount) return;
    const ColourSpec c = spec_of_box(box);
    DocumentState& doc = document();
    if (role == kRoleStroke) {
        store_keeping_extra(doc.attr_stroke, c);
        store_keeping_extra(doc.attr_back, c);
    } else if (role == kRoleBackground) {
        store_keeping_extra(doc.attr_back, c);
    } else {
        store_keeping_extra(doc.attr_fill, c);
    }
}

// The stack holds the groups whose children are being walked. When a chain of siblings ends, the
// innermost group is popped and the walk goes on with its next sibling, so an empty group is
// simply passed over. Siblings after root are visited too. The next op is read after fn returns,
// so fn may rewrite an op but must leave it in place.
void for_each_colour_op(TreeNode* root, void (*fn)(OpRecord* op, void* ctx), void* ctx) {
    std::vector<TreeNode*> stack;
    TreeNode* cur = root;
    while (cur != nullptr || !stack.empty()) {
        if (cur == nullptr) {
            cur = stack.back()->next;
            stack.pop_back();
            continue;
        }
        if (is_group(cur)) {
            stack.push_back(cur);
            cur = cur->child;
            continue;
        }
        for (OpRecord* op = cur->ops; op != nullptr; op = op_next(op)) {
            const std::uint8_t t = op_type(op);
            if (t == OpType::kSetincol || t == OpType::kSetbckcol || t == OpType::kSetstkcol) fn(op, ctx);
        }
        cur = cur->next;
    }
}

int refresh_colour_ops() {
    // In GrayScale the ops keep their stored colours.
    if (build_mode() != shell::kBuildSpotColor) return 0;
    int changed = 0;
    for_each_colour_op(document().illustration_root, refresh_op, &changed);
    for_each_colour_op(document().storage_root, refresh_op, &changed);
    return changed;
}

void init_colour_hooks() {
    shell::app().hooks.build_mode_hook = set_buildmode;
    // Start-up gets the wrapper, which installs the shell handlers first; the hook above goes
    // straight to set_buildmode.
    shell::module_hooks().set_build_mode = start_buildmode;
    model_hooks().display_build_mode = display_build_mode;
    init_palette_check_hooks();
    shell::add_reset_function(reset_colour);
}

}  // namespace kst::render
