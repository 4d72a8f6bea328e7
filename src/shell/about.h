// The About screen: full screen inside the program (File > About, left by a
// mouse button or the space bar), and the same text on the console at Quit.
#pragma once

namespace kst::shell {

// interactive: File > About on the display; otherwise the text goes to the
// console, with the text cursor left below it.
void about_screen(bool interactive);

// The lines of the About text.
int about_line_count();
const char* about_line(int i);

}  // namespace kst::shell
