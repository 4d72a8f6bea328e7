/*
 * Writes a text block as a PostScript font selection, a makefont matrix and a show. The matrix is
 * derived from where the corners of the block's placement box land on the page under the current
 * render matrix, so that matrix must be set before the call. The emitter is held in one
 * replaceable pointer.
 */
#include "postscript/text_emit.h"

#include <cmath>
#include <string>

#include "postscript/emit.h"
#include "postscript/ps_stream.h"
#include "render/geometry.h"
#include "render/matrix.h"

namespace kst::postscript {

namespace {

TextEmitter g_text_emitter = emit_text_block;

constexpr double kQuarterTurn = 1.5708;
constexpr double kTinyLength = 0.0001;
constexpr std::int32_t kDiagonalSlack = 2;

}  // namespace

// Null puts the default back, so text_emitter() doesn't return null.
void set_text_emitter(TextEmitter fn) { g_text_emitter = fn ? fn : emit_text_block; }
TextEmitter text_emitter() { return g_text_emitter; }

std::array<double, 6> text_font_matrix(const OpRecord* tb, const EmitContext& ctx) {
    const PlacementBox box = op_placement(tb);
    const render::TransformMatrix& rm = render::current_render_matrix();
    const auto corner = [&](std::int32_t x, std::int32_t y) {
        return page_point(ctx, render::transform_point(rm, {x, y}));
    };
    const render::WorldPoint p0 = corner(box.p0x, box.p0y), p1 = corner(box.p1x, box.p1y);
    const render::WorldPoint p2 = corner(box.p2x, box.p2y), p3 = corner(box.p3x, box.p3y);
    const double size = text_size(tb);
    const double width = render::distance(p0, p1), height = render::distance(p0, p3);
    // The type size grows with the box: size 12 in a box 100 wide whose corners land 200 apart
    // gives 24. A box without width keeps the plain size and avoids a division by zero.
    const double sx = box.w != 0 ? size * width / box.w : size;
    const double sy = box.h != 0 ? size * height / box.h : size;
    render::TransformMatrix m = render::matrix_scale(static_cast<float>(sx), static_cast<float>(sy));
    // Equal diagonals mean a rectangle, so a difference above the slack marks a skewed box. The
    // shear is the tangent of the corner angle's departure from a right angle.
    if (std::abs(render::distance(p0, p2) - render::distance(p1, p3)) > kDiagonalSlack) {
        const double delta = render::get_delta_slope(p0, p1, p0, p3);
        render::TransformMatrix shear;
        shear.c = static_cast<float>(std::tan(std::fabs(delta) - kQuarterTurn));
        m = render::matrix_concat(m, shear);
    }
    const bool mirror_x = p0.x > p1.x;
    const bool mirror_y = p3.y > p0.y;
    // Mirroring is taken out of the direction here and put back as a final scale; otherwise a
    // flipped box would be turned as well as mirrored.
    if (p0.y != p1.y) {
        double dx = static_cast<double>(p1.x) - p0.x, dy = static_cast<double>(p1.y) - p0.y;
        if (mirror_x) dx = -dx;
        if (mirror_y) dy = -dy;
        double hyp = std::sqrt(dx * dx + dy * dy);
        if (hyp == 0.0) hyp = kTinyLength;
        m = render::matrix_concat(m, render::matrix_rotate(static_cast<float>(dx / hyp), static_cast<float>(dy / hyp)));
    }
    if (mirror_x || mirror_y)
        m = render::matrix_concat(m, render::matrix_scale(mirror_x ? -1.0f : 1.0f, mirror_y ? -1.0f : 1.0f));
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

void emit_text_block(const OpRecord* tb, EmitContext& ctx) {
    PsStream& out = *ctx.out;
    std::string text;
    for (const TextChar* c = tb->chars; c; c = c->next) text += static_cast<char>(c->code);
    const std::string_view font = text_font_name(tb);
    if (font == kTimesAlias) {
        out.put("\n    /Times-Roman     findfont  \n");
    } else {
        out.put("\n    /");
        out.put(ps_font_name(font));
        out.put("   findfont  \n");
    }
    const std::array<double, 6> m = text_font_matrix(tb, ctx);
    out.printf("    [ %.4f %.4f    %.4f %.4f    %.4f %.4f ]   makefont   setfont \n", m[0], m[1], m[2], m[3],
               m[4], m[5]);
    out.put("    SetPenIn    ");
    out.put(ps_string(text));
    out.put("  show \n\n");
}

}  // namespace kst::postscript
