// libFuzzer target for the Type 1 font reader: arbitrary bytes are
// registered as a font file and, when they register, every printable
// character is built. Whatever builds must be a chain of glyph ops only.
// Every run frees what it built and resets the reader and the model.
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/document_state.h"
#include "model/records.h"
#include "text/glyph_names.h"
#include "text/type1_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kst;
    if (text::set_font_bytes(std::span<const std::uint8_t>(data, size)) == 1) {
        for (int code = text::kFirstGlyphCode; code <= text::kLastGlyphCode; ++code) {
            text::build_glyph(code);
            OpRecord* ops = text::take_glyph_ops();
            for (const OpRecord* op = ops; op; op = op_next(op)) {
                const std::uint8_t t = op_type(op);
                if (t != OpType::kGmoveto && t != OpType::kGlineto && t != OpType::kGcurveto) __builtin_trap();
            }
            free_op_chain(ops);
        }
    }
    text::reset_font_reader();
    reset_model();
    return 0;
}
