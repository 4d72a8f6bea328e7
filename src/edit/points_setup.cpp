// The point tool's clicks, Split and Join as the shell calls them, and the
// initialiser that wires point editing and the drawing tools into the shell.
#include "edit/points_setup.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "edit/hit_test.h"
#include "edit/jewels.h"
#include "edit/plot_tool.h"
#include "edit/point_drag.h"
#include "edit/points.h"
#include "edit/selection.h"
#include "edit/shape_tools.h"
#include "model/document_state.h"
#include "model/model_hooks.h"
#include "shell/dispatch.h"
#include "shell/module_hooks.h"
#include "shell/toolbox.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

// Turns the point tool's clicks and the Split and Join commands into edits of a path's op chain,
// and installs them in the shell's hooks. Most edits share one bracket: the click or selected
// point is resolved to a path and an op, begin_edit clears the selection and erases the outline, a
// model function changes the chain, and end_edit draws and reselects. The op has to be copied out
// before the bracket opens, since clearing the selection frees the jewels and empties the point
// slots. The document's last_path and last_op are shared state, refreshed after edits that may
// replace ops.
constexpr std::int32_t kSplitOffset = 1536;

// A square test with strict limits on each axis: with tol 4 an offset of 3 hits and an offset of 4
// misses.
bool near_jewel(const Jewel& j, std::int32_t x, std::int32_t y, std::int32_t tol) {
    return std::abs(jewel_x(j) - x) < tol && std::abs(jewel_y(j) - y) < tol;
}

bool is_anchor_jewel(const Jewel& j) {
    return j.kind == JewelKind::CornerAnchor || j.kind == JewelKind::SmoothAnchor;
}

// Reads only the head of the single list, and gives null when the list is empty or its object is
// not a path.
TreeNode* single_path() {
    const LocEntry* e = loc_list_head(kListSingle);
    return (e && is_path(e->object)) ? e->object : nullptr;
}

// Erase before an edit of path: the selection goes, the outline is drawn
// away.
void begin_edit(TreeNode* path) {
    // From here on every Jewel pointer the caller holds is dead. The outline call must come before
    // the geometry changes, because it erases by drawing the same shape again.
    clear_selection();
    redraw_path_outline(path);
}

// After the edit: the outline again and the path singly selected.
void end_edit(TreeNode* path) {
    redraw_path_outline(path);
    // The edit may have freed the op the next segment would follow.
    document().last_op = last_segment(path);
    // select_path stores last_op in the new list entry, so last_op has to be set before this call.
    select_path(path);
}

// Makes the selected path the one the segment pick looks at.
void aim_at(TreeNode* path) {
    // When the path is already the current one, last_op is left as it stands; it is reset only on
    // a change of path.
    DocumentState& d = document();
    if (d.last_path != path) {
        d.last_path = path;
        d.last_op = last_segment(path);
    }
}

// Without a current window this is false, so the window rule does not refuse the command.
bool in_final_window() {
    const shell::Window* w = shell::current_window();
    return w && shell::is_final(*w);
}

// Done, NotActed and NoMemory have no text, so notice_refusal stays silent for them.
const char* refusal_text(EditResult r) {
    switch (r) {
        case EditResult::ClosedTooFew: return kClosedNeedsThree;
        case EditResult::OpenTooFew: return kOpenNeedsTwo;
        case EditResult::SmoothAtEndpoint: return kSmoothNotEndpoint;
        case EditResult::SmoothNeedsCurve: return kSmoothNeedsCurve;
        case EditResult::SplitTooFew: return kSplitTwoSegments;
        case EditResult::SplitAtEndpoint: return kSplitNotEndpoint;
        case EditResult::BothMustBeOpen: return kJoinBothOpen;
        default: return nullptr;
    }
}

void notice_refusal(EditResult r) {
    if (const char* text = refusal_text(r)) edit_notice(text);
}

// --- shell adapters ---
void start_hook(std::int32_t x, std::int32_t y, int) { plot_start_path(x, y); }
void line_hook(std::int32_t x, std::int32_t y, int) { plot_add_line(x, y); }
void curve_hook(std::int32_t x, std::int32_t y, int) { plot_add_curve(x, y); }
bool delete_hook(std::int32_t x, std::int32_t y, int, int) { return delete_point(x, y); }
bool add_hook(std::int32_t x, std::int32_t y, int, int) { return add_vert(x, y); }
bool smooth_hook(std::int32_t x, std::int32_t y, int, int) { return try_toggle_smooth(x, y); }
bool segment_hook(std::int32_t x, std::int32_t y, int, int) { return toggle_segment_type(x, y); }
void drag_hook(std::int32_t x, std::int32_t y, int, int) { drag_point_step(x, y); }
void finish_hook(std::int32_t, std::int32_t, int, int) { finish_point_drag(); }

// Split and Join work in the drawing window on exactly `points` selected
// points; otherwise the notice says why (`count_notice` for the count).
bool points_command_allowed(int points, const char* count_notice) {
    // The window is tested before the count, so a final window gets its own notice whatever is
    // selected.
    if (in_final_window()) {
        edit_notice(kDrawWindowOnly);
        return false;
    }
    if (selected_point_count() != points) {
        edit_notice(count_notice);
        return false;
    }
    return true;
}

}  // namespace

bool point_tool_ready() {
    return loc_list_length(kListSingle) == 1 && single_path() != nullptr && selected_point_count() == 0;
}

// Acts on the first matching anchor jewel only, even where several lie under the click. The result
// is true once an anchor was hit, also when delete_anchor refuses.
bool delete_point(std::int32_t x, std::int32_t y) {
    const std::int32_t tol = scaled_tolerance(kJewelTolerance);
    const Jewel* hit = nullptr;
    for (const Jewel* j = document().jewels; j; j = j->next) {
        if (j->state == JewelState::ShownFull && is_anchor_jewel(*j) && j->points && near_jewel(*j, x, y, tol)) {
            hit = j;
            break;
        }
    }
    if (!hit || !is_path(hit->path)) return false;
    // Path and op are taken out of the jewel now, because begin_edit frees it.
    TreeNode* path = hit->path;
    OpRecord* op = hit->points->op;
    begin_edit(path);
    const EditResult r = delete_anchor(path, op);
    // Runs after a refusal too, which brings back the outline and the selection of the unchanged
    // path.
    end_edit(path);
    notice_refusal(r);
    return true;
}

bool add_vert(std::int32_t x, std::int32_t y) {
    TreeNode* path = single_path();
    if (!path) return false;
    aim_at(path);
    if (!pick_segment(x, y)) return false;
    OpRecord* op = document().hit_op;
    const std::uint8_t kind = op_type(op);
    if (kind != OpType::kLineto && kind != OpType::kCurveto) {
        // The kind is one byte, so the longest text is 16 characters and fits the buffer.
        char text[32];
        std::snprintf(text, sizeof text, "add_vert#1  %d ", static_cast<int>(kind));
        notice_line(text);
        return false;
    }
    // The hit piece gives the tangent direction for a curve: a piece from (10, 20) to (14, 23)
    // yields (4, 3). Its length does not matter, since add_vert_curve takes a direction in any
    // unit.
    const HitPiece piece = last_hit_piece();
    begin_edit(path);
    const EditResult r = kind == OpType::kLineto
                             ? add_vert_line(path, op, x, y)
                             : add_vert_curve(path, op, x, y, piece.x1 - piece.x0, piece.y1 - piece.y0);
    end_edit(path);
    return r == EditResult::Done || r == EditResult::NoMemory;
}

// Unlike delete_point, this flips every anchor under the click, stopping at the first refusal with
// earlier flips kept. It does without the begin_edit bracket, which would free the jewels
// collected in hits.
bool try_toggle_smooth(std::int32_t x, std::int32_t y) {
    const std::int32_t tol = scaled_tolerance(kJewelTolerance);
    std::vector<Jewel*> hits;
    for (Jewel* j = document().jewels; j; j = j->next) {
        if (j->state == JewelState::ShownFull && is_anchor_jewel(*j) && j->points && near_jewel(*j, x, y, tol))
            hits.push_back(j);
    }
    for (Jewel* j : hits) {
        TreeNode* path = j->path;
        OpRecord* op = j->points->op;
        // previous_op gives null both for the first op and for an op outside the chain, so the
        // first op is tested separately.
        if (!is_path(path) || (op != path->ops && previous_op(path, op) == nullptr)) {
            notice_line("try_toggle_smooth[#1]");
            return true;
        }
        bool now_smooth = false;
        const EditResult r = toggle_smooth(path, op, now_smooth);
        if (r != EditResult::Done) {
            notice_refusal(r);
            return true;
        }
        // The jewel is drawn by XOR: the first call erases the old mark and the second draws the
        // new one, so the kind must change between them.
        xor_jewel(*j);
        j->kind = now_smooth ? JewelKind::SmoothAnchor : JewelKind::CornerAnchor;
        xor_jewel(*j);
    }
    return !hits.empty();
}

bool toggle_segment_type(std::int32_t x, std::int32_t y) {
    TreeNode* path = single_path();
    if (!path) return false;
    aim_at(path);
    if (!pick_segment(x, y)) return false;
    OpRecord* op = document().hit_op;
    const std::uint8_t kind = op_type(op);
    if (kind != OpType::kLineto && kind != OpType::kCurveto) return false;
    begin_edit(path);
    OpRecord* made = nullptr;
    toggle_segment(path, op, &made);
    DocumentState& d = document();
    // Only the address of op is compared; the op has been replaced by now and must not be read.
    if (made && d.last_op == op) d.last_op = made;
    end_edit(path);
    return true;
}

void split_path() {
    if (!points_command_allowed(1, kSplitOnePoint)) return;
    // A copy, because begin_edit empties the slot. The checks below come before the bracket, so a
    // refusal there leaves the point selected.
    const SelectedPoint sp = selected_point(0);
    TreeNode* path = sp.path;
    if (!is_path(path)) return;
    if (count_segments(path) < 2) {
        edit_notice(kSplitTwoSegments);
        return;
    }
    // On an open path of a moveto A and linetos to B and C, only B passes. A closed path may be
    // cut at its start as well.
    if (!path_closed(path) && (sp.op == path->ops || sp.op == last_segment(path))) {
        edit_notice(kSplitNotEndpoint);
        return;
    }
    begin_edit(path);
    TreeNode* made = nullptr;
    const EditResult r = split_at(path, sp.op, scaled_tolerance(kSplitOffset), &made);
    // No end_edit here: after a split neither piece is selected.
    redraw_path_outline(path);
    redraw_path_outline(made);
    DocumentState& d = document();
    if (d.last_path == path) d.last_op = last_segment(path);
    notice_refusal(r);
}

void join_paths() {
    if (!points_command_allowed(2, kJoinTwoEnds)) return;
    const SelectedPoint a = selected_point(0), b = selected_point(1);
    if (!is_path(a.path) || !is_path(b.path) || !a.op || !b.op) {
        edit_notice(kJoinTwoEnds);
        return;
    }
    // Two points on one path skip this test, since that join closes the path.
    if (a.path != b.path && (path_closed(a.path) || path_closed(b.path))) {
        edit_notice(kJoinBothOpen);
        return;
    }
    clear_selection();
    redraw_path_outline(a.path);
    // One path must be drawn only once, as a second call would undo the first.
    if (a.path != b.path) redraw_path_outline(b.path);
    DocumentState& d = document();
    const EditResult r = join_at(a.path, a.op, b.path, b.op);
    // After a join of two paths a.path has been deleted, so only b.path may be touched in this
    // branch.
    if (r == EditResult::Done) {
        d.last_path = b.path;
        d.last_op = last_segment(b.path);
        end_edit(b.path);
        return;
    }
    redraw_path_outline(a.path);
    if (a.path != b.path) redraw_path_outline(b.path);
    notice_refusal(r);
}

void init_point_editing() {
    shell::ModuleHooks& m = shell::module_hooks();
    m.plot_start_path = start_hook;
    m.plot_add_line = line_hook;
    m.plot_add_curve = curve_hook;
    m.point_tool_ready = point_tool_ready;
    m.delete_point = delete_hook;
    m.add_vert = add_hook;
    m.try_toggle_smooth = smooth_hook;
    m.toggle_segment_type = segment_hook;
    m.rect_tool_step = rect_tool_step;
    m.ellipse_tool_step = ellipse_tool_step;
    m.drag_point_step = drag_hook;
    m.finish_point_drag = finish_hook;
    shell::toolbox_actions().plot_can_continue = continue_path;
    shell::command_hooks().split_path = split_path;
    shell::command_hooks().join_paths = join_paths;
    shell::add_reset_function(reset_points);
}

// No variable of its own needs resetting here; the state lies in the plot and shape tools.
void reset_points() {
    reset_plot_tool();
    reset_shape_tools();
}

}  // namespace kst::edit
