// The window's key translation: physical keys (HID usages, as SDL reports
// them) to the PC scan codes the program reads.
#include "platform/hid_keys.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/pc_keyboard.h"

namespace kst::platform {
namespace {

constexpr std::int32_t kNoChar = 0x40000000;  // a window system's code of a key without a character

TEST(HidKeys, KeysTranslateToTheirScanCodes) {
    struct Case {
        int usage;
        std::int32_t layout_char;
        std::uint8_t scan;
    };
    const Case cases[] = {
        // Keys without a character of their own go by position.
        {hid::kReturn, '\r', scan::kEnter},         {hid::kKeypadEnter, '\r', scan::kEnter},
        {hid::kEscape, 27, scan::kEscape},          {hid::kBackspace, 8, scan::kBackspace},
        {hid::kTab, '\t', scan::kTab},              {hid::kSpace, ' ', scan::kSpace},
        {hid::kLeft, kNoChar + 80, scan::kLeft},    {hid::kRight, kNoChar + 79, scan::kRight},
        {hid::kUp, kNoChar + 82, scan::kUp},        {hid::kDown, kNoChar + 81, scan::kDown},
        {hid::kHome, kNoChar, scan::kHome},         {hid::kEnd, kNoChar, scan::kEnd},
        {hid::kPageUp, kNoChar, scan::kPageUp},     {hid::kPageDown, kNoChar, scan::kPageDown},
        {hid::kInsert, kNoChar, scan::kInsert},     {hid::kDelete, 127, scan::kDelete},
        {hid::kF1, kNoChar, scan::kF1},             {hid::kF10, kNoChar, 68},
        {hid::kF11, kNoChar, scan::kF11},           {hid::kF12, kNoChar, scan::kF12},
        // Printable keys go by the character on their cap: 'a' where a
        // French layout has it (the US Q position) is still the A key.
        {4, 'a', 30},                               {20, 'a', 30},
        {30, '1', 2},                               {56, '/', 53},
        {39, '0', 11},                              {52, '\'', 40},
        // Keys the program does not know.
        {225, kNoChar + 225, 0},                    {4, 0xE9, 0},
        {4, 31, 0},                                 {4, 127, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << " char " << c.layout_char);
        EXPECT_EQ(pc_scan_for_hid_key(c.usage, c.layout_char), c.scan);
    }
}

// Every printable character a US layout types comes back as the key whose
// unshifted or shifted character it is.
TEST(HidKeys, EveryPrintableCharacterFindsItsKey) {
    for (int ch = 32; ch <= 126; ++ch) {
        SCOPED_TRACE(ch);
        const std::uint8_t code = pc_scan_for_hid_key(0, ch);
        ASSERT_NE(code, 0);
        const std::uint8_t plain = key_char(code, 0);
        const std::uint8_t shifted = key_char(code, kShiftLeft);
        EXPECT_TRUE(plain == ch || shifted == ch) << int(plain) << " " << int(shifted);
    }
}

// The key word with modifiers and lock states: the keypad types digits only
// under Num Lock (Shift reverses it) and is the navigation block otherwise;
// Caps Lock turns letters only.
TEST(HidKeys, KeyWordsFollowTheLockStates) {
    constexpr int kKeypad4 = hid::kKeypad1 + 3, kKeypad8 = hid::kKeypad1 + 7, kKeypadMinus = 86;
    constexpr KeyLocks kNone{}, kNum{false, true}, kCaps{true, false};
    struct Case {
        int usage;
        std::int32_t layout_char;
        std::uint8_t flags;
        KeyLocks locks;
        std::uint8_t scan, ch;
    };
    const Case cases[] = {
        {hid::kKeypad1, kNoChar, 0, kNum, 79, '1'},
        {hid::kKeypad0, kNoChar, 0, kNum, 82, '0'},
        {hid::kKeypadPoint, kNoChar, 0, kNum, 83, '.'},
        {kKeypad4, kNoChar, 0, kNone, scan::kLeft, 0},
        {kKeypad8, kNoChar, 0, kNone, scan::kUp, 0},
        {kKeypad4, kNoChar, kShiftLeft, kNum, scan::kLeft, 0},
        {kKeypad4, kNoChar, kShiftLeft, kNone, scan::kLeft, '4'},
        {hid::kKeypad1, kNoChar, kCtrl, kNum, 79, 0},
        {kKeypadMinus, kNoChar, 0, kNone, 74, '-'},
        {hid::kKeypadSlash, kNoChar, 0, kNum, 53, '/'},
        {hid::kKeypadEnter, kNoChar, 0, kNone, scan::kEnter, 13},
        {4, 'a', 0, kCaps, 30, 'A'},
        {4, 'a', kShiftLeft, kCaps, 30, 'a'},
        {30, '1', 0, kCaps, 2, '1'},
        {4, 'a', kCtrl, kCaps, 30, 1},
        {4, 'a', 0, kNum, 30, 'a'},
        {225, kNoChar, 0, kNone, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << " flags " << int(c.flags) << " caps "
                                        << c.locks.caps << " num " << c.locks.num);
        const KeyWord k = pc_key_for_hid_key(c.usage, c.layout_char, c.flags, c.locks);
        EXPECT_EQ(k.scan, c.scan);
        EXPECT_EQ(k.ch, c.ch);
    }
}

}  // namespace
}  // namespace kst::platform
