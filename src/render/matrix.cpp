// Transform matrix helpers; see matrix.h.
#include "render/matrix.h"

#include <cmath>
#include <cstdlib>

#include "model/traverse.h"
#include "render/render_notice.h"

namespace kst::render {

namespace {

// Lengths that differ by 2 or less, 2/256 of a point, count as equal when a placement is tested
// for skew and scale, so small coordinate rounding adds no needless transform.
constexpr std::int32_t kPlacementSlack = 2;  // world units of tolerance
constexpr double kQuarterTurn = 1.5708;
constexpr double kSmallHypotenuse = 0.0001;

// Cuts towards zero and saturates: 300.9 gives 300, -300.9 gives -300. Converting a double outside
// the int32 range is undefined, so the limits are tested before the cast. A NaN fails both
// comparisons and is caught separately, as 0.
std::int32_t clamp_world(double v) {
    v = std::trunc(v);
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(v);
}

double determinant(const TransformMatrix& m, const char* notice) {
    double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    // Tested after narrowing to float, so a product too small for a float, such as 1e-23 * 1e-23,
    // counts as zero too. The replacement keeps the callers' divisions finite: scale (0, 1)
    // inverts to a = 1 / 0.0001 = 10000 and d = 0, which is no true inverse.
    if (static_cast<float>(det) == 0.0f) {
        render_notice(notice);
        det = kSmallDeterminant;
    }
    return det;
}

}  // namespace

TransformMatrix matrix_identity() { return {}; }

TransformMatrix matrix_scale(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }

TransformMatrix matrix_translate(float tx, float ty) {
    return {1.0f, 0.0f, 0.0f, 1.0f, tx, ty};
}

TransformMatrix matrix_rotate(float cos_a, float sin_a) {
    return {cos_a, sin_a, -sin_a, cos_a, 0.0f, 0.0f};
}

// Order matters, since the first matrix's translation passes through the second's linear part:
// translating by 10 and then scaling by 2 gives tx = 20, the reverse order gives 10.
TransformMatrix matrix_concat(const TransformMatrix& f, const TransformMatrix& t) {
    TransformMatrix r;
    r.a = f.a * t.a + f.b * t.c;
    r.b = f.a * t.b + f.b * t.d;
    r.c = f.c * t.a + f.d * t.c;
    r.d = f.c * t.b + f.d * t.d;
    r.tx = f.tx * t.a + f.ty * t.c + t.tx;
    r.ty = f.tx * t.b + f.ty * t.d + t.ty;
    return r;
}

TransformMatrix matrix_from_floats(const std::array<float, 6>& f) {
    return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

std::array<float, 6> matrix_to_floats(const TransformMatrix& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

TransformMatrix current_render_matrix() { return matrix_from_floats(walk_state().render_matrix); }

bool is_identity(const TransformMatrix& m) { return m == TransformMatrix{}; }

WorldPoint transform_point(const TransformMatrix& m, WorldPoint p) {
    if (is_identity(m)) return p;
    const double x = p.x / 256.0;
    const double y = p.y / 256.0;
    return {clamp_world(256.0 * (m.a * x + m.c * y + m.tx)),
            clamp_world(256.0 * (m.b * x + m.d * y + m.ty))};
}

TransformMatrix invert_MATRIX(const TransformMatrix& m) {
    if (is_identity(m)) return m;
    const double det =
        determinant(m, "**ERR: DETERMINANT =0 [ invert_MATRIX() ], will use small value  ");
    TransformMatrix r;
    // The old translation is carried back through the inverted linear part: scale 2 with tx = 10
    // gives a = 0.5 and tx = -5.
    r.a = static_cast<float>(m.d / det);
    r.b = static_cast<float>(-m.b / det);
    r.c = static_cast<float>(-m.c / det);
    r.d = static_cast<float>(m.a / det);
    r.tx = static_cast<float>((static_cast<double>(m.c) * m.ty - static_cast<double>(m.d) * m.tx) / det);
    r.ty = static_cast<float>((static_cast<double>(m.b) * m.tx - static_cast<double>(m.a) * m.ty) / det);
    return r;
}

// Solves for one point with the coefficients left in double, which avoids the rounding to float
// that invert_MATRIX would bring.
WorldPoint inverse_VERT(const TransformMatrix& m, WorldPoint p) {
    if (is_identity(m)) return p;
    const double det =
        determinant(m, "**ERR: DETERMINANT =0 [ inverse_VERT() ], will use small value  ");
    const double x = p.x / 256.0;
    const double y = p.y / 256.0;
    const double ex = (static_cast<double>(m.c) * m.ty - static_cast<double>(m.d) * m.tx) / det;
    const double ey = (static_cast<double>(m.b) * m.tx - static_cast<double>(m.a) * m.ty) / det;
    return {clamp_world(256.0 * (ex - y * m.c / det + x * m.d / det)),
            clamp_world(256.0 * (ey - x * m.b / det + y * m.a / det))};
}

// The translation is composed for every box, the other parts only when the corners call for them.
// m is input and output, so a second call stacks on the first.
void placement_matrix(const Placement& box, TransformMatrix& m) {
    const WorldPoint p0 = box.corners[0];
    const WorldPoint p1 = box.corners[1];
    const WorldPoint p2 = box.corners[2];
    const WorldPoint p3 = box.corners[3];

    bool skewed = false;
    double skew_sin = 1.0;
    TransformMatrix skew;
    // A rectangle has equal diagonals, so unequal ones mean skew. The 64-bit cast keeps the
    // subtraction from overflowing.
    if (std::abs(static_cast<std::int64_t>(distance(p0, p2)) - distance(p1, p3)) > kPlacementSlack) {
        const double s = std::fabs(get_delta_slope(p0, p1, p0, p3));
        // The shear is the cotangent of the corner angle s. At 60 degrees it is about 0.577: a
        // side of 200 has height 173 and leans by 173 * 0.577 = 100.
        skew.c = static_cast<float>(std::tan(kQuarterTurn - s));
        skew_sin = std::sin(s);
        skewed = true;
    }

    const TransformMatrix translate = matrix_translate(static_cast<float>(p0.x / 256.0),
                                                       static_cast<float>(p0.y / 256.0));

    const std::int32_t width = distance(p0, p1);
    // The skew lengthens the nominal height by 1 / sin s, so a skewed box is
    // scaled to its height across the parallelogram, not along its side.
    const auto height = static_cast<std::int32_t>(distance(p0, p3) * skew_sin);
    bool scaled = false;
    TransformMatrix scale;
    if (std::abs(static_cast<std::int64_t>(width) - box.nominal_w) > kPlacementSlack ||
        std::abs(static_cast<std::int64_t>(height) - box.nominal_h) > kPlacementSlack) {
        // A nominal size of zero has nothing to scale from; that axis keeps 1.
        const double sx = box.nominal_w != 0 ? static_cast<double>(width) / box.nominal_w : 1.0;
        const double sy = box.nominal_h != 0 ? static_cast<double>(height) / box.nominal_h : 1.0;
        scale = matrix_scale(static_cast<float>(sx), static_cast<float>(sy));
        scaled = true;
    }
    // Distances carry no sign, so mirroring is read from the order of the corners. A half turn of
    // an upright box shows as both flips and needs no rotation.
    const bool flip_x = p0.x > p1.x;
    const bool flip_y = p0.y > p3.y;
    TransformMatrix flips;
    if (flip_x) flips.a = -1.0f;
    if (flip_y) flips.d = -1.0f;

    bool rotated = false;
    TransformMatrix rotation;
    if (p0.y != p1.y) {
        double dx = (static_cast<double>(p1.x) - p0.x) / 256.0;
        double dy = (static_cast<double>(p1.y) - p0.y) / 256.0;
        // The flips act after the rotation, so the angle is taken from the unflipped edge: (-3, 4)
        // with flip_x alone gives cos 0.6 and sin 0.8, and the flip restores (-0.6, 0.8).
        if (flip_x) dx = -dx;
        if (flip_y) dy = -dy;
        double hyp = std::sqrt(dx * dx + dy * dy);
        if (hyp == 0.0) hyp = kSmallHypotenuse;
        rotation = matrix_rotate(static_cast<float>(dx / hyp), static_cast<float>(dy / hyp));
        rotated = true;
    }

    // Each line puts its part in front of what m already holds, so these lines run in reverse of
    // the order a point meets them.
    m = matrix_concat(translate, m);
    if (flip_x || flip_y) m = matrix_concat(flips, m);
    if (rotated) m = matrix_concat(rotation, m);
    if (skewed) m = matrix_concat(skew, m);
    if (scaled) m = matrix_concat(scale, m);
}

}  // namespace kst::render
