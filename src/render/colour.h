// The colour model: what the sixteen screen colours are, how a ColourSpec of
// the illustration becomes one of them, and the two BuildModes between which
// the display switches (SpotColor: twelve adjustable colours and four system
// grays; GrayScale: a ramp of sixteen grays).
//
// State: the spot palette (the user's colours, lasting the whole run), the
// live palette (what the screen shows), the live level/slot tables and the
// live palette-box order. reset_colour() returns them to their start values;
// start-up then enters SpotColor through set_buildmode(0).
#pragma once

#include <array>
#include <cstdint>

#include "model/records.h"

namespace kst::render {

constexpr int kSlotCount = 16;
constexpr int kBoxCount = 16;

// The four system grays keep their slots in both BuildModes.
constexpr int kSlotDarkGray = 0;
constexpr int kSlotLightGray = 1;
constexpr int kSlotBlack = 14;
constexpr int kSlotWhite = 15;

// Boxes 12..15 show the system grays in SpotColor.
constexpr int kFirstSystemGrayBox = 12;

// The boxes a BuildMode switch selects for the stroke and the fill role.
constexpr int kStartStrokeBox = 0;
constexpr int kStartFillBox = 8;

// Roles of a palette-box click: left button, right button (or Ctrl), left
// Shift.
constexpr int kRoleFill = 0;
constexpr int kRoleStroke = 1;
constexpr int kRoleBackground = 2;

struct PaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, gray = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
using Palette = std::array<PaletteEntry, kSlotCount>;
using SlotTable = std::array<std::uint8_t, kSlotCount>;

// Fixed tables.
extern const Palette kDefaultSpotPalette;  // gray column as stored before the first recomputation
extern const SlotTable kGrayRamp;          // by gray level, darkest first
extern const SlotTable kSpotLevelToSlot;
extern const SlotTable kSpotSlotToLevel;
extern const SlotTable kGrayLevelToSlot;
extern const SlotTable kGraySlotToLevel;
extern const SlotTable kSpotBoxOrder;
extern const SlotTable kGrayBoxOrder;

// The live state of the colour model.
struct ColourModel {
    Palette spot = kDefaultSpotPalette;
    Palette live = kDefaultSpotPalette;
    SlotTable level_to_slot = kSpotLevelToSlot;
    SlotTable slot_to_level = kSpotSlotToLevel;
    SlotTable box_order = kSpotBoxOrder;
};
ColourModel& colour_model();
void reset_colour();

// floor((30 red + 59 green + 11 blue) / 100).
std::uint8_t gray_of_rgb(int red, int green, int blue);
constexpr int gray_level(int gray) { return (gray >> 4) & 15; }

// The display's BuildMode (the AppState's).
int build_mode();

// Writes both palettes' entry of `slot`, programs that hardware entry and
// rebuilds the attribute colours that use the slot. Outside SpotColor it
// also puts "**ERR:set_pallet_color" on the notice line, then proceeds.
void set_pallet_color(int slot, int red, int green, int blue, int gray);
// All sixteen hardware entries from the live palette.
void program_palette();
// Switches to SpotColor (0) or GrayScale (1); other values do nothing.
void set_buildmode(int mode);
// The BuildMode menu entries: switches unless the display is already in
// `mode`, then redraws the desktop. True when it switched.
bool choose_buildmode(int mode);

// The live tables: the slot that draws gray level `level` and the gray level
// a slot stands for (both indices taken modulo 16).
int level_to_slot(int level);
int slot_to_level(int slot);

// The slot a ColourSpec is drawn with: in GrayScale the gray level's slot,
// otherwise the colour's own slot.
int display_slot(const ColourSpec& colour_spec);
// The slot box `box` shows now.
int box_slot(int box);
// The colour a click on `box` gives (extra bytes zero).
ColourSpec spec_of_box(int box);
// Stores the colour of `box` in the attribute colours of `role` (fill; stroke
// and background; background alone), keeping their extra bytes. Nothing for
// a BuildMode other than 0 or 1 or a box outside 0..15.
void spec_from_box(int box, int role);

// Calls fn(op, ctx) for every setincol, setbckcol and setstkcol op in the
// tree at `root` (pre-order, explicit stack).
void for_each_colour_op(TreeNode* root, void (*fn)(OpRecord* op, void* ctx), void* ctx);
// In SpotColor: every colour op of the Illustration and the Storage whose
// red, green or blue differs from the spot entry of its slot takes that
// entry's red, green, blue and gray. Returns the number of ops rewritten.
int refresh_colour_ops();

// Start-up: installs the BuildMode hooks (the menu's switch and start-up's),
// the model's BuildMode query and the checks after loading.
void init_colour_hooks();

}  // namespace kst::render
