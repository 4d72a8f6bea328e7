/*
 * Keeps the output options and works out how the image lies on the paper, combining the document's
 * sizes with the paper size stored in the options.
 */
#include "postscript/output_settings.h"

#include <utility>

#include "model/settings.h"

namespace kst::postscript {

namespace {
OutputOptions g_options;
constexpr int kPortrait = 1;
}  // namespace

OutputOptions& output_options() { return g_options; }
void reset_output_options() { g_options = OutputOptions{}; }

std::string user_name() {
    const std::string name = DocumentSettings::text(document_settings().creator);
    return name.empty() ? kDefaultUserName : name;
}

Placement compute_placement(PsKind kind, int orientation, std::int32_t iw, std::int32_t ih,
                            std::int32_t ow, std::int32_t oh, std::int32_t pw, std::int32_t ph) {
    Placement p;
    p.iw = iw;
    p.ih = ih;
    p.pw = pw;
    p.ph = ph;
    p.w = iw;
    p.h = ih;
    p.landscape = orientation != kPortrait;
    p.fits = iw <= pw && ih <= ph;
    // EPS and oversized images get no centring offset here. The halves are whole points: 201 spare
    // points give 100.
    if (p.fits && !is_eps(kind)) {
        p.xo = (pw - iw) / 2;
        p.yo = (ph - ih) / 2;
    }
    p.ew = ow;
    // Landscape swaps the drawn size and the offsets and takes the output height as ew. iw, ih, pw
    // and ph stay unswapped, and page_point relies on those.
    if (!is_eps(kind) && p.landscape) {
        std::swap(p.w, p.h);
        std::swap(p.xo, p.yo);
        p.ew = oh;
    }
    return p;
}

Placement compute_placement(PsKind kind) {
    const DocumentSettings& s = document_settings();
    return compute_placement(kind, s.orientation, s.image_width, s.image_height, s.output_width,
                             s.output_height, g_options.paper_w, g_options.paper_h);
}

}  // namespace kst::postscript
