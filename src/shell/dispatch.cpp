// dispatch_command and the commands of the menu tree. Commands owned by
// modules above the shell, or not built yet, are named functions below that
// call their CommandHooks entry when one is installed.
#include "shell/dispatch.h"

#include "model/document_state.h"
#include "model/pools.h"
#include "model/traverse.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"
#include "shell/file_requester.h"
#include "shell/graphics.h"
#include "shell/menu_tree.h"
#include "shell/menus.h"
#include "shell/module_hooks.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

// Turns a menu command code into a call of the function that carries the command out.
// dispatch_command checks the code against the menu tree, lets a waiting transform be abandoned,
// then passes item and sub-item to a per-menu switch and has memory measured again. Commands on
// the windows change the current window and render it; much of the rest goes through CommandHooks
// entries, which are tested for null at the call. New and Quit may be put off: the action waits in
// g_state while the file requester saves, and run_pending_action later performs or drops it.
struct DispatchState {
    int last_code = kNoCommand;
    int count = 0;
    int pending = kPendingNone;
    int restriction_mode = 0;  // kept here while no owner is installed
};

DispatchState g_state;

// Indexed directly by the sub-item, so its order must match the menu list; dispatch_window lets
// through 0 to 2 only.
constexpr int kRenderScopes[] = {kScopeIllustration, kScopeLastGroup, kScopeLastPath};
constexpr int kFillModes[] = {kFillOutput, kFillFlat, kFillBilevel};
constexpr int kCellSizes[] = {1, 2, 4, 8};
// Splits the one Final list into two tables: sub-items 0 to 2 index kFillModes, and 3 to 6, less
// this count, index kCellSizes. Adding a fill mode means changing this too.
constexpr int kFinalFillEntries = 3;  // the fill modes come first in the Final mode list
// A button number for tool_button_hook, not a tool id; without the hook, discard_illustration
// stores tool::kPlot instead.
constexpr int kPlotToolButton = 3;
constexpr int kDesktopClearColour = 1;

bool illustration_present() { return document().illustration_root != nullptr; }

// Falls back to window 0 when no window is current, so callers can use the reference without a
// null test.
Window& current() {
    Window* w = current_window();
    return w ? *w : window(0);
}

void rerender_current() { refresh_window(false, current()); }

void memory_status() {
    if (auto fn = app().hooks.memory_status_hook) fn(0);
}

// The save flag tells apart requests of the same type: Open and Save of an illustration differ in
// nothing else.
void open_requester(int type, bool save) {
    if (auto fn = command_hooks().file_requester) fn(type, save);
}

// --- File ---

void file_about() {
    hide_cursor();
    // The cursor stays hidden: the About screen covers the desktop.
    fill_rect(app().screen_width, app().screen_height, 0, 0, kDesktopClearColour, kWriteReplace);
    if (auto fn = command_hooks().about_screen) fn(true);
}

void file_open_illustration() { open_requester(kRequestIllustration, false); }
void file_open_storage() { open_requester(kRequestStorage, false); }
void file_open_bitmap() { open_requester(kRequestBitmap, false); }
void file_save_illustration() { open_requester(kRequestIllustration, true); }
void file_save_storage() { open_requester(kRequestStorage, true); }
void file_save_window() { open_requester(kRequestWindow, true); }
void file_save_full_display() { open_requester(kRequestScreen, true); }
void file_convert_tiff_to_pcx() { open_requester(kRequestTiff, false); }

void file_output(int kind) {
    // Tested before the hook is called, because output_dialog is promised an illustration; without
    // one the user gets a notice and no dialog opens.
    if (!illustration_present()) {
        if (auto box = app().hooks.message_box_hook) box(kNoIllustrationToSave);
        return;
    }
    if (auto fn = command_hooks().output_dialog) fn(kind);
}

void file_print() {
    if (auto fn = command_hooks().print_dialog) fn();
}

// --- Options ---

void options_fill_dialog() {
    if (auto fn = command_hooks().fill_dialog) fn();
}
void options_stroke_dialog() {
    if (auto fn = command_hooks().stroke_dialog) fn();
}
void options_set_values() {
    if (auto fn = command_hooks().set_values_dialog) fn();
}
void options_restrict(int mode) {
    // Stored even when an owner is installed, so the last menu choice is still known here;
    // restriction_mode() prefers the owner's answer.
    g_state.restriction_mode = mode;
    if (auto fn = command_hooks().set_restriction_mode) fn(mode);
}
void options_change_palette_colour() {
    if (auto fn = command_hooks().palette_editor) fn();
}
void options_show_coords() {
    if (auto fn = command_hooks().toggle_show_coords) fn();
}
void options_build_mode(int mode) {
    // Choosing the mode already in force returns early and saves a redraw of the whole desktop.
    if (app().build_mode == mode) return;
    // An installed hook takes over the switch entirely, including the setting of app().build_mode;
    // the field is written here only when there is none.
    if (auto fn = app().hooks.build_mode_hook)
        fn(mode);
    else
        app().build_mode = static_cast<std::int16_t>(mode);
    redraw_desktop();
}
void options_page_setup() {
    if (auto fn = command_hooks().page_setup_dialog) fn();
}
void options_rebuild() { redraw_desktop(); }
void options_full_render() {
    auto fn = app().hooks.full_render_hook;
    // Must come before the cursor is hidden: with no renderer to cover the screen, the command
    // would otherwise just leave the user without a cursor.
    if (!fn) return;
    // As for About: the picture covers the cursor, which must be off the
    // screen first, or its exclusive-or image would be wiped out under it and
    // "erased" later onto the desktop drawn again.
    hide_cursor();
    fn(0);
}

// --- Window ---

void window_rerender() { rerender_current(); }
void window_show_storage() { refresh_window(true, current()); }
void window_fit() { fit_in_window(); }

// Changes the current window only, and renders it at once so that the new scope shows.
void window_render_scope(int sub) {
    current().render_scope = static_cast<std::uint8_t>(kRenderScopes[sub]);
    rerender_current();
}

// The same sub-item means different things by window kind. In a Final window 1 selects kFillFlat,
// and 5 gives index 5 - 3 = 2, a cell size of 4; in a Draw window the sub-item is itself the draw
// mode.
void window_mode(int sub) {
    Window& w = current();
    if (is_final(w)) {
        // In SpotColor a Final window's Mode item has no list: nothing to do.
        if (app().build_mode == kBuildSpotColor) return;
        if (sub < kFinalFillEntries)
            w.fill_mode = static_cast<std::uint8_t>(kFillModes[sub]);
        else
            w.cell_size = static_cast<std::uint8_t>(kCellSizes[sub - kFinalFillEntries]);
        update_menu_marks();
    } else {
        if (sub > kDrawBitmapOnly) return;
        // Drawing modes go with pass 1, the same value window_type gives a Draw window.
        w.render_pass = 1;
        w.draw_mode = static_cast<std::uint8_t>(sub);
    }
    rerender_current();
}

// Kind, render pass and draw mode are set together, since a window of one kind with the other's
// pass or mode would be inconsistent. Marks and frame are brought up to date before the contents
// are rendered.
void window_type(bool final_window) {
    Window& w = current();
    if (final_window) {
        w.kind = kKindFinal;
        w.render_pass = 3;
        w.draw_mode = kDrawFinal;
        // In SpotColor a Final window has no Mode list, so a flat or bilevel fill left from before
        // could not be changed from the menu; it is put back to kFillOutput here.
        if (app().build_mode == kBuildSpotColor) w.fill_mode = kFillOutput;
    } else {
        w.kind = kKindDraw;
        w.render_pass = 1;
        w.draw_mode = kDrawLineOnly;
    }
    update_menu_marks();
    draw_window_frame(w);
    rerender_current();
}

// --- Modify ---

void modify_select_parent() {
    if (auto fn = command_hooks().select_parent) fn();
}
void modify_select_child() {
    if (auto fn = command_hooks().select_child) fn();
}
void modify_group() {
    if (auto fn = command_hooks().group) fn();
}
void modify_ungroup() {
    if (auto fn = command_hooks().ungroup) fn();
}
// The pointer position is handed on just as dispatch_command received it; mirror is the other
// command that uses it.
void modify_transform_start(int tool_number, std::int32_t wx, std::int32_t wy) {
    if (auto fn = command_hooks().transform_menu_start) fn(tool_number, wx, wy);
}
void modify_clone() {
    if (auto fn = command_hooks().clone) fn();
    memory_status();
}
void modify_mirror(std::int32_t wx, std::int32_t wy) {
    if (auto fn = command_hooks().mirror) fn(wx, wy);
    memory_status();
}
void modify_repeat_transform() {
    if (auto fn = command_hooks().repeat_transform) fn();
    memory_status();
}
void modify_join() {
    if (auto fn = command_hooks().join_paths) fn();
}
void modify_split() {
    if (auto fn = command_hooks().split_path) fn();
}
void modify_to_storage(bool cut) {
    // A refusal by memory_gate() ends the command before the hook, so nothing is copied or cut and
    // the memory display is not refreshed. Paste follows the same rule.
    if (!memory_gate()) return;
    if (auto fn = command_hooks().to_storage) fn(cut);
    memory_status();
}
void modify_paste(bool behind) {
    if (!memory_gate()) return;
    if (auto fn = command_hooks().paste) fn(behind);
    memory_status();
}

void dispatch_file(int item, int sub) {
    switch (item) {
        case file_item::kAbout: if (sub == 0) file_about(); break;
        case file_item::kNew: if (sub == 0) new_command(); break;
        case file_item::kOpen:
            if (sub == 0) file_open_illustration();
            else if (sub == 1) file_open_storage();
            else if (sub == 2) file_open_bitmap();
            break;
        case file_item::kSave:
            if (sub == 0) file_save_illustration();
            else if (sub == 1) file_save_storage();
            else if (sub == 2) file_save_window();
            else if (sub == 3) file_save_full_display();
            break;
        case file_item::kBitmapConvert: if (sub == 0) file_convert_tiff_to_pcx(); break;
        // The sub-item doubles as the output kind, 0 Gray to 4 EPS, so the menu order and the
        // numbering in CommandHooks must stay the same.
        case file_item::kOutput: if (sub <= 4) file_output(sub); break;
        case file_item::kPrint: if (sub == 0) file_print(); break;
        case file_item::kQuit: if (sub == 0) quit_command(); break;
        default: break;
    }
}

void dispatch_options(int item, int sub) {
    switch (item) {
        case options_item::kFillDialog: if (sub == 0) options_fill_dialog(); break;
        case options_item::kStrokeDialog: if (sub == 0) options_stroke_dialog(); break;
        case options_item::kRestrict:
            if (sub == 0) options_set_values();
            else if (sub == 1) options_restrict(0);
            else if (sub == 2) options_restrict(1);
            break;
        case options_item::kToolbar:
            if (sub == 0) options_change_palette_colour();
            else if (sub == 1) options_show_coords();
            break;
        case options_item::kBuildMode:
            if (sub == 0) options_build_mode(kBuildSpotColor);
            else if (sub == 1) options_build_mode(kBuildGrayScale);
            break;
        case options_item::kPageSetup: if (sub == 0) options_page_setup(); break;
        case options_item::kDisplay:
            if (sub == 0) options_rebuild();
            else if (sub == 1) options_full_render();
            break;
        default: break;
    }
}

void dispatch_window(int item, int sub) {
    switch (item) {
        case window_item::kWinCommands:
            if (sub == 0) window_rerender();
            else if (sub == 1) window_show_storage();
            else if (sub == 2) window_fit();
            break;
        case window_item::kRenderScope: if (sub <= 2) window_render_scope(sub); break;
        case window_item::kMode: if (sub <= 6) window_mode(sub); break;
        case window_item::kType:
            if (sub == 0) window_type(false);
            else if (sub == 1) window_type(true);
            break;
        default: break;
    }
}

void dispatch_modify(int item, int sub, std::int32_t wx, std::int32_t wy) {
    switch (item) {
        case modify_item::kModCommands:
            if (sub == 0) modify_select_parent();
            else if (sub == 1) modify_select_child();
            else if (sub == 2) modify_group();
            else if (sub == 3) modify_ungroup();
            else break;
            memory_status();
            break;
        case modify_item::kTransforms:
            switch (sub) {
                // Clone stands between Move and Scale in the list, so tool ids cannot be worked
                // out from the sub-item and are named one by one.
                case 0: modify_transform_start(tool::kMove, wx, wy); break;
                case 1: modify_clone(); break;
                case 2: modify_transform_start(tool::kScale, wx, wy); break;
                case 3: modify_transform_start(tool::kRotate, wx, wy); break;
                case 4: modify_transform_start(tool::kSkew, wx, wy); break;
                case 5: modify_mirror(wx, wy); break;
                case 6: modify_repeat_transform(); break;
                default: break;
            }
            break;
        case modify_item::kPoints:
            if (sub == 0) modify_join();
            else if (sub == 1) modify_split();
            break;
        case modify_item::kToStorage:
            if (sub == 0) modify_to_storage(false);
            else if (sub == 1) modify_to_storage(true);
            break;
        case modify_item::kPaste:
            if (sub == 0) modify_paste(false);
            else if (sub == 1) modify_paste(true);
            break;
        default: break;
    }
}

// True when the code names an entry of the tree: an item without a sub-menu
// with sub-item 0, or one of an item's sub-items. Window > Mode follows the
// current window as its list does: three entries for a Draw window, seven for
// a Final window, none for a Final window in SpotColor (a release on the bare
// item chooses nothing). Anything wider than 16 bits is no code at all.
bool names_command(int code) {
    if (code < 0 || code > 0xFFFF) return false;
    const int menu_index = code_menu(code);
    const int item = code_item(code);
    const int sub = code_sub_item(code);
    if (menu_index == menu::kWindow && item == window_item::kMode) {
        // This case is settled before the general lookup, which knows nothing of the current
        // window.
        const Window& w = current();
        if (!is_final(w)) return sub < item_count(draw_mode_list());
        if (app().build_mode == kBuildSpotColor) return false;
        return sub < item_count(final_mode_list());
    }
    const MenuItem* it = menu_item(menu_index, item);
    // Needed before it->sub is read: the code may give an item number that the menu does not have.
    if (it == nullptr) return false;
    return it->sub != nullptr ? menu_sub_item(menu_index, item, sub) != nullptr : sub == 0;
}

}  // namespace

CommandHooks& command_hooks() {
    // Built on the first call, so a module may install its entries at any time, even during static
    // initialisation.
    static CommandHooks hooks;
    return hooks;
}

void dispatch_command(int code, std::int32_t wx, std::int32_t wy) {
    // Recorded before any test, so last_dispatched_code() also reports negative codes and codes
    // that name no command.
    g_state.last_code = code;
    if (code < 0) return;
    // Counts non-negative codes, including those rejected just below; a release that chose nothing
    // (-1) is not counted.
    ++g_state.count;
    // A code that names no command does nothing: no waiting transform is
    // abandoned and nothing is re-measured.
    if (!names_command(code)) return;
    const int item = code_item(code);
    const int sub = code_sub_item(code);
    // The transform commands settle a waiting transform themselves.
    const bool transform_command = code_menu(code) == menu::kModify && item == modify_item::kTransforms;
    if (!transform_command) {
        // Runs before the command, so that it works on a document with no half-finished transform.
        if (auto fn = module_hooks().abandon_transform) fn();
    }
    switch (code_menu(code)) {
        case menu::kFile: dispatch_file(item, sub); break;
        case menu::kOptions: dispatch_options(item, sub); break;
        case menu::kWindow: dispatch_window(item, sub); break;
        case menu::kModify: dispatch_modify(item, sub, wx, wy); break;
        default: return;
    }
    // Comes after the command so that it sees the memory the command took or freed.
    remeasure(0);
}

int last_dispatched_code() { return g_state.last_code; }
int dispatched_count() { return g_state.count; }

int pending_action() { return g_state.pending; }
// There is one slot and no queue: a new action replaces the one waiting.
void set_pending_action(int action) { g_state.pending = action; }

void run_pending_action(bool cancelled) {
    const int action = g_state.pending;
    // Cleared before the action runs, so it cannot run twice, and a new action set meanwhile is
    // not wiped out afterwards.
    g_state.pending = kPendingNone;
    // A cancelled save request also cancels the New or Quit that waited for
    // it: going on would throw away the illustration the user meant to save.
    if (cancelled) return;
    if (action == kPendingNew) discard_illustration();
    else if (action == kPendingQuit) quit_program();
}

void discard_illustration() {
    // The tree goes first, so that both windows are then rendered without the old illustration;
    // the memory display comes last to show what was freed.
    delete_tree(document().illustration_root);
    refresh_window(false, window(0));
    refresh_window(false, window(1));
    if (auto fn = app().hooks.tool_button_hook)
        fn(kPlotToolButton);
    else
        app().tool = tool::kPlot;
    memory_status();
}

namespace {

// True when the user asked to save first (the file requester then opens
// with `pending` waiting for it).
bool wants_save_first(const char* question, int pending) {
    // With no illustration there is nothing to save, and New or Quit goes ahead without a
    // question.
    if (!illustration_present()) return false;
    auto ask = app().hooks.question_box_hook;
    if (!ask) return false;
    // Answer 1 is the first button, SAVE; any other answer lets the caller carry on at once.
    if (ask(question, kAnswerSave, kAnswerContinue) != 1) return false;
    // Set before the requester opens, so the action is already waiting if the requester closes
    // before the call returns.
    g_state.pending = pending;
    open_requester(kRequestIllustration, true);
    return true;
}

}  // namespace

void new_command() {
    // True means the command ends here for now: discard_illustration() runs later, from
    // run_pending_action, unless the save is cancelled. Quit works the same way.
    if (wants_save_first(kNewQuestion, kPendingNew)) return;
    discard_illustration();
}

void quit_command() {
    if (wants_save_first(kQuitQuestion, kPendingQuit)) return;
    quit_program();
}

int restriction_mode() {
    if (auto fn = command_hooks().restriction_mode) return fn();
    return g_state.restriction_mode;
}

void reset_dispatch() {
    // Drops a waiting New or Quit along with the counters. The hooks go back to null as well, so
    // the owning modules must install theirs again after a reset.
    g_state = DispatchState{};
    command_hooks() = CommandHooks{};
}

}  // namespace kst::shell
