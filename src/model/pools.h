// The three allocation entry points of the model and the memory levels.
// Node and op blocks come from the platform's far heap, near blocks from the
// near heap; both heaps are budgeted, so an exhausted budget is a null return
// with the pool's notice, never an abort. The node and op pools count their
// calls and re-measure free memory on every 51st and 201st call; the last
// measurement sets the memory level 0 (plenty) .. 3 (critical), and at level 3
// the node pool refuses silently.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kst {

constexpr int kNodeCallLimit = 50;    // re-measure when the counter exceeds it
constexpr int kOpCallLimit = 200;
constexpr std::size_t kProbeBlockSize = 2048;
constexpr int kProbeMaxBlocks = 147;

void* jalloc_mem(std::size_t size);
void jfree(void* block, std::size_t size);
void* opalloc_mem(std::size_t size);
void opfree(void* block, std::size_t size);
void* nralloc_mem(std::size_t size);
void nfree(void* block);

// Probes far memory with up to 147 blocks of 2048 bytes and sets the memory
// level from the total (attempts x 2048, a failed last attempt included).
std::int32_t far_mem_check();
// Level for a probe total: < 4000 -> 3, < 7000 -> 2, < 10000 -> 1, else 0.
int memory_level_for(std::int32_t total);
// Kinds 0..3: measure the near heap, run far_mem_check and show total / 1000
// in the memory indicator. Returns the far amount (0 for other kinds).
std::int32_t remeasure(int kind);
// Shows the last indicator value again without a new measurement.
void redraw_memory_indicator();
// Non-zero when a memory-hungry command may proceed (asks at levels 1 and 2,
// refuses at level 3).
int memory_gate();
// The three memory warning texts (levels 1..3; "" for any other level).
const char* memory_warning_text(int level);

int memory_level();
void set_memory_level(int level);  // the reset after a failed load (0)
std::int32_t last_far_amount();
std::int32_t last_indicator_value();
std::size_t last_near_free();
int node_call_counter();
int op_call_counter();

// Counters, level and measurements back to their start values.
void reset_pools();

}  // namespace kst
