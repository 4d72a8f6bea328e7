// The tree walkers: callbacks by mode and target, the iter_TRAV modes, the
// freeing walk and deletion, the stacks' limits, malformed and deep trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "model/glyph_cache.h"
#include "model_fixture.h"

namespace kst::test {
namespace {

// The tree  G0 { P1, G2 { P3, P4 }, P5 }  as the Illustration.
class TraverseTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        p1 = path_at(10, 10);
        p3 = path_at(30, 30);
        p4 = path_at(40, 40);
        p5 = path_at(50, 50);
        g2 = group_of({p3, p4});
        g0 = group_of({p1, g2, p5});
        doc().illustration_root = g0;
        // Callbacks receive the first record of a path, not its node, so the names are looked up
        // by that pointer.
        names = {{p1->ops, "P1"}, {p3->ops, "P3"}, {p4->ops, "P4"}, {p5->ops, "P5"}};
        // The static helpers outlive the fixture object, so whatever an earlier test left in them
        // is cleared here.
        calls().clear();
        stop_at() = nullptr;
    }

    struct Call {
        std::string path;
        int reached;
        int before_target;
        friend bool operator==(const Call&, const Call&) = default;
    };
    // Static because the walker takes a plain function: record has no fixture instance to write
    // to. The name map and the stop marker are static for the same reason.
    static std::vector<Call>& calls() {
        static std::vector<Call> c;
        return c;
    }
    static std::map<OpRecord*, std::string>& name_map() {
        static std::map<OpRecord*, std::string> m;
        return m;
    }
    // Returns a reference to the pointer, so a test can assign the record at which the walk is to
    // stop.
    static OpRecord*& stop_at() {
        static OpRecord* s = nullptr;
        return s;
    }
    static void record(OpRecord* first, int, int reached, void*) {
        calls().push_back({name_map()[first], reached, walk_state().before_target});
        // The callback only raises the flag and the walker ends once it has returned, so the path
        // that raised it is still in the list.
        if (first == stop_at()) walk_state().stop_flag = 1;
    }
    std::vector<std::string> walk(TreeNode* target, int mode) {
        name_map() = names;
        calls().clear();
        iter_RENDER(g0, target, mode, record, nullptr);
        std::vector<std::string> out;
        for (const auto& c : calls()) out.push_back(c.path + (c.reached ? "*" : ""));
        return out;
    }

public:
    // Public because the case table forms pointers to these members through the name TraverseTest.
    // The test bodies are derived classes, and C++ refuses them that for protected members.
    TreeNode *g0, *p1, *g2, *p3, *p4, *p5;
    std::map<OpRecord*, std::string> names;
};

using Paths = std::vector<std::string>;

// In the whole-tree modes 3, 31 and 33 paths before the target are reported too, with reached 0;
// mode 12 reports the target alone. The walk ends with the target, so P5 is absent for G2 in mode
// 31, whereas mode 26 runs on to it. For a group target, reached is 1 at each path below it.
TEST_F(TraverseTest, IterRenderCallbacksByModeAndTarget) {
    struct Case {
        const char* what;
        int mode;
        TreeNode* TraverseTest::*target;
        Paths expected;  // "*" marks reached = 1
    } cases[] = {
        {"path target, whole-tree mode", 3, &TraverseTest::p3, {"P1", "P3*"}},
        {"path target, other mode", 12, &TraverseTest::p3, {"P3*"}},
        {"group target, other mode", 12, &TraverseTest::g2, {"P3*", "P4*"}},
        {"group target, whole-tree mode", 31, &TraverseTest::g2, {"P1", "P3*", "P4*"}},
        {"root target, whole-tree mode", 3, &TraverseTest::g0, {"P1*", "P3*", "P4*", "P5*"}},
        {"mode 26 stays active after the group", 26, &TraverseTest::g2, {"P1", "P3*", "P4*", "P5*"}},
        {"last path target", 33, &TraverseTest::p5, {"P1", "P3", "P4", "P5*"}},
    };
    for (const auto& c : cases) EXPECT_EQ(walk(this->*c.target, c.mode), c.expected) << c.what;
}

TEST_F(TraverseTest, BeforeTargetFlagAndRenderPath) {
    // With P4 as target the callback sees P1 and P3 while the flag is 1, and it is 0 once P4
    // itself is reported. P3 counts as before the target although it shares the group.
    walk(p4, 3);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].before_target, 1);
    EXPECT_EQ(calls()[1].before_target, 1);
    EXPECT_EQ(calls()[2].before_target, 0);
    // The cursor is left on the last path the walk reported.
    EXPECT_EQ(doc().render_path, p4);
}

TEST_F(TraverseTest, StopFlagEndsTheWalk) {
    stop_at() = p3->ops;
    // The target is P5, so without the flag the list would go on with P4 and P5.
    EXPECT_EQ(walk(p5, 3), (Paths{"P1", "P3"}));
    // Mode 26 stops when the accumulation callback reports both finds.
    stop_at() = nullptr;
    name_map() = names;
    calls().clear();
    // Cleared first, since a leftover 3 would count as both finds. The second callback sets 3, so
    // the walk ends after P1 and P3, where mode 26 would otherwise report four paths for this
    // target.
    walk_state().found_flags = 0;
    iter_RENDER(g0, g2, 26, [](OpRecord* first, int, int, void*) {
        calls().push_back({name_map()[first], 0, 0});
        if (calls().size() == 2) walk_state().found_flags = 3;
    }, nullptr);
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(TraverseTest, RenderMatrixResetAndTransformPreview) {
    // The nines are a marker: an identity matrix seen in the callback proves that the walker wrote
    // it and did not just find it there.
    walk_state().render_matrix = {9, 9, 9, 9, 9, 9};
    walk_state().transform_preview = true;
    walk_state().preview_matrix = {2, 0, 0, 2, 5, 5};
    static std::vector<RenderMatrix> seen;
    seen.clear();
    iter_RENDER(g0, p3, 3, [](OpRecord*, int, int, void*) { seen.push_back(walk_state().render_matrix); },
                nullptr);
    ASSERT_EQ(seen.size(), 2u);
    // P1 lies before the target and is seen under the identity. The preview matrix applies from
    // the target P3 on, so only the selected object appears transformed.
    EXPECT_EQ(seen[0], kIdentityMatrix);
    EXPECT_EQ(seen[1], walk_state().preview_matrix);
    walk_state().transform_preview = false;
    seen.clear();
    walk_state().render_matrix = {9, 9, 9, 9, 9, 9};
    iter_RENDER(g0, g2, 12, [](OpRecord*, int, int, void*) { seen.push_back(walk_state().render_matrix); },
                nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], kIdentityMatrix);
}

TEST_F(TraverseTest, IterRenderNullArgumentsAndDeadends) {
    // The address of n only serves as the extra argument; the point is that a null root or a null
    // target ends the call before any callback.
    int n = 0;
    iter_RENDER(nullptr, g0, 3, record, &n);
    iter_RENDER(g0, nullptr, 3, record, &n);
    EXPECT_TRUE(calls().empty());
    // A node that is neither group nor path is reported three times, then
    // the walk gives up.
    TreeNode* broken = make_path_node(nullptr, nullptr);
    p5->next = broken;
    walk(g0, 3);
    EXPECT_EQ(std::count(log().notices.begin(), log().notices.end(), " iter_RENDER ..deadend"), 3);
    // Unlinked before it is freed, so that P5 does not keep a pointer to released memory for the
    // teardown.
    p5->next = nullptr;
    free_whole_tree(broken);
}

TEST_F(TraverseTest, TreeQueries) {
    // find_previous gives the sibling before a node and null for a first child. find_parent
    // answers for first children only, whereas find_container finds the enclosing group from any
    // place in the chain.
    EXPECT_EQ(find_previous(g2, g0), p1);
    EXPECT_EQ(find_previous(p5, g0), g2);
    EXPECT_EQ(find_previous(p4, g0), p3);
    EXPECT_EQ(find_previous(p1, g0), nullptr);
    EXPECT_EQ(find_parent(p3, g0), g2);
    EXPECT_EQ(find_parent(p1, g0), g0);
    EXPECT_EQ(find_parent(p4, g0), nullptr);  // not a first child
    EXPECT_EQ(find_parent(g0, g0), nullptr);
    EXPECT_EQ(find_container(g0, p4), g2);
    EXPECT_EQ(find_container(g0, p5), g0);
    EXPECT_EQ(find_container(g0, g0), nullptr);
    // The document holds this function as a hook, and the hook must be the same function that was
    // tested directly.
    EXPECT_EQ(doc().on_find_container, &find_container);
}

TEST_F(TraverseTest, NextPathInPaintOrder) {
    // No case expects P1 as its answer, so finding it after the call means that the result was
    // left untouched.
    TreeNode* sentinel = p1;
    // The search goes into and out of groups: from P1 it enters G2 and finds P3, from P4 it leaves
    // G2 and finds P5. For G2 as target the paths inside are skipped, since they belong to the
    // target.
    const std::pair<TreeNode*, TreeNode*> cases[] = {
        {p1, p3}, {p3, p4}, {g2, p5}, {p4, p5}, {p5, sentinel} /* last path: untouched */};
    for (auto [target, expected] : cases) {
        TreeNode* result = sentinel;
        iter_TRAV(g0, target, kTravNextPath, &result, nullptr);
        EXPECT_EQ(result, expected);
    }
    // The final round ran through the whole tree without finding a successor, so the walk state
    // ends on its last path.
    EXPECT_EQ(walk_state().last_trav_path, p5);
}

TEST_F(TraverseTest, WriteAndCopyModesActOnlyBelowAGroupTarget) {
    static std::vector<TreeNode*> seen;
    static void* seen_extra;
    // The hooks are plain function pointers, so these lambdas capture nothing and write to static
    // variables instead.
    doc().on_write_node = [](TreeNode* n, void* extra) {
        seen.push_back(n);
        seen_extra = extra;
    };
    int token = 0;
    seen.clear();
    iter_TRAV(g0, g2, kTravWrite, nullptr, &token);
    // The group target itself comes first, then its paths; P1 before it and P5 after it are left
    // out. A group thus reaches the hook before its children, as a writer of nested data needs.
    EXPECT_EQ(seen, (std::vector<TreeNode*>{g2, p3, p4}));
    EXPECT_EQ(seen_extra, &token);
    seen.clear();
    // A path as target yields no call at all, so a caller with a single path cannot rely on this
    // mode to handle it.
    iter_TRAV(g0, p3, kTravWrite, nullptr, &token);
    EXPECT_TRUE(seen.empty());

    static TreeNode** seen_result;
    doc().on_copy_node = [](TreeNode* n, TreeNode** result, TreeNode* target) {
        seen.push_back(n);
        seen_result = result;
        EXPECT_NE(target, nullptr);
    };
    TreeNode* out = nullptr;
    seen.clear();
    iter_TRAV(g0, g0, kTravCopy, &out, nullptr);
    EXPECT_EQ(seen, (std::vector<TreeNode*>{g0, p1, g2, p3, p4, p5}));
    // The hook gets the caller's own result pointer, not one to a local of the walker, so what it
    // stores there reaches the caller.
    EXPECT_EQ(seen_result, &out);
}

TEST_F(TraverseTest, MarkModes) {
    static std::vector<TreeNode*> marked;
    doc().on_mark = [](int how, TreeNode* n) {
        EXPECT_EQ(how, 3);
        marked.push_back(n);
    };
    // In this mode the third pointer argument carries a node in, not a result out: it names the
    // one node to mark.
    TreeNode* carried = p4;
    marked.clear();
    iter_TRAV(g0, g0, kTravMarkOne, &carried, nullptr);
    EXPECT_EQ(marked, (std::vector<TreeNode*>{p4}));
    carried = g0;  // the target itself is never marked
    marked.clear();
    iter_TRAV(g0, g0, kTravMarkOne, &carried, nullptr);
    EXPECT_TRUE(marked.empty());

    // The entries are linked G2 then P5 by hand. Marks follow the walk through the tree, and a
    // marked group does not have its children marked as well.
    LocEntry e5{nullptr, p5, nullptr, 1};
    LocEntry e2{&e5, g2, nullptr, 1};
    doc().select_multi = &e2;
    marked.clear();
    iter_TRAV(g0, g0, kTravMarkSelected, nullptr, nullptr);
    EXPECT_EQ(marked, (std::vector<TreeNode*>{g2, p5}));
    LocEntry single{nullptr, p3, nullptr, 1};
    doc().select_single = &single;  // a non-empty single selection wins
    marked.clear();
    iter_TRAV(g0, g0, kTravMarkSelected, nullptr, nullptr);
    EXPECT_EQ(marked, (std::vector<TreeNode*>{p3}));
    // The entries live on the stack of this test, so the document must let go of them before the
    // function returns.
    doc().select_single = doc().select_multi = nullptr;
}

TEST_F(TraverseTest, ProbeStopsAtTheFirstHit) {
    static std::vector<TreeNode*> probed;
    static TreeNode* hit;
    hit = p3;
    probed.clear();
    doc().on_probe_path = [](TreeNode* p) {
        probed.push_back(p);
        return p == hit ? 1 : 0;
    };
    iter_TRAV(g0, g0, kTravProbe, nullptr, nullptr);
    // A nonzero answer ends the walk: P3 is the hit, so P4 and P5 are not asked.
    EXPECT_EQ(probed, (std::vector<TreeNode*>{p1, p3}));
}

TEST_F(TraverseTest, IterTravDeadendsAreReportedWithTheMode) {
    TreeNode* broken = make_path_node(nullptr, nullptr);
    p5->next = broken;
    iter_TRAV(g0, g0, kTravNextPath, nullptr, nullptr);
    // The report contains the mode, here 10, and comes three times before the walk gives up, as
    // with iter_RENDER.
    EXPECT_EQ(std::count(log().notices.begin(), log().notices.end(), "  iter_TRAV..deadend[10]. "), 3);
    p5->next = nullptr;
    free_whole_tree(broken);
}

TEST_F(TraverseTest, KillTravFreesAGroupSubtreeAndLeavesItsSibling) {
    const std::size_t used = platform::far_heap().used();
    // A second group of the same shape is built only to measure how many bytes G2 and its paths
    // take, and is freed again before the real test.
    TreeNode* copy = group_of({path_at(30, 30), path_at(40, 40)});
    const std::size_t subtree = platform::far_heap().used() - used;
    free_whole_tree(copy);

    doc().io_count = 0;
    kill_TRAV(g0, g2);
    // The count is one per freed node: G2, P3 and P4.
    EXPECT_EQ(doc().io_count, 3);
    EXPECT_EQ(platform::far_heap().used(), used - subtree);
    // The sibling is untouched (and readable).
    EXPECT_EQ(point_x(op_point(p5->ops, 0)), 50);
    // kill_TRAV does not mend the chain, so P1 still points at the freed group. Without this line
    // the teardown would walk into it.
    p1->next = p5;  // unlink the freed group for the teardown

    doc().io_count = 0;
    kill_TRAV(g0, p5);  // a path target is not freed
    EXPECT_EQ(doc().io_count, 0);
}

TEST_F(TraverseTest, KillTravGivesUpOnAMalformedSubtree) {
    // A group whose child is neither group nor path: three reports on the
    // standard output, then the walk ends without freeing past the fault.
    TreeNode* broken = make_path_node(nullptr, nullptr);
    TreeNode* holder = make_group_node(nullptr, broken);
    link_child(holder, broken);
    // These reports go to the standard output and not into the log, so they have to be captured.
    testing::internal::CaptureStdout();
    kill_object(holder);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "**kill_TRAV..deadend. **kill_TRAV..deadend. **kill_TRAV..deadend. ");
    // The walk gave up without freeing the holder, so the test releases it together with its
    // child.
    free_whole_tree(holder);
}

TEST_F(TraverseTest, KillObject) {
    const std::size_t used = platform::far_heap().used();
    // A node with a sibling after it is still part of a chain, so the call leaves it alone.
    kill_object(p1);  // has a next sibling: nothing is freed
    EXPECT_EQ(platform::far_heap().used(), used);
    kill_object(nullptr);
    EXPECT_TRUE(has_notice("...OBJECT is already killed. \n"));
    TreeNode* lone = path_at(0, 0, 3);
    doc().io_count = 5;
    kill_object(lone);
    // A lone path adds one to the running count, 5 + 1 = 6. A group starts the count afresh: the 6
    // becomes 3, for the group and its two paths.
    EXPECT_EQ(doc().io_count, 6);
    EXPECT_EQ(platform::far_heap().used(), used);
    TreeNode* grp = group_of({path_at(0, 0), path_at(2, 2)});
    kill_object(grp);
    EXPECT_EQ(doc().io_count, 3);
    EXPECT_EQ(platform::far_heap().used(), used);
}

TEST_F(TraverseTest, DeleteTreeKeepsOnlyGlyphsTheStorageUses) {
    static int pre_delete_calls;
    pre_delete_calls = 0;
    model_hooks().pre_delete = [] { ++pre_delete_calls; };
    const std::uint32_t key = font_key("Font");
    doc().glyph_cache = init_glyph_entry(init_gmoveto(1, 1), 10, 'a', key);
    doc().glyph_cache->next = init_glyph_entry(nullptr, 10, 'b', key);
    // The text in the Storage uses only the character b, so of the two cached glyphs this one must
    // outlive the Illustration and the other must not.
    OpRecord* text = init_textblock(PlacementBox{}, 10, init_text_char('b'), "Font", 0, 0, 0);
    OpRecord* m = init_moveto(0, 0, 0, 0, 0, 0);
    m->next = text;
    doc().storage_root = group_of({make_path_node(nullptr, m)});
    const std::size_t before = platform::far_heap().used();
    TreeNode* box = group_of({path_at(0, 0)});
    doc().box_tree = box;
    delete_tree(box);
    EXPECT_EQ(doc().box_tree, nullptr);
    EXPECT_EQ(platform::far_heap().used(), before);

    delete_tree(g0);
    EXPECT_EQ(doc().illustration_root, nullptr);
    // One call for the box tree and one for the Illustration.
    EXPECT_EQ(pre_delete_calls, 2);
    ASSERT_NE(doc().glyph_cache, nullptr);
    EXPECT_EQ(doc().glyph_cache->code, 'b');
    EXPECT_EQ(doc().glyph_cache->next, nullptr);
    // Nothing is asserted after it: a null tree only has to be accepted.
    delete_tree(nullptr);
}

TEST_F(TraverseTest, FreeingDropsTheCursorsIntoFreedNodes) {
    // Besides nodes, cursors can point to records and to points inside records, so freeing a path
    // has to check the whole range it owns. hit_op into P5 is the control: clearing all cursors
    // blindly would fail the test.
    DocumentState& d = doc();
    // Cursors into the group G2, which is freed, and into P5, which stays.
    d.last_path = p3;
    d.render_path = p4;
    d.hit_path = g2;
    d.last_op = p3->ops->next;
    d.render_op = p4->ops;
    d.hit_op = p5->ops;
    d.subpath_start = op_point(p3->ops, 0);
    d.hit_point = op_point(p4->ops->next, 0);
    walk_state().last_trav_path = p4;
    kill_TRAV(g0, g2);
    p1->next = p5;  // unlink the freed group
    EXPECT_EQ(d.last_path, nullptr);
    EXPECT_EQ(d.render_path, nullptr);
    EXPECT_EQ(d.hit_path, nullptr);
    EXPECT_EQ(d.last_op, nullptr);
    EXPECT_EQ(d.render_op, nullptr);
    EXPECT_FALSE(d.subpath_start);
    EXPECT_FALSE(d.hit_point);
    EXPECT_EQ(walk_state().last_trav_path, nullptr);
    EXPECT_EQ(d.hit_op, p5->ops);

    // Deleting the Illustration leaves no cursor into it.
    d.last_path = p5;
    d.last_op = p5->ops->next;
    d.subpath_start = op_point(p5->ops, 0);
    d.hit_point = op_point(p1->ops->next, 0);
    // This cursor is on the root group itself, not on a path, so groups must be checked as they
    // are freed too.
    d.hit_path = g0;
    delete_tree(g0);
    EXPECT_EQ(d.illustration_root, nullptr);
    EXPECT_EQ(d.last_path, nullptr);
    EXPECT_EQ(d.last_op, nullptr);
    EXPECT_EQ(d.hit_op, nullptr);
    EXPECT_EQ(d.hit_path, nullptr);
    EXPECT_FALSE(d.subpath_start);
    EXPECT_FALSE(d.hit_point);

    // The same for a lone object and for a tree freed whatever its state.
    TreeNode* lone = path_at(0, 0, 2);
    d.last_path = lone;
    d.last_op = lone->ops->next->next;
    kill_object(lone);
    EXPECT_EQ(d.last_path, nullptr);
    EXPECT_EQ(d.last_op, nullptr);
    TreeNode* partial = group_of({path_at(0, 0)});
    d.render_path = partial->child;
    d.render_op = partial->child->ops;
    free_whole_tree(partial);
    EXPECT_EQ(d.render_path, nullptr);
    EXPECT_EQ(d.render_op, nullptr);
}

TEST_F(TraverseTest, NodeStackRefusesBeyondItsArray) {
    NodeStack& s = node_stack();
    s.clear();
    // All 200 pushes succeed, although the last two already log a notice. The notice is therefore
    // an early warning and the return value tells whether the node was stored.
    for (int i = 0; i < kNodeStackSize; ++i) EXPECT_TRUE(s.push(g0)) << i;
    // Depth 199 and 200 are reported as full on their pushes.
    EXPECT_EQ(std::count(log().notices.begin(), log().notices.end(), "***ERR: NODEstack is FULL  "), 2);
    // The refused push leaves the depth at 200, so 200 pops empty the stack and the next one
    // returns null with a notice.
    EXPECT_FALSE(s.push(g0));
    EXPECT_EQ(s.depth(), kNodeStackSize);
    for (int i = 0; i < kNodeStackSize; ++i) s.pop();
    EXPECT_EQ(s.pop(), nullptr);
    EXPECT_TRUE(has_notice("***iter_RENDER stack is empty"));
    EXPECT_EQ(trav_stack().pop(), nullptr);
    EXPECT_TRUE(has_notice("***FATAL ERR: nod[]  is empty"));
}

TEST_F(TraverseTest, DeepTreesNeverOverrunTheStacks) {
    // 250 nested groups around one path, hung after P5.
    constexpr int kDepth = 250;
    const std::size_t tree_only = platform::far_heap().used();
    TreeNode* inner = path_at(7, 7);
    TreeNode* beyond = nullptr;  // the outermost group no stack can hold
    for (int i = 0; i < kDepth; ++i) {
        inner = group_of({inner});
        // The condition holds at i = 250 - 1 - 200 = 49. Groups 50 to 249 lie outside this one,
        // which are the 200 that fit on the stack.
        if (i == kDepth - 1 - kNodeStackSize) beyond = inner;
    }
    TreeNode* deep = inner;
    link_next(p5, deep);
    // The path inside the 250 groups is missing from the list: the walk ends when the stack is
    // full, having reported the paths before it.
    EXPECT_EQ(walk(g0, 3), (Paths{"P1*", "P3*", "P4*", "P5*"}));
    EXPECT_TRUE(has_notice("***ERR: NODEstack is FULL  "));
    TreeNode* result = nullptr;
    iter_TRAV(g0, p5, kTravNextPath, &result, nullptr);
    EXPECT_TRUE(has_notice("***ERR: nod[]  is FULL"));

    // The freeing walk frees the 200 groups it can hold and leaves the rest
    // intact below `beyond`.
    p5->next = nullptr;
    kill_object(deep);
    // Releases what the freeing walk left: this group, the 49 inside it and the path. Only if
    // exactly 200 were freed before does the use return to its starting value.
    free_whole_tree(beyond);
    EXPECT_EQ(platform::far_heap().used(), tree_only);
}

}  // namespace
}  // namespace kst::test
