// The fill path's initialiser and reset.
#include "render/fill_setup.h"

#include "render/ellipse.h"
#include "render/fill.h"
#include "render/flatten.h"
#include "render/halftone.h"
#include "render/pen.h"
#include "render/random_table.h"
#include "render/render_notice.h"
#include "render/rendered_bounds.h"
#include "shell/module_hooks.h"

namespace kst::render {

// Gives halftoning its random table at start-up and hands the program's reset list one callback,
// which returns the stages of the fill path to their start state, that same random table included.
void init_halftoner() {
    init_random_table();
    shell::add_reset_function(reset_fill_renderer);
}

void reset_fill_renderer() {
    reset_fill();
    reset_flatten();
    reset_halftone();
    reset_random_table();
    reset_ellipse();
    reset_pen();
    reset_rendered_bounds();
    reset_render_notices();
}

}  // namespace kst::render
