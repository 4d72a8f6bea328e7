// Copying objects, deleting with group collapse, pasting, grouping and
// ungrouping, each with the appearance of the objects around them kept.
#include <gtest/gtest.h>

#include "model/glyph_cache.h"
#include "platform/heap.h"
#include "storage_fixture.h"

namespace kst::test {
namespace {

// ------------------------------------------------------------------ copying

TEST_F(StorageTest, CopyObjectRebuildsNestedShapeWithOwnRecords) {
    // G( P, G( P, G(P) ), P ) with a text block and a map fill on the way.
    TextChar* chars = init_text_char('A');
    // The path has three records: a moveto, a text block and a fill, the block pointing to a list
    // of two characters. Copying the bytes of the block alone would leave source and copy sharing
    // that list.
    chars->next = init_text_char('B');
    OpRecord* tm = init_moveto(4, 4, 0, 0, 0, 0);
    tm->next = init_textblock(PlacementBox::axis_aligned(1, 1, 5, 5), 12, chars, "Face", 0, 0, 3);
    tm->next->next = init_fill();
    TreeNode* text = make_path_node(nullptr, tm);
    const std::uint8_t bits[2] = {0x81, 0x7E};
    TreeNode* mapped = shape({init_mapfill(1, PlacementBox{0, 0, 3, 0, 3, 3, 0, 3, 3, 3}, 7, 9, bits)});
    TreeNode* inner = group_of({mapped});
    TreeNode* middle = group_of({text, inner});
    TreeNode* source = group_of({filled(3), middle, plain()});

    TreeNode* copy = COPY_OBJECT(source);
    ASSERT_NE(copy, nullptr);
    // Counts one per node: three groups and four paths give 3 + 4 = 7. The records inside the
    // paths do not add to it.
    EXPECT_EQ(doc().io_count, 7);
    EXPECT_EQ(picture(copy), picture(source));
    EXPECT_TRUE(flags_consistent(copy));
    // The first child of the copy is the filled path, its sibling the middle group, whose first
    // child is the text path. Equal pictures would not reveal shared records, so the pointers
    // themselves are compared here.
    const TreeNode* ctext = copy->child->next->child;
    ASSERT_NE(ctext->ops, tm);
    EXPECT_EQ(text_length(ctext->ops->next), 2u);
    EXPECT_NE(ctext->ops->next->chars, chars);
    // From the copy of the middle group: first child, its sibling the inner group, the path in
    // there, then that path's third record. Bitmap and offset are read back because the picture
    // shows this path only as P[F].
    OpRecord* cmap = copy->child->next->child->next->child->ops->next->next;
    ASSERT_EQ(op_type(cmap), OpType::kMapfill);
    EXPECT_EQ(mapfill_bitmap(cmap)[0], 0x81);
    EXPECT_EQ(op_u8(cmap, kMapParamBOffset), 9);

    // The copy owns every record: it outlives its source.
    free_whole_tree(source);
    // Drawing this picture reads the copy's nodes and records after the source is gone, so
    // anything still shared would be read after its release.
    EXPECT_EQ(picture(copy), "G(P[i3 F] G(P[F] G(P[F])) P[F])");
    free_whole_tree(copy);
}

TEST_F(StorageTest, CopyObjectOfNullReportsAndCopyOfAPathIsDetached) {
    EXPECT_EQ(COPY_OBJECT(nullptr), nullptr);
    EXPECT_TRUE(has_notice("COPY_OBJECT() source is NUL."));
    TreeNode* a = filled(2);
    TreeNode* b = plain();
    illustrate({a, b});
    TreeNode* copy = COPY_OBJECT(b);  // b has the follower flag and a sibling
    ASSERT_NE(copy, nullptr);
    // The follower flag and the sibling link describe a place in a chain. The copy stands in none,
    // and a kept link would lead a later walk or free into the nodes of the Illustration.
    EXPECT_EQ(copy->flags, 0);
    EXPECT_EQ(copy->next, nullptr);
    free_whole_tree(copy);
}

TEST_F(StorageTest, CopyThatRunsOutOfMemoryReturnsNullAndLeavesNothing) {
    TreeNode* source = group_of({filled(1), group_of({plain(), plain()}), plain()});
    platform::BudgetHeap& far = platform::far_heap();
    const std::size_t before = far.used();
    // Fail at every allocation in turn: never a partial copy, never a leak.
    for (int k = 0; k < 40; ++k) {
        // Round k leaves room for k * 24 bytes beyond what is in use: none at k = 0, 936 at k =
        // 39. Later rounds therefore get further into the copy before they fail, and the cleanup
        // meets trees built to different stages.
        far.set_capacity(far.used() + static_cast<std::size_t>(k) * 24);
        TreeNode* copy = COPY_OBJECT(source);
        // The normal limit is back before the result is inspected, so the picture and the freeing
        // do not run under the tight budget.
        far.set_capacity(platform::kDefaultFarCapacity);
        if (copy) {
            EXPECT_EQ(picture(copy), picture(source)) << k;
            free_whole_tree(copy);
        }
        // This holds for both outcomes: a failed copy has released its pieces itself, a finished
        // one was freed just above.
        EXPECT_EQ(far.used(), before) << k;
    }
    free_whole_tree(source);
}

TEST_F(StorageTest, CopyingOneSelectedGroupDissolvesItOneLevel) {
    TreeNode* g = group_of({filled(4), plain()});
    illustrate({plain(), g});
    select({g});
    // The Storage has a root group of its own. Nesting the selected group in it would give G(G(P
    // P)), so the children are hung directly under the root.
    ASSERT_TRUE(copy_to_storage());
    EXPECT_EQ(storage(), "G(P[i4 F] P[F])");
    EXPECT_TRUE(flags_consistent(doc().storage_root));
}

TEST_F(StorageTest, CopiesCarryTheStateTheyInheritedAndDropWhatIsRedundant) {
    // a sets red (2); b and c inherit it; d sets blue (5).
    TreeNode* a = filled(2);
    TreeNode* b = plain();
    TreeNode* c = plain();
    TreeNode* d = filled(5);
    illustrate({a, b, c, d});
    // The Storage keeps the selection order c, b, d. What a copy inherits comes from the
    // Illustration, but whether it needs a record for it depends on its new neighbours.
    select({c, b, d});
    // Sets last_op and remembers it in one step. Copying must leave this cursor where it was,
    // although it creates records of its own.
    OpRecord* last_op_before = doc().last_op = a->ops;
    ASSERT_TRUE(copy_to_storage());
    // c receives red; b finds red in force after c and needs nothing; d
    // keeps its own blue.
    EXPECT_EQ(storage(), "G(P[i2 F] P[F] P[i5 F])");
    EXPECT_EQ(doc().last_op, last_op_before);
    EXPECT_EQ(illustration(), "G(P[i2 F] P[F] P[F] P[i5 F])");
}

TEST_F(StorageTest, AnOwnOpEqualToTheStateLeftByEarlierCopiesIsRemoved) {
    TreeNode* a = filled(6);
    TreeNode* b = filled(6);  // redundant in the illustration already
    illustrate({a, b});
    select({a, b});
    // The copy of a leaves 6 in force, so the record for 6 in the copy of b would change nothing
    // and is dropped.
    ASSERT_TRUE(copy_to_storage());
    EXPECT_EQ(storage(), "G(P[i6 F] P[F])");
}

TEST_F(StorageTest, StrokeStateIsKeptPerKindAndOnlyWherePainted) {
    TreeNode* a = shape({init_setstkcol(slot_colour(7)), init_setstkwid(300),
                         init_setstkatb(2, 1, 900), init_setincol(slot_colour(3))},
                        true, true);
    // The last two arguments of shape choose fill and stroke: this path is stroked only, the next
    // one by default filled only. Neither sets any state, so both depend on a, which is not
    // selected and will not be in the Storage.
    TreeNode* stroked = shape({}, false, true);
    TreeNode* fill_only = shape({});
    illustrate({a, stroked, fill_only});
    select({stroked, fill_only});
    ASSERT_TRUE(copy_to_storage());
    // The stroked copy needs the stroke kinds only; the fill-only copy the
    // fill colour only.
    EXPECT_EQ(storage(), "G(P[s7 w300 a2 S] P[i3 F])");
}

// --------------------------------------------------------------- deleting

TEST_F(StorageTest, DeletingFromAGroupOfTwoCollapsesTheGroup) {
    TreeNode* x = plain();
    TreeNode* y = filled(3);
    TreeNode* a = plain();
    illustrate({a, group_of({x, y})});
    // Without x the group would hold y alone, so y moves up into the place of the group and the
    // group node goes.
    delete_object(x, true);
    EXPECT_EQ(illustration(), "G(P[F] P[i3 F])");
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
}

TEST_F(StorageTest, DeletingCollapsesAGroupThatIsTheFirstChild) {
    TreeNode* x = plain();
    TreeNode* y = plain();
    illustrate({group_of({x, y}), plain()});
    delete_object(y, true);
    EXPECT_EQ(illustration(), "G(P[F] P[F])");
    // The collapsed group had no sibling before it, so the link to mend is the child pointer of
    // the root. Comparing with x shows that the surviving node itself moved up, not a copy of it.
    EXPECT_EQ(doc().illustration_root->child, x);
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
}

TEST_F(StorageTest, DeletingTheOnlyChildOfTheRootLeavesNoIllustration) {
    TreeNode* only = filled(2);
    illustrate({only});
    // An empty root group is not kept: when its last child goes, the root goes too and the pointer
    // becomes null.
    delete_object(only, false);
    EXPECT_EQ(doc().illustration_root, nullptr);
}

TEST_F(StorageTest, RootWithOneGroupLeftCollapsesIntoThatGroup) {
    TreeNode* a = plain();
    TreeNode* inner = group_of({plain(), plain()});
    illustrate({a, inner});
    // The root would be left with a single group as its child, so inner itself becomes the root
    // and its flags must fit that new position.
    delete_object(a, true);
    EXPECT_EQ(doc().illustration_root, inner);
    EXPECT_TRUE(flags_consistent(inner));
}

TEST_F(StorageTest, DeletingTheOnlyChildOfANestedGroupTakesTheEmptiedGroupToo) {
    TreeNode* lone = plain();
    illustrate({plain(), group_of({group_of({lone})}), filled(4)});
    // Emptying spreads upwards: without lone the inner group is empty, and without that the outer
    // one is, so both go. It ends at the root, which still has two paths.
    delete_object(lone, true);
    EXPECT_EQ(illustration(), "G(P[F] P[i4 F])");
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
}

TEST_F(StorageTest, TheFollowerOfADeletedObjectKeepsItsLook) {
    // Cutting the only path with a width leaves the next one with its own.
    TreeNode* a = shape({init_setstkwid(700), init_setincol(slot_colour(2))}, true, true);
    TreeNode* b = shape({}, true, true);
    illustrate({plain(), a, b});
    // b sets no state and takes width 700 and colour 2 from a. The deletion must write both into
    // b, or b would be painted with whatever was in force before a.
    delete_object(a, false);
    EXPECT_EQ(illustration(), "G(P[F] P[i2 w700 F S])");
}

TEST_F(StorageTest, AFollowerInsideTheNextGroupIsRepaired) {
    TreeNode* a = filled(9);
    illustrate({a, group_of({plain(), plain()})});
    // The next path in paint order sits one level down, so the repair has to enter the group. Its
    // first path receives colour 9 and the second inherits it from there. The root, left with one
    // group, collapses into it.
    delete_object(a, true);
    EXPECT_EQ(illustration(), "G(P[i9 F] P[F])");
}

TEST_F(StorageTest, DeletingANodeOutsideTheIllustrationDeletesNothing) {
    TreeNode* a = plain();
    illustrate({a, plain()});
    TreeNode* stray = plain();
    // stray is a complete path but hangs nowhere under the root. The search for it fails with a
    // notice and the node is not freed, which is why the test still frees it at the end.
    delete_object(stray, false);
    EXPECT_TRUE(has_notice("**ERR:unlink_object_fordelete"));
    EXPECT_EQ(illustration(), "G(P[F] P[F])");
    EXPECT_EQ(unlink_object_fordelete(stray), nullptr);
    free_whole_tree(stray);
}

TEST_F(StorageTest, CursorsIntoADeletedObjectAreDropped) {
    TreeNode* a = plain();
    TreeNode* b = plain();
    illustrate({a, b});
    // The cursors aim at b itself, at a record inside it and at a point inside a record. After the
    // deletion they would refer to freed memory, so testing for the node alone would not be
    // enough.
    doc().last_path = b;
    doc().last_op = b->ops->next;
    doc().hit_path = b;
    doc().subpath_start = op_point(b->ops, 0);
    delete_object(b, false);
    EXPECT_EQ(doc().last_path, nullptr);
    EXPECT_EQ(doc().last_op, nullptr);
    EXPECT_EQ(doc().hit_path, nullptr);
    EXPECT_FALSE(doc().subpath_start);
}

TEST_F(StorageTest, CopyDropsCursorsIntoTheStorageItReplaces) {
    // Loading a Storage file leaves the build cursors in the Storage.
    doc().storage_root = group_of({plain()});
    doc().last_path = doc().storage_root->child;
    doc().last_op = doc().storage_root->child->ops->next;
    TreeNode* a = plain();
    illustrate({a});
    select({a});
    // The new copies replace the old Storage tree, which is freed, so cursors into it must be
    // cleared even though nothing in the Illustration is deleted.
    ASSERT_TRUE(copy_to_storage());
    EXPECT_EQ(doc().last_path, nullptr);
    EXPECT_EQ(doc().last_op, nullptr);
}

TEST_F(StorageTest, CutStoresCopiesThenDeletesTheObjects) {
    TreeNode* a = filled(2);
    TreeNode* b = plain();
    TreeNode* c = plain();
    illustrate({a, b, c});
    select({a, b});
    // The copies are made while a still exists to supply its red to b. The deletion then repairs
    // c, which had inherited the same red across b.
    ASSERT_TRUE(cut_to_storage({a, b}));
    EXPECT_EQ(storage(), "G(P[i2 F] P[F])");
    EXPECT_EQ(illustration(), "G(P[i2 F])");  // c kept its red
}

TEST_F(StorageTest, CutThatCannotCopyDeletesNothing) {
    TreeNode* a = filled(2);
    illustrate({a, plain()});
    select({a});
    // The next allocation on the far heap fails, so no copy comes about. Deletion must depend on
    // the success of the copy, or the object would be lost without a stored replacement.
    platform::far_heap().fail_next(1);
    EXPECT_FALSE(cut_to_storage({a}));
    EXPECT_EQ(doc().storage_root, nullptr);
    EXPECT_EQ(illustration(), "G(P[i2 F] P[F])");
}

// ---------------------------------------------------------------- pasting

struct PasteCase {
    const char* name;
    int anchor;  // index among the root's children
    // True puts the paste before the anchor in the child chain, so it is painted earlier; false
    // puts it after the anchor.
    bool behind;
    const char* expected;
};

class PastePlaces : public StorageTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PastePlaces, PastedObjectsLandBesideTheAnchorWithLooksKept) {
    const PasteCase& c = GetParam();
    // Storage: one blue path. Illustration: red path, path inheriting red,
    // path with its own blue.
    doc().storage_root = group_of({filled(5)});
    TreeNode* nodes[] = {filled(2), plain(), filled(5)};
    illustrate({nodes[0], nodes[1], nodes[2]});
    // Two looks are at stake: that of the pasted path and that of the path which now follows it.
    // The follower may need a record for the state that the pasted blue interrupts.
    TreeNode* pasted = paste_storage(nodes[c.anchor], c.behind);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(illustration(), c.expected) << c.name;
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
    EXPECT_EQ(storage(), "G(P[i5 F])");  // the Storage stays for the next paste
}

// The last two cases expect the same picture for opposite reasons: pasted behind, the new path
// brings the blue and the anchor loses its record; pasted in front, the anchor keeps it and the
// new path needs none.
INSTANTIATE_TEST_SUITE_P(
    Places, PastePlaces,
    ::testing::Values(
        // Behind the first child: the pasted path is first in the root group.
        PasteCase{"behind first", 0, true, "G(P[i5 F] P[i2 F] P[F] P[i5 F])"},
        // In front of the red path: the inheriting path gets its own red.
        PasteCase{"front of first", 0, false, "G(P[i2 F] P[i5 F] P[i2 F] P[i5 F])"},
        PasteCase{"behind middle", 1, true, "G(P[i2 F] P[i5 F] P[i2 F] P[i5 F])"},
        // Before the blue path its own blue becomes redundant.
        PasteCase{"behind last", 2, true, "G(P[i2 F] P[F] P[i5 F] P[F])"},
        PasteCase{"front of last", 2, false, "G(P[i2 F] P[F] P[i5 F] P[F])"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the names of parameterized
        // tests, so the blanks are replaced.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(StorageTest, SeveralStoredObjectsArePastedAsOneGroup) {
    doc().storage_root = group_of({filled(3), plain()});
    TreeNode* a = plain();
    illustrate({a});
    // The call returns a single node, so two stored objects need a group around them, while a
    // single stored path goes in bare.
    TreeNode* pasted = paste_storage(a, false);
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(is_group(pasted));
    EXPECT_EQ(illustration(), "G(P[F] G(P[i3 F] P[F]))");
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
}

TEST_F(StorageTest, PastingIntoAGroupTargetsItsChain) {
    doc().storage_root = group_of({plain()});
    TreeNode* x = plain();
    TreeNode* y = plain();
    illustrate({plain(), group_of({x, y})});
    // x is the first child of its group, so pasting behind it must change the child pointer of
    // that group, not a sibling link and not the chain of the root.
    ASSERT_NE(paste_storage(x, true), nullptr);
    EXPECT_EQ(illustration(), "G(P[F] G(P[F] P[F] P[F]))");
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
    EXPECT_NE(doc().illustration_root->child->next->child, x);
}

TEST_F(StorageTest, PasteNeedsAStorageAndAnObjectOfTheIllustration) {
    TreeNode* a = plain();
    illustrate({a});
    EXPECT_EQ(paste_storage(a, false), nullptr);  // empty Storage
    doc().storage_root = group_of({plain()});
    TreeNode* stray = plain();
    // The anchor has to be found under the root of the Illustration. A stray one is refused with
    // null and remains the caller's to free.
    EXPECT_EQ(paste_storage(stray, false), nullptr);
    free_whole_tree(stray);
    EXPECT_EQ(illustration(), "G(P[F])");
}

// ------------------------------------------------------- group and ungroup

TEST_F(StorageTest, GroupMovesCopiesToTheTopOfThePaintOrder) {
    TreeNode* a = filled(2);
    TreeNode* b = plain();
    TreeNode* c = filled(5);
    illustrate({a, b, c});
    select({a, b});
    // The new group goes to the end of the root's chain, which is painted last, after c has set
    // blue. Its first path therefore needs the red record, and the second inherits red inside the
    // group.
    TreeNode* g = group_selection({a, b});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(illustration(), "G(P[i5 F] G(P[i2 F] P[F]))");
    EXPECT_EQ(doc().last_path, g);
    EXPECT_TRUE(flags_consistent(doc().illustration_root));
}

TEST_F(StorageTest, GroupingEveryChildMakesTheNewGroupTheRoot) {
    TreeNode* a = plain();
    TreeNode* b = plain();
    illustrate({a, b});
    select({a, b});
    // With both originals gone the root would hold the new group alone, so the group takes its
    // place, as it does when a deletion leaves one group.
    TreeNode* g = group_selection({a, b});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(doc().illustration_root, g);
    EXPECT_TRUE(flags_consistent(g));
    EXPECT_EQ(illustration(), "G(P[F] P[F])");
}

TEST_F(StorageTest, UngroupKeepsTheChildrenBetweenTheSameNeighbours) {
    struct Case {
        int position;  // of the group among the root's three children
    };
    for (Case c : {Case{0}, Case{1}, Case{2}}) {
        reset_model();
        TreeNode* x = filled(7);
        TreeNode* y = plain();
        TreeNode* g = group_of({x, y});
        TreeNode* nodes[3] = {};
        // The other paths get colours by position, from 1 to 3, none equal to the 7 in the group.
        // Each sets its own state, so dissolving the group should change no record.
        for (int i = 0; i < 3; ++i)
            nodes[i] = i == c.position ? g : filled(static_cast<std::uint16_t>(i + 1));
        illustrate({nodes[0], nodes[1], nodes[2]});
        const std::string before = illustration();
        EXPECT_EQ(ungroup_object(g), x) << c.position;
        std::string expected = before;
        // The expected text is the old one without the nested brackets. The search starts at 1 to
        // pass the root's own bracket, and the first closing one belongs to the nested group.
        // Position 1 turns G(P[i1 F] G(P[i7 F] P[F]) P[i3 F]) into G(P[i1 F] P[i7 F] P[F] P[i3
        // F]).
        expected.replace(expected.find("G(", 1), 2, "");
        expected.erase(expected.find(')'), 1);
        EXPECT_EQ(illustration(), expected) << c.position;
        EXPECT_TRUE(flags_consistent(doc().illustration_root)) << c.position;
        EXPECT_EQ(doc().last_path, x);
    }
}

TEST_F(StorageTest, UngroupRefusesTheRootAndPaths) {
    TreeNode* a = plain();
    illustrate({a, plain()});
    // The root sits in no chain that could receive its children, and a path has no children to
    // release. Both calls return null and leave the tree as it was.
    EXPECT_EQ(ungroup_object(doc().illustration_root), nullptr);
    EXPECT_EQ(ungroup_object(a), nullptr);
    EXPECT_EQ(illustration(), "G(P[F] P[F])");
}

// ------------------------------------------------------------- the Storage

TEST_F(StorageTest, FreeStorageDropsGlyphsOnlyItUsed) {
    const std::uint32_t key = font_key("Face");
    auto text_path = [&](std::uint8_t code) {
        OpRecord* m = init_moveto(4, 4, 0, 0, 0, 0);
        m->next = init_textblock(PlacementBox::axis_aligned(1, 1, 5, 5), 12, init_text_char(code),
                                 "Face", 0, 0, 0);
        return make_path_node(nullptr, m);
    };
    illustrate({text_path('I')});
    doc().storage_root = group_of({text_path('S')});
    // Both entries have the same font key, so the character code decides which one survives.
    // Dropping by font would lose the glyph that the Illustration still needs.
    GlyphEntry* i = init_glyph_entry(nullptr, 1, 'I', key);
    i->next = init_glyph_entry(nullptr, 1, 'S', key);
    doc().glyph_cache = i;
    doc().last_path = doc().storage_root->child;
    free_storage();
    EXPECT_EQ(doc().storage_root, nullptr);
    EXPECT_NE(find_glyph('I', key), nullptr);
    EXPECT_EQ(find_glyph('S', key), nullptr);
    EXPECT_EQ(doc().last_path, nullptr);
    free_storage();  // an empty Storage stays empty
    EXPECT_EQ(doc().storage_root, nullptr);
}

}  // namespace
}  // namespace kst::test
