// Point editing on one path's op chain: segment queries, the smooth-point
// rules, reversal, and the geometric edits behind the point tool, Split and
// Join. Nothing here draws or selects.
#include "edit/points.h"

#include <cmath>
#include <vector>

#include "model/model_hooks.h"
#include "model/storage.h"
#include "model/traverse.h"

namespace kst::edit {

namespace {

// The smooth flag shares the stored x with the coordinate; the stored y carries no flag.
constexpr std::int32_t kFlagBit = 1;

OpRecord* first_op(const TreeNode* path) { return path ? path->ops : nullptr; }

// Truncation toward zero of a floating result, as stored integers take it.
std::int32_t trunc32(double v) { return static_cast<std::int32_t>(v); }

// Stored coordinate of a world value, flag clear.
std::int32_t stored(std::int32_t world) { return stored_of(world); }

// Unlinks op from path's chain (the first op is never passed here) and
// frees it.
void remove_op(TreeNode* path, OpRecord* op) {
    // The predecessor has to be found while op is still linked. If there is none, nothing is
    // unlinked or freed.
    OpRecord* prev = previous_op(path, op);
    if (!prev) return;
    op_set_next(prev, op_next(op));
    op_set_next(op, nullptr);
    free_op(op);
}

// Puts new_op in place of old_op in the chain and frees old_op.
void replace_op(TreeNode* path, OpRecord* old_op, OpRecord* new_op) {
    // A missing predecessor is taken to mean that old_op heads the chain, so old_op must belong to
    // path; a stray op would replace the head.
    OpRecord* prev = previous_op(path, old_op);
    op_set_next(new_op, op_next(old_op));
    if (prev) {
        op_set_next(prev, new_op);
    } else {
        path->ops = new_op;
    }
    op_set_next(old_op, nullptr);
    free_op(old_op);
}

// The segment ops after the first moveto, in chain order.
std::vector<OpRecord*> segments_of(const TreeNode* path) {
    std::vector<OpRecord*> out;
    for (OpRecord* op = op_next(first_op(path)); op && is_segment_op(op); op = op_next(op)) out.push_back(op);
    return out;
}

bool is_curve(const OpRecord* op) { return op_type(op) == OpType::kCurveto; }
bool is_line(const OpRecord* op) { return op_type(op) == OpType::kLineto; }

// A closed path's start: its moveto, or its last anchor that coincides with it.
bool is_closed_start(const TreeNode* path, const OpRecord* op) {
    // The moveto and the closing anchor are two records of one visible point, so edits at a closed
    // start have to treat both.
    if (!path_closed(path)) return false;
    return op == first_op(path) || op == last_segment(path);
}

StoredPoint without_flag(StoredPoint p) { return {p.x & ~kFlagBit, p.y}; }

}  // namespace

// ------------------------------------------------------------ queries

bool is_segment_op(const OpRecord* op) { return is_drawing_op(op); }

// The moveto is not counted: a lone moveto gives 0, a closed triangle 3.
int count_segments(const TreeNode* path) { return static_cast<int>(segments_of(path).size()); }

// With no segment after it the moveto itself is returned, so callers compare the result with
// path->ops where that matters.
OpRecord* last_segment(const TreeNode* path) {
    OpRecord* last = first_op(path);
    for (OpRecord* op = op_next(last); op && is_segment_op(op); op = op_next(op)) last = op;
    return last;
}

// Links run forward only, so this walks from the head. The first op and an op outside the chain
// give null; a null op matches the end of the chain and gives its last op.
OpRecord* previous_op(const TreeNode* path, const OpRecord* op) {
    for (OpRecord* p = first_op(path); p; p = op_next(p)) {
        if (op_next(p) == op) return p;
    }
    return nullptr;
}

OpRecord* next_segment(const OpRecord* op) {
    OpRecord* n = op_next(op);
    return is_segment_op(n) ? n : nullptr;
}

bool path_closed(const TreeNode* path) { return path_is_closed(first_op(path)); }

// An op without an anchor is reported and counts as a corner. The const_cast is there for
// op_point's sake; the point is just read.
bool anch_stat(const OpRecord* op) {
    if (!is_segment_op(op)) {
        notice_line("**ERR:anch_stat() ...NOT segment \n");
        return false;
    }
    return is_smooth(point_x(op_point(const_cast<OpRecord*>(op), 0)));
}

void set_anchor_smooth(OpRecord* op, bool smooth) {
    if (!is_segment_op(op)) return;
    const PointLoc loc = op_point(op, 0);
    const std::int32_t x = point_x(loc);
    // Only bit 0 changes, so the anchor does not move: x 200 becomes 201 when smooth and 200 again
    // as a corner.
    set_point_x(loc, smooth ? (x | kFlagBit) : (x & ~kFlagBit));
}

StoredPoint stored_point(OpRecord* op, int k) {
    const PointLoc loc = op_point(op, k);
    return {point_x(loc), point_y(loc)};
}

// The x is written as given, flag bit included. A caller that passes a flag-free x therefore also
// turns the anchor into a corner.
void set_stored_point(OpRecord* op, int k, StoredPoint p) {
    const PointLoc loc = op_point(op, k);
    set_point_x(loc, p.x);
    set_point_y(loc, p.y);
}

StoredPoint world_point(OpRecord* op, int k) {
    const StoredPoint s = stored_point(op, k);
    return {world_of(s.x), world_of(s.y)};
}

// Control points count too, so the box encloses the curves but can be larger than they are.
// Without any point min and max stay unwritten and the result is false.
bool world_point_box(OpRecord* first, StoredPoint& min, StoredPoint& max) {
    bool any = false;
    for (OpRecord* op = first; op && is_segment_op(op); op = op_next(op)) {
        const int pairs = op_type(op) == OpType::kCurveto ? 3 : 1;
        for (int k = 0; k < pairs; ++k) {
            const StoredPoint p = world_point(op, k);
            if (!any || p.x < min.x) min.x = p.x;
            if (!any || p.x > max.x) max.x = p.x;
            if (!any || p.y < min.y) min.y = p.y;
            if (!any || p.y > max.y) max.y = p.y;
            any = true;
        }
    }
    return any;
}

void quarter_controls(StoredPoint p, StoredPoint e, StoredPoint& c1, StoredPoint& c2) {
    p = without_flag(p);
    e = without_flag(e);
    // The controls lie on the straight line at one and three quarters, so the new curve looks like
    // the line. From (0,0) to (80,40) the steps are 20 and 10, giving (20,10) and (60,30).
    const std::int32_t dx = (e.x - p.x) >> 2;
    const std::int32_t dy = (e.y - p.y) >> 2;
    // The sums can be odd, which would set the flag bit: with dx 5 the x values 5 and 15 become 4
    // and 14.
    c1 = {(p.x + dx) & ~kFlagBit, (p.y + dy) & ~kFlagBit};
    c2 = {(p.x + 3 * dx) & ~kFlagBit, (p.y + 3 * dy) & ~kFlagBit};
}

// ------------------------------------------------- smooth rules, reversal

void normalize_smooth_flags(TreeNode* path) {
    for (OpRecord* op = op_next(first_op(path)); op && is_segment_op(op); op = op_next(op)) {
        // An anchor between two lines has no control point to keep in line, so it cannot be
        // smooth. The loop does not wrap round a closed path, so this test does not compare the
        // closing line with the first segment.
        if (is_line(op) && is_line(op_next(op))) set_anchor_smooth(op, false);
    }
    // The ends of an open path have a segment on one side at most, so they are corners.
    if (first_op(path) && !path_closed(path)) {
        set_anchor_smooth(first_op(path), false);
        set_anchor_smooth(last_segment(path), false);
    }
}

// Turns the drawing direction round while keeping the shape. The op records are reused, but each
// segment op then ends at what was its start, so a caller holding an op must look up its anchor
// again.
bool segment_reorder(TreeNode* path) {
    OpRecord* move = first_op(path);
    if (!move || op_type(move) != OpType::kMoveto) {
        notice_line("  'segment_reorder'  FAILURE. ");
        return false;
    }
    // Segments run up to the last segment op; anything else among them
    // (another moveto included) cannot be reversed.
    std::vector<OpRecord*> segs;
    OpRecord* last = last_segment(path);
    // The whole run is checked before anything is written, so a failure leaves the path as it was.
    for (OpRecord* op = op_next(move); op && last != move; op = op_next(op)) {
        if (!is_line(op) && !is_curve(op)) {
            notice_line("  'segment_reorder'  FAILURE. ");
            return false;
        }
        segs.push_back(op);
        if (op == last) break;
    }
    if (segs.empty()) return true;
    // anchors[k] is the anchor at the end of segment k (anchors[0]: moveto).
    std::vector<StoredPoint> anchors;
    // The anchors are copied with their flags before the ops are overwritten, so smoothness
    // travels with its point.
    anchors.push_back(stored_point(move, 0));
    for (OpRecord* s : segs) anchors.push_back(stored_point(s, 0));
    OpRecord* tail = op_next(segs.back());
    const std::size_t n = segs.size();
    for (std::size_t k = 0; k < n; ++k) {
        OpRecord* s = segs[k];
        // Walked backwards, a curve meets its end control first, so the two controls change
        // places.
        if (is_curve(s)) {
            const StoredPoint c1 = stored_point(s, 1), c2 = stored_point(s, 2);
            set_stored_point(s, 1, c2);
            set_stored_point(s, 2, c1);
        }
        // An op stores the end of its segment, and the reversed segment ends where it used to
        // begin. Moveto A, line to B, curve to C becomes moveto C, curve to B, line to A.
        set_stored_point(s, 0, anchors[k]);
    }
    set_stored_point(move, 0, anchors[n]);
    // Relink in reverse order: moveto, segs[n-1], ..., segs[0], tail.
    OpRecord* prev = move;
    for (std::size_t k = n; k-- > 0;) {
        op_set_next(prev, segs[k]);
        prev = segs[k];
    }
    // The ops behind the segments, such as paint ops, are hung on again after the new last
    // segment.
    op_set_next(prev, tail);
    return true;
}

// -------------------------------------------------------------- edits

EditResult delete_anchor(TreeNode* path, OpRecord* op) {
    if (!path || !op || !is_segment_op(op)) return EditResult::NotActed;
    const int segs = count_segments(path);
    // Both values are taken before any change, and a refusal leaves the path untouched.
    const bool closed = path_closed(path);
    // A closed path of fewer than three segments would collapse to a lone
    // moveto or a doubled line; both are refused like the two-segment case.
    if (closed && segs < 3) return EditResult::ClosedTooFew;
    if (!closed && segs < 2) return EditResult::OpenTooFew;
    OpRecord* move = first_op(path);
    if (closed && is_closed_start(path, op)) {
        OpRecord* last = last_segment(path);
        OpRecord* before = previous_op(path, last);
        // The start moves back to the anchor before the closing one, so the path stays closed.
        // Deleting A from moveto A, B, C, A gives moveto C, B, C.
        set_stored_point(move, 0, stored_point(before, 0));
        remove_op(path, last);
    } else if (op == move) {
        OpRecord* first_seg = op_next(move);
        // The moveto takes over the first segment's end and that segment goes, so the path begins
        // at its second anchor.
        set_stored_point(move, 0, stored_point(first_seg, 0));
        remove_op(path, first_seg);
    } else {
        // The following segment now starts at the anchor before op; if it is a curve, its control
        // points stay where they were.
        remove_op(path, op);
    }
    normalize_smooth_flags(path);
    return EditResult::Done;
}

EditResult add_vert_line(TreeNode* path, OpRecord* op, std::int32_t x, std::int32_t y) {
    OpRecord* prev = previous_op(path, op);
    if (!is_line(op) || !prev) return EditResult::NotActed;
    const StoredPoint p1 = world_point(prev, 0);
    const StoredPoint p2 = world_point(op, 0);
    const double gx = static_cast<double>(x) - p2.x, gy = static_cast<double>(y) - p2.y;
    // The new anchor lies on the line itself, as far from P2 as the click is. With P1 (0,0), P2
    // (100,0) and a click at (60,3), the distance 40.1 is cut to 40 and the anchor is (60,0).
    const double g = std::trunc(std::sqrt(gx * gx + gy * gy));
    const double dx = static_cast<double>(p1.x) - p2.x, dy = static_cast<double>(p1.y) - p2.y;
    const double angle = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    const std::int32_t nx = trunc32(p2.x + g * std::cos(angle));
    const std::int32_t ny = trunc32(p2.y + g * std::sin(angle));
    // The second half is allocated before the path is touched, so running out of memory changes
    // nothing.
    OpRecord* tail = init_lineto(stored(p2.x), stored(p2.y));
    if (!tail) return EditResult::NoMemory;
    // P2 loses its flag; on a closed path's closing line the moveto at the
    // same place loses it too, so that the start stays one anchor.
    if (op == last_segment(path) && path_closed(path)) set_anchor_smooth(first_op(path), false);
    // op now ends at the new anchor and tail carries on from there to the old end.
    set_stored_point(op, 0, {stored(nx), stored(ny)});
    op_set_next(tail, op_next(op));
    op_set_next(op, tail);
    normalize_smooth_flags(path);
    return EditResult::Done;
}

EditResult add_vert_curve(TreeNode* path, OpRecord* op, std::int32_t x, std::int32_t y, double ux,
                          double uy) {
    OpRecord* prev = previous_op(path, op);
    if (!is_curve(op) || !prev) return EditResult::NotActed;
    const StoredPoint s = world_point(prev, 0);
    const StoredPoint e = world_point(op, 0);
    const double ex = static_cast<double>(e.x) - s.x, ey = static_cast<double>(e.y) - s.y;
    // The control points sit an eighth of the chord from the new anchor, in whole units: a chord
    // of 100 gives 100 / 8 = 12.
    const double len = static_cast<double>(static_cast<std::int64_t>(std::sqrt(ex * ex + ey * ey)) / 8);
    const double norm = std::sqrt(ux * ux + uy * uy);
    // The direction may have any length. A zero one gives no offset, and both new control points
    // fall on the anchor.
    if (norm > 0.0) {
        ux /= norm;
        uy /= norm;
    } else {
        ux = uy = 0.0;
    }
    const std::int32_t ox = trunc32(len * ux), oy = trunc32(len * uy);
    // The old end control now belongs to the second half; it has to be saved before op's own is
    // overwritten. op keeps its start control.
    const StoredPoint c2 = stored_point(op, 2);
    OpRecord* tail = init_curveto(stored_point(op, 0).x, stored_point(op, 0).y, stored(x + ox), stored(y + oy),
                                  c2.x, c2.y);
    if (!tail) return EditResult::NoMemory;
    // The anchor is flagged smooth, and its controls lie at opposite offsets. At (50,50) with
    // offset (12,0) they are (38,50) for op and (62,50) for tail.
    set_stored_point(op, 0, {stored(x) | kFlagBit, stored(y)});
    set_stored_point(op, 2, {stored(x - ox), stored(y - oy)});
    op_set_next(tail, op_next(op));
    op_set_next(op, tail);
    normalize_smooth_flags(path);
    return EditResult::Done;
}

// now_smooth is written only when the result is Done.
EditResult toggle_smooth(TreeNode* path, OpRecord* op, bool& now_smooth) {
    if (!path || !is_segment_op(op)) return EditResult::NotActed;
    const bool closed_start = is_closed_start(path, op);
    OpRecord* move = first_op(path);
    // A closed start has a flag in the moveto and one in the closing anchor. Either one makes it
    // count as smooth, and both are then cleared together so that they agree.
    if (anch_stat(op) || (closed_start && (anch_stat(move) || anch_stat(last_segment(path))))) {
        if (closed_start) {
            set_anchor_smooth(move, false);
            set_anchor_smooth(last_segment(path), false);
        } else {
            set_anchor_smooth(op, false);
        }
        now_smooth = false;
        return EditResult::Done;
    }
    OpRecord* incoming = nullptr;
    OpRecord* outgoing = nullptr;
    if (closed_start) {
        incoming = last_segment(path);
        outgoing = op_next(move);
    } else {
        // An end of an open path has no second side for a tangent to continue on.
        if (op == move || op == last_segment(path)) return EditResult::SmoothAtEndpoint;
        incoming = op;
        outgoing = next_segment(op);
    }
    // One curve is enough: its control point can be held on the line at the other side.
    if (!is_curve(incoming) && !is_curve(outgoing)) return EditResult::SmoothNeedsCurve;
    if (closed_start) {
        set_anchor_smooth(move, true);
        set_anchor_smooth(last_segment(path), true);
    } else {
        set_anchor_smooth(op, true);
    }
    now_smooth = true;
    return EditResult::Done;
}

EditResult toggle_segment(TreeNode* path, OpRecord* op, OpRecord** replaced) {
    if (replaced) *replaced = nullptr;
    OpRecord* prev = previous_op(path, op);
    if (!prev || (!is_line(op) && !is_curve(op))) return EditResult::NotActed;
    OpRecord* move = first_op(path);
    const bool closed = path_closed(path);
    OpRecord* made = nullptr;
    if (is_line(op)) {
        const StoredPoint p = stored_point(prev, 0);
        const StoredPoint e = without_flag(stored_point(op, 0));
        StoredPoint c1, c2;
        // The start may still carry its flag here, since quarter_controls strips it.
        quarter_controls(p, e, c1, c2);
        made = init_curveto(e.x, e.y, c1.x, c1.y, c2.x, c2.y);
        if (!made) return EditResult::NoMemory;
        // The closing anchor of a closed path and the moveto are one point:
        // both lose the flag.
        if (closed && op == last_segment(path)) set_anchor_smooth(move, false);
    } else {
        StoredPoint e = stored_point(op, 0);
        const bool last_of_closed = closed && op == last_segment(path);
        const bool first_of_closed = closed && prev == move;
        if (last_of_closed) {
            OpRecord* first_seg = op_next(move);
            // The closed start may stay smooth if a curve other than op leaves it, since the new
            // line then has a curve to be in line with. Otherwise both records of the point become
            // corners.
            const bool keep = anch_stat(move) && is_curve(first_seg) && first_seg != op;
            if (!keep) {
                e = without_flag(e);
                set_anchor_smooth(move, false);
            }
        } else {
            e = without_flag(e);
        }
        made = init_lineto(e.x, e.y);
        if (!made) return EditResult::NoMemory;
        // The segment before the new line: for a closed path's first segment
        // that is the last segment (ending at the coincident start).
        OpRecord* before = first_of_closed ? last_segment(path) : prev;
        if (first_of_closed) {
            // The new line starts where before ends. If before is a line too, their common anchor
            // becomes a corner, on a closed start in both of its records.
            if (is_line(before)) {
                set_anchor_smooth(before, false);
                set_anchor_smooth(move, false);
            }
        } else if (is_line(before)) {
            set_anchor_smooth(before, false);
        }
    }
    // op is freed here, so pointers to it are dead afterwards; replaced hands the caller its
    // successor.
    replace_op(path, op, made);
    normalize_smooth_flags(path);
    if (replaced) *replaced = made;
    return EditResult::Done;
}

// --------------------------------------------------------- split, join

EditResult split_at(TreeNode* path, OpRecord* op, std::int32_t d, TreeNode** made) {
    if (made) *made = nullptr;
    if (!path || !is_segment_op(op)) return EditResult::NotActed;
    if (count_segments(path) < 2) return EditResult::SplitTooFew;
    OpRecord* move = first_op(path);
    const bool closed = path_closed(path);
    // Being a stored coordinate the offset is even, so adding it to a stored x leaves the flag bit
    // alone.
    const std::int32_t off = stored(d);
    if (closed && is_closed_start(path, op)) {
        OpRecord* last = last_segment(path);
        StoredPoint a = stored_point(last, 0);
        // A closed path cut at its start needs no new node: the closing anchor moves off the
        // moveto and the path is open. made stays null.
        set_stored_point(last, 0, {a.x + off, a.y + off});
        set_anchor_smooth(move, false);
        normalize_smooth_flags(path);
        return EditResult::Done;
    }
    if (!closed && (op == move || op == last_segment(path))) return EditResult::SplitAtEndpoint;
    if (closed) {
        // Rotate the segments to run from the cut anchor round to it again.
        std::vector<OpRecord*> segs = segments_of(path);
        std::size_t k = 0;
        while (k < segs.size() && segs[k] != op) ++k;
        if (k == segs.size()) return EditResult::NotActed;
        OpRecord* tail = op_next(segs.back());
        OpRecord* prev = move;
        for (std::size_t i = 1; i <= segs.size(); ++i) {
            // Starts with the segment after the cut and ends with op. For segments 0, 1, 2 cut at
            // the end of 0, the order becomes 1, 2, 0.
            OpRecord* s = segs[(k + i) % segs.size()];
            op_set_next(prev, s);
            prev = s;
        }
        op_set_next(prev, tail);
        // The moveto takes the cut point before op is shifted away from it; the old start becomes
        // an ordinary inner anchor, held by the former closing segment.
        set_stored_point(move, 0, without_flag(stored_point(op, 0)));
        const StoredPoint a = stored_point(op, 0);
        set_stored_point(op, 0, {a.x + off, a.y + off});
        normalize_smooth_flags(path);
        return EditResult::Done;
    }
    // Open path, interior anchor: the segments after op go to a new path.
    const StoredPoint a = without_flag(stored_point(op, 0));
    OpRecord* new_move = init_moveto(a.x, a.y, 0, 0, 0, 0);
    if (!new_move) return EditResult::NoMemory;
    OpRecord* paint[2] = {};
    OpRecord* p = op_next(op);
    while (p && !is_paint_op(p)) p = op_next(p);
    // Looks at the first paint op and the one after it, and makes a fresh fill or stroke for each,
    // so that the new path is painted in the same order.
    for (int i = 0; i < 2 && p; ++i, p = op_next(p)) {
        if (op_type(p) == OpType::kFill) paint[i] = init_fill();
        else if (op_type(p) == OpType::kStroke) paint[i] = init_stroke();
        else continue;
        // Everything the new path needs is allocated before the chain is cut, so a failure can
        // free it and leave the path whole.
        if (!paint[i]) {
            free_op(new_move);
            if (i == 1) free_op(paint[0]);
            return EditResult::NoMemory;
        }
    }
    TreeNode* node = make_path_node(nullptr, new_move);
    if (!node) {
        free_op(new_move);
        free_op(paint[0]);
        free_op(paint[1]);
        return EditResult::NoMemory;
    }
    OpRecord* first_moved = op_next(op);
    // This must be found before op is linked to rest; afterwards the walk from the moveto would
    // stop at op.
    OpRecord* last_moved = last_segment(path);
    OpRecord* rest = op_next(last_moved);
    op_set_next(op, rest);
    op_set_next(new_move, first_moved);
    OpRecord* tail = last_moved;
    for (OpRecord* q : paint) {
        if (!q) continue;
        op_set_next(tail, q);
        tail = q;
    }
    op_set_next(tail, nullptr);
    // The new path is drawn directly after the old one and gets no state ops of its own, so it is
    // painted with the state the old one leaves.
    link_next(node, path->next);
    link_next(path, node);
    const StoredPoint cut = stored_point(op, 0);
    // The old path's end is shifted, the new path starts at the cut itself. With d 5 and a cut at
    // (100,100) the old one ends at (105,105).
    set_stored_point(op, 0, {cut.x + off, cut.y + off});
    normalize_smooth_flags(path);
    normalize_smooth_flags(node);
    if (made) *made = node;
    return EditResult::Done;
}

EditResult join_at(TreeNode* path_a, OpRecord* op_a, TreeNode* path_b, OpRecord* op_b) {
    if (!path_a || !path_b || !op_a || !op_b) return EditResult::NotActed;
    if (path_a == path_b) {
        OpRecord* target = op_b;
        // Within one path joining means moving op_a onto op_b, which closes the path when they are
        // its two ends.
        set_stored_point(op_a, 0, without_flag(stored_point(target, 0)));
        normalize_smooth_flags(path_a);
        return EditResult::Done;
    }
    if (path_closed(path_a) || path_closed(path_b)) return EditResult::BothMustBeOpen;
    // A has to start at the join and B to end there, so A is reversed when picked at its end and B
    // when picked at its start. op_a and op_b are taken to be end points; an inner op is not
    // refused here.
    if (op_a == last_segment(path_a) && op_a != path_a->ops && !segment_reorder(path_a)) return EditResult::NotActed;
    if (op_b == path_b->ops && count_segments(path_b) > 0 && !segment_reorder(path_b)) return EditResult::NotActed;
    // Copies of A's segments, so that A can be freed whole with its tree node.
    OpRecord* head = nullptr;
    OpRecord* tail = nullptr;
    for (OpRecord* s : segments_of(path_a)) {
        OpRecord* c = copy_op(s);
        if (!c) {
            // B has not been touched yet, so freeing the copies made so far is enough.
            free_op_chain(head);
            return EditResult::NoMemory;
        }
        if (tail) op_set_next(tail, c);
        else head = c;
        tail = c;
    }
    if (head) {
        OpRecord* b_last = last_segment(path_b);
        // The last copy takes over B's paint ops before B's last segment is linked to the first
        // copy; the other order would lose them. A's moveto is not copied, so its first segment
        // now starts at B's end: B b0, b1 and A a0, a1 give b0, b1, a1.
        op_set_next(tail, op_next(b_last));
        op_set_next(b_last, head);
    }
    // path_a and its ops are gone after this, and the joined path is path_b. With A a lone moveto
    // there was nothing to copy, and B keeps its shape.
    delete_object(path_a, true);
    normalize_smooth_flags(path_b);
    return EditResult::Done;
}

}  // namespace kst::edit
