#include "platform/heap.h"

#include <gtest/gtest.h>

#include <vector>

namespace kst::platform {
namespace {

TEST(BudgetHeap, CountsAndRefusesBeyondCapacity) {
    BudgetHeap h(1000);
    void* a = h.allocate(600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(h.used(), 600u);
    EXPECT_EQ(h.free_bytes(), 400u);
    EXPECT_EQ(h.allocate(401), nullptr);
    EXPECT_EQ(h.used(), 600u);  // a refused block is not counted
    void* b = h.allocate(400);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(h.free_bytes(), 0u);
    h.release(a, 600);
    EXPECT_EQ(h.used(), 400u);
    h.release(b, 400);
    h.release(nullptr, 50);
    EXPECT_EQ(h.used(), 0u);
}

TEST(BudgetHeap, AbsurdSizesAreRefusedNotAborted) {
    BudgetHeap h(kDefaultFarCapacity);
    void* a = h.allocate(100);
    EXPECT_EQ(h.allocate(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(h.allocate(static_cast<std::size_t>(-1) - 50), nullptr);
    EXPECT_EQ(h.used(), 100u);
    h.release(a, 100);
}

TEST(BudgetHeap, FailNextFailsExactlyThatMany) {
    BudgetHeap h(1 << 20);
    h.fail_next(2);
    EXPECT_EQ(h.allocate(8), nullptr);
    EXPECT_EQ(h.allocate(8), nullptr);
    void* c = h.allocate(8);
    EXPECT_NE(c, nullptr);
    h.release(c, 8);
}

TEST(BudgetHeap, ShrinkingBelowUseLeavesNoFreeBytes) {
    BudgetHeap h(100);
    void* a = h.allocate(80);
    h.set_capacity(50);
    EXPECT_EQ(h.free_bytes(), 0u);
    EXPECT_EQ(h.allocate(1), nullptr);
    h.release(a, 80);
    EXPECT_EQ(h.free_bytes(), 50u);
}

TEST(BudgetHeap, ResetRestoresDefaultCapacities) {
    far_heap().set_capacity(10);
    near_heap().fail_next(5);
    reset_heap_capacities();
    EXPECT_EQ(far_heap().capacity(), kDefaultFarCapacity);
    EXPECT_EQ(near_heap().capacity(), kDefaultNearCapacity);
    void* a = near_heap().allocate(16);
    EXPECT_NE(a, nullptr);
    near_heap().release(a, 16);
}

}  // namespace
}  // namespace kst::platform
