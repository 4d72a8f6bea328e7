// The stroke and render-driver bench: the fill bench (Final window at zoom 0,
// world origin (0, 0), one point per pixel, flatFills) plus builders of paths
// from whole-pixel points and a stroker call with chosen attributes.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "fill_fixture.h"
#include "model/document_state.h"
#include "model/records.h"
#include "render/stroke.h"
#include "render/stroke_union.h"

namespace kst::render::testing {

struct Pt {
    int x = 0, y = 0;
};

// A segment of a test path: a line to `to`, or a curve through c1, c2.
struct Seg {
    Pt to;
    bool curve = false;
    Pt c1{}, c2{};
};

class StrokeFixture : public FillFixture {
protected:
    void TearDown() override {
        for (OpRecord* op : chains_) free_op_chain(op);
        chains_.clear();
        FillFixture::TearDown();
    }

    static std::int32_t stored(int pixels) { return stored_of(pixels * kUnit); }

    // A chain moveto, segments, stroke op; its stored box is the box of all
    // points (pixels).
    OpRecord* path(Pt start, std::initializer_list<Seg> segs) {
        int x0 = start.x, y0 = start.y, x1 = start.x, y1 = start.y;
        const auto widen = [&](Pt p) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        };
        for (const Seg& s : segs) {
            widen(s.to);
            if (s.curve) {
                widen(s.c1);
                widen(s.c2);
            }
        }
        OpRecord* first = init_moveto(stored(start.x), stored(start.y), x0 * kUnit, y0 * kUnit,
                                      x1 * kUnit, y1 * kUnit);
        OpRecord* last = first;
        for (const Seg& s : segs) {
            OpRecord* op = s.curve ? init_curveto(stored(s.to.x), stored(s.to.y), stored(s.c1.x),
                                                  stored(s.c1.y), stored(s.c2.x), stored(s.c2.y))
                                   : init_lineto(stored(s.to.x), stored(s.to.y));
            op_set_next(last, op);
            last = op;
        }
        op_set_next(last, init_stroke());
        chains_.push_back(first);
        return first;
    }

    // A polyline through pixel points.
    OpRecord* polyline(std::initializer_list<Pt> pts) {
        auto it = pts.begin();
        const Pt start = *it++;
        OpRecord* first = path(start, {});
        OpRecord* last = first;
        for (; it != pts.end(); ++it) {
            OpRecord* op = init_lineto(stored(it->x), stored(it->y));
            OpRecord* after = op_next(last);
            op_set_next(last, op);
            op_set_next(op, after);
            last = op;
            std::int32_t bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
            read_region_bounds(first, bx0, by0, bx1, by1);
            write_region_bounds(first, std::min(bx0, it->x * kUnit), std::min(by0, it->y * kUnit),
                                std::max(bx1, it->x * kUnit), std::max(by1, it->y * kUnit));
        }
        return first;
    }

    static void stroke(const OpRecord* first, int width_px, int join, int cap,
                       int miter_256 = 512) {
        StrokeAttributes a;
        a.width = width_px * kUnit;
        a.join = join;
        a.cap = cap;
        a.miter = miter_256;
        stroke_path_with(first, win(), a);
    }

    // Bounds of a pixel set: min x, min y, max x, max y.
    struct Box {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    };
    static Box bounds(const PixelSet& s) {
        Box b;
        for (auto [x, y] : s) {
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
        return b;
    }
    // Painted pixels of one row, as a count.
    static int row_count(int y) {
        int n = 0;
        for (int x = 0; x < width(); ++x) n += pixel(x, y) != kBackground ? 1 : 0;
        return n;
    }

private:
    std::vector<OpRecord*> chains_;
};

}  // namespace kst::render::testing
