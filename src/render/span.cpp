// Span lists drawn from blocks kept across clears.
#include "render/span.h"

#include <new>

namespace kst::render {

// Spans are linked in order of adding and stored in blocks of 256: span 256 goes to slot 0 of
// block 1. Growing the list never moves existing blocks, so returned pointers stay valid, but
// after clear the same records are handed out again.
HSpan* SpanList::add(int y, int x1, int x2) {
    const std::size_t block = count_ / kBlockSpans;
    if (block == blocks_.size()) {
        HSpan* fresh = new (std::nothrow) HSpan[kBlockSpans];
        if (fresh == nullptr) return nullptr;
        blocks_.emplace_back(fresh);
    }
    HSpan* s = &blocks_[block][count_ % kBlockSpans];
    s->next = nullptr;
    s->y = static_cast<std::int16_t>(y);
    s->x1 = static_cast<std::int16_t>(x1);
    s->x2 = static_cast<std::int16_t>(x2);
    if (tail_ != nullptr) tail_->next = s; else head_ = s;
    tail_ = s;
    ++count_;
    return s;
}

void SpanList::clear() {
    count_ = 0;
    head_ = tail_ = nullptr;
}

void SpanList::release() {
    clear();
    blocks_.clear();
    blocks_.shrink_to_fit();
}

}  // namespace kst::render
