// The Storage, Paste, Group and Ungroup commands as the menu runs them: the
// window and selection checks with their notices, and what each leaves in
// the illustration, the Storage and the multiple selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/attributes.h"
#include "edit/plot_tool.h"
#include "edit/storage_edit.h"
#include "edit_fixture.h"
#include "model/storage.h"
#include "platform/files.h"

namespace kst::edit::select_testing {
namespace {

// Runs the storage and grouping commands directly and checks the text of the notices they raise,
// which SetUp captures. Each test links objects under the illustration root, fills the selection
// through picks or direct list entries, runs commands, then compares child counts, node order or
// the selection list. The commands share the document's illustration, Storage and selection, so
// what one command leaves is the input of the next. The last test saves and reloads the Storage
// through a file instead, while a path is still being built.
class StoreCommands : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        capture_message_boxes();
    }
    void TearDown() override {
        free_storage();
        EditFixture::TearDown();
    }
    static std::size_t op_count(const TreeNode* p) {
        std::size_t n = 0;
        for (const OpRecord* op = p->ops; op; op = op_next(op)) ++n;
        return n;
    }
    // Counts direct children only, so a group adds one whatever it holds; a null node counts as
    // zero.
    static int children(const TreeNode* g) {
        int n = 0;
        for (const TreeNode* c = g ? g->child : nullptr; c; c = c->next) ++n;
        return n;
    }
};

TEST_F(StoreCommands, FinalWindowRefusesEveryCommandButUngroup) {
    TreeNode* a = rect(10, 10, 30, 30);
    TreeNode* g = group({rect(40, 10, 60, 30), rect(70, 10, 90, 30)});
    illustrate({a, g});
    pick(10, 20, true);
    pick(40, 20, true);
    // With the Storage empty, a paste that passed the window check would raise the EMPTY notice
    // instead, so five equal refusals also show that the window is checked first.
    doc().storage_root = nullptr;
    shell::set_current_window(&final_window());
    storage_copy();
    storage_cut();
    storage_paste(false);
    storage_paste(true);
    group_command();
    const std::string refuse = "Only attempt this command in a DRAW window.";
    EXPECT_EQ(boxes(), std::vector<std::string>(5, refuse));
    EXPECT_EQ(doc().storage_root, nullptr);
    EXPECT_EQ(children(doc().illustration_root), 2);
    ungroup_command();  // the selected object (first entry) is the path
    EXPECT_EQ(boxes().back(), "Select a GROUP(not a path) for UNGROUP.");
}

TEST_F(StoreCommands, SelectionChecksShowTheirNotices) {
    TreeNode* a = rect(10, 10, 30, 30);
    illustrate({a, rect(40, 10, 60, 30)});
    storage_copy();
    storage_cut();
    storage_paste(false);  // the Storage is checked first
    group_command();
    ungroup_command();
    // The refused copy and cut stored nothing, so the Storage is filled by hand; paste(true) then
    // gets past the EMPTY check and stops at the selection check.
    doc().storage_root = make_group_node(nullptr, nullptr);
    link_child(doc().storage_root, rect(0, 0, 5, 5));
    storage_paste(true);
    pick(10, 20, true);
    group_command();
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Nothing is SELECTED.", "Nothing is SELECTED.", "'Storage' area is EMPTY.",
                           "Nothing is SELECTED.", "Nothing is SELECTED.", "NO path or group is SELECTED.",
                           "Select MULTIPLE paths (and or groups) for GROUP command."}));
    EXPECT_EQ(children(doc().illustration_root), 2);
}

TEST_F(StoreCommands, CutEmptiesTheSelectionAndPasteSelectsWhatItPasted) {
    TreeNode* a = rect(10, 10, 30, 30);
    TreeNode* b = rect(40, 10, 60, 30);
    TreeNode* c = rect(70, 10, 90, 30);
    illustrate({a, b, c});
    pick(40, 20, true);
    storage_cut();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(doc().select_multi, nullptr);
    EXPECT_EQ(children(doc().illustration_root), 2);
    ASSERT_NE(doc().storage_root, nullptr);

    // The cut left nothing selected, so this pick makes a the only entry and the place the paste
    // goes after.
    pick(10, 20, true);
    storage_paste(false);
    ASSERT_EQ(children(doc().illustration_root), 3);
    // The cut left a, c; the paste goes in right behind the selected a, giving a, pasted, c.
    TreeNode* pasted = doc().illustration_root->child->next;
    EXPECT_NE(pasted, c);
    EXPECT_EQ(objects(kListMulti), (std::vector<TreeNode*>{a, pasted}));
    EXPECT_NE(doc().storage_root, nullptr);  // kept for the next paste
}

TEST_F(StoreCommands, GroupAndUngroupRoundTrip) {
    TreeNode* a = rect(10, 10, 30, 30);
    TreeNode* b = rect(40, 10, 60, 30);
    TreeNode* c = rect(70, 10, 90, 30);
    illustrate({a, b, c});
    pick(10, 20, true);
    pick(40, 20, true);
    group_command();
    EXPECT_TRUE(boxes().empty());
    TreeNode* root = doc().illustration_root;
    ASSERT_EQ(children(root), 2);
    // Grouping a and b turns three top-level objects into two: c comes first and the new group
    // follows it.
    TreeNode* g = root->child->next;
    ASSERT_TRUE(is_group(g));
    EXPECT_EQ(objects(kListMulti), std::vector<TreeNode*>{g});

    ungroup_command();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Selected group has been UNGROUPED."});
    EXPECT_EQ(children(doc().illustration_root), 3);

    // Ungroup raises a notice on success too, so the list must be emptied before the next exact
    // comparison.
    boxes().clear();
    clear_selection();
    // Enters the root itself in the selection list, the case Ungroup must refuse.
    ASSERT_NE(alloc_loc_list(kListMulti, doc().illustration_root, nullptr), nullptr);
    ungroup_command();
    EXPECT_EQ(boxes(), std::vector<std::string>{"You can NOT UNGROUP the whole illustration."});
}

TEST_F(StoreCommands, APathBeingBuiltGoesOnInTheIllustrationAfterAStorageLoad) {
    const std::string name = "storage_parts.kst";
    doc().storage_root = group({rect(0, 0, 5, 5)});
    ASSERT_EQ(save_storage_file(name), 1);
    free_storage();

    TreeNode* a = rect(10, 10, 30, 30);
    illustrate({a});
    doc().last_path = a;
    // No break after a match: the loop runs to the end, leaving last_op on the final lineto, where
    // the next line is to be added.
    for (OpRecord* op = a->ops; op; op = op_next(op))
        if (op_type(op) == OpType::kLineto) doc().last_op = op;
    ASSERT_EQ(load_storage_file(name), 1);
    platform::delete_file(name);
    TreeNode* stored = doc().storage_root->child;
    // Both counts are taken after the load and before the new line, so a line added to the loaded
    // path instead would show as one operator too many there.
    const std::size_t stored_ops = op_count(stored);
    const std::size_t built_ops = op_count(a);

    ASSERT_TRUE(plot_add_line(40 * kPt, 40 * kPt));
    EXPECT_EQ(op_count(a), built_ops + 1);
    EXPECT_EQ(op_count(stored), stored_ops);
    EXPECT_EQ(doc().last_path, a);
}

}  // namespace
}  // namespace kst::edit::select_testing
