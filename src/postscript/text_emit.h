// Text blocks in PostScript: the font selection, the font matrix that
// places the text's box on the page, and the show of its characters. The
// emitter calls the installed text emitter for a pending text block; the
// default one below follows the placement box of the record, and the text
// module may install its own.
#pragma once

#include <array>

#include "model/records.h"

namespace kst::postscript {

struct EmitContext;

// The writer of a pending text block (installed by default; the text module
// may replace it): the font selection, the font matrix and the show.
using TextEmitter = void (*)(const OpRecord* textblock, EmitContext& ctx);
void set_text_emitter(TextEmitter fn);
TextEmitter text_emitter();
void emit_text_block(const OpRecord* textblock, EmitContext& ctx);
// The six font-matrix elements of a text block on the page.
std::array<double, 6> text_font_matrix(const OpRecord* textblock, const EmitContext& ctx);

}  // namespace kst::postscript
