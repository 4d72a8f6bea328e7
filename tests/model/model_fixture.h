// Shared set-up of the model tests: a fresh model, heaps at their defaults,
// hooks that record every notice, and small builders for trees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "model/pools.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/traverse.h"
#include "platform/heap.h"

namespace kst::test {

// Everything the hooks were called with.
struct HookLog {
    std::vector<std::string> notices;    // show_message
    std::vector<std::string> boxes;      // message_box
    std::vector<std::string> questions;  // question_box texts
    std::vector<std::string> status;     // status_box
    std::vector<std::int32_t> memory;    // show_memory
    // What question_box returns. memory_gate passes it on as its own result at levels 1 and 2.
    int question_answer = 1;
    int closed_requester = 0;
    int first_tool = 0;
    int rerenders = 0;
    int palette_checks = 0;
    int build_mode_questions = 0;
    // True stands for the answer Change, false for Ignore.
    bool build_mode_switches = true;
    // Read through display_build_mode and overwritten when the build mode question is answered
    // with Change.
    int display_mode = 0;
    std::string text_buffer;
    std::string device_text;             // what append_device_error adds
    int device_errors_begun = 0;
};

// The static sits in an inline function, so all test files of one program share a single log. The
// hooks reach it by this call and therefore need no captures.
inline HookLog& log() {
    static HookLog l;
    return l;
}

// Replaces the log and the hooks as a whole. Answers and modes a test wants must be set after this
// call, and a hook not assigned below keeps its default.
inline void install_capturing_hooks() {
    log() = HookLog{};
    ModelHooks& h = model_hooks();
    h = ModelHooks{};
    h.show_message = [](const char* t) { log().notices.emplace_back(t); };
    h.message_box = [](const char* t) { log().boxes.emplace_back(t); };
    h.question_box = [](const char* t, const char*, const char*) {
        log().questions.emplace_back(t);
        return log().question_answer;
    };
    h.status_box = [](const char* t) { log().status.emplace_back(t); };
    h.show_memory = [](std::int32_t v) { log().memory.push_back(v); };
    h.close_file_requester = [](bool) { ++log().closed_requester; };
    h.select_first_tool = [] { ++log().first_tool; };
    h.rerender_windows = [] { ++log().rerenders; };
    h.palette_check_after_load = [] { ++log().palette_checks; };
    h.display_build_mode = [] { return log().display_mode; };
    // The new mode is stored before the hook returns, so a later display_build_mode call already
    // sees it.
    h.build_mode_question = [](int mode) {
        ++log().build_mode_questions;
        if (log().build_mode_switches) log().display_mode = mode;
        return log().build_mode_switches;
    };
    // Starts a fresh collection: device text set before this call is lost.
    h.begin_device_errors = [] {
        ++log().device_errors_begun;
        log().device_text.clear();
    };
    h.set_text_buffer = [](const char* t) { log().text_buffer = t; };
    h.append_device_error = [] { log().text_buffer += log().device_text; };
    // The pointer goes into the log's own string and is valid only until that string changes.
    h.text_buffer = [] { return log().text_buffer.c_str(); };
}

class ModelTest : public ::testing::Test {
protected:
    // The capacities come first, so a limit left by an earlier test cannot disturb the reset. The
    // log is emptied last and holds nothing that the reset itself reported.
    void SetUp() override {
        platform::reset_heap_capacities();
        reset_model();
        install_capturing_hooks();
    }
    // The model is reset while the test's hooks are still in place; the default hooks come back
    // after that.
    void TearDown() override {
        reset_model();
        reset_model_hooks();
        platform::reset_heap_capacities();
    }

    static DocumentState& doc() { return document(); }

    // A path whose chain is a moveto at stored (x, y) followed by linetos.
    static TreeNode* path_at(std::int32_t x, std::int32_t y, int linetos = 1) {
        OpRecord* first = init_moveto(x, y, 0, 0, 0, 0);
        OpRecord* last = first;
        for (int i = 0; i < linetos; ++i) {
            // Stored coordinates are twice the world units, so a step of 2 is one unit and an even
            // x keeps the smooth bit clear. path_at(20, 40, 1) gives the points (20, 40) and (22,
            // 40).
            OpRecord* l = init_lineto(x + 2 * (i + 1), y);
            last->next = l;
            last = l;
        }
        return make_path_node(nullptr, first);
    }

    // A group holding the given nodes as children, linked with the flags.
    static TreeNode* group_of(std::initializer_list<TreeNode*> children) {
        // With an empty list the node has the group flag but no child, and is_group answers false
        // for it.
        TreeNode* g = make_group_node(nullptr, nullptr);
        TreeNode* prev = nullptr;
        for (TreeNode* c : children) {
            if (!prev)
                link_child(g, c);
            else
                link_next(prev, c);
            prev = c;
        }
        return g;
    }

    // The text must match a whole notice, including its spaces and line end.
    static bool has_notice(const std::string& text) {
        for (const auto& n : log().notices)
            if (n == text) return true;
        return false;
    }
};

}  // namespace kst::test
