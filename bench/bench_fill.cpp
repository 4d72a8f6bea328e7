// Fill throughput: polygons and pixels per second for random star-shaped
// polygons of 10, 100 and 1000 vertices and for paths of many curves, drawn
// flat and halftoned (bilevelFills) at each cell size, in the Final window
// at zoom 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/display.h"
#include "render/fill.h"
#include "render/fill_setup.h"
#include "render/halftone.h"
#include "render/random_table.h"
#include "shell/program.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace {

using kst::render::WorldPoint;

// World coordinates hold 256 steps to one unit, so the shape centre at 128 becomes 32768 once
// scaled.
constexpr std::int32_t kUnit = 256;
constexpr int kShapes = 64;

// Both benchmarks call this twice, first with cell 0 to measure areas and then with the cell under
// test. The resets come first, so window 1 and the fill state are built from the same start each
// time. Cell 0 stands for a flat fill; any other value selects the bilevel fill with that cell
// size.
void set_up_window(int cell) {
    kst::shell::reset_program();
    kst::render::reset_fill_renderer();
    kst::render::init_random_table();
    kst::shell::init_window(1, kst::shell::kKindFinal, kst::shell::kRasterType16Colour,
                            kst::shell::kFinalWindowW, kst::shell::kFinalWindowH,
                            kst::shell::kFinalWindowX, kst::shell::kFinalWindowY);
    kst::shell::Window& w = kst::shell::window(1);
    kst::shell::set_zoom(0, w);
    w.origin_x = w.origin_y = 0;
    w.fill_mode = cell == 0 ? kst::shell::kFillFlat : kst::shell::kFillBilevel;
    // A flat fill still stores a cell size of 1, not 0.
    w.cell_size = static_cast<std::uint8_t>(cell == 0 ? 1 : cell);
    kst::shell::set_current_window(&w);
    kst::platform::display().set_write_mode(kst::platform::WriteMode::Replace);
    kst::platform::display().set_color(5);
    kst::render::set_fill_darkness(110);
}

// Star-shaped polygons: sorted angles, random radii, inside the window.
std::vector<std::vector<WorldPoint>> star_polygons(int vertices) {
    // The fixed seed gives the same polygons on every run, so results can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(20.0, 110.0);
    std::vector<std::vector<WorldPoint>> shapes(kShapes);
    for (auto& shape : shapes) {
        for (int i = 0; i < vertices; ++i) {
            // The angles step evenly round the circle, 36 degrees apart for 10 vertices, so only
            // the radius is random. Radii below 110 keep x between 18 and 238 and y between 60 and
            // 280.
            const double a = 2.0 * M_PI * i / vertices;
            const double r = radius(rng);
            shape.push_back({static_cast<std::int32_t>((128 + r * std::cos(a)) * kUnit),
                             static_cast<std::int32_t>((170 + r * std::sin(a)) * kUnit)});
        }
    }
    return shapes;
}

// Counts the nonzero pixels of window 1's drawing area, so the screen must be cleared to 0 before
// the shape is drawn.
std::int64_t painted_pixels() {
    const kst::shell::Window& w = kst::shell::window(1);
    const std::uint8_t* fb = kst::platform::display().pixels();
    std::int64_t n = 0;
    for (int y = 0; y < w.inner_h; ++y)
        for (int x = 0; x < w.inner_w; ++x)
            n += fb[(w.y + w.title_h + y) * kst::platform::kScreenWidth + w.x + w.border + x] != 0;
    return n;
}

// The first vertex isn't repeated at the end; the outline is handed over open.
void fill_polygon(const std::vector<WorldPoint>& shape) {
    kst::render::fill_begin();
    for (const WorldPoint& p : shape) kst::render::add_fill_vertex(p.x, p.y);
    kst::render::fill_end();
}

// A closed path of `curves` cubic segments around a wavy circle (world units).
void fill_curve_path(int curves, double phase) {
    const auto at = [&](double a, double r) {
        return WorldPoint{static_cast<std::int32_t>((128 + r * std::cos(a)) * kUnit),
                          static_cast<std::int32_t>((170 + r * std::sin(a)) * kUnit)};
    };
    kst::render::fill_begin();
    WorldPoint cur = at(phase, 100);
    kst::render::fill_add_point(cur);
    for (int i = 0; i < curves; ++i) {
        const double a0 = phase + 2.0 * M_PI * i / curves, a1 = phase + 2.0 * M_PI * (i + 1) / curves;
        // The control points sit at one and two thirds of the arc, at radii 120 and 60, so a
        // segment swings outward and then inward. With 16 curves a segment spans 22.5 degrees and
        // its control points lie 7.5 and 15 degrees in.
        const double da = (a1 - a0) / 3.0;
        kst::render::fill_add_curve(cur, at(a0 + da, 120), at(a0 + 2 * da, 60), at(a1, 100));
    }
    kst::render::fill_end();
}

// The area of each shape, counted once on a cleared screen.
template <typename Draw>
std::int64_t mean_area(int count, Draw draw) {
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        // Without the clear, pixels of earlier shapes would be counted again.
        kst::platform::display().clear(0);
        draw(i);
        total += painted_pixels();
    }
    return total / count;
}

void BM_FillPolygons(benchmark::State& state) {
    const int vertices = static_cast<int>(state.range(0));
    const int cell = static_cast<int>(state.range(1));
    set_up_window(0);
    const auto shapes = star_polygons(vertices);
    // The area is measured with the flat set-up whatever the cell, so pixels per second counts the
    // same area for flat and halftoned runs.
    const std::int64_t area = mean_area(kShapes, [&](int i) { fill_polygon(shapes[static_cast<std::size_t>(i)]); });
    set_up_window(cell);
    std::size_t i = 0;
    for (auto _ : state) {
        fill_polygon(shapes[i]);
        // Cycling through the shapes keeps the work per iteration close to the mean area used for
        // the pixel rate.
        i = (i + 1) % shapes.size();
    }
    state.counters["polygons/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations() * area), benchmark::Counter::kIsRate);
    state.SetLabel(cell == 0 ? "flat" : "halftoned C=" + std::to_string(cell));
}

void BM_FillCurvePaths(benchmark::State& state) {
    const int curves = static_cast<int>(state.range(0));
    const int cell = static_cast<int>(state.range(1));
    set_up_window(0);
    // Eight phases, 0 to 0.7 radians, match the i % 8 of the timed loop.
    const std::int64_t area = mean_area(8, [&](int i) { fill_curve_path(curves, i * 0.1); });
    set_up_window(cell);
    int i = 0;
    for (auto _ : state) {
        fill_curve_path(curves, (i % 8) * 0.1);
        ++i;
    }
    state.counters["paths/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations() * area), benchmark::Counter::kIsRate);
    state.SetLabel(cell == 0 ? "flat" : "halftoned C=" + std::to_string(cell));
}

// Three vertex counts times five cell sizes make 15 runs; cell 0 is the flat one.
BENCHMARK(BM_FillPolygons)->ArgsProduct({{10, 100, 1000}, {0, 1, 2, 4, 8}});
BENCHMARK(BM_FillCurvePaths)->ArgsProduct({{16, 64}, {0, 1, 2, 4, 8}});

}  // namespace

BENCHMARK_MAIN();
