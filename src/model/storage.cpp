// The Storage and the tree edits of its commands: unlink, delete with group
// collapse, paste, group, ungroup.
#include "model/storage.h"

#include <cstdint>
#include <unordered_set>

#include "model/copy_tree.h"
#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/model_hooks.h"
#include "model/traverse.h"

namespace kst {

namespace {

constexpr const char* kUnlinkError = "**ERR:unlink_object_fordelete";

// Every node of node's subtree (node, its descendants; not its siblings).
template <typename Fn>
void for_each_node(TreeNode* node, Fn&& fn) {
    std::vector<TreeNode*> pending;
    if (node) pending.push_back(node);
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        if (n != node && n->next) pending.push_back(n->next);
        if (n->child) pending.push_back(n->child);
        fn(n);
    }
}

bool inside(const void* p, const OpRecord* op) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto lo = reinterpret_cast<std::uintptr_t>(op->image());
    return a >= lo && a < lo + op->image_size;
}

// The document's cursors must never outlive what they point at: every link
// into a subtree about to be freed is dropped.
void forget_links_into(TreeNode* subtree) {
    DocumentState& d = document();
    for_each_node(subtree, [&](TreeNode* n) {
        if (d.last_path == n) d.last_path = nullptr;
        if (d.render_path == n) d.render_path = nullptr;
        if (d.hit_path == n) d.hit_path = nullptr;
        if (walk_state().last_trav_path == n) walk_state().last_trav_path = nullptr;
        for (OpRecord* op = n->ops; op; op = op->next) {
            if (d.last_op == op) d.last_op = nullptr;
            if (d.render_op == op) d.render_op = nullptr;
            if (d.hit_op == op) d.hit_op = nullptr;
            if (d.subpath_start.at && inside(d.subpath_start.at, op)) d.subpath_start = {};
            if (d.hit_point.at && inside(d.hit_point.at, op)) d.hit_point = {};
        }
    });
}

// Frees a group node whose child and next have been handed on.
void free_group_node(TreeNode* g) {
    DocumentState& d = document();
    if (d.last_path == g) d.last_path = nullptr;
    if (walk_state().last_trav_path == g) walk_state().last_trav_path = nullptr;
    free_tree_node_block(g);
}

TreeNode* last_sibling(TreeNode* n) {
    while (n && n->next) n = n->next;
    return n;
}

// The objects to delete for a selection: an object inside another selected
// object goes with that one. Deleting it first could collapse the group
// around it (the group node is freed), and the group's other objects would
// then stay behind although the group was selected.
std::vector<TreeNode*> outermost(const std::vector<TreeNode*>& objects) {
    std::unordered_set<const TreeNode*> inner;
    for (TreeNode* object : objects)
        if (is_group(object) && in_illustration(object))
            for_each_node(object, [&](TreeNode* n) {
                if (n != object) inner.insert(n);
            });
    std::unordered_set<const TreeNode*> taken;
    std::vector<TreeNode*> out;
    for (TreeNode* object : objects)
        if (!inner.contains(object) && taken.insert(object).second) out.push_back(object);
    return out;
}

// Copying sets the build cursors to the copy's segments; the commands that
// copy keep them where they were.
struct CursorKeeper {
    DocumentState& d = document();
    OpRecord* last_op = d.last_op;
    PointLoc subpath_start = d.subpath_start;
    bool subpath_start_loaded = d.subpath_start_loaded;
    void restore() {
        d.last_op = last_op;
        d.subpath_start = subpath_start;
        d.subpath_start_loaded = subpath_start_loaded;
    }
};

}  // namespace

bool in_illustration(const TreeNode* node) {
    bool found = false;
    if (!node) return false;
    for_each_node(document().illustration_root, [&](TreeNode* n) { found = found || n == node; });
    return found;
}

TreeNode* unlink_object_fordelete(TreeNode* node) {
    DocumentState& d = document();
    TreeNode* root = d.illustration_root;
    if (!node || !root) {
        notice_line(kUnlinkError);
        return nullptr;
    }
    if (node == root) {
        d.illustration_root = nullptr;
        return node;
    }
    if (node->flags & TreeNode::kFirstChild) {
        TreeNode* parent = find_parent(node, root);
        if (parent) {
            if (parent != root || node->next) {
                link_child(parent, node->next);
                if (node->next) clear_follower(node->next);
                node->next = nullptr;
                clear_first_child(node);
            } else {
                free_group_node(root);
                d.illustration_root = nullptr;
                clear_first_child(node);
            }
            return node;
        }
    } else if (TreeNode* prev = find_previous(node, root)) {
        link_next(prev, node->next);
        node->next = nullptr;
        clear_follower(node);
        return node;
    }
    notice_line(kUnlinkError);
    return nullptr;
}

void collapse_groups(TreeNode* p, bool at_root) {
    DocumentState& d = document();
    // p is compared, never followed, until it is known to be in the tree:
    // the unlink may have freed the root group it named.
    if (!p || !d.illustration_root) return;
    if (at_root) {
        if (p != d.illustration_root) return;
        TreeNode* c = p->child;
        if (is_group(c) && !c->next) {
            clear_first_child(c);
            d.illustration_root = c;
            free_group_node(p);
        }
        return;
    }
    if (!in_illustration(p)) return;
    if (is_group(p)) {
        TreeNode* g = p->child;
        if (is_group(g) && !g->child->next) {
            TreeNode* c = g->child;
            c->next = g->next;
            link_child(p, c);
            free_group_node(g);
        }
    }
    TreeNode* g = p->next;
    if (is_group(g) && !g->child->next) {
        TreeNode* c = g->child;
        c->next = g->next;
        link_next(p, c);
        clear_first_child(c);
        free_group_node(g);
    }
}

void delete_object(TreeNode* node, bool quiet) {
    (void)quiet;
    DocumentState& d = document();
    TreeNode* root = d.illustration_root;
    if (!node || !in_illustration(node)) {
        notice_line(kUnlinkError);
        return;
    }
    // A group left without any child would be neither group nor path: the
    // emptied groups go with their only child.
    while (node != root && (node->flags & TreeNode::kFirstChild) && !node->next) {
        TreeNode* parent = find_parent(node, root);
        if (!parent || parent == root) break;
        node = parent;
    }

    TreeNode* follower = nullptr;
    iter_TRAV(root, node, kTravNextPath, &follower, nullptr);
    CarriedState follower_state;
    if (follower) {
        capture_following_state(root, follower);
        follower_state = d.carried_state;
    }

    TreeNode* first = node;
    while (!(first->flags & TreeNode::kFirstChild)) {
        TreeNode* previous = find_previous(first, root);
        if (!previous) break;
        first = previous;
    }
    TreeNode* g = (first->flags & TreeNode::kFirstChild) ? find_parent(first, root) : nullptr;
    TreeNode* point = nullptr;
    bool at_root = false;
    if (g) {
        point = find_previous(g, root);
        if (!point) point = find_parent(g, root);
        if (!point && g == root) {
            point = root;
            at_root = true;
        }
    }

    TreeNode* detached = unlink_object_fordelete(node);
    if (!detached) return;
    forget_links_into(detached);
    kill_object(detached);
    collapse_groups(point, at_root);

    if (follower && d.illustration_root) {
        state_in_force(d.illustration_root, follower, true);
        d.carried_state = follower_state;
        keep_appearance();
    }
}

void free_storage() {
    DocumentState& d = document();
    if (d.storage_root) {
        hooked_mark_used_glyphs(d.illustration_root);
        purge_glyph_cache();
        forget_links_into(d.storage_root);
        kill_object(d.storage_root);
    }
    d.storage_root = nullptr;
}

bool copy_to_storage() {
    DocumentState& d = document();
    free_storage();
    // Taken after the old Storage is gone: cursors into it were dropped.
    CursorKeeper keep;
    d.storage_root = copy_selection();
    keep.restore();
    return d.storage_root != nullptr;
}

bool cut_to_storage(const std::vector<TreeNode*>& objects, BeforeDelete before_delete) {
    if (!copy_to_storage()) return false;
    if (before_delete) before_delete();
    for (TreeNode* object : outermost(objects))
        if (in_illustration(object)) delete_object(object, false);
    return true;
}

TreeNode* paste_storage(TreeNode* q, bool behind) {
    DocumentState& d = document();
    TreeNode* root = d.illustration_root;
    if (!d.storage_root || !q || !in_illustration(q)) return nullptr;

    // Where the chain goes, found before anything changes.
    TreeNode* parent = nullptr;
    TreeNode* previous = nullptr;
    if (behind && q != root) {
        if (q->flags & TreeNode::kFirstChild)
            parent = find_parent(q, root);
        else
            previous = find_previous(q, root);
        if (!parent && !previous) return nullptr;
    }

    // The object that will follow the pasted ones keeps its look.
    TreeNode* follower = nullptr;
    if (behind)
        follower = q == root ? root->child : q;
    else
        iter_TRAV(root, q, kTravNextPath, &follower, nullptr);
    CarriedState follower_state;
    if (follower) {
        capture_following_state(root, follower);
        follower_state = d.carried_state;
    }

    CursorKeeper keep;
    TreeNode* c = COPY_OBJECT(d.storage_root);
    keep.restore();
    if (!c) return nullptr;
    TreeNode* wrapper = nullptr;
    TreeNode* first = c;
    if (is_group(c) && !c->child->next) {
        wrapper = c;
        first = c->child;
    }
    TreeNode* last = last_sibling(first);
    clear_first_child(first);
    clear_follower(first);

    if (q == root) {
        // The root group itself holds the pasted objects: a second top-level
        // node would break the tree.
        if (behind) {
            TreeNode* old_first = root->child;
            link_child(root, first);
            link_next(last, old_first);
            clear_first_child(old_first);
        } else {
            link_next(last_sibling(root->child), first);
        }
    } else if (behind) {
        if (parent) {
            link_child(parent, first);
            clear_follower(first);
            link_next(last, q);
            clear_first_child(q);
        } else {
            link_next(previous, first);
            link_next(last, q);
        }
    } else {
        link_next(last, q->next);
        link_next(q, first);
    }
    if (wrapper) free_group_node(wrapper);

    // The pasted objects carry what they need from the Storage; ops that the
    // state at the new place makes redundant go.
    state_in_force(d.illustration_root, first, true);
    d.carried_state = CarriedState{};
    capture_own_state(first);
    keep_appearance();
    if (follower) {
        state_in_force(d.illustration_root, follower, true);
        d.carried_state = follower_state;
        keep_appearance();
    }
    return first;
}

TreeNode* group_selection(const std::vector<TreeNode*>& objects, BeforeDelete before_delete) {
    DocumentState& d = document();
    if (objects.size() < 2) return nullptr;
    CursorKeeper keep;
    TreeNode* p = copy_selection();
    keep.restore();
    if (!p) return nullptr;
    if (before_delete) before_delete();
    for (TreeNode* object : outermost(objects))
        if (in_illustration(object)) delete_object(object, false);
    TreeNode* root = d.illustration_root;
    if (!root) {
        p->flags = TreeNode::kGroup;
        d.illustration_root = p;
    } else {
        link_next(last_sibling(root->child), p);
    }
    d.last_path = p;
    return p;
}

TreeNode* ungroup_object(TreeNode* p) {
    DocumentState& d = document();
    TreeNode* root = d.illustration_root;
    if (!is_group(p) || p == root || !in_illustration(p)) return nullptr;
    TreeNode* first = p->child;
    TreeNode* last = last_sibling(first);
    if (p->flags & TreeNode::kFirstChild) {
        TreeNode* parent = find_parent(p, root);
        if (!parent) return nullptr;
        link_child(parent, first);
    } else {
        TreeNode* previous = find_previous(p, root);
        if (!previous) return nullptr;
        link_next(previous, first);
        clear_first_child(first);
    }
    link_next(last, p->next);
    free_group_node(p);
    d.last_path = first;
    return first;
}

}  // namespace kst
