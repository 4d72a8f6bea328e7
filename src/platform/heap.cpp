// The budgeted far and near heaps.
#include "platform/heap.h"

#include <cstdlib>

namespace kst::platform {

void* BudgetHeap::allocate(std::size_t size) {
    if (fail_next_ > 0) {
        --fail_next_;
        return nullptr;
    }
    if (size > free_bytes()) return nullptr;
    // A zero size still asks for one byte, so null here means only failure; the budget is charged
    // 0 for it.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) return nullptr;
    used_ += size;
    return block;
}

void BudgetHeap::release(void* block, std::size_t size) {
    if (!block) return;
    std::free(block);
    // Stops at zero, since the unsigned count would otherwise wrap: releasing 16 bytes with 10
    // counted leaves 0.
    used_ = size > used_ ? 0 : used_ - size;
}

BudgetHeap& far_heap() {
    static BudgetHeap heap(kDefaultFarCapacity);
    return heap;
}

BudgetHeap& near_heap() {
    static BudgetHeap heap(kDefaultNearCapacity);
    return heap;
}

void reset_heap_capacities() {
    far_heap().set_capacity(kDefaultFarCapacity);
    near_heap().set_capacity(kDefaultNearCapacity);
    far_heap().fail_next(0);
    near_heap().fail_next(0);
}

}  // namespace kst::platform
