// Edge table entry with the vertex rule, and even-odd scan conversion.
#include "render/edge_table.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/heap.h"
#include "render/render_notice.h"

namespace kst::render {
namespace {
// The 1024 repeats the private kBlockEdges, which this namespace cannot name; the static_assert in
// new_edge stops a change of that constant alone.
constexpr std::size_t kBlockBytes = sizeof(FillEdge) * 1024;
// Room for the crossings of one row of any polygon the clipper lets through.
constexpr std::size_t kActiveReserve = 2048;
}

EdgeTable::~EdgeTable() { release(); }

void EdgeTable::release() {
    for (FillEdge* b : blocks_) platform::far_heap().release(b, kBlockBytes);
    blocks_.clear();
    used_ = 0;
    std::fill(std::begin(buckets_), std::end(buckets_), nullptr);
    active_.clear();
    horizontals_.release();
    pending_ = false;
}

void EdgeTable::note_rows(int first, int last) {
    min_row_ = std::min(min_row_, std::max(first, 0));
    max_row_ = std::max(max_row_, std::min(last, rows_ - 1));
}

void EdgeTable::clear(int rows) {
    // The old row range has to be walked before it is reset below: it is the only record of which
    // buckets may still point at edges of a fill that was never scanned.
    for (int y = min_row_; y <= max_row_; ++y) buckets_[y] = nullptr;
    rows_ = std::clamp(rows, 0, kMaxRows);
    min_row_ = kMaxRows;
    max_row_ = -1;
    used_ = 0;
    active_.clear();
    if (active_.capacity() < kActiveReserve) active_.reserve(kActiveReserve);
    horizontals_.clear();
    pending_ = false;
}

// used_ is a running index over all blocks: 1500 means slot 476 of block 1. Resetting it to 0
// reuses the blocks, so a slot may hold an old edge and is constructed afresh. Returns null when
// no further block can be had.
FillEdge* EdgeTable::new_edge() {
    const std::size_t block = static_cast<std::size_t>(used_ / kBlockEdges);
    if (block == blocks_.size()) {
        static_assert(kBlockEdges == 1024);
        void* mem = platform::far_heap().allocate(kBlockBytes);
        if (mem == nullptr) return nullptr;
        blocks_.push_back(static_cast<FillEdge*>(mem));
    }
    void* slot = blocks_[block] + (used_ % kBlockEdges);
    ++used_;
    return ::new (slot) FillEdge{};
}

void EdgeTable::poly_begin(int x, int y) {
    // Closing comes first because poly_close still reads the old polygon's first and previous
    // points.
    if (pending_) poly_close();
    pending_ = false;
    prev_x_ = first_x_ = x;
    prev_y_ = first_y_ = y;
}

void EdgeTable::edge_alloc(int x, int y) {
    const int px = prev_x_, py = prev_y_;
    prev_x_ = x;
    prev_y_ = y;
    if (y == py) {
        if (keep_horizontals_ && horizontals_.add(y, px, x) != nullptr) note_rows(y, y);
        return;
    }
    const Direction dir = y < py ? Direction::Up : Direction::Down;
    // Whether the first edge continues the direction of the edge before it is known only when the
    // polygon closes, so it is kept in the seg_ fields and entered by poly_close.
    if (!pending_) {
        seg_x0_ = px;
        seg_y0_ = py;
        seg_x1_ = x;
        seg_y1_ = y;
        pending_ = true;
        // The edge after this one is judged against this direction.
        last_dir_ = dir;
        return;
    }
    int sx = px, sy = py, ex = x, ey = y;
    if (ey < sy) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    FillEdge* e = new_edge();
    if (e == nullptr) {
        render_notice("**ERR:edge_alloc(area_draw)");
        last_dir_ = dir;
        return;
    }
    e->x = sx;
    e->dy = e->count = ey - sy;
    e->step = sx < ex ? 1 : -1;
    e->dx = std::abs(ex - sx);
    e->err = e->dx >> 1;
    if (dir == last_dir_) {
        // The vertex shared with the previous edge is counted by that edge.
        --e->count;
        // Going down, the shared vertex is the top row, so the edge starts a row lower with one x
        // step taken: (0,0) to (4,2) enters at row 1 with x 1 and count 1. Going up, it is the
        // bottom row, and the smaller count alone drops it.
        if (dir == Direction::Down) {
            ++sy;
            e->err -= e->dx;
            while (e->err < 0) {
                e->x += e->step;
                e->err += e->dy;
            }
        }
    }
    if (sy >= 0 && sy < rows_ && e->count >= 0) {
        e->next = buckets_[sy];
        buckets_[sy] = e;
        note_rows(sy, sy + e->count);
    }
    last_dir_ = dir;
}

// Needs a held first edge, since the seg_ fields mean nothing otherwise. For the square (0,0)
// (4,0) (4,4) (0,4) the held edge is (4,0) to (4,4): the left side is entered first, the path then
// runs along the top to (4,0), and the held edge follows, judged against the left side's
// direction.
void EdgeTable::poly_close() {
    edge_alloc(first_x_, first_y_);
    if (first_x_ != seg_x0_ || first_y_ != seg_y0_) edge_alloc(seg_x0_, seg_y0_);
    edge_alloc(seg_x1_, seg_y1_);
    pending_ = false;
}

void EdgeTable::scan(SpanSink sink) {
    if (pending_) poly_close();
    pending_ = false;
    active_.clear();
    for (int y = min_row_; y <= max_row_; ++y) {
        for (FillEdge* e = buckets_[y]; e != nullptr; e = e->next) active_.push_back(e);
        buckets_[y] = nullptr;
        // Insertion sort: the rows before leave the list almost in order.
        for (std::size_t i = 1; i < active_.size(); ++i) {
            FillEdge* e = active_[i];
            std::size_t j = i;
            while (j > 0 && active_[j - 1]->x > e->x) {
                active_[j] = active_[j - 1];
                --j;
            }
            active_[j] = e;
        }
        // An odd number of crossings cannot be paired, so the row's spans are dropped, but its
        // edges still step on to the next row.
        if ((active_.size() & 1u) != 0) {
            render_notice("**ERR:sort_list(orphaned edge)");
        } else if (sink != nullptr) {
            for (std::size_t i = 0; i + 1 < active_.size(); i += 2) {
                sink(active_[i]->x, active_[i + 1]->x, y);
            }
        }
        std::size_t kept = 0;
        for (FillEdge* e : active_) {
            // The count is tested after the row is drawn, so an edge entered with count 0 still
            // covers one row.
            if (--e->count < 0) continue;
            e->err -= e->dx;
            while (e->err < 0) {
                e->x += e->step;
                e->err += e->dy;
            }
            active_[kept++] = e;
        }
        active_.resize(kept);
        if (keep_horizontals_ && sink != nullptr) {
            for (const HSpan* h = horizontals_.head(); h != nullptr; h = h->next) {
                if (h->y == y) sink(h->x1, h->x2, y);
            }
        }
    }
    active_.clear();
    horizontals_.clear();
    used_ = 0;
    min_row_ = kMaxRows;
    max_row_ = -1;
}

}  // namespace kst::render
