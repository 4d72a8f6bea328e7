// Shared set-up of the PostScript tests: a fresh program state, builders
// for op chains and trees in points, and helpers that read written text.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/records.h"
#include "model/settings.h"
#include "postscript/emit.h"
#include "postscript/text_emit.h"
#include "postscript/output_settings.h"
#include "postscript/ps_stream.h"
#include "shell/program.h"

namespace kst::postscript::testing {

inline std::int32_t w(double points) { return static_cast<std::int32_t>(std::lround(points * 256)); }
inline std::int32_t s(double points) { return stored_of(w(points)); }

inline ColourSpec colour(int slot, int r, int g, int b, int gray) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(slot);
    c.red = static_cast<std::uint8_t>(r);
    c.green = static_cast<std::uint8_t>(g);
    c.blue = static_cast<std::uint8_t>(b);
    c.gray = static_cast<std::uint8_t>(gray);
    return c;
}

inline OpRecord* chain(std::initializer_list<OpRecord*> ops) {
    OpRecord* first = nullptr;
    OpRecord* last = nullptr;
    for (OpRecord* op : ops) {
        if (!first) {
            first = op;
        } else {
            op_set_next(last, op);
        }
        last = op;
    }
    return first;
}

inline OpRecord* moveto(double x, double y) { return init_moveto(s(x), s(y), 0, 0, 0, 0); }
inline OpRecord* lineto(double x, double y) { return init_lineto(s(x), s(y)); }

// A closed or open polygon of points, no paint ops.
inline std::vector<OpRecord*> polygon(std::initializer_list<std::pair<double, double>> pts, bool closed) {
    std::vector<OpRecord*> ops;
    bool first = true;
    for (auto [x, y] : pts) {
        ops.push_back(first ? moveto(x, y) : lineto(x, y));
        first = false;
    }
    if (closed) ops.push_back(lineto(pts.begin()->first, pts.begin()->second));
    return ops;
}

inline OpRecord* link(std::vector<OpRecord*> ops) {
    for (std::size_t i = 1; i < ops.size(); ++i) op_set_next(ops[i - 1], ops[i]);
    return ops.empty() ? nullptr : ops.front();
}

// A root group holding one path per chain, in order; becomes the
// Illustration.
inline TreeNode* illustration(std::initializer_list<OpRecord*> chains) {
    TreeNode* root = make_group_node(nullptr, nullptr);
    TreeNode* prev = nullptr;
    for (OpRecord* c : chains) {
        TreeNode* node = make_path_node(nullptr, c);
        if (!prev) {
            link_child(root, node);
        } else {
            link_next(prev, node);
        }
        prev = node;
    }
    document().illustration_root = root;
    return root;
}

inline std::string emit_text(OpRecord* first, PsKind kind) {
    std::string text;
    PsStream out(text);
    EmitContext ctx;
    ctx.out = &out;
    ctx.kind = kind;
    ctx.placement = compute_placement(kind);
    emit_path(first, kEmitMode, ctx);
    return text;
}

inline bool contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

// Every line feed is preceded by a carriage return.
inline bool crlf_only(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
    }
    return true;
}

// Text with CR LF turned back into LF, for comparing with literals.
inline std::string lf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

class PsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell::reset_program();
        reset_emitter();
        reset_output_options();
        reset_document_settings();
    }
    void TearDown() override { shell::reset_program(); }

    // An image of iw x ih points on paper pw x ph (orientation 1 portrait).
    static void page(int iw, int ih, int pw, int ph, int orientation = 1) {
        document_settings().image_width = iw;
        document_settings().image_height = ih;
        document_settings().orientation = static_cast<std::uint8_t>(orientation);
        output_options().paper_w = pw;
        output_options().paper_h = ph;
    }
};

}  // namespace kst::postscript::testing
