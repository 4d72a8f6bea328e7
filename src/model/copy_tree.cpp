// Deep copies (COPY_OBJECT with its iter_TRAV handler, copy_selection) and
// appearance keeping (state in force, carried state, repair).
#include "model/copy_tree.h"

#include <vector>

#include "model/illustration_file.h"
#include "model/model_hooks.h"
#include "model/traverse.h"

namespace kst {

namespace {

// Shared between the calls of copy_node during one COPY_OBJECT.
struct CopyState {
    TreeNode* last_copy = nullptr;  // the most recently created copy node
    TreeNode* copy_root = nullptr;  // the copy of the walk's target
    bool failed = false;
};

CopyState g_copy;

// Visits the paths of object's subtree (not its next siblings) in paint
// order. With stop set, the walk ends before reaching stop and returns true
// when it got there.
template <typename Fn>
bool walk_paths(TreeNode* object, const TreeNode* stop, Fn&& fn) {
    std::vector<TreeNode*> pending;
    if (object) pending.push_back(object);
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        if (n == stop) return true;
        if (n != object && n->next) pending.push_back(n->next);
        if (is_group(n))
            pending.push_back(n->child);
        else if (is_path(n))
            fn(n);
    }
    return false;
}

int state_kind(const OpRecord* op) {
    switch (op_type(op)) {
        case OpType::kSetincol: return kStateFill;
        case OpType::kSetbckcol: return kStateBack;
        case OpType::kSetstkcol: return kStateStroke;
        case OpType::kSetstkwid: return kStateWidth;
        case OpType::kSetstkatb: return kStateAttributes;
        default: return -1;
    }
}

constexpr std::uint8_t kStateOpTypes[CarriedState::kKinds] = {
    OpType::kSetincol, OpType::kSetbckcol, OpType::kSetstkcol, OpType::kSetstkwid,
    OpType::kSetstkatb};

bool fill_side(int kind) { return kind == kStateFill || kind == kStateBack; }

// Overwrites the member of g that a state op sets.
void apply_op(GState& g, const OpRecord* op) {
    switch (state_kind(op)) {
        case kStateFill: g.fill = op_colour(op); break;
        case kStateBack: g.back = op_colour(op); break;
        case kStateStroke: g.stroke = op_colour(op); break;
        case kStateWidth: g.width = op_stroke_width(op); break;
        case kStateAttributes:
            g.join = op_join(op);
            g.cap = op_cap(op);
            g.miter = op_miter(op);
            break;
        default: break;
    }
}

void apply_object(GState& g, TreeNode* object) {
    walk_paths(object, nullptr, [&](TreeNode* path) {
        for (const OpRecord* op = path->ops; op; op = op->next) apply_op(g, op);
    });
}

// The state after every path that precedes object in paint order.
GState state_ahead(TreeNode* root, TreeNode* object) {
    GState g = GState::all_unset();
    if (!walk_paths(root, object, [&](TreeNode* path) {
            for (const OpRecord* op = path->ops; op; op = op->next) apply_op(g, op);
        }))
        g = GState::all_unset();  // object is not in this tree: nothing precedes it
    return g;
}

bool is_set(const GState& g, int kind) {
    switch (kind) {
        case kStateFill: return !g.fill.is_unset();
        case kStateBack: return !g.back.is_unset();
        case kStateStroke: return !g.stroke.is_unset();
        case kStateWidth: return g.width != kUnsetWidth;
        default: return g.join != kUnsetJoinCap;
    }
}

bool same(const GState& a, const GState& b, int kind) {
    if (!is_set(a, kind) || !is_set(b, kind)) return false;
    switch (kind) {
        case kStateFill: return a.fill == b.fill;
        case kStateBack: return a.back == b.back;
        case kStateStroke: return a.stroke == b.stroke;
        case kStateWidth: return a.width == b.width;
        default: return a.join == b.join && a.cap == b.cap && a.miter == b.miter;
    }
}

// Unlinks and frees op from path's chain; the chain's first op (the moveto)
// is never removed.
void remove_op(TreeNode* path, OpRecord* op) {
    if (!path || !op) return;
    for (OpRecord* prev = path->ops; prev; prev = prev->next) {
        if (prev->next == op) {
            prev->next = op->next;
            free_op(op);
            return;
        }
    }
}

// insert_Gstate_op with the attribute state set to the values of g.
void insert_state(TreeNode* path, int kind, const GState& g) {
    DocumentState& d = document();
    const GState saved = attribute_state(d);
    set_attribute_state(d, g);
    insert_Gstate_op(kStateOpTypes[kind], path);
    set_attribute_state(d, saved);
}

TreeNode* copy_path(TreeNode* node) {
    TreeNode* copy = make_path_node(nullptr, nullptr);
    if (!copy) return nullptr;
    copy->ops = read_op_chain(node->ops);
    if (!copy->ops) {
        // A path without ops would be neither group nor path.
        free_tree_node_block(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace

// ------------------------------------------------------------------ copying

void copy_node(TreeNode* node, TreeNode** result, TreeNode* target) {
    if (g_copy.failed || !node) return;
    DocumentState& d = document();
    TreeNode* copy = is_group(node) ? make_group_node(nullptr, nullptr) : make_path_node(nullptr, nullptr);
    if (!copy) {
        g_copy.failed = true;
        if (result) *result = nullptr;
        return;
    }
    ++d.io_count;
    NodeStack& stack = node_stack();
    if (node == target) {
        if (result) *result = copy;
        g_copy.copy_root = copy;
    } else {
        if (!g_copy.copy_root) {
            // The walk met a node before its target: nothing to attach it to.
            free_tree_node_block(copy);
            g_copy.failed = true;
            return;
        }
        if (node->flags & TreeNode::kFirstChild) link_child(g_copy.last_copy, copy);
        if (node->flags & TreeNode::kFollower) {
            TreeNode* previous = stack.pop();
            if (!previous) {
                free_tree_node_block(copy);
                g_copy.failed = true;
                return;
            }
            link_next(previous, copy);
        }
        if (!(node->flags & (TreeNode::kFirstChild | TreeNode::kFollower))) {
            free_tree_node_block(copy);
            g_copy.failed = true;
            return;
        }
        if (has_next(node) && !stack.push(copy)) g_copy.failed = true;
    }
    g_copy.last_copy = copy;
    if (is_path(node)) {
        copy->ops = read_op_chain(node->ops);
        if (!copy->ops) g_copy.failed = true;
    }
}

TreeNode* COPY_OBJECT(TreeNode* node) {
    if (!node) {
        notice_line("COPY_OBJECT() source is NUL.");
        return nullptr;
    }
    DocumentState& d = document();
    if (is_path(node)) return copy_path(node);
    if (!is_group(node)) return nullptr;
    if (!d.on_copy_node) d.on_copy_node = copy_node;
    d.io_count = 0;
    g_copy = CopyState{};
    node_stack().clear();
    TreeNode* result = nullptr;
    iter_TRAV(node, node, kTravCopy, &result, nullptr);
    node_stack().clear();
    TreeNode* root = g_copy.copy_root;
    const bool failed = g_copy.failed || !root;
    g_copy = CopyState{};
    if (failed) {
        free_whole_tree(root);
        return nullptr;
    }
    return root;
}

TreeNode* copy_selection() {
    DocumentState& d = document();
    TreeNode* result = make_group_node(nullptr, nullptr);
    if (!result) return nullptr;
    GState placed = GState::all_unset();  // state left by the copies placed so far
    TreeNode* previous = nullptr;
    for (LocEntry* e = d.select_multi; e; e = e->next) {
        if (!e->object) continue;
        const GState needed = state_ahead(d.illustration_root, e->object);
        TreeNode* copy = COPY_OBJECT(e->object);
        if (!copy) {
            free_whole_tree(result->child);
            free_tree_node_block(result);
            return nullptr;
        }
        d.carried_state = CarriedState{};
        d.carried_state.needed = needed;
        capture_own_state(copy);
        d.inherited_state = placed;
        keep_appearance();
        apply_own_state(copy);
        placed = d.inherited_state;
        copy->flags &= TreeNode::kGroup;
        copy->next = nullptr;
        if (!previous) {
            link_child(result, copy);
            clear_follower(copy);
        } else {
            link_next(previous, copy);
        }
        previous = copy;
    }
    if (!result->child) {
        // An empty group would be neither group nor path.
        free_tree_node_block(result);
        return nullptr;
    }
    TreeNode* only = result->child;
    if (is_group(only) && !only->next) {
        link_child(result, only->child);
        free_tree_node_block(only);
    }
    return result;
}

// ------------------------------------------------------ appearance keeping

void state_in_force(TreeNode* root, TreeNode* object, bool ahead) {
    DocumentState& d = document();
    d.inherited_state = state_ahead(root, object);
    if (!ahead) apply_object(d.inherited_state, object);
}

void apply_own_state(TreeNode* object) { apply_object(document().inherited_state, object); }

void capture_carried_state(TreeNode* root, TreeNode* target) {
    DocumentState& d = document();
    d.carried_state = CarriedState{};
    d.carried_state.needed = state_ahead(root, target);
    capture_own_state(target);
}

namespace {

// The own-value and place capture over a run of paths in paint order: a
// state op counts as own only while its side has not been painted yet; the
// first paint op of a side fixes the places of its kinds still without an
// own op.
class OwnStateCapture {
public:
    explicit OwnStateCapture(CarriedState& c) : c_(c) {
        c_.own = GState::all_unset();
        for (int k = 0; k < CarriedState::kKinds; ++k) {
            c_.place[k] = nullptr;
            c_.own_op[k] = nullptr;
        }
    }
    void path(TreeNode* path) {
        for (OpRecord* op = path->ops; op; op = op->next) {
            const int kind = state_kind(op);
            if (kind >= 0) {
                const bool side_met = fill_side(kind) ? fill_met_ : stroke_met_;
                if (!c_.own_op[kind] && !side_met) {
                    c_.own_op[kind] = op;
                    c_.place[kind] = path;
                    apply_op(c_.own, op);
                }
            } else if (op_type(op) == OpType::kFill && !fill_met_) {
                for (int k : {kStateFill, kStateBack})
                    if (!c_.own_op[k]) c_.place[k] = path;
                fill_met_ = true;
            } else if (op_type(op) == OpType::kStroke && !stroke_met_) {
                for (int k : {kStateStroke, kStateWidth, kStateAttributes})
                    if (!c_.own_op[k]) c_.place[k] = path;
                stroke_met_ = true;
            }
        }
    }
    // True once no later path can change what was captured.
    bool settled() const { return fill_met_ && stroke_met_; }

private:
    CarriedState& c_;
    bool fill_met_ = false;
    bool stroke_met_ = false;
};

}  // namespace

void capture_own_state(TreeNode* object) {
    OwnStateCapture capture(document().carried_state);
    walk_paths(object, nullptr, [&](TreeNode* path) { capture.path(path); });
}

void capture_following_state(TreeNode* root, TreeNode* follower) {
    DocumentState& d = document();
    d.carried_state = CarriedState{};
    d.carried_state.needed = state_ahead(root, follower);
    OwnStateCapture capture(d.carried_state);
    // A kind the follower neither sets nor paints passes through it
    // unchanged: the paths after it that paint with that kind rely on the
    // same needed value, so the search goes on until each side is painted.
    TreeNode* first = nullptr;
    walk_paths(follower, nullptr, [&](TreeNode* path) {
        if (!first) first = path;
    });
    bool reached = false;
    walk_paths(root, nullptr, [&](TreeNode* path) {
        if (path == first) reached = true;
        if (reached && !capture.settled()) capture.path(path);
    });
}

void keep_appearance() {
    DocumentState& d = document();
    const CarriedState c = d.carried_state;
    const GState& now = d.inherited_state;
    for (int k = 0; k < CarriedState::kKinds; ++k) {
        if (c.own_op[k]) {
            if (same(c.own, now, k)) remove_op(c.place[k], c.own_op[k]);
        } else if (is_set(c.needed, k) && !same(c.needed, now, k) && c.place[k]) {
            insert_state(c.place[k], k, c.needed);
        }
    }
    // The removed ops are gone: the record must not name them any more.
    d.carried_state = CarriedState{};
}

void reset_copy_tree() { g_copy = CopyState{}; }

}  // namespace kst
