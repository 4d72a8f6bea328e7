// The render driver: for each object the render traversal visits it walks
// the op chain, applies graphics-state ops to the render attributes (which
// carry from object to object and from render to render), and turns paint
// ops into outlines (render type 1), or fills, strokes, halftoned areas,
// ellipses and text (render type 3). Also the window re-render with its
// RenderScope, and the initialiser that wires the driver into the shell.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace kst::shell {
struct Window;
}

namespace kst::render {

constexpr int kRenderOutline = 1;
constexpr int kRenderFull = 3;

// The text renderer's entry points (installed by the text module): the
// outline of a text block in a Draw window, and its painted glyphs.
struct TextRenderHooks {
    void (*outline)(const OpRecord* textblock, shell::Window& win) = nullptr;
    void (*paint)(const OpRecord* textblock, shell::Window& win) = nullptr;
};
TextRenderHooks& text_render_hooks();

// Renders one object; paint false only updates the render attributes.
void render_object(OpRecord* first_op, int render_type, bool paint, shell::Window& win);
// The callback handed to iter_RENDER; context is the Window.
void render_path_callback(OpRecord* first_op, int mode, int reached, void* context);
// Renders the Illustration (in the window's RenderScope) or the Storage
// into the window, which the shell has cleared.
void rerender_window(bool storage, shell::Window& win);

// Installs render_window_hook, full_render_hook and the per-object callback
// and registers the renderer's reset functions.
void init_render_driver();
// Every global of the render driver and of the stroke, gradient and outline
// code back to its start state.
void reset_render_driver();

}  // namespace kst::render
