// Shared set-up of the Storage tests: paths with fill and stroke state, a
// multiple selection built from plain entries, and a one-line picture of a
// tree (shape and state ops) to compare trees by.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/copy_tree.h"
#include "model/storage.h"
#include "model/storage_file.h"
#include "model_fixture.h"

namespace kst::test {

inline ColourSpec slot_colour(std::uint16_t slot) {
    ColourSpec c;
    c.slot = slot;
    c.red = static_cast<std::uint8_t>(slot * 3);
    return c;
}

// "G(...)" for a group, "P[...]" for a path: its state ops (i<slot> fill
// colour, b<slot> background, s<slot> stroke colour, w<width>, a<join>)
// and paint ops (F fill, S stroke); segments are left out.
inline std::string picture(const TreeNode* n) {
    std::string out;
    for (; n; n = n->next) {
        if (!out.empty()) out += ' ';
        if (n->child) {
            out += "G(" + picture(n->child) + ")";
            continue;
        }
        out += "P[";
        std::string ops;
        for (const OpRecord* op = n->ops; op; op = op->next) {
            std::string t;
            switch (op_type(op)) {
                case OpType::kSetincol: t = "i" + std::to_string(op_colour(op).slot); break;
                case OpType::kSetbckcol: t = "b" + std::to_string(op_colour(op).slot); break;
                case OpType::kSetstkcol: t = "s" + std::to_string(op_colour(op).slot); break;
                case OpType::kSetstkwid: t = "w" + std::to_string(op_stroke_width(op)); break;
                case OpType::kSetstkatb: t = "a" + std::to_string(op_join(op)); break;
                case OpType::kFill: t = "F"; break;
                case OpType::kStroke: t = "S"; break;
                default: break;
            }
            if (t.empty()) continue;
            if (!ops.empty()) ops += ' ';
            ops += t;
        }
        out += ops + "]";
    }
    return out;
}

// Every node reachable holds exactly the flags its place calls for.
inline bool flags_consistent(const TreeNode* root) {
    if (!root) return true;
    if (root->flags & (TreeNode::kFirstChild | TreeNode::kFollower)) return false;
    std::vector<const TreeNode*> pending{root};
    while (!pending.empty()) {
        const TreeNode* n = pending.back();
        pending.pop_back();
        if ((n->child == nullptr) == (n->ops == nullptr)) return false;
        for (const TreeNode* c = n->child; c; c = c->next) {
            const bool first = c == n->child;
            if (((c->flags & TreeNode::kFirstChild) != 0) != first) return false;
            if (((c->flags & TreeNode::kFollower) != 0) == first) return false;
            pending.push_back(c);
        }
    }
    return true;
}

class StorageTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        reset_storage_file();
        reset_copy_tree();
    }
    void TearDown() override {
        doc().select_multi = nullptr;
        ModelTest::TearDown();
    }

    // moveto, lineto, the given state ops, then fill (and stroke when asked).
    static TreeNode* shape(std::vector<OpRecord*> state, bool fill = true, bool stroke = false) {
        std::vector<OpRecord*> ops{init_moveto(10, 10, 0, 0, 0, 0), init_lineto(40, 10)};
        ops.insert(ops.end(), state.begin(), state.end());
        if (fill) ops.push_back(init_fill());
        if (stroke) ops.push_back(init_stroke());
        for (std::size_t i = 0; i + 1 < ops.size(); ++i) ops[i]->next = ops[i + 1];
        return make_path_node(nullptr, ops[0]);
    }
    static TreeNode* filled(std::uint16_t slot) { return shape({init_setincol(slot_colour(slot))}); }
    static TreeNode* plain() { return shape({}); }

    // The illustration root is a group of these nodes.
    static TreeNode* illustrate(std::initializer_list<TreeNode*> nodes) {
        doc().illustration_root = group_of(nodes);
        return doc().illustration_root;
    }

    // The multiple selection, in this order.
    void select(std::initializer_list<TreeNode*> objects) {
        entries_.clear();
        LocEntry* prev = nullptr;
        for (TreeNode* o : objects) {
            entries_.push_back(LocEntry{});
            entries_.back().object = o;
            if (prev)
                prev->next = &entries_.back();
            else
                doc().select_multi = &entries_.back();
            prev = &entries_.back();
        }
    }

    static std::string illustration() { return picture(doc().illustration_root); }
    static std::string storage() { return picture(doc().storage_root); }

private:
    std::deque<LocEntry> entries_;
};

}  // namespace kst::test
