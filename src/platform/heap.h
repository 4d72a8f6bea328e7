// The two budgeted heaps the memory pools draw on. Each has a fixed capacity
// and counts the bytes it has handed out; an allocation beyond the capacity
// returns null (never aborts). Blocks are freed with the size they were
// allocated with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kst::platform {

class BudgetHeap {
public:
    explicit BudgetHeap(std::size_t capacity) : capacity_(capacity) {}
    void* allocate(std::size_t size);
    void release(void* block, std::size_t size);
    std::size_t capacity() const { return capacity_; }
    std::size_t used() const { return used_; }
    std::size_t free_bytes() const { return used_ >= capacity_ ? 0 : capacity_ - used_; }
    void set_capacity(std::size_t c) { capacity_ = c; }
    // Makes the next `n` allocations fail regardless of the budget (tests).
    void fail_next(int n) { fail_next_ = n; }

private:
    std::size_t capacity_;
    std::size_t used_ = 0;
    int fail_next_ = 0;
};

constexpr std::size_t kDefaultFarCapacity = 64u << 20;   // 64 MiB
constexpr std::size_t kDefaultNearCapacity = 4u << 20;   // 4 MiB

BudgetHeap& far_heap();
BudgetHeap& near_heap();
// Restores both heaps' default capacities and disarms fail_next (their
// counts are kept: blocks still allocated stay counted).
void reset_heap_capacities();

}  // namespace kst::platform
