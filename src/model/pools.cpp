// The node, op and near pools on the platform's budgeted heaps, the call
// counters that trigger re-measuring, the far-memory probe and the memory
// levels it sets, and the memory gate of memory-hungry commands.
#include "model/pools.h"

#include <array>
#include <cstring>

#include "model/model_hooks.h"
#include "platform/heap.h"

namespace kst {

namespace {

// Hands out node and op blocks from the far heap and near blocks from the near heap, with one
// shared state for the call counters, the memory level and the last measurements. Node and op
// allocations count their calls and from time to time run remeasure, which probes the far heap by
// taking blocks and giving them back. The level found there steers later node allocations, which
// stop at level 3, and memory_gate, which asks or refuses. Far blocks are freed with the size they
// were requested with; near blocks carry theirs.
struct PoolState {
    int level = 0;
    int node_calls = 0;
    int op_calls = 0;
    std::int32_t last_far = 0;
    std::int32_t last_indicator = 0;
    std::size_t last_near = 0;
};

PoolState& pools() {
    static PoolState state;
    return state;
}

// Near blocks carry their size in front so that nfree needs only the block.
constexpr std::size_t kNearHeader = alignof(std::max_align_t);

constexpr const char* kWarn1 = "*MEMORY WARN 1:  Memory is critical, SAVE work and EXIT.";
constexpr const char* kWarn2 = "**MEMORY WARN 2:  Will soon FORBID this command.";
constexpr const char* kWarn3 = "***MEMORY WARN 3:  This command is now FORBIDEN.";

}  // namespace

void* jalloc_mem(std::size_t size) {
    PoolState& p = pools();
    // Counting comes before the level test, so refused calls count too: at level 3 the node pool
    // still probes again in time and can lift its own refusal.
    if (++p.node_calls > kNodeCallLimit) {
        remeasure(0);
        p.node_calls = 0;
    }
    if (p.level == 3) return nullptr;
    void* block = platform::far_heap().allocate(size);
    if (!block) notice_line("***ERR: out of FAR memory( jalloc_mem ).\n");
    return block;
}

void jfree(void* block, std::size_t size) { platform::far_heap().release(block, size); }

void* opalloc_mem(std::size_t size) {
    PoolState& p = pools();
    if (++p.op_calls > kOpCallLimit) {
        remeasure(0);
        p.op_calls = 0;
    }
    // The level is not tested here, so op blocks can still be had at level 3.
    void* block = platform::far_heap().allocate(size);
    if (!block) notice_line("***ERR: out of FAR memory( opalloc_mem ).\n");
    return block;
}

void opfree(void* block, std::size_t size) { platform::far_heap().release(block, size); }

void* nralloc_mem(std::size_t size) {
    // With an alignment of 16, a request for 100 bytes takes 116 and the caller gets the address
    // 16 bytes in, which keeps the heap's alignment.
    auto* raw = static_cast<unsigned char*>(platform::near_heap().allocate(size + kNearHeader));
    if (!raw) {
        notice_line("***ERR: out of NEAR memory( nralloc_mem ).\n");
        return nullptr;
    }
    std::memcpy(raw, &size, sizeof size);
    return raw + kNearHeader;
}

// Takes only blocks from nralloc_mem, because the size is read from the bytes in front of the
// block.
void nfree(void* block) {
    if (!block) return;
    auto* raw = static_cast<unsigned char*>(block) - kNearHeader;
    std::size_t size = 0;
    std::memcpy(&size, raw, sizeof size);
    platform::near_heap().release(raw, size + kNearHeader);
}

int memory_level_for(std::int32_t total) {
    // When the far heap runs out, the failed attempt counts too: no block gives 2048 and level 3,
    // one block 4096 and level 2, three blocks 8192 and level 1, four blocks 10240 and level 0.
    if (total < 4000) return 3;
    if (total < 7000) return 2;
    if (total < 10000) return 1;
    return 0;
}

std::int32_t far_mem_check() {
    platform::BudgetHeap& far = platform::far_heap();
    platform::BudgetHeap& near = platform::near_heap();
    const std::size_t near_start = near.free_bytes();
    std::array<void*, kProbeMaxBlocks> blocks{};
    int attempts = 0;
    int obtained = 0;
    while (obtained < kProbeMaxBlocks) {
        ++attempts;
        // Asks the heap directly; through jalloc_mem the probe would be counted and could start
        // another remeasure.
        void* b = far.allocate(kProbeBlockSize);
        if (!b) break;
        blocks[static_cast<std::size_t>(obtained++)] = b;
        if (near.free_bytes() < near_start) break;
    }
    for (int i = 0; i < obtained; ++i) far.release(blocks[static_cast<std::size_t>(i)], kProbeBlockSize);
    if (near.free_bytes() != near_start) notice_line("*** ERR: far_mem_check(ist6.c) \n");
    const std::int32_t total = static_cast<std::int32_t>(kProbeBlockSize) * attempts;
    if (total < 0) notice_line(" **FOULUP in 'far_mem_check()' \n");
    pools().level = memory_level_for(total);
    pools().last_far = total;
    return total;
}

std::int32_t remeasure(int kind) {
    if (kind < 0 || kind > 3) return 0;
    PoolState& p = pools();
    p.last_near = platform::near_heap().free_bytes();
    const std::int32_t total = far_mem_check();
    // A full probe of 147 blocks is 301056 bytes, so the indicator goes no higher than 301.
    p.last_indicator = total / 1000;
    if (model_hooks().show_memory) model_hooks().show_memory(p.last_indicator);
    return total;
}

void redraw_memory_indicator() {
    if (model_hooks().show_memory) model_hooks().show_memory(pools().last_indicator);
}

int memory_gate() {
    const ModelHooks& h = model_hooks();
    switch (pools().level) {
        case 0: return 1;
        case 1:
        case 2: {
            // With no way to ask, the command is refused.
            if (!h.question_box) return 0;
            const char* text = pools().level == 1 ? kWarn1 : kWarn2;
            return h.question_box(text, " CONTINUE command ", " cancel ") == 1 ? 1 : 0;
        }
        default:
            if (h.message_box) h.message_box(kWarn3);
            return 0;
    }
}

const char* memory_warning_text(int level) {
    switch (level) {
        case 1: return kWarn1;
        case 2: return kWarn2;
        case 3: return kWarn3;
        default: return "";
    }
}

int memory_level() { return pools().level; }
void set_memory_level(int level) { pools().level = level < 0 ? 0 : (level > 3 ? 3 : level); }
std::int32_t last_far_amount() { return pools().last_far; }
std::int32_t last_indicator_value() { return pools().last_indicator; }
std::size_t last_near_free() { return pools().last_near; }
int node_call_counter() { return pools().node_calls; }
int op_call_counter() { return pools().op_calls; }

void reset_pools() { pools() = PoolState{}; }

}  // namespace kst
