// Feeding low-level input events to the input state one at a time.
#include "platform/input_event.h"

namespace kst::platform {

void apply_input_event(const InputEvent& e, Input& in) {
    switch (e.kind) {
        case InputEvent::Kind::Shift: in.set_shift_flags(e.flags); break;
        case InputEvent::Kind::Move: in.move_pointer_to(e.x, e.y); break;
        case InputEvent::Kind::Down: in.button_down(e.button); break;
        case InputEvent::Kind::Up: in.button_up(e.button); break;
        case InputEvent::Kind::Key: in.push_key(e.scan, e.ch); break;
    }
}

void InputFeed::push(const InputEvent& e) {
    // Successive moves: only the last position matters.
    if (e.kind == InputEvent::Kind::Move && !queue_.empty() && queue_.back().kind == InputEvent::Kind::Move) {
        queue_.back() = e;
        return;
    }
    queue_.push_back(e);
}

bool InputFeed::pump(Input& in) {
    while (!in.has_pending() && !queue_.empty()) {
        apply_input_event(queue_.front(), in);
        queue_.pop_front();
    }
    return in.has_pending();
}

}  // namespace kst::platform
