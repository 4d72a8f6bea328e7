// FullRender throughput: the whole-screen render (full_display without the
// picture) of generated illustrations of 1k, 10k and 100k paths (filled
// quadrilaterals and curved blobs, thin and thick strokes, a colour change
// every few paths), and Ghostscript rendering the same geometry written as
// PostScript at 72 dpi on a 640 x 480 page in the same run. Counters: paths
// per second and the far heap the illustration occupies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "model/document_state.h"
#include "model/records.h"
#include "platform/heap.h"
#include "render/display_list.h"
#include "render/fill_setup.h"
#include "render/random_table.h"
#include "shell/program.h"
#include "shell/windows.h"

namespace {

using namespace kst;

constexpr std::size_t kBenchFarCapacity = std::size_t{1} << 30;
// Colour and width ops go on paths 0, 8, 16 and so on; the paths between carry none.
constexpr int kColourEvery = 8;

std::int32_t stored_pt(double v) { return stored_of(static_cast<std::int32_t>(v * 256)); }

// One generated illustration: our tree (in the document) and its PostScript.
struct Generated {
    std::string postscript;
    // Growth of the far heap while the tree was built.
    std::size_t far_bytes = 0;
};

// Builds the tree and its PostScript side by side from the same random numbers, so both renderers
// get the same geometry. A shape changed in one form must be changed in the other too.
Generated generate(int paths) {
    shell::reset_program();
    platform::far_heap().set_capacity(kBenchFarCapacity);
    render::reset_fill_renderer();
    render::init_random_table();
    shell::init_window(0, shell::kKindDrawNew, shell::kRasterType16Colour, shell::kDrawWindowW,
                       shell::kDrawWindowH, shell::kDrawWindowX, shell::kDrawWindowY);
    shell::set_current_window(&shell::window(0));
    // Read after the set-up and before the first node, so the difference taken at the end covers
    // the illustration alone.
    const std::size_t before = platform::far_heap().used();

    // With a fixed seed, both benchmarks generate the same picture for a given path count.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> px(10, 630), py(10, 470), size(4, 40);
    // Kind 1 has a curve and the others a line in its place; kinds 0 and 1 are filled, 2 and 3
    // stroked.
    std::uniform_int_distribution<int> kind(0, 3), slot(0, 13);
    std::ostringstream ps;
    // The stroke defaults of the render state: bevel joins, square caps.
    ps << "%!PS\n0 480 translate 1 -1 scale\n1 setgray 0 0 640 480 rectfill\n2 setlinejoin 2 setlinecap\n";
    TreeNode* root = make_group_node(nullptr, nullptr);
    TreeNode* prev = nullptr;
    // Lives outside the loop because a width op stays in force over the following paths, and the
    // PostScript has to repeat that width for every stroke.
    int stroke_width = 1;
    for (int i = 0; i < paths; ++i) {
        const double x = px(rng), y = py(rng), s = size(rng);
        const int k = kind(rng);
        // The last four arguments are a box of s around the start point in plain 1/256 units, not
        // passed through stored_of: x = 100 and s = 10 give 23040 and 28160.
        OpRecord* first = init_moveto(stored_pt(x), stored_pt(y), static_cast<std::int32_t>((x - s) * 256),
                                      static_cast<std::int32_t>((y - s) * 256),
                                      static_cast<std::int32_t>((x + s) * 256),
                                      static_cast<std::int32_t>((y + s) * 256));
        OpRecord* last = first;
        const auto add = [&](OpRecord* op) {
            op_set_next(last, op);
            last = op;
        };
        ps << x << ' ' << y << " moveto ";
        if (k == 1) {
            // init_curveto takes the end point first and then the two control points, while
            // PostScript's curveto below wants the end point last.
            add(init_curveto(stored_pt(x + s), stored_pt(y), stored_pt(x + s), stored_pt(y - s),
                             stored_pt(x + s), stored_pt(y + s)));
        }
        if (k == 1) {
            ps << x + s << ' ' << y - s << ' ' << x + s << ' ' << y + s << ' ' << x + s << ' ' << y
               << " curveto ";
        } else {
            add(init_lineto(stored_pt(x + s), stored_pt(y + s / 3)));
            ps << x + s << ' ' << y + s / 3 << " lineto ";
        }
        add(init_lineto(stored_pt(x + s / 2), stored_pt(y + s)));
        // Returns to the start point, so the outline is closed without a closing op.
        add(init_lineto(stored_pt(x), stored_pt(y)));
        ps << x + s / 2 << ' ' << y + s << " lineto " << x << ' ' << y << " lineto ";
        // Ranges from 0 to 13/14, so no path is drawn in the pure white of the page.
        const double gray = slot(rng) / 14.0;
        if (i % kColourEvery == 0) {
            ColourSpec c;
            c.slot = static_cast<std::uint16_t>(slot(rng));
            add(init_setincol(c));
            add(init_setstkcol(c));
            // The width becomes 6 only if the path carrying the op is of kind 3. A later kind 3
            // path without the op is stroked at whatever width is in force.
            stroke_width = k == 3 ? 6 : 1;
            add(init_setstkwid(static_cast<std::uint16_t>(stroke_width * 256)));
        }
        if (k == 2 || k == 3) {
            add(init_stroke());
            // The width in force is the one the last width op set.
            ps << gray << " setgray " << stroke_width << " setlinewidth stroke\n";
        } else {
            add(init_fill());
            ps << gray << " setgray eofill\n";
        }
        TreeNode* node = make_path_node(nullptr, first);
        if (prev == nullptr) {
            link_child(root, node);
        } else {
            link_next(prev, node);
        }
        prev = node;
    }
    ps << "showpage\n";
    document().illustration_root = root;
    // The difference is taken while the tree is still allocated.
    return {ps.str(), platform::far_heap().used() - before};
}

void BM_FullRender(benchmark::State& state) {
    const Generated g = generate(static_cast<int>(state.range(0)));
    // The tree stays the same across iterations, so only drawing is timed.
    for (auto _ : state) render::full_display(false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["far_bytes"] = static_cast<double>(g.far_bytes);
    shell::reset_program();
}

void BM_Ghostscript(benchmark::State& state) {
    // Asking for the version first lets a machine without Ghostscript skip the benchmark rather
    // than fail it.
    if (std::system("gs --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("gs is not installed");
        return;
    }
    const Generated g = generate(static_cast<int>(state.range(0)));
    // Only the PostScript text is needed from here on, and g holds that itself, so the tree can
    // go.
    shell::reset_program();
    const auto dir = std::filesystem::temp_directory_path() / ("kst_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto ps_file = dir / "bench.ps";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Ghostscript opens it.
    std::ofstream(ps_file) << g.postscript;
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bmpgray -r72 -g640x480 "
                            "-dTextAlphaBits=1 -dGraphicsAlphaBits=1 -sOutputFile=" +
                            (dir / "bench.bmp").string() + " " + ps_file.string() + " >/dev/null 2>&1";
    for (auto _ : state) {
        // Each iteration starts a new process, so its start-up, reading the file and writing the
        // bitmap count towards the time.
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("gs failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // With an error code, a failed clean-up doesn't throw.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Wall-clock time is needed for the comparison: Ghostscript works in a child process, whose
// processor time the benchmark's own CPU clock would miss.
BENCHMARK(BM_FullRender)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ghostscript)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
