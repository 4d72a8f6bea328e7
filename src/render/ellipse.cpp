// The midpoint ellipse rasterizer, discs, and ellipse objects.
#include "render/ellipse.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/document_state.h"
#include "model/traverse.h"
#include "platform/display.h"
#include "render/fill.h"
#include "render/halftone.h"
#include "render/matrix.h"
#include "render/pen.h"
#include "render/rendered_bounds.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::render {
namespace {

constexpr int kPercent = 100;
constexpr std::size_t kPairOffset = 6;
constexpr std::size_t kPairSize = 8;
// A window has at most this many rows.
constexpr std::size_t kMaxLowerRows = 480;

// Rows of the lower half kept back while a filled ellipse feeds the
// halftoner, so that its rows arrive top to bottom.
struct PendingRow {
    int y, x1, x2;
};

struct EllipseState {
    SpanList spans;                 // mode 2
    std::vector<PendingRow> lower;  // mode 1 through the halftoner
};

EllipseState g_ell;

struct Raster {
    const shell::Window* win = nullptr;
    int mode = kEllipseFilled;
    int cx = 0, cy = 0;
    bool defer_lower = false;
};

void plot(const Raster& r, int x, int y) {
    if (r.win == nullptr || x < 0 || y < 0 || x > r.win->inner_w - 1 || y > r.win->inner_h - 1) {
        return;
    }
    platform::display().put_pixel(r.win->x + r.win->border + x, r.win->y + r.win->title_h + y);
}

void add_collected(const Raster& r, int y, int x1, int x2) {
    if (r.win == nullptr || y < 0 || y > r.win->inner_h - 1) return;
    // Spans hold 16-bit x; one pixel beyond each side keeps every visible
    // difference of two spans.
    const int lo = -1, hi = r.win->inner_w;
    g_ell.spans.add(y, std::clamp(x1, lo, hi), std::clamp(x2, lo, hi));
}

// One finished boundary point, mirrored around the centre.
void emit(const Raster& r, int qx, int qy) {
    switch (r.mode) {
    case kEllipseOutline:
        plot(r, r.cx + qx, r.cy + qy);
        if (qx != 0) plot(r, r.cx - qx, r.cy + qy);
        if (qy != 0) {
            plot(r, r.cx + qx, r.cy - qy);
            if (qx != 0) plot(r, r.cx - qx, r.cy - qy);
        }
        break;
    case kEllipseFilled:
        draw_clipped_span(r.cx - qx, r.cx + qx, r.cy + qy);
        if (qy != 0) {
            if (r.defer_lower) {
                // Only rows the window shows are kept: the list stays within
                // its reserved size however far the ellipse reaches.
                const int y = r.cy - qy;
                if (y >= 0 && y <= r.win->inner_h - 1) g_ell.lower.push_back({y, r.cx - qx, r.cx + qx});
            } else {
                draw_clipped_span(r.cx - qx, r.cx + qx, r.cy - qy);
            }
        }
        break;
    case kEllipseCollect:
        add_collected(r, r.cy + qy, r.cx - qx, r.cx + qx);
        if (qy != 0) add_collected(r, r.cy - qy, r.cx - qx, r.cx + qx);
        break;
    case kEllipsePen:
        pen_span_list().add(qy, -qx, qx);
        if (qy != 0) pen_span_list().add(-qy, -qx, qx);
        break;
    default: break;
    }
}

// Reduces the quadrant points to one boundary point per step.
class Boundary {
public:
    explicit Boundary(const Raster& r) : r_(r) {}

    void point(int qx, int qy) {
        if (have_ && qx == qx_ && qy == qy_) return;
        if (!have_) {
            start(qx, qy);
            return;
        }
        if (r_.mode != kEllipseOutline && qy == qy_) {
            qx_ = std::max(qx_, qx);
            return;
        }
        emit(r_, qx_, qy_);
        // Rows the step skipped get a point at the new x.
        for (int row = qy_ + 1; row < qy; ++row) emit(r_, qx, row);
        for (int row = qy_ - 1; row > qy; --row) emit(r_, qx, row);
        start(qx, qy);
    }

    void finish() {
        if (have_) emit(r_, qx_, qy_);
        have_ = false;
    }

private:
    void start(int qx, int qy) {
        have_ = true;
        qx_ = qx;
        qy_ = qy;
    }

    const Raster& r_;
    bool have_ = false;
    int qx_ = 0, qy_ = 0;
};

bool halftoner_in_use(const shell::Window* win) {
    return halftone_active() || (win != nullptr && win->fill_mode == kBilevelFills);
}

WorldPoint stored_point(const OpRecord* op, int pair) {
    const std::size_t at = kPairOffset + kPairSize * static_cast<std::size_t>(pair);
    return {world_of(op_s32(op, at)), world_of(op_s32(op, at + 4))};
}

std::int32_t stored_coord(const OpRecord* op, int pair, int axis) {
    return op_s32(op, kPairOffset + kPairSize * static_cast<std::size_t>(pair) +
                          static_cast<std::size_t>(axis) * 4);
}

TransformMatrix render_matrix() {
    const auto& m = walk_state().render_matrix;
    TransformMatrix t;
    t.a = m[0];
    t.b = m[1];
    t.c = m[2];
    t.d = m[3];
    t.tx = m[4];
    t.ty = m[5];
    return t;
}

struct PixelBox {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

// Maps a world box to window pixels, ordered (the rotated view swaps axes).
PixelBox map_box(const WorldBox& b) {
    PixelBox p;
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return p;
    const shell::PixelPos a = shell::world_to_pixel(b.min_x, b.min_y, *win);
    const shell::PixelPos c = shell::world_to_pixel(b.max_x, b.max_y, *win);
    p.x1 = std::min(a.x, c.x) >> 8;
    p.x2 = std::max(a.x, c.x) >> 8;
    p.y1 = std::min(a.y, c.y) >> 8;
    p.y2 = std::max(a.y, c.y) >> 8;
    return p;
}

PixelBox clip_to_window(PixelBox b) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return PixelBox{};
    b.x1 = std::max(b.x1, 0);
    b.y1 = std::max(b.y1, 0);
    b.x2 = std::min(b.x2, win->inner_w - 1);
    b.y2 = std::min(b.y2, win->inner_h - 1);
    return b;
}

// The anchors' box (halved points), its corners after the render matrix.
bool anchor_box(const OpRecord* first_op, WorldBox& box) {
    if (first_op == nullptr || op_type(first_op) != OpType::kMoveto) return false;
    WorldBox raw;
    const OpRecord* op = first_op;
    for (int i = 0; i < 5 && op != nullptr; ++i, op = op_next(op)) {
        const WorldPoint p = stored_point(op, 0);
        raw.widen(p.x, p.y);
    }
    const TransformMatrix m = render_matrix();
    const WorldPoint a = transform_point(m, {raw.min_x, raw.min_y});
    const WorldPoint b = transform_point(m, {raw.max_x, raw.max_y});
    box = WorldBox{};
    box.widen(a.x, a.y);
    box.widen(b.x, b.y);
    return true;
}

// Starts the halftoner for a pixel box when the window asks for it; returns
// whether it was started (the caller then flushes and restores).
bool begin_halftoned(const OpRecord* fill_op, const PixelBox& box, bool when) {
    if (!when) return false;
    const PixelBox c = clip_to_window(box);
    halftone_begin(fill_op, nullptr, c.x1, c.x2, c.y1, c.y2);
    halftone_new_fill();
    return true;
}

}  // namespace

void draw_ellipse(int x1, int y1, int x2, int y2, int mode) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const shell::Window* win = shell::current_window();
    if (mode != kEllipsePen) {
        if (win == nullptr) return;
        if (x2 < 0 || x1 > win->inner_w - 1 || y2 < 0 || y1 > win->inner_h - 1) return;
    }
    const int rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (rx <= 0 || ry <= 0) return;
    Raster r;
    r.win = win;
    r.mode = mode;
    r.cx = x1 + rx;
    r.cy = y1 + ry;
    const int rad = std::max(rx, ry);
    int px = kPercent, py = kPercent;
    if (rx > ry) py = static_cast<int>(std::max<std::int64_t>(1, std::int64_t{rx} * kPercent / ry));
    if (ry > rx) px = static_cast<int>(std::max<std::int64_t>(1, std::int64_t{ry} * kPercent / rx));

    const bool dithered_before = fill_dithered();
    if (mode == kEllipseFilled && halftoner_in_use(win)) {
        r.defer_lower = true;
        g_ell.lower.clear();
        g_ell.lower.reserve(kMaxLowerRows);
        set_fill_dithered(true);
    }
    Boundary boundary(r);
    const auto output = [&](int qx, int qy) {
        boundary.point(static_cast<int>(std::int64_t{kPercent} * qx / px),
                       -static_cast<int>(std::int64_t{kPercent} * qy / py));
    };
    // 64-bit terms: a box reaching far outside the window has a radius whose
    // square does not fit 32 bits.
    std::int64_t x = 0, y = rad;
    std::int64_t d = 3 - 2 * y;
    const std::int64_t r2 = y * y;
    while (y >= x) {
        output(static_cast<int>(x), static_cast<int>(y));
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
    d = 2 * (x * (x + 1) + y * (y - 2) - r2) + 3;
    while (y >= 0) {
        output(static_cast<int>(x), static_cast<int>(y));
        if (d < 0) {
            d += 4 * (x - y) + 10;
            ++x;
        } else {
            d += 6 - 4 * y;
        }
        --y;
    }
    boundary.finish();
    if (r.defer_lower) {
        for (auto it = g_ell.lower.rbegin(); it != g_ell.lower.rend(); ++it) {
            draw_clipped_span(it->x1, it->x2, it->y);
        }
        g_ell.lower.clear();
        set_fill_dithered(dithered_before);
    }
}

void draw_disc(WorldPoint centre, std::int32_t radius, bool filled) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    WorldBox wb;
    wb.widen(centre.x - radius, centre.y - radius);
    wb.widen(centre.x + radius, centre.y + radius);
    const PixelBox box = map_box(wb);
    if (!filled) {
        draw_ellipse(box.x1, box.y1, box.x2, box.y2, kEllipseOutline);
        return;
    }
    const bool dithered_before = fill_dithered();
    const bool started = begin_halftoned(nullptr, box, win->fill_mode == kBilevelFills);
    if (started) set_fill_dithered(true);
    draw_ellipse(box.x1, box.y1, box.x2, box.y2, kEllipseFilled);
    if (started) {
        halftone_flush();
        set_fill_dithered(dithered_before);
    }
}

bool is_ellipse_object(const OpRecord* first_op) {
    if (first_op == nullptr || op_type(first_op) != OpType::kMoveto) return false;
    const OpRecord* ops[5] = {first_op, nullptr, nullptr, nullptr, nullptr};
    for (int i = 1; i < 5; ++i) {
        ops[i] = op_next(ops[i - 1]);
        if (ops[i] == nullptr || op_type(ops[i]) != OpType::kCurveto) return false;
    }
    const TransformMatrix m = render_matrix();
    WorldPoint a[5];
    for (int i = 0; i < 5; ++i) a[i] = transform_point(m, stored_point(ops[i], 0));
    if (!(a[4] == a[0]) || a[2].x != a[0].x || a[3].y != a[1].y) return false;
    // Control point k (1 first, 2 second) of curve n (1 .. 4), axis 0 x, 1 y.
    const auto ctl = [&](int n, int k, int axis) { return stored_coord(ops[n], k, axis); };
    return same_coordinate(ctl(3, 1, 0), ctl(4, 2, 0)) && same_coordinate(ctl(3, 2, 0), ctl(4, 1, 0)) &&
           same_coordinate(ctl(1, 2, 0), ctl(2, 1, 0)) && same_coordinate(ctl(2, 2, 0), ctl(1, 1, 0)) &&
           same_coordinate(ctl(4, 1, 1), ctl(1, 2, 1)) && same_coordinate(ctl(4, 2, 1), ctl(1, 1, 1)) &&
           same_coordinate(ctl(2, 2, 1), ctl(3, 1, 1)) && same_coordinate(ctl(3, 2, 1), ctl(2, 1, 1));
}

void fill_ellipse_object(const OpRecord* first_op, const OpRecord* fill_op, int mode) {
    WorldBox wb;
    if (!anchor_box(first_op, wb)) return;
    // The bounds stay in world units; only the drawing uses the mapped box.
    widen_rendered_bounds(wb.min_x, wb.min_y);
    widen_rendered_bounds(wb.max_x, wb.max_y);
    const PixelBox box = map_box(wb);
    const bool dithered_before = fill_dithered();
    const bool started = begin_halftoned(fill_op, box, halftoner_in_use(shell::current_window()));
    if (started) set_fill_dithered(true);
    draw_ellipse(box.x1, box.y1, box.x2, box.y2, mode);
    if (started) {
        halftone_flush();
        set_fill_dithered(dithered_before);
    }
}

void stroke_ellipse_object(const OpRecord* first_op) {
    const shell::Window* win = shell::current_window();
    WorldBox anchors;
    if (win == nullptr || !anchor_box(first_op, anchors)) return;
    const std::int32_t hw = document().gs_width / 2;
    WorldBox outer = anchors, inner = anchors;
    outer.min_x -= hw;
    outer.min_y -= hw;
    outer.max_x += hw;
    outer.max_y += hw;
    inner.min_x += hw;
    inner.min_y += hw;
    inner.max_x -= hw;
    inner.max_y -= hw;
    const bool ring = !inner.empty();
    const PixelBox ob = map_box(outer);
    g_ell.spans.clear();
    draw_ellipse(ob.x1, ob.y1, ob.x2, ob.y2, kEllipseCollect);
    if (ring) {
        // A ring thinner than a pixel maps both boxes to (nearly) the same
        // pixels and would vanish: the hole stays at least one pixel inside
        // the outer ellipse on every side.
        PixelBox ib = map_box(inner);
        ib.x1 = std::max(ib.x1, ob.x1 + 1);
        ib.y1 = std::max(ib.y1, ob.y1 + 1);
        ib.x2 = std::min(ib.x2, ob.x2 - 1);
        ib.y2 = std::min(ib.y2, ob.y2 - 1);
        draw_ellipse(ib.x1, ib.y1, ib.x2, ib.y2, kEllipseCollect);
    }
    const bool dithered_before = fill_dithered();
    const bool started = begin_halftoned(nullptr, ob, win->fill_mode == kBilevelFills);
    if (started) set_fill_dithered(true);
    const PixelBox rows = clip_to_window(ob);
    // The first two spans of each row: the outer ellipse's and, where the
    // hole reaches the row, the inner one's (ordered by their left ends).
    struct RowSpans {
        const HSpan* outer = nullptr;
        const HSpan* inner = nullptr;
    };
    std::array<RowSpans, kMaxLowerRows> table{};
    const auto row_of = [&](int y) -> RowSpans* {
        const int i = y - rows.y1;
        return (y < rows.y1 || y > rows.y2 || i >= static_cast<int>(table.size())) ? nullptr
                                                                                    : &table[static_cast<std::size_t>(i)];
    };
    const auto left_of = [](const HSpan* s) { return std::min<int>(s->x1, s->x2); };
    const auto right_of = [](const HSpan* s) { return std::max<int>(s->x1, s->x2); };
    for (const HSpan* s = g_ell.spans.head(); s != nullptr; s = s->next) {
        RowSpans* r = row_of(s->y);
        if (r == nullptr) continue;
        if (r->outer == nullptr) {
            r->outer = s;
        } else if (r->inner == nullptr) {
            r->inner = s;
            if (left_of(r->inner) < left_of(r->outer)) std::swap(r->outer, r->inner);
        }
    }
    for (int y = rows.y1; y <= rows.y2; ++y) {
        const RowSpans* r = row_of(y);
        if (r == nullptr || r->outer == nullptr) continue;
        const int ox1 = left_of(r->outer), ox2 = right_of(r->outer);
        if (r->inner == nullptr) {
            draw_clipped_span(ox1, ox2, y);
            continue;
        }
        const int ix1 = left_of(r->inner), ix2 = right_of(r->inner);
        // Each side keeps at least its outer end pixel and reaches the outer
        // ends of the rows above and below: a ring thinner than the steps of
        // its boundary would otherwise break up where the boundary is flat
        // or where both ellipses round to the same column.
        int left_end = std::max(ox1, ix1 - 1);
        int right_start = std::min(ox2, ix2 + 1);
        for (const int n : {y - 1, y + 1}) {
            const RowSpans* nr = row_of(n);
            if (nr == nullptr || nr->outer == nullptr) continue;
            left_end = std::max(left_end, left_of(nr->outer) - 1);
            right_start = std::min(right_start, right_of(nr->outer) + 1);
        }
        left_end = std::min(left_end, ox2);
        right_start = std::max(right_start, ox1);
        if (right_start <= left_end) {
            draw_clipped_span(ox1, ox2, y);
        } else {
            draw_clipped_span(ox1, left_end, y);
            draw_clipped_span(right_start, ox2, y);
        }
    }
    if (started) {
        halftone_flush();
        set_fill_dithered(dithered_before);
    }
}

const SpanList& ellipse_spans() { return g_ell.spans; }

void reset_ellipse() {
    g_ell.spans.release();
    g_ell.lower.clear();
    g_ell.lower.shrink_to_fit();
}

}  // namespace kst::render
