// The Storage, Paste, Group and Ungroup commands and the Storage file
// requests, wired into the menus and the file requester.
#include "edit/storage_edit.h"

#include <vector>

#include "edit/jewels.h"
#include "edit/selection.h"
#include "model/copy_tree.h"
#include "model/document_state.h"
#include "model/storage.h"
#include "model/storage_file.h"
#include "render/colour.h"
#include "shell/app_state.h"
#include "shell/dispatch.h"
#include "shell/file_requester.h"
#include "shell/module_hooks.h"
#include "shell/window.h"
#include "shell/windows.h"

namespace kst::edit {

namespace {

// Runs the Storage, Paste, Group and Ungroup commands on the multiple selection and connects them
// to the menus and the file requester. A command first checks its preconditions and shows a notice
// if one fails. Those that change the tree copy what they need from the selection list, because
// clearing the selection frees that list, and only then let the model code work. Cut, Paste and
// Group afterwards redraw the windows, and Paste and Group put new marks on top of the fresh
// picture.
constexpr const char* kDrawWindowOnly = "Only attempt this command in a DRAW window.";
constexpr const char* kNothingSelected = "Nothing is SELECTED.";
constexpr const char* kStorageEmpty = "'Storage' area is EMPTY.";
constexpr const char* kNoAnchor = "NO path or group is SELECTED.";
constexpr const char* kGroupNeedsMany = "Select MULTIPLE paths (and or groups) for GROUP command.";
constexpr const char* kUngroupRoot = "You can NOT UNGROUP the whole illustration.";
constexpr const char* kUngroupPath = "Select a GROUP(not a path) for UNGROUP.";
constexpr const char* kUngrouped = "Selected group has been UNGROUPED.";

void box(const char* text) {
    if (auto fn = shell::app().hooks.message_box_hook) fn(text);
}

// Refuses only a window of the Final kind, with a notice; having no current window counts as
// acceptable.
bool in_draw_window() {
    const shell::Window* win = shell::current_window();
    if (win && win->kind == shell::kKindFinal) {
        box(kDrawWindowOnly);
        return false;
    }
    return true;
}

// The copy keeps the list's order and skips entries without an object. It stays usable after
// clear_selection, which empties the list it came from.
std::vector<TreeNode*> selected_objects() {
    std::vector<TreeNode*> objects;
    for (const LocEntry* e = document().select_multi; e; e = e->next)
        if (e->object) objects.push_back(e->object);
    return objects;
}

void rerender_both() {
    for (int n = 0; n < shell::kWindowCount; ++n) shell::refresh_window(false, shell::window(n));
}

// Adds objects to the multiple selection with their dot-look marks, after
// the windows were drawn again (the marks are exclusive-or).
void select_objects(const std::vector<TreeNode*>& objects) {
    for (TreeNode* object : objects) {
        // An object that has left the illustration gets no marks, and one already listed is
        // skipped, since building its marks twice would draw them twice and so erase them.
        if (!in_illustration(object) || list_contains(kListMulti, object)) continue;
        // Without a list entry no jewels are built, so marks never appear for an object the
        // selection does not hold.
        if (!alloc_loc_list(kListMulti, object, nullptr)) continue;
        jewel_walk(object, JewelWalk::Build, JewelLook::Dot);
    }
}

void to_storage(bool cut) {
    if (cut)
        storage_cut();
    else
        storage_copy();
}

}  // namespace

void storage_copy() {
    if (!in_draw_window()) return;
    if (!document().select_multi) {
        box(kNothingSelected);
        return;
    }
    // The illustration does not change: the marks stay as they are.
    copy_to_storage();
}

void storage_cut() {
    if (!in_draw_window()) return;
    if (!document().select_multi) {
        box(kNothingSelected);
        return;
    }
    // The objects are collected before the call, and clear_selection goes along as a callback so
    // that the marks can come off before the tree changes. A cut that fails causes no redraw.
    if (cut_to_storage(selected_objects(), clear_selection)) rerender_both();
}

void storage_paste(bool behind) {
    if (!in_draw_window()) return;
    DocumentState& d = document();
    if (!d.storage_root) {
        box(kStorageEmpty);
        return;
    }
    // Testing the head entry's object also guarantees that keep is not empty when front is called
    // below.
    if (!d.select_multi || !d.select_multi->object) {
        box(kNoAnchor);
        return;
    }
    std::vector<TreeNode*> keep = selected_objects();
    // With several objects selected, the first in the list decides where the Storage goes in.
    TreeNode* anchor = keep.front();
    clear_selection();
    TreeNode* pasted = paste_storage(anchor, behind);
    // Runs even when the paste failed, because the old selection is marked again below and
    // exclusive-or marks need a freshly drawn picture.
    rerender_both();
    if (pasted) {
        keep.push_back(pasted);
        d.last_path = pasted;
    }
    select_objects(keep);
}

void group_command() {
    if (!in_draw_window()) return;
    const std::vector<TreeNode*> objects = selected_objects();
    if (objects.empty()) {
        box(kNothingSelected);
        return;
    }
    if (objects.size() == 1) {
        box(kGroupNeedsMany);
        return;
    }
    // On failure the command stops here, without redrawing or selecting anything.
    TreeNode* group = group_selection(objects, clear_selection);
    if (!group) return;
    rerender_both();
    select_objects({group});
}

void ungroup_command() {
    DocumentState& d = document();
    if (!d.select_multi || !d.select_multi->object) {
        box(kNothingSelected);
        return;
    }
    // Only the first selected object is ungrouped. The pointer is taken now because
    // clear_selection frees the list entry that holds it.
    TreeNode* p = d.select_multi->object;
    // The root is tested before is_group so that it gets its own notice.
    if (p == d.illustration_root) {
        box(kUngroupRoot);
        return;
    }
    if (!is_group(p)) {
        box(kUngroupPath);
        return;
    }
    clear_selection();
    if (!ungroup_object(p)) return;
    box(kUngrouped);
}

int load_storage_file(const std::string& name) {
    const int ok = load_storage(name);
    // The colour ops are refreshed only after a successful load, and the load's own result is
    // returned either way.
    if (ok && shell::app().build_mode == shell::kBuildSpotColor) render::refresh_colour_ops();
    return ok;
}

int save_storage_file(const std::string& name) { return save_storage(name); }

void init_storage_commands() {
    shell::CommandHooks& c = shell::command_hooks();
    c.to_storage = to_storage;
    c.paste = storage_paste;
    c.group = group_command;
    c.ungroup = ungroup_command;
    // The flag selects the direction: false registers the load operation, true the save operation.
    shell::set_file_operation(shell::kRequestStorage, false, load_storage_file);
    shell::set_file_operation(shell::kRequestStorage, true, save_storage_file);
    document().on_copy_node = copy_node;
    shell::add_reset_function(reset_storage_module);
}

void reset_storage_module() {
    reset_storage_file();
    reset_copy_tree();
}

}  // namespace kst::edit
