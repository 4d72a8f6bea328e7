// Tolerances, the object test and the pick-mode hooks; see hit_test.h.
#include "edit/hit_test.h"

#include <algorithm>
#include <cstdlib>

#include "edit/jewels.h"
#include "model/document_state.h"
#include "model/traverse.h"
#include "render/outline.h"
#include "render/render_driver.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

// iter_RENDER mode of the hit tests (the walker gives it no meaning).
constexpr int kHitTestMode = 10;

// The renderer's hooks have no context parameter, so a pick hands its click and the path under
// test to them through this record and reads the outcome back from it.
struct HitState {
    ClickPosition click;
    HitPiece piece;
    TreeNode* path = nullptr;  // the path being tested
    bool segments_only = false;
    std::int16_t result = render::kPickOff;
};

HitState g_hit;

// Overwriting pick_state is the hit signal: test_path sets it to kPicking before drawing, so a
// different value afterwards means a hook matched. The stop flag ends the walk.
void record_hit(std::int16_t kind, const OpRecord* op) {
    DocumentState& d = document();
    d.pick_state = kind;
    d.hit_path = g_hit.path;
    d.hit_op = const_cast<OpRecord*>(op);
    walk_state().stop_flag = 1;
}

bool anchor_hook(const OpRecord* op, std::int32_t x, std::int32_t y) {
    // With segments_only set, a click close to an anchor can still hit the line piece that runs
    // through it.
    if (g_hit.segments_only) return false;
    // The hook receives 24.8 coordinates, so the shift compares whole pixels. A difference of 4 in
    // both axes still hits, a difference of 5 in either one misses.
    if (std::abs((x >> 8) - g_hit.click.px) > kAnchorPixelTolerance) return false;
    if (std::abs((y >> 8) - g_hit.click.py) > kAnchorPixelTolerance) return false;
    record_hit(render::kPickPointHit, op);
    return true;
}

bool segment_hook(const OpRecord* op, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    int ax = x0 >> 8, ay = y0 >> 8;
    const int bx = x1 >> 8, by = y1 >> 8;
    const int cx = g_hit.click.px, cy = g_hit.click.py;
    // Cheap rejection before the pixel walk. The slack of 3 is wider than the segment tolerance of
    // 2, so it never discards a piece that the walk would hit.
    if (cx < std::min(ax, bx) - kPieceBoxSlack || cx > std::max(ax, bx) + kPieceBoxSlack ||
        cy < std::min(ay, by) - kPieceBoxSlack || cy > std::max(ay, by) + kPieceBoxSlack) {
        return false;
    }
    // Bresenham walk over the pixels of the piece, with dy kept negative so that one error term
    // serves both axes. For a piece from (0, 0) to (10, 0) and a click at (5, 2), the walk hits at
    // pixel (3, 0), where both differences are 2.
    const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (std::abs(ax - cx) <= kSegmentPixelTolerance && std::abs(ay - cy) <= kSegmentPixelTolerance) {
            // The unshifted 24.8 ends are stored, because a direction taken from whole pixels
            // would be coarse for short pieces.
            g_hit.piece = {x0, y0, x1, y1};
            record_hit(render::kPickSegmentHit, op);
            return true;
        }
        // Tested after the comparison, so the last pixel counts and a piece of zero length is
        // still checked once.
        if (ax == bx && ay == by) return false;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ax += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ay += sy;
        }
    }
}

// Uses the same slack as segment_hook, so a box passed over here holds no piece that segment_hook
// would have accepted.
bool near_box_hook(render::WorldPoint min, render::WorldPoint max) {
    const int cx = g_hit.click.px, cy = g_hit.click.py;
    return cx >= (min.x >> 8) - kPieceBoxSlack && cx <= (max.x >> 8) + kPieceBoxSlack &&
           cy >= (min.y >> 8) - kPieceBoxSlack && cy <= (max.y >> 8) + kPieceBoxSlack;
}

// iter_RENDER callback: the object test on the path being visited.
void test_path(OpRecord* first, int, int, void* context) {
    auto* win = static_cast<shell::Window*>(context);
    DocumentState& d = document();
    TreeNode* path = d.render_path;
    if (win == nullptr || path == nullptr || first == nullptr) return;
    // World-coordinate filter that spares drawing the paths whose widened box does not contain the
    // click.
    if (!box_test(path, g_hit.click.wx, g_hit.click.wy)) return;
    g_hit.path = path;
    d.pick_state = render::kPicking;
    render::render_object(first, render::kRenderOutline, true, *win);
    // Still kPicking means that no hook matched. Both branches put the state back to off before
    // the walk goes on.
    if (d.pick_state == render::kPicking) {
        d.pick_state = render::kPickOff;
    } else {
        // The kind is copied out before the reset, since last_pick_result reports it after the
        // pick has ended.
        g_hit.result = d.pick_state;
        d.pick_state = render::kPickOff;
        walk_state().stop_flag = 1;
    }
}

// Runs the object test over start ... target; the hit path or null.
TreeNode* run_pick(TreeNode* start, TreeNode* target, std::int32_t x, std::int32_t y, std::int32_t px,
                   std::int32_t py, bool segments_only) {
    DocumentState& d = document();
    g_hit.click = {x, y, px, py};
    g_hit.segments_only = segments_only;
    // Cleared ahead of the early return, so a pick without a window or start node leaves no
    // earlier hit behind. The stored piece is not cleared and keeps the ends of the last segment
    // hit.
    g_hit.result = render::kPickOff;
    g_hit.path = nullptr;
    d.hit_path = nullptr;
    d.hit_op = nullptr;
    shell::Window* win = shell::current_window();
    if (win == nullptr || start == nullptr) return nullptr;
    iter_RENDER(start, target, kHitTestMode, test_path, win);
    d.pick_state = render::kPickOff;
    g_hit.segments_only = false;
    if (g_hit.result == render::kPickOff) {
        d.hit_path = nullptr;
        d.hit_op = nullptr;
    }
    return d.hit_path;
}

// Without a window the pixel is (0, 0), which is never compared because run_pick then returns
// early.
void pixel_of(std::int32_t x, std::int32_t y, std::int32_t& px, std::int32_t& py) {
    px = py = 0;
    if (const shell::Window* win = shell::current_window()) {
        const shell::PixelPos p = shell::world_to_pixel(x, y, *win);
        px = p.x >> 8;
        py = p.y >> 8;
    }
}

}  // namespace

// A higher zoom shrinks the world distance, which keeps the tolerance about constant on the
// screen: 1536 becomes 384 at zoom 2 and 3072 at zoom -1. Clamping first bounds the shift count.
std::int32_t scaled_tolerance(std::int32_t base, int zoom) {
    zoom = std::clamp(zoom, shell::kZoomMin, shell::kZoomMax);
    if (zoom > 0) return base >> zoom;
    if (zoom < 0) return base << -zoom;
    return base;
}

std::int32_t scaled_tolerance(std::int32_t base) {
    const shell::Window* win = shell::current_window();
    return scaled_tolerance(base, win ? win->zoom : 0);
}

bool box_test(const TreeNode* path, std::int32_t x, std::int32_t y) {
    // A path whose chain does not begin with a moveto, or whose bounds cannot be read, is never
    // picked.
    if (!is_path(path) || op_type(path->ops) != OpType::kMoveto) return false;
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    if (!read_region_bounds(path->ops, xmin, ymin, xmax, ymax)) return false;
    const std::int64_t t = scaled_tolerance(kBoxTolerance);
    // The sums are done in 64 bits because bounds near the 32-bit limits would overflow when
    // widened. With xmin 1000 and tolerance 1536, x must be greater than -536.
    return std::int64_t{xmin} - t < x && x < std::int64_t{xmax} + t && std::int64_t{ymin} - t < y &&
           y < std::int64_t{ymax} + t;
}

const ClickPosition& last_click() { return g_hit.click; }
const HitPiece& last_hit_piece() { return g_hit.piece; }
std::int16_t last_pick_result() { return g_hit.result; }

TreeNode* pick_object_at(std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py) {
    TreeNode* root = document().illustration_root;
    return run_pick(root, root, x, y, px, py, false);
}

TreeNode* pick_object(std::int32_t x, std::int32_t y) {
    std::int32_t px = 0, py = 0;
    pixel_of(x, y, px, py);
    return pick_object_at(x, y, px, py);
}

bool pick_segment(std::int32_t x, std::int32_t y) {
    TreeNode* path = document().last_path;
    if (!is_path(path)) return false;
    std::int32_t px = 0, py = 0;
    pixel_of(x, y, px, py);
    return run_pick(path, path, x, y, px, py, true) != nullptr;
}

// The shown or hidden state is not looked at. Differences are taken in 64 bits so that distant
// coordinates cannot wrap into range, and a tol of 0 matches nothing.
Jewel* pick_jewel(std::int32_t x, std::int32_t y, std::int32_t tol) {
    for (Jewel* j = document().jewels; j; j = j->next) {
        if (j->points == nullptr) continue;
        if (std::llabs(std::int64_t{jewel_x(*j)} - x) < tol && std::llabs(std::int64_t{jewel_y(*j)} - y) < tol)
            return j;
    }
    return nullptr;
}

// The op is not looked up in the path, so the caller must pass one that belongs to it.
bool is_endpoint(const TreeNode* path, const OpRecord* op) {
    if (!is_path(path) || op == nullptr) return false;
    if (op_type(op) == OpType::kMoveto) return true;
    for (const OpRecord* o = op_next(op); o; o = op_next(o))
        if (is_drawing_op(o)) return false;
    return true;
}

bool path_has_text(const TreeNode* path) {
    if (!is_path(path)) return false;
    for (const OpRecord* o = path->ops; o; o = op_next(o))
        if (op_type(o) == OpType::kTextblock) return true;
    return false;
}

// The three tests are reached only through these pointers, so this has to run before the first
// pick.
void init_pick_hooks() {
    render::PickHooks& h = render::pick_hooks();
    h.anchor = anchor_hook;
    h.segment = segment_hook;
    h.near_box = near_box_hook;
}

// Leaves the installed hooks and the document's hit_path and hit_op alone.
void reset_hit_test() { g_hit = HitState{}; }

}  // namespace kst::edit
