// The span union table of thick curve strokes: one list of pixel runs per
// window row. Every stamp of the round pen adds its spans here, merged with
// the run they overlap or touch, so the heavily overlapping stamps of a sweep
// are drawn once per row. Drawing the table empties it; its row buffers are
// kept for the next sweep.
#pragma once

#include <cstdint>

namespace kst::render {

constexpr int kUnionRows = 480;

// Adds pixels x1 .. x2 (either order) of window row y; rows outside the
// current window's drawing area are ignored.
void span_union_add(int x1, int x2, int y);
// Draws every span that reaches into the window, clipped to it (through the
// halftoner when the window is in bilevelFills), then empties the table.
void span_union_draw();
// Empties the table without drawing.
void span_union_clear();
// Spans held for row y (tests).
int span_union_count(int y);

void reset_span_union();

}  // namespace kst::render
