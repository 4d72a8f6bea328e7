// Liang-Barsky clipping of a line segment to an axis-aligned box, shared by
// the framebuffer's line walk and the renderer's thin strokes.
#pragma once

namespace kst::platform {

// For the segment from (x0, y0) along (dx, dy), narrows [t0, t1] (start it
// at [0, 1]) to the part inside lox..hix, loy..hiy. False when nothing of
// the segment is inside.
bool clip_segment_range(double x0, double y0, double dx, double dy, double lox, double loy, double hix,
                        double hiy, double& t0, double& t1);

}  // namespace kst::platform
