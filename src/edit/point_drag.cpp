// The point drag. A jewel covers coincident points (a closed path's start
// holds the moveto and the last anchor); each is processed in turn, and a
// control point two of them share moves once.
#include "edit/point_drag.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "edit/jewels.h"
#include "edit/plot_tool.h"
#include "edit/points.h"
#include "edit/selection.h"
#include "model/document_state.h"
#include "model/model_hooks.h"
#include "shell/app_state.h"

namespace kst::edit {

namespace {

// Points are worked on in double world units so that ratios of distances keep their fractions;
// coordinates become integers again when store_at writes them.
struct Vec {
    double x = 0.0, y = 0.0;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec scaled(Vec a, double s) { return {a.x * s, a.y * s}; }
double length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }

Vec world_at(PointLoc loc) { return {static_cast<double>(world_of(point_x(loc))), static_cast<double>(world_of(point_y(loc)))}; }

// Stores a world point, keeping the flag bit the location had.
void store_at(PointLoc loc, Vec p) {
    // The smooth flag is bit 0 of the stored x, so it has to be read before the new x overwrites
    // it; otherwise dragging a smooth anchor would turn it into a corner.
    const std::int32_t flag = point_x(loc) & 1;
    // The cast cuts toward zero: 10.9 becomes 10 and -10.9 becomes -10.
    set_point_x(loc, stored_of(static_cast<std::int32_t>(p.x)) | flag);
    set_point_y(loc, stored_of(static_cast<std::int32_t>(p.y)));
}

// One context serves one drag_jewel_to call. closed_ is read at construction and stays fixed,
// because the moveto and the last anchor of a closed path move one after the other and lie apart
// in between.
class DragContext {
public:
    explicit DragContext(TreeNode* path) : path_(path), closed_(path_closed(path)) {}

    void drag_control(JewelPoint& cp, bool start_control, Vec t);
    void drag_anchor(OpRecord* g, PointLoc anchor, Vec t);

private:
    OpRecord* moveto() const { return path_->ops; }
    OpRecord* first_segment() const { return next_segment(moveto()); }
    // The segment ending where s starts, and the one starting where s ends,
    // wrapping round a closed path's start.
    OpRecord* prev_seg(OpRecord* s) const {
        // The first segment's previous op is the moveto; there the walk wraps to the closing
        // segment, or ends with null on an open path.
        OpRecord* p = previous_op(path_, s);
        if (p == moveto()) return closed_ ? last_segment(path_) : nullptr;
        return p;
    }
    OpRecord* next_seg(OpRecord* s) const {
        OpRecord* n = next_segment(s);
        // A further moveto starts another run of points and is not a neighbour; the wrap applies
        // just to the chain's last segment.
        if (n && op_type(n) != OpType::kMoveto) return n;
        return (closed_ && s == last_segment(path_)) ? first_segment() : nullptr;
    }
    static bool is_curve(const OpRecord* op) { return op_type(op) == OpType::kCurveto; }
    static bool is_line(const OpRecord* op) { return op_type(op) == OpType::kLineto; }

    // Locations are told apart by address, not by coordinates. On a closed path the moveto and the
    // last anchor find the same incoming and outgoing segments, so without this check their
    // control points would be shifted twice.
    bool once(PointLoc loc) {
        for (const std::uint8_t* at : moved_) {
            if (at == loc.at) return false;
        }
        moved_.push_back(loc.at);
        return true;
    }
    void move_by(PointLoc loc, Vec d) {
        if (loc && once(loc)) store_at(loc, world_at(loc) + d);
    }
    // Puts q on the line from p through pivot, beyond pivot, at q's former
    // distance from pivot; nothing when p and pivot coincide.
    static void put_beyond(PointLoc q, Vec p, Vec pivot) {
        // With p (0,0), pivot (10,0) and q 5 units from pivot, dir is (10,0), the factor is 5/10
        // and q lands at (15,0).
        const Vec dir = pivot - p;
        const double len = length(dir);
        if (!q || len == 0.0) return;
        const double dist = length(world_at(q) - pivot);
        store_at(q, pivot + scaled(dir, dist / len));
    }

    TreeNode* path_;
    bool closed_;
    std::vector<const std::uint8_t*> moved_;
};

void DragContext::drag_control(JewelPoint& cp, bool start_control, Vec t) {
    OpRecord* g = cp.op;
    // A start control belongs to the anchor where its curve begins, which the op before g stores;
    // an end control belongs to g's own anchor. other is then the segment on the far side of that
    // anchor.
    OpRecord* anchor_op = start_control ? previous_op(path_, g) : g;
    if (!anchor_op) return;
    const Vec a = world_at(op_point(anchor_op, 0));
    OpRecord* other = start_control ? prev_seg(g) : next_seg(g);
    // At a corner, or at an open end with nothing beyond it, there is no tangent to keep and the
    // control point simply follows the pointer.
    if (!anch_stat(anchor_op) || !other) {
        store_at(cp.loc, t);
        return;
    }
    if (is_curve(other)) {
        // The opposite control point of a smooth anchor stays on one line.
        const double at_len = length(a - t);
        // A target exactly on the anchor gives no direction for the opposite side, so both control
        // points stay where they are.
        if (at_len == 0.0) return;
        store_at(cp.loc, t);
        const PointLoc q = op_point(other, start_control ? 2 : 1);
        const double dist = length(world_at(q) - a);
        // The opposite control keeps its own distance. With a (0,0), t (6,8) and q 5 units away,
        // the factor is 5/10 and q goes to (-3,-4).
        store_at(q, a + scaled(a - t, dist / at_len));
        return;
    }
    // A line from B at the smooth anchor holds the control point on its line.
    const Vec b = start_control ? world_at(op_point(previous_op(path_, other), 0)) : world_at(op_point(other, 0));
    const double wx = a.x - b.x, wy = a.y - b.y;
    Vec p = t;
    // The pointer's coordinate along the longer axis is kept and the other one computed, so the
    // divisor is the larger extent. With b (0,0), a (10,4) and t (20,99), y becomes 20 * 4 / 10 =
    // 8. Both extents are zero just when a and b coincide; then the pointer is followed freely.
    if (std::fabs(wy) >= std::fabs(wx)) {
        if (wy != 0.0) p.x = std::trunc(b.x + (t.y - b.y) * wx / wy);
    } else {
        p.y = std::trunc(b.y + (t.x - b.x) * wy / wx);
    }
    store_at(cp.loc, p);
}

// Neighbours, far ends and flags are gathered before the anchor is stored, since the distances and
// the displacement refer to its old place.
void DragContext::drag_anchor(OpRecord* g, PointLoc anchor, Vec t) {
    const Vec old = world_at(anchor);
    const Vec disp = t - old;
    const bool at_move = g == moveto();
    OpRecord* in = at_move ? (closed_ ? last_segment(path_) : nullptr) : g;
    OpRecord* out = at_move ? first_segment() : next_seg(g);
    // last_segment returns the moveto itself when nothing follows it; that is no incoming segment.
    if (in && op_type(in) == OpType::kMoveto) in = nullptr;
    // A curveto holds its end anchor as pair 0, its start control as pair 1 and its end control as
    // pair 2. An empty location means that side has no curve.
    const PointLoc cp_in = is_curve(in) ? op_point(in, 2) : PointLoc{};
    const PointLoc cp_out = is_curve(out) ? op_point(out, 1) : PointLoc{};

    // Lines at A: their far end B and, when B is smooth with a curve beyond
    // it, that curve's control point belonging to B.
    struct FarEnd {
        bool line = false;
        Vec b;
        PointLoc far_cp;
    };
    FarEnd ends[2];
    if (is_line(in)) {
        OpRecord* b_op = previous_op(path_, in);
        OpRecord* beyond = prev_seg(in);
        ends[0] = {true, world_at(op_point(b_op, 0)), {}};
        if (anch_stat(b_op) && is_curve(beyond)) ends[0].far_cp = op_point(beyond, 2);
    }
    if (is_line(out)) {
        OpRecord* beyond = next_seg(out);
        ends[1] = {true, world_at(op_point(out, 0)), {}};
        if (anch_stat(out) && is_curve(beyond)) ends[1].far_cp = op_point(beyond, 1);
    }
    const bool smooth = anch_stat(g);
    const bool end_or_start = at_move || g == last_segment(path_);
    const bool line_and_curve = (ends[0].line && cp_out) || (ends[1].line && cp_in);

    store_at(anchor, t);
    // The curve's control point is put on the extension of the line through the moved anchor, at
    // its old distance. With B (0,0), the anchor going from (10,0) to (0,20) and the control at
    // (14,0), the distance is 4 and the control lands at (0,24).
    if (smooth && !end_or_start && line_and_curve) {
        const FarEnd& line = ends[0].line ? ends[0] : ends[1];
        const PointLoc cp = ends[0].line ? cp_out : cp_in;
        // An anchor dropped on B leaves the line without a direction, so the control point just
        // shifts along.
        if (length(t - line.b) == 0.0) {
            move_by(cp, disp);
        } else if (once(cp)) {
            const double dist = length(world_at(cp) - old);
            store_at(cp, t + scaled(t - line.b, dist / length(t - line.b)));
        }
        put_beyond(line.far_cp, t, line.b);
        return;
    }
    // Shifting both control points by the same displacement keeps a smooth anchor's tangents in
    // line.
    move_by(cp_in, disp);
    move_by(cp_out, disp);
    if (!smooth) {
        for (const FarEnd& e : ends) {
            if (e.line) put_beyond(e.far_cp, t, e.b);
        }
    }
}

// Byte 47 of a map fill: its cell size, signed.
constexpr std::size_t kMapCellOffset = 47;
constexpr const char* kMapCellNotice = "***  alter_partreg #1 ";

// The angle's turn as the gradient command takes it (2 pi as 6.28318).
constexpr double kTwoPi = 6.28318;
constexpr double kDegrees = 360.0;

}  // namespace

void fit_gradient_frames(TreeNode* path) {
    if (!is_path(path)) return;
    for (OpRecord* g = path->ops; g; g = op_next(g)) {
        if (op_type(g) != OpType::kGradfill) continue;
        const double angle = grad_angle(g) * kTwoPi / kDegrees;
        const double c = std::cos(angle), s = std::sin(angle);
        // Every point of the path turned by the angle; the box of the turned
        // points is turned back.
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        bool any = false;
        // The points stand at the head of the chain; the first op that is no segment op ends them.
        for (OpRecord* op = path->ops; op && is_segment_op(op); op = op_next(op)) {
            const int pairs = op_type(op) == OpType::kCurveto ? 3 : 1;
            for (int k = 0; k < pairs; ++k) {
                const Vec p = world_at(op_point(op, k));
                const double x = c * p.x - s * p.y, y = s * p.x + c * p.y;
                if (!any || x < xmin) xmin = x;
                if (!any || x > xmax) xmax = x;
                if (!any || y < ymin) ymin = y;
                if (!any || y > ymax) ymax = y;
                any = true;
            }
        }
        if (!any) return;
        const Vec corners[4] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
        for (int i = 0; i < 4; ++i) {
            const Vec q = corners[i];
            const std::size_t at = kOpPayloadOffset + 8 * static_cast<std::size_t>(i);
            // This is the inverse of the turn above. At 90 degrees (10,0) turns to (0,10), and
            // here (0,10) comes back as (10,0). Corners are written in world units, 8 bytes apart,
            // x before y.
            op_set_s32(g, at, static_cast<std::int32_t>(c * q.x + s * q.y));
            op_set_s32(g, at + 4, static_cast<std::int32_t>(-s * q.x + c * q.y));
        }
    }
}

void fit_map_frames(TreeNode* path) {
    if (!is_path(path)) return;
    for (OpRecord* m = path->ops; m; m = op_next(m)) {
        if (op_type(m) != OpType::kMapfill) continue;
        // The byte is read as signed and its magnitude used: 0xF8 is -8 and counts as 8. Zero has
        // to be replaced before the divisions below.
        std::int64_t cell = static_cast<std::int8_t>(op_u8(m, kMapCellOffset));
        if (cell == 0) {
            notice_line(kMapCellNotice);
            cell = 1;
        }
        if (cell < 0) cell = -cell;
        StoredPoint min, max;
        if (!world_point_box(path->ops, min, max)) return;
        const std::int64_t xmin = min.x, ymin = min.y, xmax = max.x, ymax = max.y;
        // The extent is rounded up to whole cells, in 64 bits so that the difference cannot
        // overflow. From 10 to 45 with cell 8: (35 + 7) / 8 = 5 cells, so right is 50.
        const std::int64_t right = xmin + (xmax - xmin + cell - 1) / cell * cell;
        const std::int64_t bottom = ymin + (ymax - ymin + cell - 1) / cell * cell;
        PlacementBox box = op_placement(m);
        const auto c32 = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
        box.p0x = box.p3x = c32(xmin);
        box.p0y = box.p1y = c32(ymin);
        box.p1x = box.p2x = c32(right);
        box.p2y = box.p3y = c32(bottom);
        op_set_placement(m, box);
    }
}

void drag_jewel_to(Jewel& jewel, std::int32_t x, std::int32_t y) {
    if (!is_path(jewel.path) || !jewel.points) return;
    DragContext ctx(jewel.path);
    const Vec t{static_cast<double>(x), static_cast<double>(y)};
    // A control jewel's list also holds its anchor, so just the head is dragged; the loop below
    // would move the anchor too.
    if (jewel.kind == JewelKind::StartControl || jewel.kind == JewelKind::EndControl) {
        ctx.drag_control(*jewel.points, jewel.kind == JewelKind::StartControl, t);
        return;
    }
    for (JewelPoint* p = jewel.points; p; p = p->next) ctx.drag_anchor(p->op, p->loc, t);
}

void drag_point_step(std::int32_t x, std::int32_t y) {
    Jewel* j = document().drag_jewel;
    if (!j) {
        edit_notice(kNoPointSelected);
        shell::app().tool = shell::tool::kSelect;
        return;
    }
    TreeNode* path = j->path;
    // Jewels and outline are drawn exclusive-or, so they must be erased at the old coordinates
    // before the model changes. The frames are refitted before the redraw. j is used after hiding,
    // so hiding must keep the jewel records alive.
    hide_selection_jewels(kListSingle);
    hide_selection_jewels(kListMulti);
    redraw_path_outline(path);
    drag_jewel_to(*j, x, y);
    fit_gradient_frames(path);
    fit_map_frames(path);
    redraw_path_outline(path);
    show_selection_jewels(kListSingle);
    show_selection_jewels(kListMulti);
}

void finish_point_drag() {
    DocumentState& d = document();
    if (Jewel* j = d.drag_jewel) {
        if (j->grabbed) {
            // A second exclusive-or removes the grabbed look, so this must run while the jewel is
            // still where it was drawn.
            xor_jewel_grabbed(*j);
            j->grabbed = false;
        }
        d.drag_jewel = nullptr;
    }
    shell::app().tool = shell::tool::kSelect;
}

}  // namespace kst::edit
