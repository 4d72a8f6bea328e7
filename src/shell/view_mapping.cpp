// World-to-pixel arithmetic and the view commands. All sums and products
// wrap in 32 bits as the fixed-point rule says; they are computed unsigned so
// that a wrap is defined behaviour.
#include "shell/view_mapping.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "model/document_state.h"
#include "model/records.h"
#include "shell/app_state.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t mul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A scale of 1.0 is stored as 65536, so mul can take the product back down by 16 bits.
constexpr double kFixedOne = 65536.0;
constexpr int kZoomToolMin = -3;
constexpr int kZoomToolMax = 3;

// A Pan in progress: x and y hold the first click in world units and mean something only while
// pending is true.
struct PanState {
    bool pending = false;
    std::int32_t x = 0, y = 0;
};

PanState& pan() {
    static PanState s;
    return s;
}

// Extent of `v` at zoom z: v >> z, or v << -z below zero.
std::int64_t extent_at(std::int64_t v, int z) { return z >= 0 ? (v >> z) : (v << -z); }

}  // namespace

// Splits d into a whole part and a remainder of 0 to 255, so the 32-bit products overflow far
// later than d * s would. The shifts by 8, 4 and 4 add up to the 16 bits of the scale. With d =
// 300 and s = 32768 (one half), high is (1 * 2048) >> 4 = 128, low is (44 * 32768) >> 16 = 22, and
// the sum is 150. A negative d works too, because d >> 8 rounds down and d & 255 stays positive.
std::int32_t mul(std::int32_t d, std::int32_t s) {
    const std::int32_t high = mul32(d >> 8, s >> 4) >> 4;
    const std::int32_t low = mul32(d & 255, s) >> 16;
    return add32(high, low);
}

bool set_zoom(int zoom, Window& win) {
    if (zoom < kZoomMin || zoom > kZoomMax) return false;
    // The factor is 2 to the power of zoom; negative levels divide instead, since a shift by a
    // negative count is undefined. With base scale 1, zoom -2 gives 0.25, so to_pixel is 16384 and
    // to_world 262144. The origin is left alone, so callers that want to keep a point in place
    // must move it themselves.
    const double f = zoom >= 0 ? static_cast<double>(1 << zoom) : 1.0 / static_cast<double>(1 << -zoom);
    win.zoom = zoom;
    win.to_pixel_x = static_cast<std::int32_t>(static_cast<double>(win.base_scale_x) * f * kFixedOne);
    win.to_pixel_y = static_cast<std::int32_t>(static_cast<double>(win.base_scale_y) * f * kFixedOne);
    win.to_world_x = static_cast<std::int32_t>((1.0 / (static_cast<double>(win.base_scale_x) * f)) * kFixedOne);
    win.to_world_y = static_cast<std::int32_t>((1.0 / (static_cast<double>(win.base_scale_y) * f)) * kFixedOne);
    return true;
}

PixelPos world_to_pixel(std::int32_t wx, std::int32_t wy, const Window& win) {
    std::int32_t dx, dy;
    // In the rotated view world y runs along pixel x, and world x runs backwards up pixel y from
    // landscape_extent. pixel_to_world has to undo exactly these steps, so change both together.
    if (win.landscape) {
        dx = sub32(wy, win.origin_x);
        dy = sub32(sub32(win.landscape_extent, win.origin_y), wx);
    } else {
        dx = sub32(wx, win.origin_x);
        dy = sub32(wy, win.origin_y);
    }
    return {mul(dx, win.to_pixel_x), mul(dy, win.to_pixel_y)};
}

PixelPos world_to_pixel(std::int32_t wx, std::int32_t wy) {
    const Window* win = current_window();
    return win ? world_to_pixel(wx, wy, *win) : PixelPos{};
}

WorldPos pixel_to_world(std::int32_t px, std::int32_t py, const Window& win) {
    if (win.landscape) {
        return {sub32(sub32(win.landscape_extent, mul(py, win.to_world_y)), win.origin_y),
                add32(win.origin_x, mul(px, win.to_world_x))};
    }
    return {add32(win.origin_x, mul(px, win.to_world_x)), add32(win.origin_y, mul(py, win.to_world_y))};
}

WorldPos pixel_to_world(std::int32_t px, std::int32_t py) {
    const Window* win = current_window();
    if (!win) return {};
    return {add32(win->origin_x, mul(px, win->to_world_x)), add32(win->origin_y, mul(py, win->to_world_y))};
}

void set_landscape(Window& win, bool on) {
    win.landscape = on ? 1 : 0;
    // page_geometry caps the width at 1 << 22, so the product stays within 32 bits.
    win.landscape_extent = on ? page_geometry().image_w * 256 : 0;
}

bool point_in_window(const Window& win, int px, int py) {
    return px >= 0 && px <= win.max_px && py >= 0 && py <= win.max_py;
}

void zoom_at(std::int32_t wx, std::int32_t wy, int delta) {
    Window* win = current_window();
    if (!win) return;
    const int z = win->zoom + delta;
    // This range is narrower than the one set_zoom accepts, so the set_zoom call below cannot
    // fail.
    if (z < kZoomToolMin || z > kZoomToolMax) return;
    set_zoom(z, *win);
    // Half the visible extent in points. A 600 pixel wide area at zoom 1 shows 300 points, so the
    // origin goes 150 points (38400 units) left of wx.
    const auto hx = static_cast<std::int32_t>(extent_at(win->inner_w, z) / 2);
    const auto hy = static_cast<std::int32_t>(extent_at(win->inner_h, z) / 2);
    win->origin_x = sub32(wx, hx * 256);
    win->origin_y = sub32(wy, hy * 256);
    refresh_window(false, *win);
}

void pan_click(std::int32_t wx, std::int32_t wy) {
    PanState& p = pan();
    if (!p.pending) {
        p = {true, wx, wy};
        return;
    }
    Window* win = current_window();
    // Cleared before the window test, so a second click without a current window drops the pan
    // instead of leaving it half done.
    p.pending = false;
    if (!win) return;
    win->origin_x = add32(win->origin_x, sub32(p.x, wx));
    win->origin_y = add32(win->origin_y, sub32(p.y, wy));
    refresh_window(false, *win);
}

bool pan_pending() { return pan().pending; }

void fit_in_window() {
    Window* win = current_window();
    if (!win) return;
    const WorldBox box = tree_bounds(document().illustration_root);
    // Sizes and differences are kept in 64 bits, as the shift left for negative zooms and the span
    // of a box can exceed 32.
    const std::int64_t w = std::int64_t{win->inner_w} * 256;
    const std::int64_t h = std::int64_t{win->inner_h} * 256;
    const std::int64_t bw = std::int64_t{box.x1} - box.x0;
    const std::int64_t bh = std::int64_t{box.y1} - box.y0;
    // Tries the largest zoom first and takes the first where both sides fit. A 600 pixel width is
    // 153600 units at zoom 0 and 76800 at zoom 1, so a box 100000 wide gets zoom 0 if its height
    // fits. When nothing fits, the smallest zoom stays and the box is still centred.
    int zoom = kZoomToolMin;
    for (int z = kZoomToolMax; z >= kZoomToolMin; --z) {
        if (bw < extent_at(w, z) && bh < extent_at(h, z)) {
            zoom = z;
            break;
        }
    }
    win->origin_x = static_cast<std::int32_t>(box.x0 + (bw - extent_at(w, zoom)) / 2);
    win->origin_y = static_cast<std::int32_t>(box.y0 + (bh - extent_at(h, zoom)) / 2);
    set_zoom(zoom, *win);
    refresh_window(false, *win);
}

WorldBox tree_bounds(const TreeNode* first) {
    // Starts inside out, so the first point sets both the low and the high edges.
    WorldBox box{kEmptyBoxLow, kEmptyBoxLow, -kEmptyBoxLow, -kEmptyBoxLow};
    auto widen = [&box](std::int32_t x, std::int32_t y) {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
    };
    // Explicit stack of siblings still to visit; a node reached twice (a
    // damaged tree linking back) is not walked again.
    std::vector<const TreeNode*> stack;
    std::unordered_set<const TreeNode*> seen;
    if (first) stack.push_back(first);
    while (!stack.empty()) {
        const TreeNode* node = stack.back();
        stack.pop_back();
        for (; node; node = node->next) {
            // The first visit already follows the rest of this sibling chain, so stopping here
            // loses nothing.
            if (!seen.insert(node).second) break;
            if (node->child) {
                stack.push_back(node->child);
                continue;
            }
            std::size_t guard = 0;
            // The seen set covers nodes only; the count ends the walk if the operator list itself
            // loops.
            for (OpRecord* op = node->ops; op && guard < (1u << 24); op = op->next, ++guard) {
                const std::uint8_t type = op_type(op);
                int pairs = 0;
                if (type == OpType::kMoveto || type == OpType::kLineto) pairs = 1;
                // Control points count as well, so the box can be larger than the curve drawn.
                if (type == OpType::kCurveto) pairs = 3;
                for (int k = 0; k < pairs; ++k) {
                    const PointLoc loc = op_point(op, k);
                    widen(world_of(point_x(loc)), world_of(point_y(loc)));
                }
                if (type == OpType::kTextblock) {
                    const PlacementBox p = op_placement(op);
                    widen(p.p0x, p.p0y);
                    widen(p.p1x, p.p1y);
                    widen(p.p2x, p.p2y);
                    widen(p.p3x, p.p3y);
                }
            }
        }
    }
    return box;
}

void reset_view_mapping() { pan() = PanState{}; }

}  // namespace kst::shell
