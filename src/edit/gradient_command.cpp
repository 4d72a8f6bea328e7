// The gradient command: checks, fill state, the turned bounding box, its
// exclusive-or preview and the gradfill op.
#include "edit/gradient_command.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "edit/attributes.h"
#include "edit/plot_tool.h"
#include "edit/selection.h"
#include "model/model_hooks.h"
#include "render/matrix.h"
#include "render/outline.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

// Gives the selected paths a gradient fill whose extent is a bounding box turned by the gradient
// angle. apply_gradient makes its checks, then hands the paths one at a time to gradient_one,
// which rebuilds the fill state, measures the box, flashes it on screen and stores its corners in
// a gradfill op. The settings kept here are shared: gradient_settings hands out this very object,
// and each path reads angle and variant from it.
GradientSettings g_gradient;

// 2 pi as the angle conversion has always used it.
constexpr double kTwoPi = 6.28318;
constexpr int kFullCircle = 360;

bool holds_textblock(const TreeNode* path) {
    if (!is_path(path)) return false;
    for (const OpRecord* op = path->ops; op; op = op_next(op))
        if (op_type(op) == OpType::kTextblock) return true;
    return false;
}

// Draws the box's four edges in the current window (exclusive-or: a second
// call erases them).
void draw_box(const std::array<render::WorldPoint, 4>& box) {
    shell::Window* win = shell::current_window();
    if (win == nullptr || !win->shown) return;
    std::array<render::WorldPoint, 4> px{};
    for (int i = 0; i < 4; ++i) {
        const shell::PixelPos p = shell::world_to_pixel(box[i].x, box[i].y, *win);
        // Pixel positions carry 8 fraction bits and are relative to the drawing area. Clipping
        // works on them in that form; the window offset is added only after the shift to whole
        // pixels.
        px[i] = {p.x, p.y};
    }
    const int ox = win->x + win->border;
    const int oy = win->y + win->title_h;
    shell::hide_cursor();
    const int saved = shell::app().write_mode;
    shell::set_write_mode(shell::kWriteXor);
    shell::set_draw_color(shell::app().color_highlight);
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the outline: edge 3 runs from corner 3 back to corner 0.
        const auto part = render::clip_line(px[i], px[(i + 1) % 4]);
        if (!part) continue;
        shell::draw_line(ox + (part->first.x >> 8), oy + (part->first.y >> 8), ox + (part->second.x >> 8),
                         oy + (part->second.y >> 8));
    }
    // Without this, whatever is drawn next would still be combined by exclusive-or.
    shell::set_write_mode(saved);
    shell::show_cursor();
}

void visit_points(const TreeNode* path, const render::TransformMatrix& turn, std::int64_t& xmin,
                  std::int64_t& ymin, std::int64_t& xmax, std::int64_t& ymax, bool& any) {
    for (OpRecord* op = path->ops; op; op = op_next(op)) {
        const std::uint8_t t = op_type(op);
        // A moveto's pairs 1 and 2 hold the path's bounds, not points.
        int pairs = 0;
        if (t == OpType::kMoveto || t == OpType::kLineto) pairs = 1;
        // All three pairs of a curve widen the bounds, so the box can be larger than the curve as
        // drawn.
        if (t == OpType::kCurveto) pairs = 3;
        for (int k = 0; k < pairs; ++k) {
            const PointLoc loc = op_point(op, k);
            const render::WorldPoint p =
                render::transform_point(turn, {world_of(point_x(loc)), world_of(point_y(loc))});
            xmin = std::min<std::int64_t>(xmin, p.x);
            ymin = std::min<std::int64_t>(ymin, p.y);
            xmax = std::max<std::int64_t>(xmax, p.x);
            ymax = std::max<std::int64_t>(ymax, p.y);
            any = true;
        }
    }
}

// Gives one path its fill state and gradfill op.
void gradient_one(TreeNode* path) {
    FollowerRepair repair;
    // Has to come before the first change, as it records how the following path looks now.
    repair.begin(path);
    remove_fill_state(path);
    if (!link_before_paint(path, init_fill())) {
        // The old fill state is already gone here, so the follower needs its repair even though no
        // new fill was linked.
        repair.end();
        return;
    }
    const GState in_force = state_ahead_of(path);
    if (attribute_differs(OpType::kSetincol, in_force)) insert_Gstate_op(OpType::kSetincol, path);
    if (attribute_differs(OpType::kSetbckcol, in_force)) insert_Gstate_op(OpType::kSetbckcol, path);
    repair.end();

    std::array<render::WorldPoint, 4> box{};
    // A path without a single point keeps the plain fill made above and gets no gradfill op.
    if (!gradient_box(path, g_gradient.angle, box)) return;
    draw_box(box);
    shell::pause_ticks(kGradientBoxPause);
    draw_box(box);

    const std::array<std::int32_t, 8> corners{box[0].x, box[0].y, box[1].x, box[1].y,
                                              box[2].x, box[2].y, box[3].x, box[3].y};
    OpRecord* grad = init_gradfill(g_gradient.fast ? 1 : 0, corners, g_gradient.angle);
    if (grad == nullptr) {
        notice_line(kGradientNoMemory);
        return;
    }
    // The first paint op is now the fill linked above, so the gradfill op lands ahead of it.
    link_before_paint(path, grad);
}

}  // namespace

GradientSettings& gradient_settings() { return g_gradient; }

void reset_gradient_settings() { g_gradient = GradientSettings{}; }

bool gradient_box(const TreeNode* path, std::int32_t angle, std::array<render::WorldPoint, 4>& box) {
    if (!is_path(path)) return false;
    // Degrees to radians: 90 gives 90 * 6.28318 / 360 = 1.570795.
    const double radians = static_cast<double>(angle) * kTwoPi / kFullCircle;
    const render::TransformMatrix turn =
        render::matrix_rotate(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
    // The bounds start inside out, so the first point visited replaces all four.
    std::int64_t xmin = INT32_MAX, ymin = INT32_MAX, xmax = INT32_MIN, ymax = INT32_MIN;
    bool any = false;
    visit_points(path, turn, xmin, ymin, xmax, ymax, any);
    if (!any) return false;
    const std::int32_t x0 = static_cast<std::int32_t>(xmin), y0 = static_cast<std::int32_t>(ymin);
    const std::int32_t x1 = static_cast<std::int32_t>(xmax), y1 = static_cast<std::int32_t>(ymax);
    const render::WorldPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The box is upright only in turned space; turning its corners back lays it slanted over the
    // path. At angle 0, points (0,0) and (512,256) give (0,0), (512,0), (512,256), (0,256).
    for (int i = 0; i < 4; ++i) box[i] = render::inverse_VERT(turn, corners[i]);
    return true;
}

void apply_gradient() {
    DocumentState& d = document();
    // All checks come before anything is hidden or changed, so a refusal can simply return.
    if (d.select_multi == nullptr) {
        edit_notice(kGradientNothingSelected);
        return;
    }
    if (shell::app().build_mode == shell::kBuildSpotColor) {
        edit_notice(kGradientNeedsGrayscale);
        return;
    }
    if (holds_textblock(d.last_path)) {
        edit_notice(kGradientNotOnText);
        return;
    }
    hide_selection_jewels(kListSingle);
    hide_selection_jewels(kListMulti);
    shell::hide_cursor();
    for (TreeNode* path : selected_paths()) gradient_one(path);
    // The redraw is skipped only when auto_fill is on and the window is not a Final one.
    if (!insert_settings().auto_fill || current_window_renders_fills()) rerender_current_window();
    show_selection_jewels(kListSingle);
    show_selection_jewels(kListMulti);
    shell::show_cursor();
}

}  // namespace kst::edit
