// The menu bar: drawing it, keeping the tree's check marks in step with the
// current window and the global settings, and installing the menu module's
// hooks at start-up.
#pragma once

namespace kst::shell {

// The text at (364, 0) on the menu bar.
inline constexpr const char* kMenuBanner = "Kestrana";
constexpr int kBannerX = 364;

// The bar in color_dark, the four titles, the banner; then the marks.
void draw_menu_bar();
// Clears the marks of every group, then sets one per group from the current
// window (Type, Mode with its list, RenderScope) and the settings
// (ShowCoords, BuildMode, Restrict). Installed as menu_marks_hook.
void update_menu_marks();

// Installs menu_bar_hook, menu_marks_hook, menu_command_hook and the menu
// entries of the module hooks (drawing the bar, File > Quit), and registers
// reset_menus with the program's resets.
void init_menu_hooks();
// The tree's marks, the tracking state and the dispatch state back to their
// start.
void reset_menus();

}  // namespace kst::shell
