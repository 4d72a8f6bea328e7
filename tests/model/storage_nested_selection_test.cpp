// Storage edits on the edges of the tree: the root itself as the object,
// and a selection that holds an object together with one of its parts.
#include <gtest/gtest.h>

#include "storage_fixture.h"

namespace kst::test {
namespace {

TEST_F(StorageTest, CuttingTheRootStoresItsChildrenAndLeavesNoIllustration) {
    TreeNode* root = illustrate({filled(2), plain()});
    select({root});
    ASSERT_TRUE(cut_to_storage({root}));
    EXPECT_EQ(doc().illustration_root, nullptr);
    EXPECT_EQ(storage(), "G(P[i2 F] P[F])");
}

TEST_F(StorageTest, PastingAtTheRootPutsTheObjectsInsideTheRootGroup) {
    for (bool behind : {false, true}) {
        reset_model();
        doc().storage_root = group_of({filled(5)});
        TreeNode* root = illustrate({filled(2), plain()});
        ASSERT_NE(paste_storage(root, behind), nullptr);
        EXPECT_EQ(illustration(), behind ? "G(P[i5 F] P[i2 F] P[F])" : "G(P[i2 F] P[F] P[i5 F])");
        EXPECT_TRUE(flags_consistent(doc().illustration_root));
    }
}

TEST_F(StorageTest, CutOfAGroupAndOneOfItsPathsRemovesTheWholeGroup) {
    // In either order: deleting the path first must not leave the group's
    // other path behind once the group has collapsed around it.
    for (bool path_first : {false, true}) {
        SCOPED_TRACE(path_first ? "path first" : "group first");
        reset_model();
        TreeNode* x = filled(3);
        TreeNode* g = group_of({x, plain()});
        illustrate({plain(), g, plain()});
        const std::vector<TreeNode*> objects =
            path_first ? std::vector<TreeNode*>{x, g} : std::vector<TreeNode*>{g, x};
        if (path_first)
            select({x, g});
        else
            select({g, x});
        ASSERT_TRUE(cut_to_storage(objects));
        EXPECT_EQ(illustration(), "G(P[F] P[i3 F])");
        EXPECT_TRUE(flags_consistent(doc().illustration_root));
    }
}

TEST_F(StorageTest, GroupingAPathWithTheGroupAroundItLeavesNoOriginalBehind) {
    TreeNode* x = plain();
    TreeNode* g = group_of({x, filled(4)});
    illustrate({filled(2), g});
    select({x, g});
    TreeNode* made = group_selection({x, g});
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
    EXPECT_EQ(illustration(), "G(P[i2 F] G(P[i2 F] G(P[F] P[i4 F])))");
}

}  // namespace
}  // namespace kst::test
