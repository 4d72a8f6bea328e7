// Test support for selection, hit testing and constraints: the real start-up
// on the headless screen (the Draw window current, zoom 0), illustrations
// built in memory from points given in whole points, and helpers that map
// world points to the window and the screen and read the jewels drawn there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "edit/constraints.h"
#include "edit/hit_test.h"
#include "edit/jewels.h"
#include "edit/selection.h"
#include "model/document_state.h"
#include "model/records.h"
#include "model/traverse.h"
#include "shell/app_state.h"
#include "shell/notices.h"
#include "shell/shell_fixture.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::edit::select_testing {

constexpr std::int32_t kPt = 256;  // world units per point

struct Pt {
    int x = 0, y = 0;
    bool smooth = false;
};

// One segment of a path: a line to `to`, or a curve with two controls.
struct Seg {
    Pt to;
    bool curve = false;
    Pt c1, c2;
};

inline Seg line(int x, int y, bool smooth = false) {
    Seg s;
    s.to = {x, y, smooth};
    return s;
}
inline Seg curve(int c1x, int c1y, int c2x, int c2y, int x, int y, bool smooth = false) {
    Seg s;
    s.to = {x, y, smooth};
    s.curve = true;
    s.c1 = {c1x, c1y, false};
    s.c2 = {c2x, c2y, false};
    return s;
}

class EditFixture : public shell::testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
        shell::set_current_window(&draw());
    }

    static shell::Window& draw() { return shell::window(0); }
    static shell::Window& final_window() { return shell::window(1); }
    static DocumentState& doc() { return document(); }

    static std::int32_t stored(int pt, bool smooth = false) {
        return stored_of(pt * kPt) | (smooth ? 1 : 0);
    }

    // A path from `start` through the segments, with its bounding box kept
    // in the moveto; `tail` ops follow the drawing ops.
    static TreeNode* path(Pt start, std::vector<Seg> segs, std::vector<OpRecord*> tail = {}) {
        int x0 = start.x, y0 = start.y, x1 = start.x, y1 = start.y;
        auto widen = [&](Pt p) {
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
        OpRecord* first = init_moveto(stored(start.x, start.smooth), stored(start.y), x0 * kPt, y0 * kPt, x1 * kPt,
                                      y1 * kPt);
        OpRecord* last = first;
        auto append = [&](OpRecord* op) {
            op_set_next(last, op);
            last = op;
        };
        for (const Seg& s : segs) {
            if (s.curve) {
                append(init_curveto(stored(s.to.x, s.to.smooth), stored(s.to.y), stored(s.c1.x), stored(s.c1.y),
                                    stored(s.c2.x), stored(s.c2.y)));
            } else {
                append(init_lineto(stored(s.to.x, s.to.smooth), stored(s.to.y)));
            }
        }
        for (OpRecord* op : tail) append(op);
        append(init_stroke());
        return make_path_node(nullptr, first);
    }

    // A closed rectangle path.
    static TreeNode* rect(int x0, int y0, int x1, int y1) {
        return path({x0, y0}, {line(x1, y0), line(x1, y1), line(x0, y1), line(x0, y0)});
    }

    // A group holding the nodes in order.
    static TreeNode* group(std::vector<TreeNode*> nodes) {
        TreeNode* g = make_group_node(nullptr, nullptr);
        link_child(g, nodes.front());
        for (std::size_t i = 1; i < nodes.size(); ++i) link_next(nodes[i - 1], nodes[i]);
        return g;
    }

    // Makes a root group of the nodes the Illustration and draws it.
    static TreeNode* illustrate(std::vector<TreeNode*> nodes) {
        if (doc().illustration_root != nullptr) delete_tree(doc().illustration_root);
        TreeNode* root = group(std::move(nodes));
        doc().illustration_root = root;
        shell::refresh_window(false, draw());
        return root;
    }

    // Window pixel and screen pixel of a world point given in points.
    static std::pair<int, int> window_px(int x, int y) {
        const shell::PixelPos p = shell::world_to_pixel(x * kPt, y * kPt, draw());
        return {p.x >> 8, p.y >> 8};
    }
    static std::pair<int, int> screen_px(int x, int y) {
        const auto [px, py] = window_px(x, y);
        return {px + draw().x + draw().border, py + draw().y + draw().title_h};
    }

    // A select-tool click at a world point (points).
    static TreeNode* pick(int x, int y, bool additive = false) { return select_at(additive, x * kPt, y * kPt); }

    // Pixels that differ between two screen captures inside a rectangle
    // around a world point (points), radius r pixels.
    static std::vector<std::uint8_t> capture(int x, int y, int r = 6) {
        const auto [sx, sy] = screen_px(x, y);
        std::vector<std::uint8_t> v;
        for (int j = sy - r; j <= sy + r; ++j)
            for (int i = sx - r; i <= sx + r; ++i) v.push_back(static_cast<std::uint8_t>(pixel(i, j)));
        return v;
    }
    static int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }

    // The whole screen, for "drawing twice erases" checks.
    static std::vector<std::uint8_t> screen() {
        std::vector<std::uint8_t> v;
        v.reserve(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) v.push_back(static_cast<std::uint8_t>(pixel(x, y)));
        return v;
    }

    static std::vector<TreeNode*> objects(int list) {
        std::vector<TreeNode*> v;
        for (const LocEntry* e = loc_list_head(list); e; e = e->next) v.push_back(e->object);
        return v;
    }

    // The message-box texts shown since the test began.
    static std::vector<std::string>& boxes() {
        static std::vector<std::string> texts;
        return texts;
    }
    static void capture_message_boxes() {
        boxes().clear();
        shell::app().hooks.message_box_hook = [](const char* t) { boxes().emplace_back(t ? t : ""); };
    }
};

}  // namespace kst::edit::select_testing
