// PostScript writing throughput: the whole file text (header, prolog, one
// emitter pass) of generated illustrations of 1k, 10k and 100k paths
// (filled quadrilaterals, curved stroked paths, a colour change on every
// path), for a grayscale EPS and a colour print file. Counters: paths per
// second and bytes of PostScript per path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "model/document_state.h"
#include "model/records.h"
#include "model/traverse.h"
#include "platform/heap.h"
#include "postscript/output_settings.h"
#include "postscript/ps_writer.h"
#include "shell/program.h"

namespace {

using namespace kst;

constexpr std::size_t kBenchFarCapacity = std::size_t{1} << 30;

std::int32_t stored_pt(double v) { return stored_of(static_cast<std::int32_t>(v * 256)); }

// Adds op to the chain and returns it as the new tail, which the caller must keep for the next
// call. While first is null, last is ignored and op becomes the head, so the opening call can pass
// a null tail.
OpRecord* append(OpRecord*& first, OpRecord* last, OpRecord* op) {
    if (!first) {
        first = op;
    } else {
        op_set_next(last, op);
    }
    return op;
}

// Resets the program and raises the far heap's capacity before allocating any node. The seed is
// fixed, so both output kinds are measured on the same illustration.
TreeNode* generate(int paths) {
    shell::reset_program();
    platform::far_heap().set_capacity(kBenchFarCapacity);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(0, 640), py(0, 480), d(2, 40);
    TreeNode* root = make_group_node(nullptr, nullptr);
    TreeNode* prev = nullptr;
    for (int i = 0; i < paths; ++i) {
        const double x = px(rng), y = py(rng), r = d(rng);
        OpRecord* first = nullptr;
        OpRecord* last = append(first, nullptr, init_moveto(stored_pt(x), stored_pt(y), 0, 0, 0, 0));
        ColourSpec c;
        c.slot = static_cast<std::uint16_t>(i % 16);
        // The cast wraps at 256: path 7 gives 259, stored as 3. Consecutive paths therefore differ
        // in colour as well as in slot.
        c.red = c.gray = static_cast<std::uint8_t>(i * 37);
        // Even paths are straight-sided and filled, odd ones are a single stroked curve, so each
        // kind makes up half the illustration.
        if (i % 2 == 0) {
            last = append(first, last, init_lineto(stored_pt(x + r), stored_pt(y)));
            last = append(first, last, init_lineto(stored_pt(x + r), stored_pt(y + r)));
            last = append(first, last, init_lineto(stored_pt(x), stored_pt(y)));
            last = append(first, last, init_setincol(c));
            last = append(first, last, init_fill());
        } else {
            last = append(first, last, init_curveto(stored_pt(x + r), stored_pt(y + r), stored_pt(x), stored_pt(y + r),
                                                    stored_pt(x + r), stored_pt(y)));
            last = append(first, last, init_setstkcol(c));
            last = append(first, last, init_setstkwid(512));
            last = append(first, last, init_stroke());
        }
        TreeNode* node = make_path_node(nullptr, first);
        // Only the first path hangs from the group; the rest are linked as siblings through prev.
        if (!prev) {
            link_child(root, node);
        } else {
            link_next(prev, node);
        }
        prev = node;
    }
    document().illustration_root = root;
    return root;
}

// Shared by both benchmarks, which differ only in the output kind. The tree is generated outside
// the timed loop, and each iteration builds the whole text again from it.
void write_file_text(benchmark::State& state, postscript::PsKind kind) {
    const int paths = static_cast<int>(state.range(0));
    TreeNode* root = generate(paths);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = postscript::ps_file_text(root, "bench.ps", kind, 0);
        bytes = text.size();
        // Keeps the compiler from dropping the text as an unused result.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["paths_per_s"] =
        benchmark::Counter(static_cast<double>(paths) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    // The size includes the header and prolog, so their fixed cost weighs more per path at 1000
    // paths than at 100000.
    state.counters["bytes_per_path"] = static_cast<double>(bytes) / paths;
    // Comes after the last use of root, as the reset clears the program's state.
    shell::reset_program();
}

void BM_GrayEps(benchmark::State& state) { write_file_text(state, postscript::PsKind::GrayEps); }
void BM_ColourPrint(benchmark::State& state) { write_file_text(state, postscript::PsKind::Colour); }

BENCHMARK(BM_GrayEps)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourPrint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
