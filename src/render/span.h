// Horizontal pixel runs and the lists that hold them. The scan converter keeps
// a polygon's horizontal edges in one, the ellipse rasterizer collects rings
// in one and the pen is one. A list owns its records: they come from blocks
// the list keeps across clear(), so building a list allocates only while it
// grows past its largest size so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kst::render {

// One run of pixels x1 .. x2 (either order, both included) on row y, in
// window pixels (pen spans: pixels relative to the pen's centre).
struct HSpan {
    HSpan* next = nullptr;
    std::int16_t y = 0;
    std::int16_t x1 = 0;
    std::int16_t x2 = 0;
};

class SpanList {
public:
    SpanList() = default;
    SpanList(const SpanList&) = delete;
    SpanList& operator=(const SpanList&) = delete;

    // Appends a span at the tail. Null when no memory is left (the list is
    // unchanged).
    HSpan* add(int y, int x1, int x2);
    // Empties the list; its blocks are kept for the next use.
    void clear();
    // Empties the list and gives its blocks back.
    void release();

    const HSpan* head() const { return head_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    static constexpr std::size_t kBlockSpans = 256;
    std::vector<std::unique_ptr<HSpan[]>> blocks_;
    std::size_t count_ = 0;
    HSpan* head_ = nullptr;
    HSpan* tail_ = nullptr;
};

}  // namespace kst::render
