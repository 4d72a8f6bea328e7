// The edge table and the even-odd scan converter. Polygons are entered vertex
// by vertex in whole pixels (poly_begin, edge_alloc, poly_close); every
// non-horizontal edge becomes a FillEdge in the bucket of its first
// scanline, with a shared vertex counted once where the boundary passes
// through it and twice at a peak or a valley. scan() then walks the rows top
// to bottom, pairs the sorted crossings of each row into spans and steps the
// edges with an integer error term.
//
// Edges come from blocks taken from the far heap and kept from fill to fill;
// the table never allocates while it scans.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/span.h"

namespace kst::render {

// One non-horizontal edge. Pixel values fit 16 bits (the clipper keeps them
// inside the window); held as int for plain arithmetic.
struct FillEdge {
    FillEdge* next = nullptr;
    int x = 0;      // current x, pixels
    int err = 0;    // error term of the x step
    int step = 0;   // +1 or -1: direction of x as y grows
    int dx = 0;     // |x extent|, pixels
    int dy = 0;     // y extent, pixels (> 0)
    int count = 0;  // scanlines still to visit after the current one
};

// Where scan() sends its spans: pixels x1 .. x2 of row y.
using SpanSink = void (*)(int x1, int x2, int y);

class EdgeTable {
public:
    static constexpr int kMaxRows = 480;

    EdgeTable() = default;
    ~EdgeTable();
    EdgeTable(const EdgeTable&) = delete;
    EdgeTable& operator=(const EdgeTable&) = delete;

    // Empties the table for a fill of `rows` scanlines (at most 480).
    void clear(int rows);
    void poly_begin(int x, int y);
    void edge_alloc(int x, int y);
    void poly_close();
    bool first_edge_pending() const { return pending_; }

    // Scan-converts everything entered and empties the table. Spans go to
    // `sink`, horizontal edges too while keep_horizontals is on.
    void scan(SpanSink sink);

    void set_keep_horizontals(bool on) { keep_horizontals_ = on; }
    bool keep_horizontals() const { return keep_horizontals_; }
    const SpanList& horizontals() const { return horizontals_; }

    // Edges entered since the last clear (tests).
    int edge_count() const { return used_; }
    // Gives the edge blocks back to the far heap.
    void release();

private:
    static constexpr int kBlockEdges = 1024;
    enum class Direction : std::uint8_t { Up, Down };

    FillEdge* new_edge();

    void note_rows(int first, int last);

    FillEdge* buckets_[kMaxRows] = {};
    int rows_ = kMaxRows;
    // Rows that hold edges or horizontal spans; scans and clears touch only
    // these, so a small polygon costs only its own rows.
    int min_row_ = kMaxRows;
    int max_row_ = -1;
    std::vector<FillEdge*> blocks_;
    int used_ = 0;
    std::vector<FillEdge*> active_;
    SpanList horizontals_;
    bool keep_horizontals_ = false;

    // Polygon state.
    int prev_x_ = 0, prev_y_ = 0;
    int first_x_ = 0, first_y_ = 0;
    bool pending_ = false;
    int seg_x0_ = 0, seg_y0_ = 0, seg_x1_ = 0, seg_y1_ = 0;
    Direction last_dir_ = Direction::Down;
};

}  // namespace kst::render
