// Gradient parameters and the darkness at a point; see gradient.h.
#include "render/gradient.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/document_state.h"

namespace kst::render {

namespace {

// Turns a gradfill op into two end tones, a base edge and a length, then answers the tone at a
// point from its distance to that edge. The parameters are one shared set: gradient_prepare or
// gradient_setup must fill them before gradient_darkness is asked, and a null op leaves the
// previous set in force.
GradientParams params;

constexpr int kDarkestLevel = 15;
constexpr int kDarknessStep = 9;

}  // namespace

// Sixteen grays share one step: 255 gives 0, 128 gives 63 and 0 gives 135.
int gray_darkness(int gray) { return (kDarkestLevel - gray / 16) * kDarknessStep; }

void gradient_setup(bool logarithmic, const std::array<WorldPoint, 4>& corners,
                    const TransformMatrix& render_matrix, int fill_gray, int background_gray) {
    params.logarithmic = logarithmic;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        params.corners[i] = transform_point(render_matrix, corners[i]);
    }
    params.length = distance(params.corners[0], params.corners[1]);
    // gradient_darkness divides by the length, so it must not stay zero.
    if (params.length == 0) params.length = kDegenerateGradientLength;
    params.start = gray_darkness(fill_gray);
    params.end = gray_darkness(background_gray);
}

void gradient_prepare(const OpRecord* op) {
    if (op == nullptr) return;
    std::array<WorldPoint, 4> corners{};
    for (int i = 0; i < 4; ++i) {
        corners[static_cast<std::size_t>(i)] = {grad_corner_x(op, i), grad_corner_y(op, i)};
    }
    const DocumentState& d = document();
    gradient_setup(op_sub(op) != 0, corners, current_render_matrix(), d.gs_fill.gray,
                   d.gs_back.gray);
}

const GradientParams& gradient_params() { return params; }

int gradient_darkness(WorldPoint p) {
    const std::int64_t t = std::llabs(signed_distance(p, params.corners[0], params.corners[3]));
    const int range = params.end - params.start;
    std::int64_t v = 0;
    // With start 135, end 0, length 1024 and t 256, the linear form gives 135 - 33 = 102 and the
    // square root form 135 - 67 = 68.
    if (params.logarithmic) {
        v = params.start +
            static_cast<std::int64_t>(std::trunc(std::sqrt(static_cast<double>(t) / params.length) * range));
    } else {
        // The product can pass 32 bits for points far beyond the far edge.
        v = params.start + static_cast<std::int64_t>(range) * t / params.length;
    }
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

void reset_gradient() { params = GradientParams{}; }

}  // namespace kst::render
