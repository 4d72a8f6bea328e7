// The rectangle and ellipse tools' drag: the path is made at the press and
// its points are recomputed from the far corner on every motion, between an
// exclusive-or erase and a redraw of its outline.
#include "edit/shape_tools.h"

#include <array>

#include "edit/plot_tool.h"
#include "edit/points.h"
#include "edit/selection.h"
#include "model/document_state.h"
#include "shell/app_state.h"
#include "shell/module_hooks.h"

namespace kst::edit {

namespace {

// Lets the user drag out a rectangle or an ellipse. Both tool entry points go through step, which
// passes a press, drag or release to its handler, and the handlers share one record, g_drag. The
// press builds a path with four segments holding dummy coordinates; place then writes the real
// ones, first for the starting size and again on each motion. Motions do nothing unless a press
// ran to its end, and the release empties the record before it selects the path.
enum class Shape : std::uint8_t { Rectangle, Ellipse };

// While active is set, path and all four segs are non-null and (x0, y0) is the pressed corner,
// which stays fixed. The record only borrows these pointers, so resetting it frees nothing.
struct ShapeDrag {
    bool active = false;
    Shape shape = Shape::Rectangle;
    TreeNode* path = nullptr;
    std::int32_t x0 = 0, y0 = 0;
    std::array<OpRecord*, 4> segs{};
};

ShapeDrag g_drag;

// Control points lie 11/40 of the full width or height from the middle, which is 0.55 of the half
// axis. A width of 2048 gives 2048 * 11 / 40 = 563 against a half axis of 1024.
constexpr std::int32_t kEllipseTangentNum = 11;
constexpr std::int32_t kEllipseTangentDen = 40;

StoredPoint at(std::int64_t x, std::int64_t y) {
    return {stored_of(static_cast<std::int32_t>(x)), stored_of(static_cast<std::int32_t>(y))};
}
StoredPoint smooth_at(std::int64_t x, std::int64_t y) {
    StoredPoint p = at(x, y);
    // The smooth mark is the lowest bit of the stored x, so it has to be set after the conversion
    // to stored units.
    p.x |= 1;
    return p;
}

// The path's start op stays on the pressed corner; the fourth segment comes back to it and closes
// the outline.
void place_rectangle(std::int32_t x, std::int32_t y) {
    const std::int32_t x0 = g_drag.x0, y0 = g_drag.y0;
    set_stored_point(g_drag.segs[0], 0, at(x, y0));
    set_stored_point(g_drag.segs[1], 0, at(x, y));
    set_stored_point(g_drag.segs[2], 0, at(x0, y));
    set_stored_point(g_drag.segs[3], 0, at(x0, y0));
}

void place_ellipse(std::int32_t x, std::int32_t y) {
    const std::int64_t x0 = g_drag.x0, y0 = g_drag.y0;
    const std::int64_t cx = x0 + (x - x0) / 2, cy = y0 + (y - y0) / 2;
    const std::int64_t h = (x - x0) * kEllipseTangentNum / kEllipseTangentDen;
    const std::int64_t r = (y - y0) * kEllipseTangentNum / kEllipseTangentDen;
    struct Curve {
        StoredPoint anchor, c1, c2;
    };
    const Curve curves[4] = {
        {smooth_at(x, cy), at(cx + h, y0), at(x, cy - r)},
        {smooth_at(cx, y), at(x, cy + r), at(cx + h, y)},
        {smooth_at(x0, cy), at(cx - h, y), at(x0, cy + r)},
        {smooth_at(cx, y0), at(x0, cy - r), at(cx - h, y0)},
    };
    // The first curve begins at the middle of the y0 side, not at the pressed corner, so the start
    // op must move with every new size.
    set_stored_point(g_drag.path->ops, 0, smooth_at(cx, y0));
    for (int i = 0; i < 4; ++i) {
        set_stored_point(g_drag.segs[static_cast<std::size_t>(i)], 0, curves[i].anchor);
        set_stored_point(g_drag.segs[static_cast<std::size_t>(i)], 1, curves[i].c1);
        set_stored_point(g_drag.segs[static_cast<std::size_t>(i)], 2, curves[i].c2);
    }
}

void place(std::int32_t x, std::int32_t y) {
    if (g_drag.shape == Shape::Rectangle) {
        place_rectangle(x, y);
    } else {
        place_ellipse(x, y);
    }
}

void press(Shape shape, std::int32_t x, std::int32_t y) {
    g_drag = ShapeDrag{};
    TreeNode* path = plot_start_path(x, y);
    if (!path) return;
    // The path is shown without jewels while it is dragged.
    clear_selection();
    DocumentState& d = document();
    g_drag.shape = shape;
    g_drag.path = path;
    g_drag.x0 = x;
    g_drag.y0 = y;
    for (OpRecord*& seg : g_drag.segs) {
        OpRecord* op = shape == Shape::Rectangle ? init_lineto(0, 0) : init_curveto(0, 0, 0, 0, 0, 0);
        // Until the insertion succeeds the op belongs to this loop, which is why the failure
        // branch frees it.
        if (!op || !insert_op_after(op, d.last_op, path, true)) {
            free_op(op);
            // A partial shape stays a plain path of the lines made so far.
            normalize_smooth_flags(path);
            redraw_path_outline(path);
            select_path(path);
            g_drag = ShapeDrag{};
            return;
        }
        seg = op;
    }
    const std::int32_t size = shape == Shape::Rectangle ? kRectStartSize : kEllipseStartSize;
    place(x + size, y + size);
    redraw_path_outline(path);
    // Set last, so that drag never meets a missing segment.
    g_drag.active = true;
    shell::app().tool_phase = shell::kPhaseHeld;
}

void drag(std::int32_t x, std::int32_t y, int shift) {
    if (!g_drag.active) return;
    if (shift == shell::kShiftAlt) diagonal_corner(g_drag.x0, g_drag.y0, x, y);
    // This first call erases the outline by drawing it again, so it must run while the points are
    // still the old ones.
    redraw_path_outline(g_drag.path);
    place(x, y);
    redraw_path_outline(g_drag.path);
}

void release() {
    shell::app().tool_phase = shell::kPhaseInitial;
    if (!g_drag.active) return;
    TreeNode* path = g_drag.path;
    g_drag = ShapeDrag{};
    normalize_smooth_flags(path);
    select_path(path);
}

void step(Shape shape, std::int32_t x, std::int32_t y, int shift, int phase) {
    switch (phase) {
        case shell::kToolStepPress: press(shape, x, y); break;
        case shell::kToolStepDrag: drag(x, y, shift); break;
        case shell::kToolStepRelease: release(); break;
        default: break;
    }
}

}  // namespace

void diagonal_corner(std::int32_t x0, std::int32_t y0, std::int32_t& x, std::int32_t& y) {
    // The larger offset wins and is copied with its sign: from (0, 0), the corner (30, 50) becomes
    // (50, 50). The 64-bit differences cannot overflow.
    const std::int64_t dx = static_cast<std::int64_t>(x) - x0, dy = static_cast<std::int64_t>(y) - y0;
    if ((dx < 0 ? -dx : dx) <= (dy < 0 ? -dy : dy)) {
        x = static_cast<std::int32_t>(x0 + dy);
    } else {
        y = static_cast<std::int32_t>(y0 + dx);
    }
}

void rect_tool_step(std::int32_t x, std::int32_t y, int shift, int phase) {
    step(Shape::Rectangle, x, y, shift, phase);
}

void ellipse_tool_step(std::int32_t x, std::int32_t y, int shift, int phase) {
    step(Shape::Ellipse, x, y, shift, phase);
}

TreeNode* shape_drag_path() { return g_drag.active ? g_drag.path : nullptr; }

void reset_shape_tools() { g_drag = ShapeDrag{}; }

}  // namespace kst::edit
