// Menu tracking: an interaction mode of the event loop (tool 18). A left
// press on the menu bar begins it (phase 15) and opens the pull-down under
// the pointer (phase 16); motion on the bar switches pull-downs (16), motion
// below it highlights items and opens their sub-menus (17, which uses 20);
// the release (19) closes everything, restores the tool and yields the
// command code, or -1 when nothing was chosen.
//
// Highlights are exclusive-or boxes, so drawing one twice removes it; the
// pull-down and the sub-menu are drawn over saved screen areas that are put
// back when they close.
#pragma once

#include "platform/display.h"
#include "shell/menu_tree.h"

namespace kst::shell {

namespace menu_phase {
constexpr int kBegin = 15;
constexpr int kOnBar = 16;
constexpr int kBelowBar = 17;
constexpr int kRelease = 19;
constexpr int kOpenSubMenu = 20;
}  // namespace menu_phase

constexpr int kNoSubMenu = -2;  // sub-item index of a highlighted item without a sub-menu
constexpr int kTitleHighlightWidth = 72;
constexpr int kPullDownTop = 16;
constexpr int kFrameInset = 2;       // frame lines stand 2 pixels inside the box
constexpr int kPullDownExtra = 3;    // rows below the last item
constexpr int kSubMenuMargin = 3;    // rows above the first sub-item
constexpr int kSubMenuExtra = 6;     // rows added to the sub-items' height
constexpr int kCheckMarkOffset = 8;  // "*" stands 8 pixels right of the item's left edge

// A screen rectangle: x, y, width, height.
struct MenuRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The tracking state. At most one pull-down and one sub-menu are open.
struct MenuTracking {
    MenuTitle* title = nullptr;  // the open title
    int title_index = -1;
    MenuItem* item = nullptr;  // the highlighted item
    int item_index = -1;
    MenuItem* sub_item = nullptr;  // the highlighted sub-item
    int sub_index = -1;            // -1 none, kNoSubMenu for an item without one
    platform::SavedRect* pull_down_area = nullptr;
    MenuRect pull_down{};
    bool pull_down_open = false;
    platform::SavedRect* sub_menu_area = nullptr;
    MenuRect sub_menu{};
    bool sub_menu_open = false;
    int saved_tool = 0;
    bool first_open = false;
    bool active = false;  // between begin and release
};

// Installed as menu_bar_hook. Phase 19 returns the command code or -1; the
// other phases return 0.
int menu_track(int sx, int sy, int phase);

const MenuTracking& menu_tracking();

// The title under a pointer x on the bar: the first whose span holds x,
// else the last one. Gives its index through `index`.
MenuTitle* title_at(int sx, int& index);
// The pull-down rectangle of a title and the sub-menu rectangle of an item
// of that title.
MenuRect pull_down_rect(const MenuTitle& title);
MenuRect sub_menu_rect(const MenuTitle& title, const MenuItem& item);

// Closes whatever is open without a command (restoring the saved areas) and
// forgets the tracking state.
void reset_menu_tracking();

}  // namespace kst::shell
