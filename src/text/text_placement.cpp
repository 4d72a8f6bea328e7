// Text block drawing; see text_placement.h.
#include "text/text_placement.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/model_hooks.h"
#include "render/colour.h"
#include "render/fill.h"
#include "render/flatten.h"
#include "render/halftone.h"
#include "render/matrix.h"
#include "render/outline.h"
#include "render/rendered_bounds.h"
#include "shell/graphics.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::text {

namespace {

constexpr std::int64_t kOneIn1616 = 65536;
constexpr std::int64_t kSizeUnits = 1000;
constexpr std::int64_t kWorldPerPoint = 256;

int g_misses = 0;

// Saturates, so a point far along a very long line sticks at the 32-bit limit instead of wrapping
// round to the opposite side.
std::int32_t clamp32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

render::WorldPoint to_window(render::WorldPoint p, const shell::Window& win) {
    const shell::PixelPos q = shell::world_to_pixel(p.x, p.y, win);
    return {q.x, q.y};
}

// The glyph points of one character, in world units after the text matrix.
struct GlyphPlacer {
    // Held by reference, so the matrix must outlive the placer; render_textblock keeps both as
    // locals of the same call.
    const render::TransformMatrix& m;
    std::int32_t scale;
    // The pen position in text space. It is 64 bits wide so that advances can add up past the
    // 32-bit range before point() clamps the sum; render_textblock moves only x.
    std::int64_t x, y;

    // index selects the x value of a pair and the y value follows it. Glyph y was negated when the
    // outline was built, so it is added here without a change of sign.
    render::WorldPoint point(const OpRecord* op, int index) const {
        const std::int64_t tx = x + scaled_glyph(scale, glyph_op_value(op, index));
        const std::int64_t ty = y + scaled_glyph(scale, glyph_op_value(op, index + 1));
        return render::transform_point(m, {clamp32(tx), clamp32(ty)});
    }
};

// A curveto's points: end at 0, first control at 2, second at 4.
constexpr int kEnd = 0;
constexpr int kControl1 = 2;
constexpr int kControl2 = 4;

// Every contour of the character is its own polygon of one edge table, so
// the even-odd area is exactly that of the separate contours.
void fill_glyph(const OpRecord* ops, const GlyphPlacer& at) {
    render::fill_begin();
    // Switched on for this glyph's fill only; it is switched off again after fill_end so that
    // later fills are not affected.
    render::set_keep_horizontals(true);
    render::WorldPoint current{};
    bool open_contour = false;
    for (const OpRecord* op = ops; op; op = op_next(op)) {
        switch (op_type(op)) {
            case OpType::kGmoveto:
                // A gmoveto ends the contour before it. The flag keeps the first gmoveto from
                // closing a polygon that has no points yet.
                if (open_contour) render::fill_close_polygon();
                current = at.point(op, kEnd);
                render::fill_add_point(current);
                open_contour = true;
                break;
            case OpType::kGlineto:
                current = at.point(op, kEnd);
                render::fill_add_point(current);
                open_contour = true;
                break;
            case OpType::kGcurveto:
                render::fill_add_curve(current, at.point(op, kControl1), at.point(op, kControl2), at.point(op, kEnd));
                open_contour = true;
                break;
            default:
                break;
        }
    }
    render::fill_end(nullptr, nullptr);
    render::set_keep_horizontals(false);
}

void outline_to(std::int32_t x, std::int32_t y) { render::outline_line_to(x, y); }

// Works in two coordinate systems at once: current is the pen in world units, needed for the
// bounds and curve_prepare, while the outline's own current point is in window units. Each branch
// has to move both, or the next segment would start from the wrong place.
void outline_glyph(const OpRecord* ops, const GlyphPlacer& at, const shell::Window& win) {
    render::WorldPoint current{};
    for (const OpRecord* op = ops; op; op = op_next(op)) {
        const std::uint8_t type = op_type(op);
        if (type == OpType::kGmoveto || type == OpType::kGlineto) {
            current = at.point(op, kEnd);
            render::widen_rendered_bounds(current);
            const render::WorldPoint w = to_window(current, win);
            if (type == OpType::kGmoveto) {
                render::set_outline_current_point(w);
            } else {
                render::outline_line_to(w.x, w.y);
            }
        } else if (type == OpType::kGcurveto) {
            const render::WorldPoint p1 = at.point(op, kControl1);
            const render::WorldPoint p2 = at.point(op, kControl2);
            const render::WorldPoint p3 = at.point(op, kEnd);
            // The control points are counted too: a Bezier curve lies within the hull of its four
            // points, so the bounds are sure to hold it, though they may be larger than the curve
            // itself.
            render::widen_rendered_bounds(p1);
            render::widen_rendered_bounds(p2);
            render::widen_rendered_bounds(p3);
            const render::WorldPoint w3 = to_window(p3, win);
            const render::CurveBox box = render::curve_prepare(current, p1, p2, p3, render::kSinkOutline);
            // Nothing is drawn for a curve outside, but the current point still moves to its end,
            // where the next segment begins.
            if (render::curve_box_outside(box)) {
                render::set_outline_current_point(w3);
            } else if (box.tiny) {
                render::outline_line_to(w3.x, w3.y);
            } else {
                // The curve is flattened in window units, so it starts from the outline's current
                // point and not from the world point in current.
                const render::WorldPoint pts[4] = {render::outline_current_point(), to_window(p1, win),
                                                   to_window(p2, win), w3};
                render::set_flatten_consumer(render::kSinkOutline, outline_to);
                render::flatten_curve(pts, render::kSinkOutline);
                render::set_outline_current_point(w3);
            }
            current = p3;
        }
    }
}

// True when the path's stored box, widened by the margin, lies wholly
// outside the window's clip rectangle. A box never written (a point) does
// not cull: the text around it may well be visible.
bool culled(const OpRecord* path_first, const shell::Window& win) {
    if (op_type(path_first) != OpType::kMoveto) return false;
    std::int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    if (!read_region_bounds(path_first, xmin, ymin, xmax, ymax)) return false;
    // Both extents must be empty to count as a point; a flat box with ymin equal to ymax but some
    // width is still tested.
    if (xmin >= xmax && ymin >= ymax) return false;
    const shell::PixelPos p = shell::world_to_pixel(xmin, ymin, win);
    const shell::PixelPos q = shell::world_to_pixel(xmax, ymax, win);
    // The rotated view of printing turns world x into falling window y, so
    // the mapped corners are ordered again before the test.
    const std::int64_t x0 = std::int64_t{std::min(p.x, q.x)} - kCullMargin;
    // Widened to 64 bits first, so the margin can't overflow near the 32-bit limits. 2560 in 24.8
    // units is 10 pixels.
    const std::int64_t x1 = std::int64_t{std::max(p.x, q.x)} + kCullMargin;
    const std::int64_t y0 = std::int64_t{std::min(p.y, q.y)} - kCullMargin;
    const std::int64_t y1 = std::int64_t{std::max(p.y, q.y)} + kCullMargin;
    // The comparisons are strict, so a widened box that just touches the clip edge is still drawn.
    return x1 < win.clip_x0 || x0 > win.clip_x1 || y1 < win.clip_y0 || y0 > win.clip_y1;
}

void report_miss(std::uint8_t code) {
    char text[32];
    // The display font has a picture for every byte; only 0 would end the text.
    std::snprintf(text, sizeof text, "***CACHEchar miss:[%c] ", code != 0 ? code : '?');
    notice_line(text);
}

}  // namespace

// The division truncates: size 12 gives 786432 / 1000 = 786. The product is formed in 64 bits
// because a size of 32767 times 65536 just about fills 32 bits and leaves no headroom.
std::int32_t text_scale(std::int16_t size) {
    return static_cast<std::int32_t>(std::int64_t{size} * kOneIn1616 / kSizeUnits);
}

// The two shifts drop 8 of the 16 fraction bits, which leaves 256 units to the point. With scale
// 786 and g 500: 786 >> 4 is 49, 49 * 500 is 24500, and 24500 >> 4 is 1531. Negative values round
// down, not towards zero.
std::int64_t scaled_glyph(std::int32_t scale, std::int32_t g) {
    return (std::int64_t{scale >> 4} * g) >> 4;
}

render::TransformMatrix text_matrix(const OpRecord* textblock, const render::TransformMatrix& render_matrix) {
    const PlacementBox b = op_placement(textblock);
    render::Placement p;
    p.corners = {render::WorldPoint{b.p0x, b.p0y}, render::WorldPoint{b.p1x, b.p1y},
                 render::WorldPoint{b.p2x, b.p2y}, render::WorldPoint{b.p3x, b.p3y}};
    p.nominal_w = b.w;
    p.nominal_h = b.h;
    // placement_matrix changes its second argument in place, so it works on a copy and the
    // caller's render matrix stays as it was.
    render::TransformMatrix m = render_matrix;
    render::placement_matrix(p, m);
    return m;
}

void render_textblock(const OpRecord* textblock, const OpRecord* path_first, int mode, shell::Window& win) {
    // Cleared before the early returns, so a call that draws nothing reports no misses instead of
    // the previous call's count.
    g_misses = 0;
    if (op_type(textblock) != OpType::kTextblock) return;
    const bool paint = mode != kTextOutline;
    if (paint && path_first != nullptr && culled(path_first, win)) return;

    // Taken after the early returns, so every path that changes the current window also reaches
    // the line that restores it.
    shell::Window* const previous = shell::current_window();
    shell::set_current_window(&win);
    // The colour comes from the document's current fill state, which must therefore be set before
    // the call; outlines leave colour and darkness alone.
    if (paint) {
        const ColourSpec& colour = document().gs_fill;
        shell::set_draw_color(render::display_slot(colour));
        render::set_fill_darkness(colour.gray);
    }
    const render::TransformMatrix m = text_matrix(textblock, render::current_render_matrix());
    const std::uint32_t key = font_key(text_font_name(textblock));
    const std::int32_t scale = text_scale(text_size(textblock));
    const std::int64_t spacing = std::int64_t{text_param(textblock, 2)} * kWorldPerPoint;
    GlyphPlacer at{m, scale, 0, 0};
    for (const TextChar* c = textblock->chars; c; c = c->next) {
        const GlyphEntry* g = find_glyph(c->code, key);
        if (g == nullptr) {
            report_miss(c->code);
            ++g_misses;
            continue;
        }
        // A character without an outline, such as a space, draws nothing but still advances the
        // pen below.
        if (g->ops != nullptr) {
            if (paint) {
                fill_glyph(g->ops, at);
            } else {
                outline_glyph(g->ops, at, win);
            }
        }
        // Each advance is rounded down by itself, while make_textblock adds up the box width in
        // floating point. At size 12 an advance of 500 moves the pen 1531 units but adds 1536 to
        // the box.
        at.x += spacing + scaled_glyph(scale, g->advance);
    }
    shell::set_current_window(previous);
}

int last_cache_misses() { return g_misses; }

}  // namespace kst::text
