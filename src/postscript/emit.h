// Object emission: the callback the render traversal runs once per path
// while a PostScript file is written. In emit mode it turns the path's op
// chain into PostScript text with the prolog's procedures (paths, colours,
// line attributes, paint operators, gradients as a clipped 256 x 1 image,
// text blocks with findfont, makefont and show); in the two collect modes it
// gathers the spot colours and the font names a file uses.
//
// Protocol: set up an EmitContext (stream, kind, placement), then
// iter_RENDER(root, root, mode, emit_path_callback, &context). The emitter
// state (last fill and background grays, the previous op kind) carries from
// path to path and from file to file, as the renderer's graphics state does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "postscript/output_settings.h"
#include "postscript/prolog.h"
#include "render/geometry.h"

namespace kst::postscript {

class PsStream;

// Traversal modes of the emitter.
constexpr int kEmitMode = 24;
constexpr int kCollectColoursMode = 25;
constexpr int kCollectFontsMode = 30;

// The font name that is written as Times-Roman.
inline constexpr std::string_view kTimesAlias = "TimeToRoam";
inline constexpr std::string_view kTimesRoman = "Times-Roman";

struct EmitContext {
    PsStream* out = nullptr;
    PsKind kind = PsKind::Gray;
    Placement placement;
    // Whether this file has defined SetPenIn / SetPenSk yet: a paint
    // operator met before any colour op first gets the renderer's start
    // colour, so that the procedure it calls exists.
    bool fill_pen = false;
    bool stroke_pen = false;
};

struct EmitState {
    std::uint8_t fill_gray = 0;         // last setincol met
    std::uint8_t background_gray = 255; // last setbckcol met
    std::uint8_t previous_op = 0;       // type of the op emitted last
};
EmitState& emit_state();

// The lists the collect modes fill: in order of first use, each value once.
struct UsedResources {
    std::vector<std::uint16_t> colours;
    std::vector<std::string> fonts;
};
UsedResources& used_resources();

void reset_emitter();

// One 24.8 value rounded down to a multiple of 0.25, as " %d", " %d.25",
// " -%d.5" and so on.
std::string format_fixed(std::int32_t v);
void write_fixed_pair(PsStream& out, std::int32_t x, std::int32_t y);
// A colour as the kind writes it (gray, three components or the slot).
std::string colour_value(PsKind kind, const ColourSpec& c);
// A world point placed on the page (24.8 points, y upward).
render::WorldPoint page_point(const EmitContext& ctx, render::WorldPoint world);
// A font name as written: the Times alias replaced, characters that would
// end or break a PostScript name left out.
std::string ps_font_name(std::string_view name);
// A PostScript string literal of `text`: "(" ")" and "\" escaped, bytes
// outside the printable range written as octal escapes.
std::string ps_string(std::string_view text);

// Writes or collects one path as `mode` says.
void emit_path(OpRecord* first, int mode, EmitContext& ctx);
// The iter_RENDER callback; context is an EmitContext.
void emit_path_callback(OpRecord* first, int mode, int reached, void* context);

}  // namespace kst::postscript
