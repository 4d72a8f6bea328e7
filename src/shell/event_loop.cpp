// Dispatch of one message to the seven handlers, the routing of clicks
// before they reach the current tool, and the tool tables of the handlers.
#include "shell/event_loop.h"

#include "shell/module_hooks.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

// Turns one input message into a call to a key, motion or button handler at the current pointer
// position. Button handlers first offer the click to route_click, and the current tool acts only
// when that returns false. The work itself sits behind optional function pointers in
// module_hooks() and app().hooks, so a hook is tested before it is called and a missing one means
// no action. The shared state is app().tool and tool_phase: a press may change the tool, and the
// motion and release that follow act on the new one.
constexpr const char* kDrawWindowOnly = "Only attempt this command in a DRAW window.";
// Phases handed to menu_bar_hook: a press sends begin and then on-bar, motion sends on-bar or
// below, and the button release sends the last one, which returns the chosen command.
constexpr int kMenuBegin = 15, kMenuOnBar = 16, kMenuBelow = 17, kMenuRelease = 19;
constexpr int kColourPickPick = 17;
constexpr int kRoleLeft = 0, kRoleRightOrCtrl = 1, kRoleLeftShift = 2;

bool is_transform_tool(int t) {
    return t == tool::kMove || t == tool::kScale || t == tool::kRotate || t == tool::kSkew;
}

// Left and top edges count as inside, right and bottom do not, so rectangles that share an edge
// never both claim a pixel. With x 10 and width 5, columns 10 to 14 are inside and 15 is not.
bool inside(const ScreenRect& r, int sx, int sy) {
    return r.x <= sx && sx < r.x + r.width && r.y <= sy && sy < r.y + r.height;
}

// Takes the entry at position `number` in the linked list, so the list order must match the window
// numbers. When the list is too short or absent, the window's own position and outer size are used
// instead.
ScreenRect rect_of(int number) {
    const ScreenRect* r = screen_rects();
    for (int i = 0; r && i < number; ++i) r = r->next;
    if (r) return *r;
    const Window& w = window(number);
    return {nullptr, w.x, w.y, w.outer_w, w.outer_h};
}

void select_at(std::int32_t wx, std::int32_t wy, int sx, int sy, bool additive) {
    if (auto fn = module_hooks().select_at) fn(wx, wy, sx, sy, additive);
}

// A missing hook counts as "not handled", so a chain of these calls moves on to its next choice.
bool call(bool (*fn)(std::int32_t, std::int32_t, int, int), std::int32_t wx, std::int32_t wy, int sx, int sy) {
    return fn && fn(wx, wy, sx, sy);
}

// The point tool's click on a singly selected path with no point selected.
void point_tool_click(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, bool left) {
    const ModuleHooks& h = module_hooks();
    // Without a path ready for point editing, the click is an ordinary, non-additive selection.
    if (!(h.point_tool_ready && h.point_tool_ready())) {
        select_at(wx, wy, sx, sy, false);
        return;
    }
    // Deleting a point is tried before adding one, and the short circuit lets at most one of them
    // succeed. Selection happens only when both decline.
    if (left && shift == kShiftNone) {
        if (!call(h.delete_point, wx, wy, sx, sy) && !call(h.add_vert, wx, wy, sx, sy)) {
            select_at(wx, wy, sx, sy, false);
        }
    } else if (!left || shift == kShiftCtrl) {
        // Reached by the right button with any shift code and by the left button with Ctrl. The
        // segment type changes only if no smooth toggle took place; a left click with another
        // shift code does nothing.
        if (!call(h.try_toggle_smooth, wx, wy, sx, sy)) call(h.toggle_segment_type, wx, wy, sx, sy);
    }
}

void colour_pick(int sx, int sy, int role) {
    if (auto fn = module_hooks().color_pick) fn(sx, sy, kColourPickPick, role);
}

}  // namespace

void message_fork(Message& msg, AppLinks& links) {
    (void)links;
    PointerState& p = pointer();
    // The pointer has to move before its position is read below, or the motion handler would work
    // with the previous place. The local results are dropped because pointer() is read again for
    // all message kinds.
    if (msg.kind == kKindMotion) {
        std::int32_t wx, wy;
        int sx, sy;
        track_pointer(msg.dx, msg.dy, wx, wy, sx, sy, 0, msg.shift);
    }
    const std::int32_t wx = p.world_x, wy = p.world_y;
    const int sx = p.sx, sy = p.sy;
    switch (msg.kind) {
        case kKindKey:
            // Code 0 means the key has no character, as with the arrows, and only the scan code
            // identifies it.
            if (msg.code == 0) {
                on_ext_key(msg.scan, msg.code, msg.shift, wx, wy, sx, sy);
            } else {
                on_char_key(msg.scan, msg.code, msg.shift, wx, wy, sx, sy);
            }
            break;
        case kKindMotion:
            on_motion(wx, wy, sx, sy, msg.shift, msg.code);
            break;
        case kKindButton:
            switch (msg.code) {
                case kCodeLeftPress:
                    // While a modal answer is awaited a press always goes through, whatever
                    // left_down() says. Otherwise three presses with no release between them run
                    // as press, release, press, so the flag cannot stay stuck.
                    if (modal_answer() == kModalWaiting || left_down() == 0) {
                        on_left_press(wx, wy, sx, sy, msg.shift, kCodeLeftPress);
                        left_down() = 1;
                    } else {
                        // A second press without a release: the release was lost.
                        on_left_release(wx, wy, sx, sy, msg.shift, kCodeLeftRelease);
                        left_down() = 0;
                    }
                    break;
                case kCodeLeftRelease:
                    on_left_release(wx, wy, sx, sy, msg.shift, kCodeLeftRelease);
                    left_down() = 0;
                    break;
                case kCodeRightPress:
                    on_right_press(wx, wy, sx, sy, msg.shift, kCodeRightPress);
                    break;
                case kCodeRightRelease:
                    on_right_release(wx, wy, sx, sy, msg.shift, kCodeRightRelease);
                    break;
                default:
                    show_message("**message_fork#2");
            }
            break;
        default:
            show_message("**message_fork#1");
    }
}

// The order of the tests is the order of priority: each area that takes the click hides it from
// those tested later and from the tool.
bool route_click(int sx, int sy, int shift, int code) {
    AppState& a = app();
    // While the full-screen picture is up, any click, a release included, does nothing but bring
    // the desktop back.
    if (fullscreen_shown()) {
        redraw_desktop();
        return true;
    }
    // Colour picking skips the dialogs, menu bar, toolbox and windows below, so a colour can be
    // picked from any of them.
    if (a.tool == tool::kColourPick) return false;
    // Both presses stop here even without a dialog hook, so no tool acts behind an open dialog.
    // Releases carry on and can still reach the release handlers.
    if (open_dialog()) {
        if (code == kCodeLeftPress) {
            if (a.hooks.dialog_click_hook) a.hooks.dialog_click_hook(sx, sy);
            return true;
        }
        if (code == kCodeRightPress) return true;
    }
    // The second call reports the same point as a position on the bar, just as on_motion does when
    // the pointer moves there.
    if (sy < kMenuBarHeight && a.hooks.menu_bar_hook && code == kCodeLeftPress) {
        a.hooks.menu_bar_hook(sx, sy, kMenuBegin);
        a.hooks.menu_bar_hook(sx, sy, kMenuOnBar);
        return true;
    }
    // A press while a menu is tracked (the space bar with the button held)
    // belongs to the menu: nothing under the pull-down may react, and the
    // release that follows makes the choice.
    if (a.tool == tool::kMenuTracking && (code == kCodeLeftPress || code == kCodeRightPress)) return true;
    const ModuleHooks& mh = module_hooks();
    // The toolbox may decline a press by returning false; the windows are then tried.
    if (mh.toolbox_shown && mh.toolbox_shown() && (code == kCodeLeftPress || code == kCodeRightPress) &&
        a.hooks.toolbox_click_hook && a.hooks.toolbox_click_hook(sx, sy, shift, code)) {
        return true;
    }
    // A release goes to the tool wherever the pointer is, so a drag that ends over another window
    // is still finished.
    if (code != kCodeLeftPress && code != kCodeRightPress) return false;
    for (int n = 0; n < kWindowCount; ++n) {
        Window& w = window(n);
        // A press in another window only makes it current; the tool needs a further press to act
        // there. If several match, the lowest number wins.
        if (&w != current_window() && inside(rect_of(n), sx, sy)) {
            activate_window(w);
            return true;
        }
    }
    const Window* cur = current_window();
    // The tool gets a press only inside the current window. One on bare desktop, or with no
    // current window, is swallowed.
    if (cur && inside(rect_of(cur->number), sx, sy)) return false;
    return true;
}

bool final_window_guard(int shift) {
    const Window* win = current_window();
    if (!win || !is_final(*win)) return false;
    AppState& a = app();
    // A plain press with the select tool gets no notice, only the activation hook. The press is
    // consumed in both branches, even when the hook is missing.
    if (a.tool == tool::kSelect && shift == kShiftNone) {
        if (a.hooks.on_activate_hook) a.hooks.on_activate_hook();
    } else if (a.hooks.message_box_hook) {
        a.hooks.message_box_hook(kDrawWindowOnly);
    }
    return true;
}

void on_left_press(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code) {
    if (route_click(sx, sy, shift, code)) return;
    AppState& a = app();
    const int t = a.tool;
    // Only the tools listed here are kept out of a Final window. Others, such as pan, zoom and
    // colour pick, go on to the switch below.
    switch (t) {
        case tool::kSelect: case tool::kPlot: case tool::kPoint: case tool::kEllipse:
        case tool::kRectangle: case tool::kText: case tool::kPlotContinue:
            if (final_window_guard(shift)) return;
            break;
        default:
            break;
    }
    const ModuleHooks& h = module_hooks();
    switch (t) {
        case tool::kSelect:
            if (shift == kShiftNone) {
                // A grabbed jewel changes the tool, which makes on_motion step the points and
                // on_left_release finish the drag.
                if (call(h.grab_point_jewel, wx, wy, sx, sy)) {
                    a.tool = tool::kDragPoints;
                } else {
                    select_at(wx, wy, sx, sy, false);
                }
            } else if (shift == kShiftCtrl) {
                select_at(wx, wy, sx, sy, true);
            }
            break;
        case tool::kPan:
            pan_click(wx, wy);
            break;
        case tool::kZoom:
            zoom_at(wx, wy, 1);
            break;
        case tool::kPlot:
            // Starting a path switches the tool, so later presses extend it: left, left, right
            // gives a start, a line and a curve. Without the hook the tool stays as it is.
            if (h.plot_start_path) {
                h.plot_start_path(wx, wy, shift);
                a.tool = tool::kPlotContinue;
            }
            break;
        case tool::kPoint:
            point_tool_click(wx, wy, sx, sy, shift, true);
            break;
        case tool::kEllipse:
            if (h.ellipse_tool_step) h.ellipse_tool_step(wx, wy, shift, kToolStepPress);
            break;
        case tool::kRectangle:
            if (h.rect_tool_step) h.rect_tool_step(wx, wy, shift, kToolStepPress);
            break;
        case tool::kText:
            if (h.place_text) h.place_text(wx, wy);
            break;
        case tool::kPlotContinue:
            if (h.plot_add_line) h.plot_add_line(wx, wy, shift);
            break;
        case tool::kMove: case tool::kScale: case tool::kRotate: case tool::kSkew:
            // For these tools the initial phase is the one in which on_motion drags, so a press
            // there applies the transform. In the held phase a press starts a new drag.
            if (a.tool_phase == kPhaseInitial) {
                if (h.transform_apply) h.transform_apply(t, wx, wy);
            } else if (a.tool_phase == kPhaseHeld) {
                if (h.transform_start_drag) h.transform_start_drag(t, wx, wy);
            }
            break;
        case tool::kMirror:
            if (h.mirror_step) h.mirror_step(wx, wy);
            break;
        case tool::kColourPick:
            // Ctrl gives the left button the role of the right one. Shift codes other than Ctrl
            // and left shift count as a plain click.
            colour_pick(sx, sy, shift == kShiftCtrl ? kRoleRightOrCtrl : shift == kShiftLeft ? kRoleLeftShift : kRoleLeft);
            break;
        default:
            break;
    }
}

void on_left_release(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code) {
    if (route_click(sx, sy, shift, code)) return;
    AppState& a = app();
    const ModuleHooks& h = module_hooks();
    // A tracked control hears of the release in addition to the tool; the switch below still runs.
    if (tracked_control() && h.control_release) h.control_release(sx, sy);
    switch (a.tool) {
        case tool::kDragPoints:
            if (h.finish_point_drag) h.finish_point_drag(wx, wy, sx, sy);
            break;
        case tool::kMenuTracking:
            if (a.hooks.menu_bar_hook) {
                // The returned command is passed on unchecked, together with the world position of
                // the release.
                const int command = a.hooks.menu_bar_hook(sx, sy, kMenuRelease);
                if (a.hooks.menu_command_hook) a.hooks.menu_command_hook(command, wx, wy);
            }
            break;
        case tool::kRectangle:
            if (h.rect_tool_step) h.rect_tool_step(wx, wy, shift, kToolStepRelease);
            break;
        case tool::kEllipse:
            if (h.ellipse_tool_step) h.ellipse_tool_step(wx, wy, shift, kToolStepRelease);
            break;
        default:
            break;
    }
}

void on_right_press(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code) {
    if (route_click(sx, sy, shift, code)) return;
    AppState& a = app();
    const int t = a.tool;
    switch (t) {
        case tool::kPlot: case tool::kPoint: case tool::kEllipse: case tool::kRectangle:
        case tool::kText: case tool::kPlotContinue:
            if (final_window_guard(shift)) return;
            break;
        default:
            break;
    }
    const ModuleHooks& h = module_hooks();
    switch (t) {
        case tool::kSelect:
            // The right button always selects additively, like Ctrl with the left button.
            select_at(wx, wy, sx, sy, true);
            break;
        case tool::kZoom:
            zoom_at(wx, wy, -1);
            break;
        case tool::kPoint:
            point_tool_click(wx, wy, sx, sy, shift, false);
            break;
        case tool::kPlotContinue:
            if (h.plot_add_curve) h.plot_add_curve(wx, wy, shift);
            break;
        case tool::kColourPick:
            colour_pick(sx, sy, kRoleRightOrCtrl);
            break;
        default:
            break;
    }
}

void on_right_release(std::int32_t, std::int32_t, int sx, int sy, int shift, int code) {
    // No tool acts on this release, so the result is ignored. The call still matters because it
    // can close the full-screen picture.
    route_click(sx, sy, shift, code);
}

void on_motion(std::int32_t wx, std::int32_t wy, int sx, int sy, int shift, int code) {
    (void)code;
    AppState& a = app();
    const ModuleHooks& h = module_hooks();
    const PixelPos px = world_to_pixel(wx, wy);
    // The pixel position carries eight fraction bits, which the shift drops: 1000 becomes 3, since
    // 1000 / 256 is 3.9.
    a.pointer_win_x = static_cast<std::int16_t>(px.x >> 8);
    a.pointer_win_y = static_cast<std::int16_t>(px.y >> 8);
    if (tracked_control() && h.control_motion) h.control_motion(sx, sy);
    move_cursor(sx, sy);
    const int t = a.tool;
    // At most one branch runs per motion. The phase that means dragging differs by tool: initial
    // for the transforms, held for rectangle and ellipse.
    if (t == tool::kDragPoints) {
        if (h.drag_point_step) h.drag_point_step(wx, wy, sx, sy);
    } else if (is_transform_tool(t) && a.tool_phase == kPhaseInitial) {
        if (h.transform_drag_step) h.transform_drag_step(t, wx, wy);
    } else if (t == tool::kRectangle && a.tool_phase == kPhaseHeld) {
        if (h.rect_tool_step) h.rect_tool_step(wx, wy, shift, kToolStepDrag);
    } else if (t == tool::kEllipse && a.tool_phase == kPhaseHeld) {
        if (h.ellipse_tool_step) h.ellipse_tool_step(wx, wy, shift, kToolStepDrag);
    } else if (t == tool::kMenuTracking && a.hooks.menu_bar_hook) {
        // Only the height decides, with the same limit route_click uses for a press on the bar.
        a.hooks.menu_bar_hook(sx, sy, sy < kMenuBarHeight ? kMenuOnBar : kMenuBelow);
    }
}

void on_char_key(int scan, int ch, int shift, std::int32_t wx, std::int32_t wy, int sx, int sy) {
    // An active field takes all character keys, so a space typed into a name does not click.
    if (active_field()) {
        if (auto fn = module_hooks().field_key) fn(scan, ch, shift);
        return;
    }
    // The space bar is a whole left click at the pointer. It calls the handlers directly, so
    // left_down() is not touched.
    if (scan == scan::kSpace && shift == kShiftNone) {
        on_left_press(wx, wy, sx, sy, shift, kCodeLeftPress);
        on_left_release(wx, wy, sx, sy, shift, kCodeLeftRelease);
    } else if (scan == scan::kEnter && shift == kShiftCtrl) {
        // The scan code stands in place of a button code here, so tests for a button code in
        // route_click see 28.
        on_left_press(wx, wy, sx, sy, shift, scan::kEnter);
        on_left_release(wx, wy, sx, sy, shift, scan::kEnter);
    }
}

void on_ext_key(int scan, int ch, int shift, std::int32_t, std::int32_t, int, int) {
    if (active_field()) {
        if (auto fn = module_hooks().field_key) fn(scan, ch, shift);
        return;
    }
    // An arrow key is handled as pointer motion, so a drag or an open menu follows it. The
    // position comes fresh from track_pointer, which is why the one passed in is unnamed.
    if (scan == scan::kUp || scan == scan::kLeft || scan == scan::kRight || scan == scan::kDown) {
        std::int32_t wx, wy;
        int sx, sy;
        track_pointer(0, 0, wx, wy, sx, sy, scan, shift);
        on_motion(wx, wy, sx, sy, shift, 0);
    }
}

}  // namespace kst::shell
