// The table of calls into modules without an AppState hook, the cursor
// helpers over it, and the registry of module reset functions.
#include "shell/module_hooks.h"

#include <algorithm>
#include <vector>

#include "shell/app_state.h"

namespace kst::shell {

namespace {

constexpr int kOffScreen = -99;

std::vector<void (*)()>& reset_functions() {
    static std::vector<void (*)()> list;
    return list;
}

}  // namespace

ModuleHooks& module_hooks() {
    static ModuleHooks hooks;
    return hooks;
}

void hide_cursor() {
    if (auto fn = module_hooks().update_cursor) fn(kOffScreen, kOffScreen, kCursorHide);
}

// Shown again at the pointer: a hidden cursor's stored position is the
// off-screen marker, so showing it "where it was" would leave it invisible
// until the next motion.
void show_cursor() {
    if (auto fn = module_hooks().update_cursor) fn(pointer().sx, pointer().sy, kCursorMove);
}

void move_cursor(int x, int y) {
    if (auto fn = module_hooks().update_cursor) fn(x, y, kCursorMove);
}

void add_reset_function(void (*fn)()) {
    auto& list = reset_functions();
    if (fn && std::find(list.begin(), list.end(), fn) == list.end()) list.push_back(fn);
}

void run_reset_functions() {
    // A copy: a reset function may register another.
    const auto list = reset_functions();
    for (auto fn : list) fn();
}

void reset_module_hooks() { module_hooks() = ModuleHooks{}; }

}  // namespace kst::shell
