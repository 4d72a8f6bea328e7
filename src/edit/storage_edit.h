// The Storage commands as the user meets them: Modify > ToStorage Copy and
// Cut, Paste in Front of and in Back of, Group and Ungroup, and the Storage
// file requests of File > Open and File > Save. They check the window and
// the multiple selection, take the selection marks off before the tree
// changes, redraw both drawing windows and select what they made.
#pragma once

#include <string>

namespace kst::edit {

void storage_copy();
void storage_cut();
void storage_paste(bool behind);
void group_command();
void ungroup_command();

// The file requester's operations for Storage files: 1 on success, 0 on
// failure (the operation shows its own notice). A loaded Storage's colour
// ops follow the display palette in SpotColor.
int load_storage_file(const std::string& name);
int save_storage_file(const std::string& name);

// Start-up: installs the commands, the file operations and the reset
// function.
void init_storage_commands();
// The Storage file's scratch block and the copier's state back to start-up.
void reset_storage_module();

}  // namespace kst::edit
