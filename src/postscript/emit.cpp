/*
 * Turns a path's op chain into PostScript text or, in the collect modes, into lists of colour
 * slots and font names. emit_path picks the route. Emission is one pass that writes segments and
 * state ops as they come and chooses each paint operator from the neighbouring ops. A text block
 * waits for a paint op, and a gradient path in a gray kind is written as one block after the pass.
 * The last grays and the previous op are file-wide state that outlasts a path, while the caller's
 * EmitContext remembers which pens are defined.
 */
#include "postscript/emit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "postscript/ps_stream.h"
#include "postscript/text_emit.h"
#include "render/matrix.h"

namespace kst::postscript {

namespace {

EmitState g_state;
// Collecting only appends here; the lists grow until reset_emitter or a caller of used_resources()
// clears them.
UsedResources g_used;

// In 24.8 a quarter is 64 units and a whole is 256, hence six bits dropped for rounding and eight
// for the integer part.
constexpr int kQuarterShift = 6;
constexpr int kFractionShift = 8;
constexpr int kWhiteGrayAbove = 246;
constexpr int kBlackGrayAtOrBelow = 8;
constexpr int kWhiteComponentFrom = 240;
constexpr double kFull = 255.0;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kWorldPerPoint = 256;
constexpr int kHalfPoint = 128;

std::int32_t clamp32(double v) {
    // Only NaN differs from itself. It becomes 0, and the range is tested before the cast, because
    // converting NaN or an out-of-range double to an integer is undefined.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

render::WorldPoint world_point(const OpRecord* op, int k) {
    // The cast only satisfies op_point's parameter type; the point is just read here.
    PointLoc loc = op_point(const_cast<OpRecord*>(op), k);
    render::WorldPoint p{world_of(point_x(loc)), world_of(point_y(loc))};
    return render::transform_point(render::current_render_matrix(), p);
}

void add_colour(std::uint16_t slot) {
    auto& v = g_used.colours;
    if (std::find(v.begin(), v.end(), slot) == v.end()) v.push_back(slot);
}

void add_font(std::string_view name) {
    auto& v = g_used.fonts;
    if (std::find(v.begin(), v.end(), name) == v.end()) v.emplace_back(name);
}

void collect(OpRecord* first, int mode) {
    for (OpRecord* op = first; op; op = op_next(op)) {
        const std::uint8_t t = op_type(op);
        if (mode == kCollectColoursMode && (t == OpType::kSetincol || t == OpType::kSetstkcol))
            add_colour(op_colour(op).slot);
        if (mode == kCollectFontsMode && t == OpType::kTextblock) add_font(text_font_name(op));
    }
}

// Gradient frame: a point relative to the origin, turned by -angle, y up.
struct GradientFrame {
    render::WorldPoint origin;
    double cos_a = 1.0, sin_a = 0.0;

    render::WorldPoint map(render::WorldPoint p) const {
        const double dx = static_cast<double>(p.x) - origin.x;
        const double dy = static_cast<double>(p.y) - origin.y;
        // Page y grows upward, so the turned y is negated. With angle 90, a point 256 to the right
        // of the origin maps to (0, -256), and the "rotate" that write_gradient emits turns it
        // back to the right.
        return {clamp32(cos_a * dx - sin_a * dy), clamp32(-(sin_a * dx + cos_a * dy))};
    }
};

// The drawing ops of a chain: each point mapped by `map`.
template <typename Map>
void write_segment(PsStream& out, const OpRecord* op, Map map) {
    const std::uint8_t t = op_type(op);
    if (t == OpType::kMoveto || t == OpType::kLineto) {
        const render::WorldPoint p = map(world_point(op, 0));
        write_fixed_pair(out, p.x, p.y);
        out.put(t == OpType::kMoveto ? " mV\n" : " lN\n");
    } else if (t == OpType::kCurveto) {
        // Index 0 holds the end point, as it does for moves and lines, but PostScript takes a
        // curve's two control points first.
        for (int k : {1, 2, 0}) {
            const render::WorldPoint p = map(world_point(op, k));
            write_fixed_pair(out, p.x, p.y);
        }
        out.put(" cV\n");
    }
}

// Colour ops set the same flags, so the start colour is written at most once per pen and context
// and cannot override a colour the file has already chosen.
void ensure_pens(EmitContext& ctx, bool fill, bool stroke) {
    if (fill && !ctx.fill_pen) {
        ctx.out->put(colour_value(ctx.kind, ColourSpec{}));
        ctx.out->put("ChPenIn ");
        ctx.fill_pen = true;
    }
    if (stroke && !ctx.stroke_pen) {
        ctx.out->put(colour_value(ctx.kind, ColourSpec{}));
        ctx.out->put("ChPenSk ");
        ctx.stroke_pen = true;
    }
}

// Writes the path in the gradient's own frame, clips to it and stretches the ramp image over the
// corners' bounds. It runs after emit's pass, so the two grays are the last ones the chain set, or
// those left by an earlier path.
void write_gradient(PsStream& out, OpRecord* first, const OpRecord* grad, bool stroke_after,
                    bool closed, EmitContext& ctx) {
    const int variant = op_u8(grad, kOpSubOffset);
    if (variant == 0) {
        out.printf("\n %d  %d   MakeGradString \n", g_state.fill_gray, g_state.background_gray);
    } else {
        out.printf(" %d  %d   MakeLogGradString \n", g_state.fill_gray, g_state.background_gray);
    }
    std::array<render::WorldPoint, 4> corners;
    for (int i = 0; i < 4; ++i) {
        corners[static_cast<std::size_t>(i)] = render::transform_point(
            render::current_render_matrix(), {grad_corner_x(grad, i), grad_corner_y(grad, i)});
    }
    const std::int32_t angle = grad_angle(grad);
    GradientFrame frame;
    frame.origin = corners[0];
    frame.cos_a = std::cos(angle * kDegree);
    frame.sin_a = std::sin(angle * kDegree);

    out.put(" gsave \n     ");
    // Only the origin goes through page_point. The path and the image are given relative to it, so
    // the same translate and rotate carry both onto the page.
    const render::WorldPoint o = page_point(ctx, frame.origin);
    write_fixed_pair(out, o.x, o.y);
    out.put("   translate \n     ");
    out.printf(" %d   ", static_cast<int>(angle));
    out.put("         rotate \n");
    out.put(" newpath \n");
    const auto map = [&frame](render::WorldPoint p) { return frame.map(p); };
    for (const OpRecord* op = first; op; op = op_next(op)) write_segment(out, op, map);

    // The bounds start inside out, so the first corner replaces all four.
    std::int32_t xmin = std::numeric_limits<std::int32_t>::max(), ymin = xmin;
    std::int32_t xmax = std::numeric_limits<std::int32_t>::min(), ymax = xmax;
    for (const render::WorldPoint& c : corners) {
        const render::WorldPoint r = frame.map(c);
        xmin = std::min(xmin, r.x);
        ymin = std::min(ymin, r.y);
        xmax = std::max(xmax, r.x);
        ymax = std::max(ymax, r.y);
    }
    out.put("   gsave \n");
    // Even-odd, like Fl and the screen: holes of the path stay open.
    out.put("      closepath  eoclip  newpath \n");
    out.put("      gsave \n          ");
    write_fixed_pair(out, xmin, ymin);
    out.put("  translate \n          ");
    // The difference is taken in 64 bits because two corners far apart can differ by more than an
    // int32 holds.
    write_fixed_pair(out, clamp32(static_cast<std::int64_t>(xmax) - xmin),
                     clamp32(static_cast<std::int64_t>(ymax) - ymin));
    out.put("  scale \n");
    // image fills the unit square, which the translate and scale above have made the bounding box,
    // so the 256 samples run along the frame's x axis.
    out.put("          256 1 8 [ 256 0 0 1 0 0 ] { fount } image \n");
    out.put("      grestore \n");
    // Either branch must write exactly one grestore to match the gsave before the clip. That
    // grestore also brings back the path and lifts the clip, so the stroke is drawn at full width
    // and not cut off at the path's edge.
    if (stroke_after) {
        ensure_pens(ctx, false, true);
        out.put(closed ? "   grestore  sK \n" : "   grestore  Sk \n");
    } else {
        out.put("   grestore \n");
    }
    out.put(" grestore \n\n");
}

// True when a paint op of `kind` comes after `paint` further down the
// chain, not directly next to it.
bool paint_later(const OpRecord* paint, std::uint8_t kind) {
    // Starts two ops on because the callers test the direct neighbour themselves.
    for (const OpRecord* op = op_next(op_next(paint)); op; op = op_next(op))
        if (op_type(op) == kind) return true;
    return false;
}

void emit(OpRecord* first, EmitContext& ctx) {
    PsStream& out = *ctx.out;
    const bool closed = path_is_closed(first);
    // Gradients need the ramp procedures, which only the gray prologs define;
    // the other kinds paint a gradient path as a plain fill.
    const OpRecord* grad = nullptr;
    if (is_gray(ctx.kind)) {
        // Looked up before the main pass, since segments standing ahead of the gradient op must be
        // held back as well. The first gradient op wins.
        for (const OpRecord* op = first; op && !grad; op = op_next(op))
            if (op_type(op) == OpType::kGradfill) grad = op;
    }
    const OpRecord* pending_text = nullptr;
    bool stroke_after = false;
    const auto page = [&ctx](render::WorldPoint p) { return page_point(ctx, p); };

    for (OpRecord* op = first; op; op = op_next(op)) {
        const std::uint8_t t = op_type(op);
        switch (t) {
        case OpType::kMoveto:
        case OpType::kLineto:
        case OpType::kCurveto:
            if (!grad) write_segment(out, op, page);
            break;
        case OpType::kSetincol: {
            const ColourSpec c = op_colour(op);
            out.put(colour_value(ctx.kind, c));
            out.put("ChPenIn ");
            ctx.fill_pen = true;
            // Kept for the gradient ramp, which takes its grays from the state and not from the
            // ops.
            g_state.fill_gray = c.gray;
            break;
        }
        case OpType::kSetstkcol:
            out.put(colour_value(ctx.kind, op_colour(op)));
            out.put("ChPenSk ");
            ctx.stroke_pen = true;
            break;
        // Writes nothing by itself; the value only matters to a later gradient.
        case OpType::kSetbckcol: g_state.background_gray = op_colour(op).gray; break;
        // Widths are in 1/256 point: 384 is written as 1.50. The miter limit below is scaled the
        // same way.
        case OpType::kSetstkwid: out.printf(" %.2f wD ", op_stroke_width(op) / static_cast<double>(kWorldPerPoint)); break;
        case OpType::kSetstkatb:
            out.printf(" %d jN ", op_join(op));
            out.printf(" %d cP ", op_cap(op));
            out.printf(" %.2f mL ", op_miter(op) / static_cast<double>(kWorldPerPoint));
            break;
        // Held until a fill or stroke op comes; a chain with neither writes no text.
        case OpType::kTextblock: pending_text = op; break;
        case OpType::kFill: {
            const bool stroke_follows = op_type(op_next(op)) == OpType::kStroke;
            if (grad) {
                stroke_after = stroke_after || stroke_follows;
            } else if (pending_text) {
                // Text needs only the fill pen, also when a stroke op triggers it further down.
                ensure_pens(ctx, true, false);
                text_emitter()(pending_text, ctx);
                pending_text = nullptr;
            } else if (stroke_follows) {
                // One operator does both paints because a separate fill would use up the path. For
                // a closed chain ending in fill, stroke, the fill writes fs and the stroke op then
                // writes nothing.
                ensure_pens(ctx, true, true);
                out.put(closed ? " fs\n\n" : " FS\n\n");
            } else if (paint_later(op, OpType::kStroke)) {
                // A state op stands between the fill and the stroke: the fill
                // keeps the path in gsave/grestore so the stroke still has it
                // (fL and Fl consume the current path).
                ensure_pens(ctx, true, false);
                out.put(closed ? " gsave fL grestore\n" : " gsave Fl grestore\n");
            } else {
                ensure_pens(ctx, true, false);
                out.put(closed ? " fL\n\n" : " Fl\n\n");
            }
            break;
        }
        case OpType::kStroke:
            if (grad) {
                // A gradient path's segments are written only inside the
                // gradient block, so its stroke is drawn there too, wherever
                // the stroke op stands in the chain.
                stroke_after = true;
                break;
            }
            // The fill directly before has already dealt with this stroke, through fs or FS or by
            // drawing the text.
            if (g_state.previous_op == OpType::kFill) break;
            if (pending_text) {
                ensure_pens(ctx, true, false);
                text_emitter()(pending_text, ctx);
                pending_text = nullptr;
            } else if (op_type(op_next(op)) == OpType::kFill || paint_later(op, OpType::kFill)) {
                // A fill after the stroke (a chain in the other order) still
                // needs the path, which sK and Sk consume.
                ensure_pens(ctx, false, true);
                out.put(closed ? " gsave sK grestore\n" : " gsave Sk grestore\n");
            } else {
                ensure_pens(ctx, false, true);
                out.put(closed ? " sK\n\n" : " Sk\n\n");
            }
            break;
        default: break;
        }
        // Recorded for every op, handled or not. A state op between fill and stroke therefore
        // replaces kFill here, and the stroke is drawn on the path that the fill's gsave
        // preserved.
        g_state.previous_op = t;
    }
    if (grad) write_gradient(out, first, grad, stroke_after, closed, ctx);
}

// Blanks and PostScript delimiters would end a name early; control and non-ASCII bytes are refused
// too.
bool regular_name_char(unsigned char c) {
    if (c <= ' ' || c > '~') return false;
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%': return false;
    default: return true;
    }
}

}  // namespace

EmitState& emit_state() { return g_state; }
UsedResources& used_resources() { return g_used; }

void reset_emitter() {
    g_state = EmitState{};
    g_used = UsedResources{};
    set_text_emitter(nullptr);
}

std::string format_fixed(std::int32_t v) {
    // The arithmetic shift rounds down, also below zero: 300 becomes 256 and prints " 1", while
    // -300 becomes -320 and prints " -1.25". The 64-bit type lets the lowest int32 be negated.
    const std::int64_t r = (static_cast<std::int64_t>(v) >> kQuarterShift) << kQuarterShift;
    // The sign is taken after rounding, so a negative result is at least a quarter in size and "
    // -0" cannot appear.
    const bool negative = r < 0;
    const std::int64_t a = negative ? -r : r;
    static constexpr const char* kQuarters[] = {"", ".25", ".5", ".75"};
    char buf[32];
    std::snprintf(buf, sizeof buf, negative ? " -%lld%s" : " %lld%s",
                  static_cast<long long>(a >> kFractionShift), kQuarters[(a >> kQuarterShift) & 3]);
    return buf;
}

void write_fixed_pair(PsStream& out, std::int32_t x, std::int32_t y) {
    out.put(format_fixed(x));
    out.put(format_fixed(y));
}

std::string colour_value(PsKind kind, const ColourSpec& c) {
    char buf[64];
    switch (kind) {
    case PsKind::Gray:
    case PsKind::GrayEps: {
        int g = c.gray;
        // Near-white and near-black grays snap to the ends: 247 gives 1.00 and 8 gives 0.00, while
        // 246 stays 0.96 and 9 stays 0.04.
        if (g > kWhiteGrayAbove) g = 255;
        if (g <= kBlackGrayAtOrBelow) g = 0;
        std::snprintf(buf, sizeof buf, " %.2f ", g / kFull);
        break;
    }
    case PsKind::SpotPlate: std::snprintf(buf, sizeof buf, " %d ", c.slot); break;
    default: {
        int r = c.red, g = c.green, b = c.blue;
        // Snaps to white only when all three components are high, so that a light tint keeps its
        // hue: 240, 240, 240 becomes white, but 255, 255, 239 is written as 1.00 1.00 0.94.
        if (r >= kWhiteComponentFrom && g >= kWhiteComponentFrom && b >= kWhiteComponentFrom) r = g = b = 255;
        std::snprintf(buf, sizeof buf, "  %.2f %.2f %.2f ", r / kFull, g / kFull, b / kFull);
        break;
    }
    }
    return buf;
}

render::WorldPoint page_point(const EmitContext& ctx, render::WorldPoint w) {
    const Placement& p = ctx.placement;
    const std::int64_t x = w.x, y = w.y;
    if (!is_eps(ctx.kind) && p.fits) {
        // Centres the image and flips y. Multiplying the spare points by 128 halves them and
        // converts to 24.8 in one step. With paper 612 x 792 and an image of 412 x 592, the
        // image's top left corner lands at 100, 692 points.
        return {clamp32(x + static_cast<std::int64_t>(p.pw - p.iw) * kHalfPoint),
                clamp32(static_cast<std::int64_t>(p.ph) * kWorldPerPoint -
                        (y + static_cast<std::int64_t>(p.ph - p.ih) * kHalfPoint))};
    }
    // EPS files and images larger than the paper are not centred; the image's bottom edge lies at
    // y 0.
    return {w.x, clamp32(static_cast<std::int64_t>(p.ih) * kWorldPerPoint - y)};
}

std::string ps_font_name(std::string_view name) {
    // The alias is compared with the unfiltered name. Any other name may come out empty if none of
    // its characters is allowed.
    if (name == kTimesAlias) return std::string(kTimesRoman);
    std::string s;
    for (char ch : name)
        if (regular_name_char(static_cast<unsigned char>(ch))) s += ch;
    return s;
}

std::string ps_string(std::string_view text) {
    std::string s = "(";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '(' || c == ')' || c == '\\') {
            s += '\\';
            s += ch;
        } else if (c < ' ' || c > '~') {
            char buf[8];
            // Always three octal digits, so a digit that follows in the text is not read as part
            // of the escape: byte 7 before "1" gives \0071.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            s += buf;
        } else {
            s += ch;
        }
    }
    s += ')';
    return s;
}

void emit_path(OpRecord* first, int mode, EmitContext& ctx) {
    if (!first) return;
    if (mode == kEmitMode) {
        // Only emitting needs a stream; the collect modes work with a context whose stream is
        // null.
        if (ctx.out) emit(first, ctx);
    } else {
        collect(first, mode);
    }
}

void emit_path_callback(OpRecord* first, int mode, int, void* context) {
    // A null context stops the collect modes too, although they take nothing from it.
    if (!context) return;
    emit_path(first, mode, *static_cast<EmitContext*>(context));
}

}  // namespace kst::postscript
