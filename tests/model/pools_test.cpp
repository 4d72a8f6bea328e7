// The memory pools: the far-memory probe and its levels, the re-measure
// rule, level-3 refusal, failure notices and the memory gate.
#include <gtest/gtest.h>

#include "model_fixture.h"

namespace kst::test {
namespace {

using PoolsTest = ModelTest;

// Leaves exactly `blocks` probe blocks (plus a remainder too small for one)
// free in the far heap.
void leave_free_blocks(int blocks) {
    // The limit is set relative to what is in use now, so blocks allocated after this call reduce
    // the number of free probe blocks.
    platform::BudgetHeap& far = platform::far_heap();
    far.set_capacity(far.used() + static_cast<std::size_t>(blocks) * kProbeBlockSize + 100);
}

// The probe adds up its attempts, not its successes. With 4 free blocks the fifth attempt fails,
// and 5 * 2048 = 10240 is level 0; with none free the single failed attempt still counts 2048,
// which is level 3. At 147 attempts it stops in any case, so 146, 147 and 1000 free blocks give
// the same total.
TEST_F(PoolsTest, FarMemCheckCountsTheFailedAttempt) {
    struct Case {
        int free_blocks;
        std::int32_t total;
        int level;
    } cases[] = {
        {4, 10240, 0}, {3, 8192, 1}, {2, 6144, 2}, {1, 4096, 2}, {0, 2048, 3},
        {146, 147 * 2048, 0},  // the 147th attempt fails
        {147, 147 * 2048, 0},  // 147 blocks obtained: the probe stops there
        {1000, 147 * 2048, 0},
    };
    for (const auto& c : cases) {
        leave_free_blocks(c.free_blocks);
        const std::size_t used = platform::far_heap().used();
        EXPECT_EQ(far_mem_check(), c.total) << c.free_blocks;
        EXPECT_EQ(memory_level(), c.level) << c.free_blocks;
        EXPECT_EQ(platform::far_heap().used(), used) << "probe blocks are all freed";
    }
    // Running out of memory is how the probe ends normally, so unlike a failed jalloc_mem it
    // leaves no notice.
    EXPECT_TRUE(log().notices.empty());
}

TEST_F(PoolsTest, LevelThresholds) {
    // The pairs sit on both sides of each limit: a total equal to 4000, 7000 or 10000 already
    // belongs to the better level. 301056 is the highest total of the probe, 147 * 2048.
    const std::pair<std::int32_t, int> cases[] = {{0, 3},    {3999, 3}, {4000, 2}, {6999, 2},
                                                  {7000, 1}, {9999, 1}, {10000, 0}, {301056, 0}};
    for (auto [total, level] : cases) EXPECT_EQ(memory_level_for(total), level) << total;
}

TEST_F(PoolsTest, RemeasureShowsThousandsAndIgnoresOtherKinds) {
    EXPECT_EQ(remeasure(0), 147 * 2048);
    ASSERT_EQ(log().memory.size(), 1u);
    // The indicator drops the remainder: 301056 / 1000 is 301.
    EXPECT_EQ(log().memory[0], 301);
    EXPECT_EQ(last_indicator_value(), 301);
    EXPECT_EQ(last_near_free(), platform::near_heap().free_bytes());
    // A kind outside the accepted range returns 0 without probing, so the indicator is not called
    // and the log keeps its single value.
    EXPECT_EQ(remeasure(4), 0);
    EXPECT_EQ(remeasure(-1), 0);
    EXPECT_EQ(log().memory.size(), 1u);
    // Two free blocks make three attempts, 6144 bytes, shown as 6.
    leave_free_blocks(2);
    remeasure(3);
    redraw_memory_indicator();  // no new measurement: the last value again
    EXPECT_EQ(log().memory, (std::vector<std::int32_t>{301, 6, 6}));
}

// The pools count their allocation calls separately. Freeing the 51 node blocks and 200 op
// allocations add no second measurement; the 201st op allocation does, and it sets the op counter
// back to 0.
TEST_F(PoolsTest, NodePoolRemeasuresOnThe51stCallAndOpPoolOnThe201st) {
    std::vector<void*> blocks;
    for (int i = 0; i < 50; ++i) blocks.push_back(jalloc_mem(14));
    EXPECT_TRUE(log().memory.empty()) << "the 50th call does not re-measure";
    blocks.push_back(jalloc_mem(14));
    EXPECT_EQ(log().memory.size(), 1u);
    EXPECT_EQ(node_call_counter(), 0);
    // The caller has to hand back the size it asked for, as jfree takes it as an argument.
    for (void* b : blocks) jfree(b, 14);
    blocks.clear();

    for (int i = 0; i < 200; ++i) blocks.push_back(opalloc_mem(6));
    EXPECT_EQ(log().memory.size(), 1u);
    blocks.push_back(opalloc_mem(6));
    EXPECT_EQ(log().memory.size(), 2u);
    EXPECT_EQ(op_call_counter(), 0);
    for (void* b : blocks) opfree(b, 6);
}

TEST_F(PoolsTest, LevelThreeRefusesNodesSilentlyButNotOps) {
    leave_free_blocks(0);
    // The level changes only when something measures or sets it, so the probe must run once while
    // the heap is full.
    far_mem_check();
    ASSERT_EQ(memory_level(), 3);
    // Memory is plentiful again, so the refusals below come from the remembered level and not from
    // the heap.
    platform::far_heap().set_capacity(platform::kDefaultFarCapacity);
    EXPECT_EQ(jalloc_mem(14), nullptr);
    EXPECT_EQ(make_group_node(nullptr, nullptr), nullptr);
    EXPECT_TRUE(log().notices.empty());
    // Ops are still served at level 3; only the node pool looks at the level.
    OpRecord* op = init_fill();
    EXPECT_NE(op, nullptr);
    free_op(op);
    set_memory_level(0);
    void* b = jalloc_mem(14);
    EXPECT_NE(b, nullptr);
    jfree(b, 14);
}

TEST_F(PoolsTest, ExhaustedHeapsReturnNullWithTheirNotice) {
    // Two failures, one for each of the two far pools. The near heap has its own failure count.
    platform::far_heap().fail_next(2);
    EXPECT_EQ(jalloc_mem(14), nullptr);
    EXPECT_EQ(opalloc_mem(14), nullptr);
    platform::near_heap().fail_next(1);
    EXPECT_EQ(nralloc_mem(32), nullptr);
    EXPECT_EQ(log().notices, (std::vector<std::string>{"***ERR: out of FAR memory( jalloc_mem ).\n",
                                                       "***ERR: out of FAR memory( opalloc_mem ).\n",
                                                       "***ERR: out of NEAR memory( nralloc_mem ).\n"}));
}

TEST_F(PoolsTest, NearBlocksAreCountedAndFreedWithoutASize) {
    const std::size_t before = platform::near_heap().used();
    void* a = nralloc_mem(100);
    void* b = nralloc_mem(1);
    ASSERT_TRUE(a && b);
    // Only a lower bound, since the heap may charge more for a block than was requested.
    EXPECT_GE(platform::near_heap().used(), before + 101);
    nfree(a);
    nfree(b);
    // A null pointer is accepted and leaves the count unchanged.
    nfree(nullptr);
    EXPECT_EQ(platform::near_heap().used(), before);
}

// Level 0 passes without a question. Levels 1 and 2 return the user's answer, and without a
// question hook they refuse even though the answer is set to 1. Level 3 shows its box and refuses
// without asking.
TEST_F(PoolsTest, MemoryGate) {
    struct Case {
        int level;
        bool question_box;
        int answer;
        int result;
        const char* question;
        const char* box;
    } cases[] = {
        {0, true, 1, 1, nullptr, nullptr},
        {1, true, 1, 1, "*MEMORY WARN 1:  Memory is critical, SAVE work and EXIT.", nullptr},
        {1, true, 0, 0, "*MEMORY WARN 1:  Memory is critical, SAVE work and EXIT.", nullptr},
        {2, true, 1, 1, "**MEMORY WARN 2:  Will soon FORBID this command.", nullptr},
        {2, false, 1, 0, nullptr, nullptr},
        {1, false, 1, 0, nullptr, nullptr},
        {3, true, 1, 0, nullptr, "***MEMORY WARN 3:  This command is now FORBIDEN."},
    };
    for (const auto& c : cases) {
        // Also brings back the question hook that an earlier case may have removed.
        install_capturing_hooks();
        if (!c.question_box) model_hooks().question_box = nullptr;
        log().question_answer = c.answer;
        set_memory_level(c.level);
        EXPECT_EQ(memory_gate(), c.result) << c.level;
        EXPECT_EQ(log().questions.size(), c.question ? 1u : 0u) << c.level;
        // The second condition keeps a missing question from indexing an empty vector; the size
        // check above has already reported it.
        if (c.question && !log().questions.empty()) {
            EXPECT_EQ(log().questions[0], c.question);
        }
        EXPECT_EQ(log().boxes.size(), c.box ? 1u : 0u) << c.level;
        if (c.box && !log().boxes.empty()) {
            EXPECT_EQ(log().boxes[0], c.box);
        }
    }
}

TEST_F(PoolsTest, ResetReturnsToStartValues) {
    // One free block gives two attempts, 4096 bytes, so the level is 2 and the indicator 4 before
    // the reset. The heap stays limited, so the zeros below come from the reset and not from a new
    // measurement.
    leave_free_blocks(1);
    remeasure(0);
    void* b = opalloc_mem(6);
    opfree(b, 6);
    reset_pools();
    EXPECT_EQ(memory_level(), 0);
    EXPECT_EQ(op_call_counter(), 0);
    EXPECT_EQ(last_far_amount(), 0);
    EXPECT_EQ(last_indicator_value(), 0);
}

}  // namespace
}  // namespace kst::test
