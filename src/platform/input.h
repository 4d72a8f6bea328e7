// Mouse and keyboard as the program polls them: per button the presses and
// releases counted since the last query with the button status word, motion
// counters in mouse counts (two counts per screen pixel), a queue of key
// words (scan code high byte, character code low byte) and the shift flags.
// Backends feed this state; the event loop reads and consumes it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace kst::platform {

enum class Button : int { Left = 0, Right = 1 };

// Status word bits: bit 0 left button down, bit 1 right button down.
constexpr int kStatusLeft = 1;
constexpr int kStatusRight = 2;

// Shift flags, as the keyboard reports them.
constexpr std::uint8_t kShiftRight = 0x01;
constexpr std::uint8_t kShiftLeft = 0x02;
constexpr std::uint8_t kCtrl = 0x04;
constexpr std::uint8_t kAlt = 0x08;

struct ButtonData {
    int count = 0;   // presses (or releases) since the last query of this kind
    int status = 0;  // current status word
};

struct Motion {
    int dx = 0, dy = 0;  // mouse counts since the last query
};

class Input {
public:
    // --- queries used by the program (each clears what it reports) ---
    bool reset_mouse();  // presence test and reset; false: no mouse
    ButtonData press_data(Button b);
    ButtonData release_data(Button b);
    Motion read_motion();
    bool key_waiting(std::uint16_t& key_word) const;
    void consume_key();
    std::uint8_t shift_flags() const { return shift_; }

    // --- feeding, used by the backends ---
    void set_mouse_present(bool present) { present_ = present; }
    void button_down(Button b);
    void button_up(Button b);
    void add_motion(int dx_counts, int dy_counts);
    void push_key(std::uint8_t scan, std::uint8_t ch);
    void set_shift_flags(std::uint8_t flags) { shift_ = flags; }
    bool has_pending() const;  // anything the program has not read yet

    // The program's pointer position in 1/256 pixel, supplied by the shell,
    // so that a backend can turn an absolute position (a script's move line,
    // the real mouse inside the window) into the mouse counts that bring the
    // pointer there.
    using PointerSource = std::function<void(std::int32_t& fx, std::int32_t& fy)>;
    void set_pointer_source(PointerSource src) { pointer_source_ = std::move(src); }
    // Adds the motion that moves the program's pointer to screen pixel (x, y).
    void move_pointer_to(int x, int y);

    void reset();

private:
    struct Counters {
        int presses = 0, releases = 0;
    };
    Counters buttons_[2];
    int status_ = 0;
    int dx_ = 0, dy_ = 0;
    std::deque<std::uint16_t> keys_;
    std::uint8_t shift_ = 0;
    bool present_ = true;
    PointerSource pointer_source_;
};

Input& input();

}  // namespace kst::platform
