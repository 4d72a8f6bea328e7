// The headless backend: script lines become input events, fed to the
// program one at a time. The event loop reads button releases before
// presses, so a click's press must have been read before its release is
// counted, and the move before the press: the next event is fed only when
// the program has read everything fed before, and the next line is read
// only when the events of the last one are all fed.
#include "platform/headless/headless_backend.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/headless/script_line.h"
#include "platform/input.h"

namespace kst::platform {

namespace {

constexpr int kStatusScriptError = 3;

ControlLocator& control_locator() {
    static ControlLocator locator;
    return locator;
}

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(std::vector<std::string> lines, std::string name, bool readable)
        : lines_(std::move(lines)), name_(std::move(name)), readable_(readable) {}

    bool open() override {
        if (!readable_) {
            std::fprintf(stderr, "%s: cannot read the script\n", name_.c_str());
            std::fflush(stderr);
            exit_process(kStatusScriptError);
        }
        display().set_mode_flag(true);
        return true;
    }

    void wait_for_input() override {
        while (!feed_.pump(input())) {
            if (next_line_ >= lines_.size()) exit_process(0);
            run_line(next_line_++);
        }
    }

    void present() override {}
    void pause_ms(int) override {}
    void close() override {}

private:
    [[noreturn]] void fail(std::size_t line, const std::string& reason) {
        std::fprintf(stderr, "%s:%zu: %s\n", name_.c_str(), line, reason.c_str());
        std::fflush(stderr);
        exit_process(kStatusScriptError);
    }

    void run_line(std::size_t index) {
        const std::size_t number = index + 1;
        ScriptLine line;
        std::string reason;
        if (!parse_script_line(lines_[index], line, reason)) fail(number, reason);
        switch (line.kind) {
            case ScriptLine::Kind::Nothing:
                break;
            case ScriptLine::Kind::Events:
                for (const auto& e : line.events) feed_.push(e);
                break;
            case ScriptLine::Kind::Control: {
                int x = 0, y = 0;
                const auto& locate = control_locator();
                if (!locate || !locate(line.control_id, x, y)) {
                    fail(number, "control " + std::to_string(line.control_id) + " is not shown");
                }
                for (const auto& e : click_events(x, y, line.button, line.flags)) feed_.push(e);
                break;
            }
            case ScriptLine::Kind::Shot:
                if (!write_screen_png(line.file)) fail(number, "cannot write " + line.file);
                break;
            case ScriptLine::Kind::Quit:
                exit_process(0);
        }
    }

    std::vector<std::string> lines_;
    std::string name_;
    bool readable_;
    std::size_t next_line_ = 0;
    InputFeed feed_;
};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace

void set_control_locator(ControlLocator loc) { control_locator() = std::move(loc); }

std::unique_ptr<Backend> make_headless_backend_from_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::make_unique<HeadlessBackend>(std::vector<std::string>{}, path, false);
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_unique<HeadlessBackend>(split_lines(text.str()), path, true);
}

std::unique_ptr<Backend> make_headless_backend_from_text(const std::string& text, const std::string& name) {
    return std::make_unique<HeadlessBackend>(split_lines(text), name, true);
}

}  // namespace kst::platform
