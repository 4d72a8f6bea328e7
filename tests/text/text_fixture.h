// Shared set-up of the font-reader tests: a fresh model and font reader,
// hooks that record the status windows and notices, and helpers that read a
// built glyph chain back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "model/records.h"
#include "platform/heap.h"
#include "text/type1_reader.h"

namespace kst::test {

struct TextHookLog {
    std::vector<std::string> status;
    std::vector<std::string> notices;
    int closes = 0;
    int pauses = 0;
    // The status-window calls in order: "show TEXT", "pause", "close".
    std::vector<std::string> window_calls;
};

inline TextHookLog& text_log() {
    static TextHookLog l;
    return l;
}

// One glyph op read back: its type and its 16-bit values.
struct GlyphOp {
    std::uint8_t type = 0;
    std::vector<std::int16_t> v;
    friend bool operator==(const GlyphOp&, const GlyphOp&) = default;
};

inline std::vector<GlyphOp> glyph_ops(const OpRecord* op) {
    std::vector<GlyphOp> out;
    for (; op; op = op_next(op)) {
        GlyphOp g;
        g.type = op_type(op);
        const int n = g.type == OpType::kGcurveto ? 6 : 2;
        for (int i = 0; i < n; ++i) g.v.push_back(glyph_op_value(op, i));
        out.push_back(g);
    }
    return out;
}

inline GlyphOp gm(std::int16_t x, std::int16_t y) { return {OpType::kGmoveto, {x, y}}; }
inline GlyphOp gl(std::int16_t x, std::int16_t y) { return {OpType::kGlineto, {x, y}}; }
// End point first, then the two control points, as the record holds them.
inline GlyphOp gc(std::int16_t x, std::int16_t y, std::int16_t c1x, std::int16_t c1y, std::int16_t c2x,
                  std::int16_t c2y) {
    return {OpType::kGcurveto, {x, y, c1x, c1y, c2x, c2y}};
}

inline void PrintTo(const GlyphOp& g, std::ostream* os) {
    *os << "op" << int(g.type) << "(";
    for (auto x : g.v) *os << x << " ";
    *os << ")";
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::reset_heap_capacities();
        reset_model();
        text::reset_font_reader();
        text_log() = TextHookLog{};
        ModelHooks& h = model_hooks();
        h = ModelHooks{};
        h.status_box = [](const char* t) {
            text_log().status.emplace_back(t);
            text_log().window_calls.push_back(std::string("show ") + t);
        };
        h.close_status_box = [] {
            ++text_log().closes;
            text_log().window_calls.emplace_back("close");
        };
        h.pause_ticks = [](int) {
            ++text_log().pauses;
            text_log().window_calls.emplace_back("pause");
        };
        h.show_message = [](const char* t) { text_log().notices.emplace_back(t); };
    }
    void TearDown() override {
        free_op_chain(text::take_glyph_ops());
        text::reset_font_reader();
        reset_model();
        reset_model_hooks();
        platform::reset_heap_capacities();
    }

    // Builds one character and takes its chain (the caller frees it).
    static std::vector<GlyphOp> build(int code, int* result = nullptr) {
        free_op_chain(text::take_glyph_ops());
        const int r = text::build_glyph(code);
        if (result) *result = r;
        OpRecord* ops = text::take_glyph_ops();
        auto out = glyph_ops(ops);
        free_op_chain(ops);
        return out;
    }
};

}  // namespace kst::test
