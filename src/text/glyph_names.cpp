/*
 * Turns a character code into its charstring name by plain indexing: one string serves the letters
 * and three tables serve the runs of codes between and around them. Each run is indexed from its
 * own first code, so the tables must stay in code order. The returned views point into constants
 * and stay valid for the whole run.
 */
#include "text/glyph_names.h"

#include <array>

namespace kst::text {

namespace {

// Codes 32..64, 91..96 and 123..126 in code order.
constexpr std::array<std::string_view, 33> kLowNames = {
    "space",     "exclam",    "quotedbl",  "numbersign", "dollar",    "percent",   "ampersand",
    "quotesingle", "parenleft", "parenright", "asterisk",  "plus",      "comma",     "hyphen",
    "period",    "slash",     "zero",      "one",        "two",       "three",     "four",
    "five",      "six",       "seven",     "eight",      "nine",      "colon",     "semicolon",
    "less",      "equal",     "greater",   "question",   "at"};
constexpr std::array<std::string_view, 6> kMidNames = {"bracketleft",  "backslash",  "bracketright",
                                                       "asciicircum", "underscore", "grave"};
constexpr std::array<std::string_view, 4> kHighNames = {"braceleft", "bar", "braceright",
                                                        "asciitilde"};

// One character per letter, so a letter's name can point into it.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string_view glyph_name(int code) {
    // The one-character view has no terminating null after it, so its data must not be used as a C
    // string.
    if (code >= 'A' && code <= 'Z') return kLetters.substr(static_cast<std::size_t>(code - 'A'), 1);
    if (code >= 'a' && code <= 'z') return kLetters.substr(static_cast<std::size_t>(code - 'a' + 26), 1);
    // '0' is 48 and gives index 16, "zero"; '@' is 64 and gives index 32, the last entry.
    if (code >= kFirstGlyphCode && code <= '@') return kLowNames[static_cast<std::size_t>(code - kFirstGlyphCode)];
    if (code >= '[' && code <= '`') return kMidNames[static_cast<std::size_t>(code - '[')];
    if (code >= '{' && code <= kLastGlyphCode) return kHighNames[static_cast<std::size_t>(code - '{')];
    return {};
}

}  // namespace kst::text
