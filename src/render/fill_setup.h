// Start-up and reset of the fill, halftone, ellipse and pen stages as a
// whole: one initialiser for start-up, one reset for reset_program().
#pragma once

namespace kst::render {

// Fills the halftoner's random table and registers reset_fill_renderer with
// the program's reset list.
void init_halftoner();
// Every global of the fill path back to its start state: vertex buffer and
// edge table, flattening parameters, halftone state and random index,
// ellipse and pen span lists, rendered bounds, notice count.
void reset_fill_renderer();

}  // namespace kst::render
