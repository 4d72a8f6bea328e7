// Point editing on one path's op chain: the segment queries, the smooth-point
// rules, reversing a path, and the geometric edits of the point tool and of
// Split and Join (delete an anchor, add one on a segment, smooth/corner,
// line/curve, cut, join). These work on the model alone; they neither draw
// nor touch the selection, so the callers bracket them with the redraw and
// reselection (edit/points_setup.h) and tests can run them on bare paths.
//
// Coordinates are the stored (doubled) values: bit 0 of an anchor's stored x
// is its smooth flag, control points keep it clear.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst::edit {

// --- segment queries (a segment op is a moveto, lineto or curveto) ---
bool is_segment_op(const OpRecord* op);
// Ops after the first moveto that are segment ops.
int count_segments(const TreeNode* path);
// The last segment op of the chain (the moveto when there is no other).
OpRecord* last_segment(const TreeNode* path);
// The op before op in path's chain, null for the first op or a stranger.
OpRecord* previous_op(const TreeNode* path, const OpRecord* op);
// The segment op after op, null when a non-segment op or nothing follows.
OpRecord* next_segment(const OpRecord* op);
bool path_closed(const TreeNode* path);
// The anchor's smooth flag; a non-segment op is reported on the notice line
// and counts as a corner.
bool anch_stat(const OpRecord* op);
void set_anchor_smooth(OpRecord* op, bool smooth);

// Stored anchor (pair 0) and control points (pairs 1, 2) as plain values.
struct StoredPoint {
    std::int32_t x = 0, y = 0;
};
StoredPoint stored_point(OpRecord* op, int k);
void set_stored_point(OpRecord* op, int k, StoredPoint p);
// World value of pair k (stored halved, flag dropped).
StoredPoint world_point(OpRecord* op, int k);
// World box of every anchor and control point of the segment ops from
// `first` on; false (the box untouched) when there are none.
bool world_point_box(OpRecord* first, StoredPoint& min, StoredPoint& max);

// Control points of the curve from stored anchor p to stored anchor e: a
// quarter and three quarters of the way (quarters rounded down), flag bits
// clear.
void quarter_controls(StoredPoint p, StoredPoint e, StoredPoint& c1, StoredPoint& c2);

// --- smooth-point rules and reversal ---
// Anchors between two lines lose their flag; an open path's two endpoints
// lose theirs.
void normalize_smooth_flags(TreeNode* path);
// Reverses the path in place; false (reported) when a non-segment op lies
// among its segments.
bool segment_reorder(TreeNode* path);

// --- the point tool's edits ---
enum class EditResult : std::uint8_t {
    Done,
    NotActed,          // nothing there to act on
    ClosedTooFew,      // delete: a closed path needs three segments
    OpenTooFew,        // delete: an open path needs two
    SmoothAtEndpoint,  // toggle smooth: an open path's endpoint
    SmoothNeedsCurve,  // toggle smooth: no curve on either side
    SplitTooFew,       // split: fewer than two segments
    SplitAtEndpoint,   // split: an endpoint of an open path
    BothMustBeOpen,    // join: a closed path among two
    NoMemory,          // an op could not be made
};

// Removes the anchor of op (a moveto or the last anchor of a closed path
// mean its start). Runs normalize_smooth_flags on success.
EditResult delete_anchor(TreeNode* path, OpRecord* op);
// A new anchor on the line ending at op, at the click's distance from its
// end, on the line through the segment.
EditResult add_vert_line(TreeNode* path, OpRecord* op, std::int32_t x, std::int32_t y);
// The curve ending at op split at the click (x, y): the new anchor is smooth
// and its tangent follows (ux, uy), a direction in any unit.
EditResult add_vert_curve(TreeNode* path, OpRecord* op, std::int32_t x, std::int32_t y,
                          double ux, double uy);
// Flips the anchor of op between corner and smooth; on success `now_smooth`
// tells the new kind.
EditResult toggle_smooth(TreeNode* path, OpRecord* op, bool& now_smooth);
// A lineto becomes a curveto and back; the op is replaced, and the new op is
// returned through replaced (null on failure).
EditResult toggle_segment(TreeNode* path, OpRecord* op, OpRecord** replaced);

// --- Split and Join ---
// Cuts path at the anchor of op; d is the zoom-scaled offset the cut end
// moves by. A new path made by the cut is returned through made (it is
// linked after path).
EditResult split_at(TreeNode* path, OpRecord* op, std::int32_t d, TreeNode** made);
// Joins at endpoint op_a of path_a (slot 0) and op_b of path_b (slot 1). On
// one path, closes it; on two, path_b continues with path_a's segments and
// path_a is deleted from the Illustration.
EditResult join_at(TreeNode* path_a, OpRecord* op_a, TreeNode* path_b, OpRecord* op_b);

}  // namespace kst::edit
