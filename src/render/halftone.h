// The halftoner: error diffusion over square cells of 1, 2, 4 or 8 pixels.
// Spans of a fill (or a stroke piece, a disc) mark coverage bits for one cell
// row at a time; when the spans leave a cell row it is decided cell by cell
// (serpentine order, 8-bit wrapping error rows) and each covered cell's
// covered pixels are painted in the chosen colour, or, in the printer's
// render window, each cell's black-or-white decision goes to the output
// callback instead.
//
// Calling protocol for one halftoned area:
//   halftone_begin(...); halftone_new_fill(); halftone_span(...)...;
//   halftone_flush();
#pragma once

#include <cstdint>

#include "model/records.h"
#include "shell/window.h"


namespace kst::render {

struct TransformMatrix;

// Darkness runs from 0 (white) to 135 (black) in steps of 9 per gray level.
constexpr int kDarknessBlack = 135;
constexpr int kDarknessStep = 9;
constexpr int kGrayLevels = 16;

// Window fill modes (the window's fill_mode byte).
constexpr int kOutputFills = 1;
constexpr int kFlatFills = 2;
constexpr int kBilevelFills = 3;

// The window draw mode that marks the printer's render window.
constexpr int kPrinterRenderMode = 7;

// Coverage mask row: one bit per pixel, 300 bytes (2400 pixels).
constexpr int kMaskRowBytes = 300;
constexpr int kMaxCellSize = 8;

// 135 - (gray >> 4) * 9 for gray 0..255.
int darkness_of_gray(int gray);
// The darkness of a palette slot, from the colour model's slot levels.
int darkness_of_slot(int slot);

// Sets the darkness of plain halftoned fills from a gray value (0..255).
void set_fill_darkness(int gray);
int fill_darkness();

// The render driver turns this on around a fill it wants halftoned although
// the window is not in bilevelFills (a gradient in OUTPUTFills).
void set_halftone_active(bool on);
bool halftone_active();

// Starts a halftoned area for the pixel box x1..x2, y1..y2 of `window`.
// fill_op: a gradfill (gradient), a mapfill (plain) or null (plain).
void halftone_begin(const OpRecord* fill_op, const TransformMatrix* map_matrix,
                    int x1, int x2, int y1, int y2, const shell::Window& window);
// Same, on the current window.
void halftone_begin(const OpRecord* fill_op, const TransformMatrix* map_matrix,
                    int x1, int x2, int y1, int y2);
void halftone_new_fill();
// Marks pixels x1..x2 (either order) of window row y as covered.
void halftone_span(int x1, int x2, int y);
// Decides and paints the cell row whose top scanline is y.
void floyd_dith_cellrow(int y);
void halftone_flush();
// Sets the covered pixels of the cell whose top-left pixel is (x, y), in
// window pixels, to the palette slot.
void paint_cell(int x, int y, int colour);

// The printer's per-cell output: black is 1 or 0.
using HalftoneOutput = void (*)(int x, int y, int black);
void set_halftone_output(HalftoneOutput output);

// Returns every halftone global to its start state (the random table index
// lives in random_table.h and is reset there).
void reset_halftone();

}  // namespace kst::render
