// The static menu tree: four pull-down titles, their items and the items'
// sub-menus, with every text as the user sees it, plus the few things that
// change at run time: check marks, and which of the two mode lists (or none)
// hangs under Window > Mode.
//
// Positions are relative: pull-down items at x 0, y = 16 x index; sub-menu
// items at x 96, y = 16 x index. A command code is
// menu + 32 x item + 2048 x sub-item.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/dialog.h"  // Label

namespace kst::shell {

constexpr std::uint16_t kStyleChecked = 0x0100;  // an "*" is drawn before the text
constexpr int kItemWidth = 120;
constexpr int kItemHeight = 16;
constexpr int kSubMenuX = 96;
constexpr int kTitleWidth = 96;
constexpr int kTitleHeight = 16;
constexpr int kNoCommand = -1;

struct MenuItem {
    MenuItem* next = nullptr;
    std::int16_t x = 0, y = 0;
    std::int16_t width = kItemWidth, height = kItemHeight;
    std::uint16_t style = 0;
    std::int16_t spare_a = 0, spare_b = 0;
    Label* label = nullptr;
    std::int16_t spare_c = 0;
    MenuItem* sub = nullptr;  // first item of the sub-menu, null when none
    std::int16_t spare_d = 0;

    bool checked() const { return (style & kStyleChecked) != 0; }
    std::string_view text() const;
};

struct MenuTitle {
    MenuTitle* next = nullptr;
    std::int16_t x = 0, y = 0;
    std::int16_t width = kTitleWidth, height = kTitleHeight;
    std::uint16_t flags = 1;
    const char* text = "";
    MenuItem* first = nullptr;
};

// Menu indices and the item indices the program refers to by name.
namespace menu {
constexpr int kFile = 0, kOptions = 1, kWindow = 2, kModify = 3;
constexpr int kCount = 4;
}  // namespace menu

namespace file_item {
constexpr int kAbout = 0, kNew = 1, kOpen = 2, kSave = 3, kBitmapConvert = 4, kOutput = 5,
              kPrint = 6, kQuit = 7;
}
namespace options_item {
constexpr int kFillDialog = 0, kStrokeDialog = 1, kRestrict = 2, kToolbar = 3, kBuildMode = 4,
              kPageSetup = 5, kDisplay = 6;
}
namespace window_item {
constexpr int kWinCommands = 0, kRenderScope = 1, kMode = 2, kType = 3;
}
namespace modify_item {
constexpr int kModCommands = 0, kTransforms = 1, kPoints = 2, kToStorage = 3, kPaste = 4;
}

constexpr int command_code(int menu_index, int item, int sub_item = 0) {
    return menu_index + 32 * item + 2048 * sub_item;
}
constexpr int code_menu(int code) { return code & 31; }
constexpr int code_item(int code) { return (code >> 5) & 63; }
constexpr int code_sub_item(int code) { return (code >> 11) & 31; }

// Which list hangs under Window > Mode.
enum class ModeList { Draw, Final, None };

// The first title (File); the titles are linked left to right.
MenuTitle* menu_titles();
// Title, item and sub-item by index; null when out of range. Window > Mode
// answers with the list that currently hangs under it.
MenuTitle* menu_title(int menu_index);
MenuItem* menu_item(int menu_index, int item);
MenuItem* menu_sub_item(int menu_index, int item, int sub_item);
// Number of items in a chain.
int item_count(const MenuItem* first);
// The last item of a chain (null for an empty one).
const MenuItem* last_item(const MenuItem* first);

void set_mode_list(ModeList list);
ModeList mode_list();
// The two lists themselves (they exist whichever hangs in the tree).
MenuItem* draw_mode_list();
MenuItem* final_mode_list();

void set_checked(MenuItem* item, bool on);

// Back to the start state: only SpotColor checked, the Draw mode list under
// Window > Mode.
void reset_menu_tree();

}  // namespace kst::shell
