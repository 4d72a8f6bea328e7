// Appearance keeping past a follower that does not paint a side: the state
// a removed or displaced object left in force must reach the first later
// path that paints with it, not stop at the next path in paint order.
#include <gtest/gtest.h>

#include "storage_fixture.h"

namespace kst::test {
namespace {

TEST_F(StorageTest, DeletingKeepsTheFillOfAPathBehindAStrokeOnlyFollower) {
    TreeNode* a = filled(2);
    TreeNode* stroked = shape({}, false, true);
    TreeNode* c = plain();
    illustrate({plain(), a, stroked, c});
    delete_object(a, true);
    EXPECT_EQ(illustration(), "G(P[F] P[S] P[i2 F])");
}

TEST_F(StorageTest, PastingKeepsTheFillOfAPathBehindAStrokeOnlyFollower) {
    doc().storage_root = group_of({filled(5)});
    TreeNode* a = filled(2);
    illustrate({a, shape({}, false, true), plain()});
    ASSERT_NE(paste_storage(a, false), nullptr);
    EXPECT_EQ(illustration(), "G(P[i2 F] P[i5 F] P[S] P[i2 F])");
}

TEST_F(StorageTest, EachKindIsRepairedAtTheFirstLaterPathThatUsesIt) {
    // a leaves fill 2 and width 700 in force; b only fills, c only strokes.
    TreeNode* a = shape({init_setstkwid(700), init_setincol(slot_colour(2))}, true, true);
    TreeNode* b = plain();
    TreeNode* c = shape({}, false, true);
    illustrate({plain(), a, b, c});
    delete_object(a, true);
    EXPECT_EQ(illustration(), "G(P[F] P[i2 F] P[w700 S])");
}

TEST_F(StorageTest, AnOwnOpOfALaterPathEndsTheSearchForItsKind) {
    // c sets its own fill colour: nothing reaches it or what follows.
    TreeNode* a = filled(2);
    illustrate({plain(), a, shape({}, false, true), filled(4), plain()});
    delete_object(a, true);
    EXPECT_EQ(illustration(), "G(P[F] P[S] P[i4 F] P[F])");
}

}  // namespace
}  // namespace kst::test
