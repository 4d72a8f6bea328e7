// Low-level input events as a backend produces them, and the feed that hands
// them to Input one at a time. The event loop reads button releases before
// presses, so a press and its release counted together would reach it in
// the wrong order: the feed lets the program read each event before the
// next one is counted (a move before a press, a press before its release).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/input.h"

namespace kst::platform {

struct InputEvent {
    enum class Kind : std::uint8_t { Shift, Move, Down, Up, Key };
    Kind kind = Kind::Shift;
    int x = 0, y = 0;               // Move: screen pixel the pointer goes to
    Button button = Button::Left;   // Down, Up
    std::uint8_t flags = 0;         // Shift: the shift flags from now on
    std::uint8_t scan = 0, ch = 0;  // Key

    bool operator==(const InputEvent&) const = default;

    static InputEvent shift(std::uint8_t f) { return {Kind::Shift, 0, 0, Button::Left, f, 0, 0}; }
    static InputEvent move(int px, int py) { return {Kind::Move, px, py, Button::Left, 0, 0, 0}; }
    static InputEvent down(Button b) { return {Kind::Down, 0, 0, b, 0, 0, 0}; }
    static InputEvent up(Button b) { return {Kind::Up, 0, 0, b, 0, 0, 0}; }
    static InputEvent key(std::uint8_t s, std::uint8_t c) { return {Kind::Key, 0, 0, Button::Left, 0, s, c}; }
};

// Applies one event to the input state.
void apply_input_event(const InputEvent& e, Input& in);

class InputFeed {
public:
    void push(const InputEvent& e);
    // Feeds queued events while the program has nothing pending; true when
    // something is pending afterwards.
    bool pump(Input& in);
    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    void clear() { queue_.clear(); }

private:
    std::deque<InputEvent> queue_;
};

}  // namespace kst::platform
