// The dialog stack: opening a dialog over a saved screen area, closing it
// (putting the area back, and with Cancel the states it opened with), clicks
// on controls and the dispatch of control ids.
#include "shell/dialog.h"

#include "shell/app_state.h"
#include "shell/controls.h"
#include "shell/dialog_table.h"
#include "shell/event_loop.h"
#include "shell/file_requester.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/notices.h"
#include "shell/screen_area.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

// Keeps the open dialogs on a linked stack, with open_dialog() as its head and Dialog::next
// leading downwards. Opening snapshots the control states, saves the screen beneath, draws and
// pushes; closing puts the screen back, can restore the snapshot and unlinks. A click goes to the
// top dialog through dialog_click, which updates radio and check marks, and control_action then
// chooses by fixed id, by role or by the default handler. The field being edited and the slider
// being dragged are shared state, so a dialog must let go of them before it leaves.
constexpr int kFrameInset = 3;
constexpr int kTitleRule1 = 11;
constexpr int kTitleRule2 = 14;
constexpr int kLowMemoryTextX = 24;
constexpr int kLowMemoryTextY1 = 24;
constexpr int kLowMemoryTextY2 = 40;
constexpr int kLowMemoryBoxW = 184;
constexpr int kLowMemoryPause = 300;
constexpr int kMemoryStatusAfterClose = 3;

DefaultControlHandler g_default_handler = nullptr;

void line(int x0, int y0, int x1, int y1) { draw_line(x0, y0, x1, y1); }

// Draws the border and the two title rules. Colour and write mode are shared drawing state, so
// both are put back at the end. For a dialog at x 168 and 304 wide, the vertical lines stand at
// 170 and 469 and the horizontal ones run from 171 to 468 between them.
void draw_frame(const Dialog& d) {
    AppState& a = app();
    const std::int16_t colour_before = a.draw_color;
    const int mode_before = a.write_mode;
    set_draw_color(a.color_dark);
    set_write_mode(kWriteReplace);
    const int xr = d.x + d.width - kFrameInset;
    const int yt = d.y + 2;
    const int yb = d.y + d.height - kFrameInset;
    line(d.x + kFrameInset, yt, xr - 1, yt);
    line(d.x + kFrameInset, yb, xr - 1, yb);
    line(d.x + 2, yt, d.x + 2, yb);
    line(xr, yt, xr, yb);
    if (!d.no_title_rule) {
        line(d.x + kFrameInset, yt + kTitleRule1, xr - 1, yt + kTitleRule1);
        line(d.x + kFrameInset, yt + kTitleRule2, xr - 1, yt + kTitleRule2);
    }
    set_write_mode(mode_before);
    set_draw_color(colour_before);
}

// Takes `d` off the stack wherever it is (normally the top).
void unlink(Dialog& d) {
    // Walking over the links instead of the dialogs lets the head and an inner entry be removed by
    // the same assignment.
    for (Dialog** p = &open_dialog(); *p; p = &(*p)->next) {
        if (*p == &d) {
            *p = d.next;
            break;
        }
    }
    d.next = nullptr;
    d.shown = false;
}

// Ends what belongs to a dialog that is going away: its field edit and a
// slider it was dragging.
void leave_dialog(Dialog& d) {
    // The owner is compared because the active field may belong to another dialog, whose edit must
    // go on.
    if (active_field() && active_field()->dialog == &d) end_field_edit();
    if (tracked_control() && tracked_control()->dialog == &d) tracked_control() = nullptr;
}

void low_memory_notice(const Dialog& d) {
    hide_cursor();
    fill_rect(d.width, d.height, d.x, d.y, app().color_light, kWriteReplace);
    const char* lines[2] = {" *** MEMORY is too LOW ", " for display-save !!!! "};
    const int ys[2] = {kLowMemoryTextY1, kLowMemoryTextY2};
    for (int i = 0; i < 2; ++i) {
        const int x = d.x + kLowMemoryTextX, y = d.y + ys[i];
        draw_text(x, y, lines[i]);
        // Rounding down to the 8 by 16 character cell lays the inverted box on the text. A dialog
        // at y 168 puts the first line at 192, which is already a multiple of 16.
        fill_rect(kLowMemoryBoxW, 16, (x / 8) * 8, (y / 16) * 16, kXorColour, kWriteXor);
    }
    show_cursor();
    pause_ticks(kLowMemoryPause);
}

ControlFinder g_toolbox_finder = nullptr;

}  // namespace

bool dialog_is_open(const Dialog& d) { return d.shown; }

void save_dialog_states(Dialog& d) {
    for (Control* c = d.controls; c; c = c->next) {
        if (c->toggle & kToggleKeeps) {
            // Just the kSavedSelected bit is replaced, so other bits of saved_state survive: a
            // state of 0x80 sets 0x02, and a clear one removes it.
            c->saved_state = static_cast<std::uint16_t>((c->saved_state & ~kSavedSelected) |
                                                        (c->selected() ? kSavedSelected : 0));
        }
        if (c->field) c->field->backup = c->field->text;
    }
}

// Mirrors save_dialog_states and changes data alone; nothing is redrawn, so it suits a dialog that
// is leaving the screen.
void restore_dialog_states(Dialog& d) {
    for (Control* c = d.controls; c; c = c->next) {
        if (c->toggle & kToggleKeeps) {
            c->state = static_cast<std::uint16_t>((c->state & ~kStateSelected) |
                                                  ((c->saved_state & kSavedSelected) ? kStateSelected : 0));
        }
        if (c->field) c->field->text = c->field->backup;
    }
}

bool open_dialog(Dialog& d) {
    // An open dialog is never pushed twice: that would link it to itself.
    if (d.shown) return false;
    // Taken before the user can change anything, so that Cancel returns to the values at opening.
    save_dialog_states(d);
    hide_cursor();
    // Must come before the fill, or the dialog's own background would be saved. A null result does
    // not stop the opening; close_dialog then takes its low-memory path.
    d.saved_area = save_screen_area(d.width, d.height, d.x, d.y);
    fill_rect(d.width, d.height, d.x, d.y, app().color_light, kWriteReplace);
    draw_frame(d);
    d.next = open_dialog();
    open_dialog() = &d;
    d.shown = true;
    draw_labels(d.labels, d.x, d.y);
    draw_controls(d.controls, kDrawAll, d.x, d.y);
    show_cursor();
    return true;
}

// With a saved area, the screen is put back and this one dialog leaves the stack. Without one, the
// pixels beneath are lost, so the desktop is redrawn and the remaining dialogs are closed too.
void close_dialog(Dialog& d, bool restore) {
    if (!d.shown) return;
    leave_dialog(d);
    if (d.saved_area) {
        hide_cursor();
        restore_screen_area(d.saved_area, d.width, d.height, d.x, d.y);
        // Cleared because reset_dialog_module tests this pointer and would otherwise hand the same
        // area back again.
        d.saved_area = nullptr;
        if (auto fn = app().hooks.memory_status_hook) fn(kMemoryStatusAfterClose);
        show_cursor();
        if (restore) restore_dialog_states(d);
        unlink(d);
        return;
    }
    low_memory_notice(d);
    // Unlinked before close_all_dialogs runs, so that the loop there does not meet this dialog
    // again.
    unlink(d);
    redraw_desktop();
    if (restore) restore_dialog_states(d);
    close_all_dialogs(false);
}

// Closes from the top down. With restore set, the topmost dialog keeps its current states and
// those below it get their snapshots back. The unlink in each round moves the head on and so ends
// the loop.
void close_all_dialogs(bool restore) {
    bool first = true;
    while (Dialog* d = open_dialog()) {
        leave_dialog(*d);
        if (!first && restore) restore_dialog_states(*d);
        first = false;
        hide_cursor();
        restore_screen_area(d->saved_area, d->width, d->height, d->x, d->y);
        show_cursor();
        d->saved_area = nullptr;
        unlink(*d);
    }
}

void dialog_click(int sx, int sy) {
    Dialog* d = open_dialog();
    if (!d) return;
    Control* hit = nullptr;
    for (Control* c = d->controls; c; c = c->next) {
        const int x0 = d->x + c->x, y0 = d->y + c->y;
        // The right and lower edges are exclusive: a 16-pixel box at 16 in a dialog at 168 takes x
        // from 184 to 199. Where controls overlap, the earlier one in the list wins.
        if (x0 <= sx && sx < x0 + c->width && y0 <= sy && sy < y0 + c->height) {
            hit = c;
            break;
        }
    }
    if (!hit) return;
    if (hit->is_radio()) {
        hide_cursor();
        if (hit->group_first) {
            // Clears the group before the hit is flipped. With 146 selected and 147 clicked, 146
            // gets its action while still selected, then loses bit and dot, and 147 gains both.
            // Clicking 146 itself erases its dot and draws it again, so it ends selected.
            for (Control* m = hit->group_first; m; m = m->next) {
                if (m->is_radio() && m->selected()) {
                    control_action(*m, sx, sy);
                    m->state &= static_cast<std::uint16_t>(~kStateSelected);
                    xor_radio_dot(*m, d->x, d->y);
                }
                // The members are linked through the dialog's whole control list, so the walk must
                // stop at the group's last one.
                if (m == hit->group_last) break;
            }
        }
        xor_radio_dot(*hit, d->x, d->y);
        hit->state ^= kStateSelected;
        show_cursor();
        control_action(*hit, sx, sy);
    } else if (hit->is_check()) {
        hide_cursor();
        xor_check_cross(*hit, d->x, d->y);
        show_cursor();
        // Flipped before the action, so that the handler already sees the new state.
        hit->state ^= kStateSelected;
        control_action(*hit, sx, sy);
    } else {
        control_action(*hit, sx, sy);
    }
}

void control_action(Control& c, int sx, int sy) {
    // A click on a control of the top dialog ends the edit in progress there, even when the
    // control is a field that starts its own edit further down.
    if (active_field() && open_dialog() && active_field()->dialog == open_dialog()) end_field_edit();
    // Fixed ids are tested before the role, so a dialog's handler is not called for them.
    switch (c.id) {
        case kIdQuestionSecond:
            answer_question(kAnswerSecond);
            return;
        case kIdQuestionFirst:
            answer_question(kAnswerFirst);
            return;
        case kIdNoticeOk:
            close_notice_box();
            return;
        case kIdRequesterGo:
            file_requester_go();
            return;
        case kIdRequesterCancel:
            close_file_requester(true);
            return;
        case kIdRequesterField:
            activate_field(&c, static_cast<int>(FieldKind::FileName));
            return;
        default:
            break;
    }
    // A toolbox button has no dialog and gets Count, for which dialog_handler returns null.
    const DialogKind kind = c.dialog ? kind_of(*c.dialog) : DialogKind::Count;
    const DialogHandler handler = dialog_handler(kind);
    switch (static_cast<ControlRole>(c.role)) {
        case ControlRole::Apply:
            if (handler) handler(c, DialogAction::Apply);
            return;
        case ControlRole::Cancel:
            if (handler) handler(c, DialogAction::Cancel);
            return;
        case ControlRole::Other:
            if (handler) handler(c, DialogAction::Other);
            return;
        case ControlRole::Field:
            activate_field(&c, c.field_kind);
            return;
        case ControlRole::Slider:
            slider_track(sx, sy, kSliderGrab, &c);
            return;
        case ControlRole::ListUp:
        case ControlRole::ListDown: {
            const bool up = static_cast<ControlRole>(c.role) == ControlRole::ListUp;
            if (c.list && scroll_list(*c.list, up ? -1 : 1) && c.dialog) {
                // The list is drawn from the upper arrow of the pair.
                Control* upper = &c;
                // Both arrows point to the same ListBox, which identifies the partner. If no upper
                // arrow is found, the clicked one stands in and draw_list receives false.
                if (!up) {
                    for (Control* o = c.dialog->controls; o; o = o->next)
                        if (o->list == c.list && static_cast<ControlRole>(o->role) == ControlRole::ListUp) upper = o;
                }
                hide_cursor();
                draw_list(*upper, upper != &c || up, c.dialog->x, c.dialog->y);
                show_cursor();
            }
            return;
        }
        case ControlRole::None:
            break;
    }
    // Reached by controls of role None; a role that lacks a handler has already returned above.
    if (g_default_handler) g_default_handler(c, sx, sy);
}

void set_default_control_handler(DefaultControlHandler h) { g_default_handler = h; }

bool locate_dialog_control(int id, int& x, int& y) {
    Dialog* d = open_dialog();
    if (!d) return false;
    for (Control* c = d->controls; c; c = c->next) {
        if (c->id == id) {
            x = d->x + c->x + c->width / 2;
            y = d->y + c->y + c->height / 2;
            return true;
        }
    }
    return false;
}

void set_toolbox_control_finder(ControlFinder f) { g_toolbox_finder = f; }

bool locate_control(int id, int& x, int& y) {
    if (open_dialog()) return locate_dialog_control(id, x, y);
    return g_toolbox_finder ? g_toolbox_finder(id, x, y) : false;
}

void reset_dialogs() {
    // Hand the saved areas back so their memory charge is returned.
    while (Dialog* d = open_dialog()) {
        restore_screen_area(d->saved_area, d->width, d->height, d->x, d->y);
        d->saved_area = nullptr;
        unlink(*d);
    }
    g_default_handler = nullptr;
    g_toolbox_finder = nullptr;
}

}  // namespace kst::shell
