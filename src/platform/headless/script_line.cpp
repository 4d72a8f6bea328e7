// The headless script language, one line at a time.
#include "platform/headless/script_line.h"

#include <algorithm>
#include <charconv>

#include "platform/display.h"
#include "platform/pc_keyboard.h"

namespace kst::platform {

namespace {

// Splits at runs of blanks and tabs. The words are views into the given text, not copies, so that
// text must outlive them.
std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // Trailing blanks end the scan with an empty word, which is dropped here.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Accepts a word only when all of it is a decimal number in int range: "-5" passes, while "12x",
// "+5" and an overflowing number fail. After a failure the value is not to be used, as "12x" has
// already stored 12.
bool parse_int(std::string_view w, int& v) {
    if (w.empty()) return false;
    const auto* end = w.data() + w.size();
    const auto r = std::from_chars(w.data(), end, v);
    return r.ec == std::errc{} && r.ptr == end;
}

// Sets the flags to one modifier rather than adding to them; an unknown word leaves them
// unchanged.
bool parse_modifier(std::string_view w, std::uint8_t& flags) {
    if (w == "shift") flags = kShiftLeft;
    else if (w == "ctrl") flags = kCtrl;
    else if (w == "alt") flags = kAlt;
    else return false;
    return true;
}

bool parse_button(std::string_view w, Button& b) {
    if (w == "left") b = Button::Left;
    else if (w == "right") b = Button::Right;
    else return false;
    return true;
}

// Parses "[left|right] [MOD]" from words[first..]; the button is optional
// only when `button_optional`.
bool parse_button_and_modifier(const std::vector<std::string_view>& words, std::size_t first,
                               bool button_optional, Button& b, std::uint8_t& flags,
                               std::string& reason) {
    std::size_t i = first;
    b = Button::Left;
    flags = 0;
    // A word that is no button is not consumed when the button is optional, but tried as the
    // modifier. In "click 10 20 ctrl" the index stays at 3, the button stays left and "ctrl" sets
    // the flags; a misspelt button is thus reported as an unknown modifier.
    if (i < words.size() && parse_button(words[i], b)) {
        ++i;
    } else if (!button_optional) {
        reason = i < words.size() ? "unknown button '" + std::string(words[i]) + "'" : "missing button";
        return false;
    }
    if (i < words.size()) {
        if (!parse_modifier(words[i], flags)) {
            reason = "unknown modifier '" + std::string(words[i]) + "'";
            return false;
        }
        ++i;
    }
    // Whatever remains after the optional parts is an error, so extra words are not silently
    // ignored.
    if (i < words.size()) {
        reason = "unexpected '" + std::string(words[i]) + "'";
        return false;
    }
    return true;
}

bool parse_point(const std::vector<std::string_view>& words, int& x, int& y, std::string& reason) {
    if (words.size() < 3 || !parse_int(words[1], x) || !parse_int(words[2], y)) {
        reason = "expected X Y";
        return false;
    }
    // The pointer cannot leave the screen: a point beyond an edge stops at
    // it, as a large mouse motion would.
    x = std::clamp(x, 0, kScreenWidth - 1);
    y = std::clamp(y, 0, kScreenHeight - 1);
    return true;
}

// The events of one key, with `flags` held; a shifted character holds Shift
// as a real keyboard would.
bool key_events(std::string_view name, std::uint8_t flags, std::vector<InputEvent>& out,
                std::string& reason) {
    std::uint8_t scan_code = 0;
    if (name.size() == 1) {
        bool needs_shift = false;
        if (!key_for_char(name[0], scan_code, needs_shift)) {
            reason = "no key types '" + std::string(name) + "'";
            return false;
        }
        // Shift is added to the modifier the script named, so both are held and key_char below
        // sees them together.
        if (needs_shift) flags |= kShiftLeft;
    } else {
        // Names longer than one character are looked up as key names; scan code 0 means the name
        // is unknown, so it never becomes an event.
        scan_code = scan_for_key_name(name);
        if (scan_code == 0) {
            reason = "unknown key '" + std::string(name) + "'";
            return false;
        }
    }
    // The modifier state goes out before the key and is cleared after it, so nothing stays held
    // for the next key. A failure returns before this point and adds no events.
    out.push_back(InputEvent::shift(flags));
    out.push_back(InputEvent::key(scan_code, key_char(scan_code, flags)));
    out.push_back(InputEvent::shift(0));
    return true;
}

}  // namespace

std::vector<InputEvent> click_events(int x, int y, Button b, std::uint8_t flags) {
    return {InputEvent::shift(flags), InputEvent::move(x, y), InputEvent::down(b), InputEvent::up(b),
            InputEvent::shift(0)};
}

bool parse_script_line(std::string_view text, ScriptLine& out, std::string& reason) {
    // Clears what an earlier line left, so a reused object carries over no events or flags.
    out = ScriptLine{};
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    const auto words = split_words(text);
    // A comment is recognised only by the first word; a # further along is an ordinary word, and
    // after "type" it is typed.
    if (words.empty() || words[0][0] == '#') return true;
    const std::string_view verb = words[0];

    if (verb == "move") {
        int x = 0, y = 0;
        if (!parse_point(words, x, y, reason)) return false;
        std::uint8_t flags = 0;
        if (words.size() > 4) {
            reason = "unexpected '" + std::string(words[4]) + "'";
            return false;
        }
        if (words.size() == 4 && !parse_modifier(words[3], flags)) {
            reason = "unknown modifier '" + std::string(words[3]) + "'";
            return false;
        }
        out.kind = ScriptLine::Kind::Events;
        out.events = {InputEvent::shift(flags), InputEvent::move(x, y), InputEvent::shift(0)};
        return true;
    }
    if (verb == "press" || verb == "release") {
        Button b{};
        std::uint8_t flags = 0;
        // The button is required here: "press ctrl" fails with an unknown button, not a left press
        // with Ctrl.
        if (!parse_button_and_modifier(words, 1, false, b, flags, reason)) return false;
        const InputEvent e = verb == "press" ? InputEvent::down(b) : InputEvent::up(b);
        out.kind = ScriptLine::Kind::Events;
        // The modifier is held for this one event. A drag with Ctrl down has to name it on the
        // press, move and release lines alike.
        out.events = {InputEvent::shift(flags), e, InputEvent::shift(0)};
        return true;
    }
    if (verb == "click") {
        int x = 0, y = 0;
        if (!parse_point(words, x, y, reason)) return false;
        Button b{};
        std::uint8_t flags = 0;
        // Words 1 and 2 are the point, so the optional button and modifier start at word 3.
        if (!parse_button_and_modifier(words, 3, true, b, flags, reason)) return false;
        out.kind = ScriptLine::Kind::Events;
        out.events = click_events(x, y, b, flags);
        return true;
    }
    if (verb == "key") {
        if (words.size() < 2) {
            reason = "missing key name";
            return false;
        }
        std::uint8_t flags = 0;
        if (words.size() > 3) {
            reason = "unexpected '" + std::string(words[3]) + "'";
            return false;
        }
        if (words.size() == 3 && !parse_modifier(words[2], flags)) {
            reason = "unknown modifier '" + std::string(words[2]) + "'";
            return false;
        }
        out.kind = ScriptLine::Kind::Events;
        return key_events(words[1], flags, out.events, reason);
    }
    if (verb == "type") {
        // The text is the rest of the line after the one blank that ends the
        // verb, inner and trailing blanks included.
        const std::size_t at = text.find("type") + 4;
        // Skips exactly one separator, so "type" followed by two blanks and "a" types a blank and
        // then "a". A verb at the very end of the line leaves the rest empty.
        std::string_view rest = at < text.size() ? text.substr(at + 1) : std::string_view{};
        if (rest.empty()) {
            reason = "missing text";
            return false;
        }
        out.kind = ScriptLine::Kind::Events;
        for (char c : rest) {
            // Each character brings its own three events, so "Hi" gives six. When a later
            // character has no key, the events of the earlier ones are already in the result,
            // which the caller must discard on false.
            if (!key_events(std::string_view(&c, 1), 0, out.events, reason)) return false;
        }
        return true;
    }
    if (verb == "control") {
        // A negative id is refused like a word that is no number. Whether the control is shown is
        // not checked here, but when the line is run.
        if (words.size() < 2 || !parse_int(words[1], out.control_id) || out.control_id < 0) {
            reason = "expected a control id";
            return false;
        }
        // With the id alone, as in "control 7", this gives a left click without a modifier.
        if (!parse_button_and_modifier(words, 2, true, out.button, out.flags, reason)) return false;
        out.kind = ScriptLine::Kind::Control;
        return true;
    }
    if (verb == "shot") {
        // Words end at blanks, so a file name containing one counts as two words and is refused.
        if (words.size() != 2) {
            reason = words.size() < 2 ? "missing file name" : "one file name expected";
            return false;
        }
        out.kind = ScriptLine::Kind::Shot;
        out.file = std::string(words[1]);
        return true;
    }
    if (verb == "quit") {
        if (words.size() != 1) {
            reason = "unexpected '" + std::string(words[1]) + "'";
            return false;
        }
        out.kind = ScriptLine::Kind::Quit;
        return true;
    }
    reason = "unknown command '" + std::string(verb) + "'";
    return false;
}

}  // namespace kst::platform
