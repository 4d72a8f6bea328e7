// The mouse and keyboard state between the backends and the event loop.
#include "platform/input.h"

#include <algorithm>

namespace kst::platform {

namespace {

constexpr int kStatusBit[2] = {kStatusLeft, kStatusRight};
constexpr std::int64_t kUnitsPerCount = 128;  // 1/256 pixel per mouse count
constexpr std::int64_t kUnitsPerPixel = 256;

int index_of(Button b) { return b == Button::Right ? 1 : 0; }

// Smallest count c with c * kUnitsPerCount >= units (units may be negative).
std::int64_t counts_reaching(std::int64_t units) {
    if (units >= 0) return (units + kUnitsPerCount - 1) / kUnitsPerCount;
    return -((-units) / kUnitsPerCount);
}

}  // namespace

bool Input::reset_mouse() {
    if (!present_) return false;
    for (auto& c : buttons_) c = {};
    dx_ = dy_ = 0;
    return true;
}

ButtonData Input::press_data(Button b) {
    auto& c = buttons_[index_of(b)];
    ButtonData d{c.presses, status_};
    c.presses = 0;
    return d;
}

ButtonData Input::release_data(Button b) {
    auto& c = buttons_[index_of(b)];
    ButtonData d{c.releases, status_};
    c.releases = 0;
    return d;
}

Motion Input::read_motion() {
    Motion m{dx_, dy_};
    dx_ = dy_ = 0;
    return m;
}

bool Input::key_waiting(std::uint16_t& key_word) const {
    if (keys_.empty()) return false;
    key_word = keys_.front();
    return true;
}

void Input::consume_key() {
    if (!keys_.empty()) keys_.pop_front();
}

void Input::button_down(Button b) {
    const int bit = kStatusBit[index_of(b)];
    if (status_ & bit) return;  // already down: a repeated report is no new press
    status_ |= bit;
    ++buttons_[index_of(b)].presses;
}

void Input::button_up(Button b) {
    const int bit = kStatusBit[index_of(b)];
    if (!(status_ & bit)) return;
    status_ &= ~bit;
    ++buttons_[index_of(b)].releases;
}

void Input::add_motion(int dx_counts, int dy_counts) {
    dx_ += dx_counts;
    dy_ += dy_counts;
}

void Input::push_key(std::uint8_t scan, std::uint8_t ch) {
    keys_.push_back(static_cast<std::uint16_t>(scan << 8 | ch));
}

bool Input::has_pending() const {
    for (const auto& c : buttons_) {
        if (c.presses || c.releases) return true;
    }
    return !keys_.empty() || dx_ != 0 || dy_ != 0;
}

void Input::move_pointer_to(int x, int y) {
    x = std::clamp(x, 0, 639);
    y = std::clamp(y, 0, 479);
    std::int32_t fx = 0, fy = 0;
    if (pointer_source_) pointer_source_(fx, fy);
    // Motion not yet read by the program is applied together with what is
    // added here, in one step, so it counts as already travelled.
    const std::int64_t cur_x = fx + static_cast<std::int64_t>(dx_) * kUnitsPerCount;
    const std::int64_t cur_y = fy + static_cast<std::int64_t>(dy_) * kUnitsPerCount;
    // The pointer's pixel is its 1/256 position shifted right by 8: reaching
    // the first unit of the target pixel (or up to half a pixel into it when
    // the position is not on the count grid) puts it there.
    const std::int64_t cx = counts_reaching(x * kUnitsPerPixel - cur_x);
    const std::int64_t cy = counts_reaching(y * kUnitsPerPixel - cur_y);
    add_motion(static_cast<int>(cx), static_cast<int>(cy));
}

void Input::reset() {
    for (auto& c : buttons_) c = {};
    status_ = 0;
    dx_ = dy_ = 0;
    keys_.clear();
    shift_ = 0;
    present_ = true;
}

Input& input() {
    static Input instance;
    return instance;
}

}  // namespace kst::platform
