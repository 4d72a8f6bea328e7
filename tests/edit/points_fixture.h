// Test support for point editing on bare paths: builds paths from segment
// descriptions (world units; M, L and C with its two control points, a last
// argument true for a smooth anchor), hangs them in the Illustration so that
// reset_model() frees them, and reads anchors and control points back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/document_state.h"
#include "model/records.h"
#include "edit/points.h"

namespace kst::edit::points_testing {

struct Seg {
    char kind = 'L';  // 'M', 'L', 'C'
    std::int32_t x = 0, y = 0;
    std::int32_t c1x = 0, c1y = 0, c2x = 0, c2y = 0;
    bool smooth = false;
    friend bool operator==(const Seg&, const Seg&) = default;
};

inline Seg M(std::int32_t x, std::int32_t y, bool smooth = false) { return {'M', x, y, 0, 0, 0, 0, smooth}; }
inline Seg L(std::int32_t x, std::int32_t y, bool smooth = false) { return {'L', x, y, 0, 0, 0, 0, smooth}; }
inline Seg C(std::int32_t x, std::int32_t y, std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y,
             bool smooth = false) {
    return {'C', x, y, c1x, c1y, c2x, c2y, smooth};
}

inline std::ostream& operator<<(std::ostream& os, const Seg& s) {
    os << s.kind << (s.smooth ? "*" : "") << "(" << s.x << "," << s.y << ")";
    if (s.kind == 'C') os << "[" << s.c1x << "," << s.c1y << " " << s.c2x << "," << s.c2y << "]";
    return os;
}

inline OpRecord* make_seg(const Seg& s) {
    const std::int32_t x = stored_of(s.x) | (s.smooth ? 1 : 0), y = stored_of(s.y);
    switch (s.kind) {
        case 'M': return init_moveto(x, y, 0, 0, 0, 0);
        case 'C': return init_curveto(x, y, stored_of(s.c1x), stored_of(s.c1y), stored_of(s.c2x), stored_of(s.c2y));
        default: return init_lineto(x, y);
    }
}

// A path of the given segments followed by a fill op (and a stroke op),
// appended to the Illustration's top-level group.
inline TreeNode* make_path(std::initializer_list<Seg> segs, bool fill = true, bool stroke = false) {
    OpRecord* first = nullptr;
    OpRecord* tail = nullptr;
    auto append = [&](OpRecord* op) {
        if (tail) op_set_next(tail, op);
        else first = op;
        tail = op;
    };
    for (const Seg& s : segs) append(make_seg(s));
    if (fill) append(init_fill());
    if (stroke) append(init_stroke());
    TreeNode* node = make_path_node(nullptr, first);
    DocumentState& d = document();
    if (!d.illustration_root) {
        d.illustration_root = make_group_node(nullptr, nullptr);
        link_child(d.illustration_root, node);
    } else {
        TreeNode* last = d.illustration_root->child;
        while (last->next) last = last->next;
        link_next(last, node);
    }
    return node;
}

// The segment ops of a path as descriptions (world units).
inline std::vector<Seg> segs_of(TreeNode* path) {
    std::vector<Seg> out;
    for (OpRecord* op = path->ops; op && is_drawing_op(op); op = op_next(op)) {
        const PointLoc a = op_point(op, 0);
        Seg s;
        s.kind = op_type(op) == OpType::kMoveto ? 'M' : op_type(op) == OpType::kCurveto ? 'C' : 'L';
        s.x = world_of(point_x(a));
        s.y = world_of(point_y(a));
        s.smooth = is_smooth(point_x(a));
        if (s.kind == 'C') {
            s.c1x = world_of(point_x(op_point(op, 1)));
            s.c1y = world_of(point_y(op_point(op, 1)));
            s.c2x = world_of(point_x(op_point(op, 2)));
            s.c2y = world_of(point_y(op_point(op, 2)));
        }
        out.push_back(s);
    }
    return out;
}

// The type bytes after the segments.
inline std::vector<int> tail_kinds(TreeNode* path) {
    std::vector<int> out;
    OpRecord* op = path->ops;
    while (op && is_drawing_op(op)) op = op_next(op);
    for (; op; op = op_next(op)) out.push_back(op_type(op));
    return out;
}

// The n-th op of a path's chain (0 is the moveto).
inline OpRecord* nth_op(TreeNode* path, int n) {
    OpRecord* op = path->ops;
    while (op && n-- > 0) op = op_next(op);
    return op;
}

class PointsModelTest : public ::testing::Test {
protected:
    void SetUp() override { reset_model(); }
    void TearDown() override { reset_model(); }
};

}  // namespace kst::edit::points_testing
