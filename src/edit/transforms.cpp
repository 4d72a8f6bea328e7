// The transforms' matrices, point mapping and step-and-repeat record.
#include "edit/transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/jewels.h"

namespace kst::edit {

namespace {

// World integers are divided by this before they meet a matrix, whose translations are in points,
// and multiplied by it afterwards: 512 world units are 2.0 points.
constexpr double kPointsPerUnit = 256.0;
constexpr std::int32_t kOnePoint = 256;
// The largest world value a doubled stored coordinate holds; a transform
// that throws a point further stops it there instead of wrapping it round.
constexpr std::int32_t kMaxStoredWorld = (1 << 30) - 1;

// The one step-and-repeat record, kept between commands. Clone restarts it, each applied transform
// extends its base, and RepeatTrans reads and advances it.
RepeatState g_repeat;

double pt(std::int32_t world) { return static_cast<double>(world) / kPointsPerUnit; }

TransformMatrix translate_pt(double tx, double ty) {
    return render::matrix_translate(static_cast<float>(tx), static_cast<float>(ty));
}

// translate(-x0, -y0), then m, then translate(x0, y0).
TransformMatrix about(std::int32_t x0, std::int32_t y0, const TransformMatrix& m) {
    // matrix_concat applies its left argument first, so swapping the arguments would turn or shear
    // about the origin instead of (x0, y0).
    const TransformMatrix there = render::matrix_concat(translate_pt(-pt(x0), -pt(y0)), m);
    return render::matrix_concat(there, translate_pt(pt(x0), pt(y0)));
}

// A mapped coordinate, truncated, held inside what a doubled stored value
// can carry. The range is checked on the double: converting a value outside
// the int range is undefined. A coordinate that is not a number keeps the
// value it had.
std::int32_t saturate_world(double v, std::int32_t unchanged) {
    // This test has to come first: a NaN fails both range comparisons below and would reach the
    // integer conversion.
    if (std::isnan(v)) return unchanged;
    if (v >= kMaxStoredWorld) return kMaxStoredWorld;
    if (v <= -kMaxStoredWorld) return -kMaxStoredWorld;
    return static_cast<std::int32_t>(std::trunc(v));
}

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// (e + o - 2 p) * 256 / ((o - e) >> 8); 65536 when fixed or 0.
std::int32_t factor(bool fixed, std::int32_t e, std::int32_t o, std::int32_t p) {
    // Example with e = 2560, o = 0: den is -10. A pointer at 3840 gives -1310720 / -10 = 131072,
    // twice the size; at 2560 it gives 65536, no change; at 0 it gives -65536, a flip.
    if (fixed) return kFixedOne;
    const std::int64_t den = (static_cast<std::int64_t>(o) - e) >> 8;
    if (den == 0) return kFixedOne;
    const std::int64_t num = (static_cast<std::int64_t>(e) + o - 2 * static_cast<std::int64_t>(p)) * 256;
    const std::int32_t f = clamp32(num / den);
    // A pointer at the middle of the box gives 0, which would flatten the objects, so the size is
    // left unchanged there.
    return f == 0 ? kFixedOne : f;
}

// min + ((w - F w / 65536) >> 1), the product in 64 bits.
std::int32_t scale_offset(std::int32_t min, std::int32_t w, std::int32_t f) {
    // Half of the growth goes to each side, so the box keeps its centre: min 0, w 2560 and a
    // factor of 2.0 give (2560 - 5120) >> 1 = -1280, and the scaled box runs from -1280 to 3840.
    const std::int64_t scaled = static_cast<std::int64_t>(f) * w / kFixedOne;
    return clamp32(min + ((static_cast<std::int64_t>(w) - scaled) >> 1));
}

// For corner pairs held as plain world values, x at offset and y four bytes on. They are not
// doubled and carry no flag bit, so map_stored_point must not be used on them.
void map_world_pair(const TransformMatrix& m, OpRecord* op, std::size_t offset) {
    const std::int32_t x = op_s32(op, offset);
    const std::int32_t y = op_s32(op, offset + 4);
    const render::WorldPoint p = render::transform_point(m, {x, y});
    op_set_s32(op, offset, p.x);
    op_set_s32(op, offset + 4, p.y);
}

// How many stored, doubled point pairs an op holds. Fills and text blocks give 0 because their
// corners have another format; callers that need those handle them separately.
int pairs_of(const OpRecord* op) {
    switch (op_type(op)) {
        case OpType::kMoveto:
        case OpType::kLineto: return 1;
        case OpType::kCurveto: return 3;
        default: return 0;
    }
}

// Counts on b starting as the inverted box of a default SelectionBox, so that the first point sets
// all four sides.
void widen(SelectionBox& b, std::int32_t x, std::int32_t y) {
    b.xmin = std::min(b.xmin, x);
    b.xmax = std::max(b.xmax, x);
    b.ymin = std::min(b.ymin, y);
    b.ymax = std::max(b.ymax, y);
}

// Curve control points are counted too, so the box holds the whole curve but may be larger than
// it. Fill and text frame corners are not counted, and a chain that doesn't begin with a moveto
// has nowhere to keep bounds.
void write_bounds(TreeNode* path) {
    OpRecord* first = path->ops;
    if (op_type(first) != OpType::kMoveto) return;
    SelectionBox b;
    bool any = false;
    for (OpRecord* op = first; op; op = op_next(op)) {
        for (int k = 0; k < pairs_of(op); ++k) {
            const PointLoc loc = op_point(op, k);
            widen(b, world_of(point_x(loc)), world_of(point_y(loc)));
            any = true;
        }
    }
    if (any) write_region_bounds(first, b.xmin, b.ymin, b.xmax, b.ymax);
}

}  // namespace

TransformMatrix move_matrix(std::int32_t x0, std::int32_t y0, std::int32_t x, std::int32_t y) {
    // The conversion to double comes before the subtraction, so two far-apart positions can't
    // overflow 32 bits.
    return translate_pt((static_cast<double>(x) - x0) / kPointsPerUnit,
                        (static_cast<double>(y) - y0) / kPointsPerUnit);
}

ScaleReference scale_reference(const SelectionBox& box, std::int32_t px, std::int32_t py) {
    ScaleReference r;
    r.box = box;
    // The edge nearer the pointer is grabbed, and a tie takes the right one. In a box from 0 to
    // 2560, a press at 2000 compares 2000 with 560 and grabs 2560.
    const bool right = std::llabs(static_cast<std::int64_t>(px) - box.xmin) >=
                       std::llabs(static_cast<std::int64_t>(px) - box.xmax);
    r.ex = right ? box.xmax : box.xmin;
    r.ox = right ? box.xmin : box.xmax;
    const bool bottom = std::llabs(static_cast<std::int64_t>(py) - box.ymin) >=
                        std::llabs(static_cast<std::int64_t>(py) - box.ymax);
    r.ey = bottom ? box.ymax : box.ymin;
    r.oy = bottom ? box.ymin : box.ymax;
    // Narrower than one point counts as zero wide: the factor's divisor would
    // be 0 for one of the two edges.
    r.fixed_x = static_cast<std::int64_t>(box.xmax) - box.xmin < kOnePoint;
    r.fixed_y = static_cast<std::int64_t>(box.ymax) - box.ymin < kOnePoint;
    return r;
}

std::int32_t scale_factor_x(const ScaleReference& r, std::int32_t x) { return factor(r.fixed_x, r.ex, r.ox, x); }
std::int32_t scale_factor_y(const ScaleReference& r, std::int32_t y) { return factor(r.fixed_y, r.ey, r.oy, y); }

// The box's minimum corner is moved to the origin, scaled there, and moved to the offset that
// keeps the box centred. The factors come from the reference taken at the press, so successive
// drag steps don't compound.
TransformMatrix scale_matrix(const ScaleReference& r, std::int32_t x, std::int32_t y) {
    const std::int32_t fx = scale_factor_x(r, x);
    const std::int32_t fy = scale_factor_y(r, y);
    const SelectionBox& b = r.box;
    const std::int32_t w = clamp32(static_cast<std::int64_t>(b.xmax) - b.xmin);
    const std::int32_t h = clamp32(static_cast<std::int64_t>(b.ymax) - b.ymin);
    const std::int32_t tx = scale_offset(b.xmin, w, fx);
    const std::int32_t ty = scale_offset(b.ymin, h, fy);
    TransformMatrix m = translate_pt(-pt(b.xmin), -pt(b.ymin));
    m = render::matrix_concat(m, render::matrix_scale(static_cast<float>(fx / 65536.0),
                                                      static_cast<float>(fy / 65536.0)));
    return render::matrix_concat(m, translate_pt(pt(tx), pt(ty)));
}

TransformMatrix rotate_matrix(std::int32_t x0, std::int32_t y0, std::int32_t x, std::int32_t y) {
    const double dx = (static_cast<double>(x) - x0) / kPointsPerUnit;
    // Taken as y0 - y because y grows downwards. A pointer straight above gives cosine 1 and sine
    // 0; one straight to the right gives cosine 0 and sine 1.
    const double dy = (static_cast<double>(y0) - y) / kPointsPerUnit;
    double r = std::sqrt(dx * dx + dy * dy);
    // This only keeps the division defined. With the pointer on the centre, cosine and sine are
    // both 0, and is_invertible then keeps that matrix from being applied.
    if (r == 0.0) r = kSmallDistance;
    const auto cs = static_cast<float>(dy / r);
    const auto sn = static_cast<float>(dx / r);
    return about(x0, y0, render::matrix_rotate(cs, sn));
}

SkewReference skew_reference(const SelectionBox& box, std::int32_t px, std::int32_t py) {
    const std::int64_t cx = (static_cast<std::int64_t>(box.xmin) + box.xmax) / 2;
    const std::int64_t cy = (static_cast<std::int64_t>(box.ymin) + box.ymax) / 2;
    SkewReference r;
    // The axis on which the press lies further from the box centre decides, and a tie is
    // horizontal.
    r.horizontal = std::llabs(cx - px) <= std::llabs(cy - py);
    if (r.horizontal) {
        r.x0 = box.xmin;
        // The edge opposite the press stays put: in a box from 0 to 2560 high, a press at 100
        // fixes y = 2560. x0 has no effect on where the shear leaves points; it is the origin from
        // which skew_matrix measures the pointer.
        r.y0 = py <= cy ? box.ymax : box.ymin;
    } else {
        r.x0 = px <= cx ? box.xmax : box.xmin;
        r.y0 = box.ymax;
    }
    return r;
}

TransformMatrix skew_matrix(const SkewReference& r, std::int32_t x, std::int32_t y) {
    const double dx = (static_cast<double>(x) - r.x0) / kPointsPerUnit;
    const double dy = (static_cast<double>(y) - r.y0) / kPointsPerUnit;
    double dist = std::sqrt(dx * dx + dy * dy);
    if (dist == 0.0) dist = kSmallDistance;
    double along = r.horizontal ? dy / dist : dx / dist;
    // Level with the fixed edge the slope would be infinite; the substitute limits it to about
    // 10000. On the fixed point itself the other term is 0, so k is 0 and nothing moves.
    if (along == 0.0) along = kSmallDistance;
    // The distance cancels out, leaving dx / dy or dy / dx. For a horizontal skew with dx = 2 and
    // dy = -4, k is -0.5, which moves the point at x0 on the pointer's height 2 points right,
    // under the pointer.
    const double k = (r.horizontal ? dx / dist : dy / dist) / along;
    TransformMatrix shear;
    if (r.horizontal)
        shear.c = static_cast<float>(k);
    else
        shear.b = static_cast<float>(k);
    return about(r.x0, r.y0, shear);
}

TransformMatrix mirror_matrix(const SelectionBox& box, std::int32_t px, std::int32_t py) {
    const std::int64_t cx = (static_cast<std::int64_t>(box.xmin) + box.xmax) / 2;
    const std::int64_t cy = (static_cast<std::int64_t>(box.ymin) + box.ymax) / 2;
    if (std::llabs(cx - px) <= std::llabs(cy - py)) {
        TransformMatrix m = translate_pt(0.0, -static_cast<double>(cy) / kPointsPerUnit);
        m = render::matrix_concat(m, render::matrix_scale(1.0f, -1.0f));
        // The centre cancels out: -(y - cy) + 2 py - cy is 2 py - y. With py = 3000, a point at
        // 2560 lands on 3440.
        return render::matrix_concat(m, translate_pt(0.0, (2.0 * py - cy) / kPointsPerUnit));
    }
    TransformMatrix m = translate_pt(-static_cast<double>(cx) / kPointsPerUnit, 0.0);
    m = render::matrix_concat(m, render::matrix_scale(-1.0f, 1.0f));
    return render::matrix_concat(m, translate_pt((2.0 * px - cx) / kPointsPerUnit, 0.0));
}

bool is_invertible(const TransformMatrix& m) {
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    // The determinant is tested as a float, so one too small for a float counts as zero. Negative
    // values pass, since a mirror or flip can be undone.
    return std::isfinite(det) && static_cast<float>(det) != 0.0f;
}

void map_stored_point(const TransformMatrix& m, std::int32_t& sx, std::int32_t& sy) {
    if (render::is_identity(m)) return;
    const std::int32_t flag = sx & 1;
    // Both coordinates are read before either is written, because the new y needs the old x as
    // well.
    const double x = pt(world_of(sx));
    const double y = pt(world_of(sy));
    // The flag is put back after doubling, which leaves bit 0 free: a stored 1025 is world 512
    // with the flag set, and moved by one point it becomes 1537.
    sx = stored_of(saturate_world(kPointsPerUnit * (m.a * x + m.c * y + m.tx), world_of(sx))) | flag;
    sy = stored_of(saturate_world(kPointsPerUnit * (m.b * x + m.d * y + m.ty), world_of(sy)));
}

void transform_path(TreeNode* path, const TransformMatrix& m) {
    if (!is_path(path) || render::is_identity(m)) return;
    for (OpRecord* op = path->ops; op; op = op_next(op)) {
        const std::uint8_t type = op_type(op);
        for (int k = 0; k < pairs_of(op); ++k) {
            const PointLoc loc = op_point(op, k);
            std::int32_t x = point_x(loc), y = point_y(loc);
            map_stored_point(m, x, y);
            set_point_x(loc, x);
            set_point_y(loc, y);
        }
        if (type == OpType::kGradfill || type == OpType::kMapfill || type == OpType::kTextblock) {
            // Four corners of 8 bytes each, from the start of the payload.
            for (int i = 0; i < 4; ++i) map_world_pair(m, op, kOpPayloadOffset + 8 * static_cast<std::size_t>(i));
        }
    }
    // Has to follow the loop, since the bounds are read back from the points just mapped.
    write_bounds(path);
}

// Maps on every call, so a caller must not pass both a group and an object inside it;
// selected_objects drops the nested ones.
void transform_object(TreeNode* object, const TransformMatrix& m) {
    for (TreeNode* path : paths_of(object)) transform_path(path, m);
}

// Twenty characters of text already count 500 and switch the preview to the box. The length is
// capped for each op so that the multiplication by 25 stays within an int.
int point_count(TreeNode* object) {
    int count = 0;
    for (TreeNode* path : paths_of(object)) {
        for (const OpRecord* op = path->ops; op; op = op_next(op)) {
            if (op_type(op) == OpType::kTextblock)
                count += kTextPointsPerChar * static_cast<int>(std::min<std::size_t>(text_length(op), 1u << 20));
            else
                count += pairs_of(op);
        }
    }
    return count;
}

// The box is reset first, so a false result leaves it empty and inverted; callers must check the
// result before using it.
bool object_point_box(TreeNode* object, SelectionBox& box) {
    box = SelectionBox{};
    bool any = false;
    for (TreeNode* path : paths_of(object)) {
        for (OpRecord* op = path->ops; op; op = op_next(op)) {
            for (int k = 0; k < pairs_of(op); ++k) {
                const PointLoc loc = op_point(op, k);
                widen(box, world_of(point_x(loc)), world_of(point_y(loc)));
                any = true;
            }
            // A text path's only point is its origin; the text lies in its frame.
            if (op_type(op) == OpType::kTextblock) {
                // Frame corners are already world values, so they skip the world_of that stored
                // points need.
                const PlacementBox f = op_placement(op);
                widen(box, f.p0x, f.p0y);
                widen(box, f.p1x, f.p1y);
                widen(box, f.p2x, f.p2y);
                widen(box, f.p3x, f.p3y);
                any = true;
            }
        }
    }
    return any;
}

Matrix64 to_matrix64(const TransformMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// The series is narrowed to float only here, on its way out, so float rounding doesn't build up
// from one repeat to the next.
TransformMatrix to_matrix32(const Matrix64& m) {
    return {static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c),
            static_cast<float>(m.d), static_cast<float>(m.tx), static_cast<float>(m.ty)};
}

// Points are row vectors, so f's translation also passes through t: a move by 1 followed by a
// scale of 2 ends as a move by 2.
Matrix64 multiply64(const Matrix64& f, const Matrix64& t) {
    return {f.a * t.a + f.b * t.c,         f.a * t.b + f.b * t.d,
            f.c * t.a + f.d * t.c,         f.c * t.b + f.d * t.d,
            f.tx * t.a + f.ty * t.c + t.tx, f.tx * t.b + f.ty * t.d + t.ty};
}

RepeatState& repeat_state() { return g_repeat; }

// Must run before the clone's centring move is accumulated, or that move would be lost from the
// base.
void start_repeat_series() {
    g_repeat.base = Matrix64{};
    g_repeat.repeat = Matrix64{};
    g_repeat.counter = 1;
}

// Also runs for transforms made before any clone; start_repeat_series discards what they added.
void accumulate(const TransformMatrix& current) {
    g_repeat.base = multiply64(g_repeat.base, to_matrix64(current));
}

TransformMatrix next_repeat_matrix() {
    g_repeat.repeat = multiply64(g_repeat.base, g_repeat.repeat);
    // The clone already stands one base away from the original, so the first repeat needs two.
    // With a base that moves by 10, successive calls return 20, 30 and 40.
    if (g_repeat.counter == 1) g_repeat.repeat = multiply64(g_repeat.base, g_repeat.repeat);
    ++g_repeat.counter;
    return to_matrix32(g_repeat.repeat);
}

// The counter returns to 0, which makes RepeatTrans ask for a clone first.
void reset_repeat_state() { g_repeat = RepeatState{}; }

}  // namespace kst::edit
