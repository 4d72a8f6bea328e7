// Span union table; see stroke_union.h.
#include "render/stroke_union.h"

#include <algorithm>
#include <array>
#include <vector>

#include "render/fill.h"
#include "render/halftone.h"
#include "shell/window.h"

namespace kst::render {

namespace {

// Both ends are inclusive, and a stored run has x1 <= x2 because span_union_add swaps reversed
// ends first.
struct Run {
    int x1 = 0;
    int x2 = 0;
};

// A row number is in used_rows exactly while its run list is non-empty. Drawing and clearing rely
// on this to visit just the touched rows instead of the whole table.
struct UnionTable {
    std::array<std::vector<Run>, kUnionRows> rows;
    std::vector<int> used_rows;  // rows with at least one run, in first-use order
};

UnionTable& table() {
    static UnionTable t;
    return t;
}

// Returns 0 without a current window, which makes span_union_add reject every row. The cap keeps a
// taller window from indexing past the table.
int window_rows() {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return 0;
    return std::min<int>(win->inner_h, kUnionRows);
}

}  // namespace

void span_union_add(int x1, int x2, int y) {
    if (y < 0 || y >= window_rows()) return;
    if (x1 > x2) std::swap(x1, x2);
    UnionTable& t = table();
    std::vector<Run>& row = t.rows[static_cast<std::size_t>(y)];
    if (row.empty()) t.used_rows.push_back(y);
    // The newest run is the head of the row's list: search from the back.
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
        // The one-pixel margin also joins runs that merely touch: 10..20 and 21..30 become 10..30,
        // while 22..30 leaves a gap at 21 and stays separate.
        if (it->x2 >= x1 - 1 && it->x1 <= x2 + 1) {
            it->x1 = std::min(it->x1, x1);
            it->x2 = std::max(it->x2, x2);
            return;
        }
    }
    row.push_back({x1, x2});
}

void span_union_draw() {
    const shell::Window* win = shell::current_window();
    UnionTable& t = table();
    if (win != nullptr) {
        const int w = win->inner_w;
        const bool dithered = win->fill_mode == kBilevelFills || halftone_active();
        // Rows are drawn top to bottom so the halftoner sees them in order.
        std::sort(t.used_rows.begin(), t.used_rows.end());
        for (const int y : t.used_rows) {
            for (const Run& r : t.rows[static_cast<std::size_t>(y)]) {
                // Runs are stored unclipped in x, so this skips those wholly outside. With w =
                // 640, a run -5..3 is drawn as 0..3.
                if (r.x2 < 0 || r.x1 > w - 1) continue;
                const int a = std::max(r.x1, 0);
                const int b = std::min(r.x2, w - 1);
                if (dithered) {
                    halftone_span(a, b, y);
                } else {
                    draw_span(a, b, y);
                }
            }
        }
    }
    // Runs even without a window, so stale spans can't leak into the next sweep.
    span_union_clear();
}

void span_union_clear() {
    UnionTable& t = table();
    for (const int y : t.used_rows) t.rows[static_cast<std::size_t>(y)].clear();
    t.used_rows.clear();
}

int span_union_count(int y) {
    if (y < 0 || y >= kUnionRows) return 0;
    return static_cast<int>(table().rows[static_cast<std::size_t>(y)].size());
}

void reset_span_union() { span_union_clear(); }

}  // namespace kst::render
