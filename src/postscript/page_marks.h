// The page setup's guides drawn around the image in a Final window: the
// margin note's box, the registration marks and the crop marks, where the
// PostScript prolog prints them.
#pragma once

namespace kst::shell {
struct Window;
}

namespace kst::postscript {

// Installed as page_marks_hook; the window redraw calls it for a Final
// window at zoom -3 or more.
void draw_page_marks(shell::Window& win);

}  // namespace kst::postscript
