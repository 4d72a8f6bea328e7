/*
 * Narrows a segment's parameter range against the four box edges in turn, stopping once the range
 * is empty.
 */
#include "platform/segment_clip.h"

#include <algorithm>

namespace kst::platform {

bool clip_segment_range(double x0, double y0, double dx, double dy, double lox, double loy, double hix,
                        double hiy, double& t0, double& t1) {
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lox, hix - x0, y0 - loy, hiy - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is no crossing to divide for; the start
        // point alone decides, and one exactly on the edge counts as inside.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace kst::platform
