// Speed and memory of saving and loading illustrations: generated trees of
// 1k, 10k and 100k paths, each a moveto, four to eight lines and curves,
// state ops, a fill and a stroke. Reports paths per second, bytes per second
// and the far heap's peak use (the model's memory for the tree).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/document_state.h"
#include "model/illustration_file.h"
#include "model/model_hooks.h"
#include "model/traverse.h"
#include "platform/byte_reader.h"
#include "platform/heap.h"

namespace {

using namespace kst;

// 2 GiB, set before any tree is generated or loaded, to leave room for the largest run.
constexpr std::size_t kBenchFarCapacity = std::size_t{2} << 30;

// Builds one group whose children are the paths, chained as siblings. The fixed seed makes the
// tree for a given count the same in the save and load benchmarks.
TreeNode* generate(int paths) {
    std::mt19937 rng(42);
    TreeNode* root = make_group_node(nullptr, nullptr);
    TreeNode* prev = nullptr;
    for (int i = 0; i < paths; ++i) {
        // Doubling keeps the coordinates even, so the x / 2 and y / 2 passed to the moveto below
        // are exact.
        const std::int32_t x = static_cast<std::int32_t>(rng() % 300000) * 2;
        const std::int32_t y = static_cast<std::int32_t>(rng() % 300000) * 2;
        OpRecord* first = init_moveto(x, y, x / 2, y / 2, x / 2 + 5000, y / 2 + 5000);
        OpRecord* last = first;
        // Keeping the tail makes each append constant time, with no walk along the chain.
        auto add = [&](OpRecord* op) {
            last->next = op;
            last = op;
        };
        // Gives 4 to 8 segments. Odd indexes are curves, so 5 segments make three lines and two
        // curves.
        const int segments = 4 + static_cast<int>(rng() % 5);
        for (int s = 0; s < segments; ++s) {
            const std::int32_t dx = static_cast<std::int32_t>(rng() % 20000) * 2;
            if (s % 2)
                add(init_curveto(x + dx, y + dx, x, y + dx, x + dx, y));
            else
                add(init_lineto(x + dx, y - dx));
        }
        ColourSpec c;
        c.slot = static_cast<std::uint16_t>(rng() % 16);
        add(init_setincol(c));
        add(init_setstkcol(c));
        // The cast keeps the low 16 bits of the random number, so the width can be any 16-bit
        // value.
        add(init_setstkwid(static_cast<std::uint16_t>(rng())));
        add(init_setstkatb(1, 1, 2560));
        add(init_fill());
        add(init_stroke());
        TreeNode* path = make_path_node(nullptr, first);
        // The first path becomes the group's child and later ones follow their predecessor, which
        // keeps building linear in the path count.
        if (prev)
            link_next(prev, path);
        else
            link_child(root, path);
        prev = path;
    }
    return root;
}

// The process id keeps benchmarks running at the same time from overwriting each other's file.
std::string temp_name() { return "/tmp/kst_bench_" + std::to_string(getpid()) + ".kst"; }

// Clears the model, then raises the capacity before generating, since the tree is allocated while
// it is built. The document then holds the root, where saving and loading work on it.
void prepare(int paths) {
    reset_model();
    reset_model_hooks();
    platform::far_heap().set_capacity(kBenchFarCapacity);
    document().illustration_root = generate(paths);
}

void BM_SaveIllustration(benchmark::State& state) {
    const int paths = static_cast<int>(state.range(0));
    prepare(paths);
    const std::string name = temp_name();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (!save_illustration(name)) state.SkipWithError("save failed");
        // io_count is taken as the byte count of the save just made; the sum gives both the byte
        // rate and the mean file size.
        bytes += document().io_count;
    }
    state.SetItemsProcessed(state.iterations() * paths);
    state.SetBytesProcessed(bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / state.iterations() / 1e6;
    // Must be read before reset_model below, while the tree still occupies the heap.
    state.counters["far_heap_MB"] = static_cast<double>(platform::far_heap().used()) / 1e6;
    std::remove(name.c_str());
    reset_model();
}

void BM_LoadIllustration(benchmark::State& state) {
    const int paths = static_cast<int>(state.range(0));
    prepare(paths);
    const std::string name = temp_name();
    // The file is written once, outside the timed loop, and its size is noted before any load can
    // change io_count.
    save_illustration(name);
    const std::int64_t file_size = document().io_count;
    std::size_t peak = 0;
    for (auto _ : state) {
        // Freeing the previous tree is kept out of the timing. It also has to come before base is
        // read, so that base excludes the old tree.
        state.PauseTiming();
        delete_tree(document().illustration_root);
        const std::size_t base = platform::far_heap().used();
        state.ResumeTiming();
        if (!load_illustration(name)) state.SkipWithError("load failed");
        // The growth over base is what a finished load leaves allocated; the largest value over
        // the iterations is reported.
        const std::size_t used = platform::far_heap().used() - base;
        if (used > peak) peak = used;
    }
    state.SetItemsProcessed(state.iterations() * paths);
    state.SetBytesProcessed(state.iterations() * file_size);
    state.counters["file_MB"] = static_cast<double>(file_size) / 1e6;
    state.counters["peak_far_heap_MB"] = static_cast<double>(peak) / 1e6;
    std::remove(name.c_str());
    reset_model();
}

// A file whose glyph section holds `count` distinct entries without ops
// (after one text path): loading must stay linear in the entry count.
std::vector<std::uint8_t> many_glyphs_file(int count) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    w.u8('K');
    w.u8(1);
    for (std::size_t i = 0; i < 280; ++i) w.u8(0);
    w.u8(0x04);  // the top group
    w.u8(0x04);
    w.u8(0);
    w.u32le(0);
    w.u32le(1);
    w.u32le(0);
    w.u8(0x01);  // its path: a moveto
    w.u8(0x01);
    w.u8(0);
    w.u32le(0);
    w.u32le(0);
    w.u32le(1);
    w.u8(100);
    w.u32le(0);
    w.u8(100);
    w.u8(0);
    for (int i = 0; i < 6; ++i) w.u32le(0);
    w.u8(0x10);
    for (int i = 0; i < 20; ++i) w.u8(i == 4 ? 0x45 : 0);
    for (int i = 0; i < count; ++i) {
        // Holds 1 while another entry follows and 0 on the last, so a count of 3 writes 1, 1, 0.
        w.u32le(i + 1 < count ? 1 : 0);
        w.u32le(0);
        w.u16le(500);
        w.u8(1);
        // The index is split over two fields to keep every entry distinct: entry 1000 writes 232
        // here and 3 in the next field, as 3 * 256 + 232 = 1000.
        w.u8(static_cast<std::uint8_t>(i));
        w.u32le(static_cast<std::uint32_t>(i / 256));
        w.u32le(0);
    }
    return out;
}

void BM_LoadManyGlyphEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    reset_model();
    reset_model_hooks();
    platform::far_heap().set_capacity(kBenchFarCapacity);
    // The image is built once in memory, so the loop measures reading without disk access.
    const std::vector<std::uint8_t> file = many_glyphs_file(count);
    for (auto _ : state) {
        if (!load_illustration_image(file, "glyphs.kst")) state.SkipWithError("load failed");
        state.PauseTiming();
        // Emptying the model is untimed, and each load starts without the entries of the one
        // before.
        reset_model();
        state.ResumeTiming();
    }
    // Items are glyph entries, so linear loading shows as a similar item rate at 10000 and 100000.
    state.SetItemsProcessed(state.iterations() * count);
    reset_model();
}

BENCHMARK(BM_SaveIllustration)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIllustration)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadManyGlyphEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
