// The colour model: start-up palette, BuildMode switching, display slots,
// palette-box colours, palette edits and the refresh of colour ops, and the
// checks after loading.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/document_state.h"
#include "model/records.h"
#include "model/settings.h"
#include "platform/display.h"
#include "render/colour.h"
#include "render/palette_check.h"
#include "shell/app_state.h"
#include "shell/event_loop.h"
#include "shell/shell_fixture.h"
#include "shell/toolbox.h"
#include "shell/window.h"

namespace kst::render {
namespace {

using shell::testing::ShellFixture;

// Checks that the 16-slot palettes, the document's fill, stroke and background colours and the
// colour ops in both trees stay in step. colour_model() holds a spot palette, which survives a
// mode switch, and a live one, which is what the display shows. Three fixtures build on each
// other: ColourTest starts the shell, ColourTreeTest adds trees with colour ops, and
// PaletteCheckTest makes those ops disagree with the palette and answers the question box. A
// palette edit reaches the attributes at once, but the ops only follow when refresh_colour_ops or
// the check after loading runs.
class ColourTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        start();
    }
};

// Narrows plain ints to the field widths, so components must stay within 0 to 255 or they wrap.
// The slot has 16 bits, which lets a test pass 300, a slot far beyond the palette. The extra bytes
// keep their defaults.
ColourSpec colour_spec(int slot, int red, int green, int blue, int gray) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(slot);
    c.red = static_cast<std::uint8_t>(red);
    c.green = static_cast<std::uint8_t>(green);
    c.blue = static_cast<std::uint8_t>(blue);
    c.gray = static_cast<std::uint8_t>(gray);
    return c;
}

TEST_F(ColourTest, StartUpRecomputesEveryGrayAndKeepsTheColours) {
    const std::array<int, 16> grays = {96, 160, 149, 57, 80, 62, 38, 69, 207, 186, 145, 80, 73, 64, 0, 240};
    for (std::size_t slot = 0; slot < 16; ++slot) {
        const PaletteEntry& e = colour_model().spot[slot];
        EXPECT_EQ(e.gray, grays[slot]) << "slot " << slot;
        EXPECT_EQ(e.red, kDefaultSpotPalette[slot].red);
        EXPECT_EQ(e.blue, kDefaultSpotPalette[slot].blue);
        // In SpotColor the live palette equals the spot palette entry for entry; GrayScale is the
        // mode where the two part.
        EXPECT_EQ(colour_model().live[slot], e);
    }
    EXPECT_EQ(shell::app().build_mode, shell::kBuildSpotColor);
}

TEST_F(ColourTest, StartUpColoursAreFillSlotSixAndStrokeAndBackgroundSlotTwo) {
    EXPECT_EQ(document().attr_fill.slot, 6);
    EXPECT_EQ(document().attr_stroke.slot, 2);
    EXPECT_EQ(document().attr_back.slot, 2);
    EXPECT_EQ(document().attr_fill.gray, 38);
    EXPECT_EQ(shell::last_clicked_box(), kStartFillBox);
}

TEST_F(ColourTest, HardwarePaletteHoldsSixBitComponentsInBothModes) {
    for (int mode : {shell::kBuildGrayScale, shell::kBuildSpotColor}) {
        set_buildmode(mode);
        for (int slot = 0; slot < 16; ++slot) {
            const PaletteEntry& e = colour_model().live[static_cast<std::size_t>(slot)];
            // The display keeps the top six bits of each component, so a red of 230 arrives as 230
            // >> 2 = 57. Comparing against live rather than spot is what makes the same check hold
            // in both modes.
            const platform::Rgb6 hw = platform::display().palette_entry(slot);
            EXPECT_EQ(hw.r, e.red >> 2) << "mode " << mode << " slot " << slot;
            EXPECT_EQ(hw.g, e.green >> 2);
            EXPECT_EQ(hw.b, e.blue >> 2);
        }
    }
}

TEST_F(ColourTest, GrayScaleShowsTheRampAndLeavesTheSpotPaletteAlone) {
    // A full copy, taken before the switch, so that the later comparisons prove both that
    // GrayScale leaves spot untouched and that the way back restores live from it.
    const Palette spot_before = colour_model().spot;
    set_buildmode(shell::kBuildGrayScale);
    const auto& live = colour_model().live;
    struct Case {
        int slot, value, gray;
    };
    // The gray is not the shown value but the middle of a band 16 wide: slot 14 has level 0 and
    // gray 8, slot 2 level 1 and gray 24, slot 0 level 4 and gray 72, slot 15 level 15 and gray
    // 248.
    for (const Case& c : {Case{14, 10, 8}, Case{2, 37, 24}, Case{0, 85, 72}, Case{1, 180, 168}, Case{8, 240, 232},
                          Case{15, 255, 248}}) {
        EXPECT_EQ(live[c.slot].red, c.value) << "slot " << c.slot;
        EXPECT_EQ(live[c.slot].green, c.value);
        EXPECT_EQ(live[c.slot].blue, c.value);
        EXPECT_EQ(live[c.slot].gray, c.gray);
    }
    EXPECT_EQ(colour_model().spot, spot_before);
    EXPECT_EQ(colour_model().level_to_slot, kGrayLevelToSlot);
    EXPECT_EQ(colour_model().box_order, kGrayBoxOrder);
    // The mode is also recorded in the document settings, as 1 for GrayScale and 0 for SpotColor,
    // so a switch must update both places.
    EXPECT_EQ(document_settings().build_mode, 1);
    set_buildmode(shell::kBuildSpotColor);
    EXPECT_EQ(colour_model().live, spot_before);
    EXPECT_EQ(colour_model().level_to_slot, kSpotLevelToSlot);
    EXPECT_EQ(document_settings().build_mode, 0);
}

TEST_F(ColourTest, DisplaySlotFollowsTheSlotInSpotColorAndTheGrayLevelInGrayScale) {
    struct Case {
        int slot, gray, spot_slot, gray_slot;
    };
    // In GrayScale the slot of the colour plays no part: gray / 16 gives the level, and the level
    // picks the slot. Gray 136 is level 8, shown in slot 13, and gray 64 is level 4, shown in slot
    // 0. Grays 0, 1 and 15 all fall in level 0 and so share slot 14, which pins the band edges.
    const Case cases[] = {
        {6, 0, 6, 14},   {6, 15, 6, 14},  {2, 240, 2, 15}, {9, 255, 9, 15},
        {4, 136, 4, 13}, {13, 64, 13, 0}, {1, 160, 1, 1},  {14, 1, 14, 14},
    };
    for (const Case& c : cases) {
        const ColourSpec s = colour_spec(c.slot, 1, 2, 3, c.gray);
        set_buildmode(shell::kBuildSpotColor);
        EXPECT_EQ(display_slot(s), c.spot_slot) << "slot " << c.slot << " gray " << c.gray;
        set_buildmode(shell::kBuildGrayScale);
        EXPECT_EQ(display_slot(s), c.gray_slot) << "slot " << c.slot << " gray " << c.gray;
    }
}

TEST_F(ColourTest, BoxThirteenGivesLightGrayWithTheGrayOfTheMode) {
    ColourSpec c = spec_of_box(13);
    EXPECT_EQ(c.slot, 1);
    EXPECT_EQ(c.red, 160);
    EXPECT_EQ(c.gray, 160);
    // The switch changes only the gray of the box: slot and red still come from the spot palette,
    // while the gray goes from that entry's 160 to 16 * 13 + 8 = 216.
    set_buildmode(shell::kBuildGrayScale);
    c = spec_of_box(13);
    EXPECT_EQ(c.slot, 1);
    EXPECT_EQ(c.red, 160);
    EXPECT_EQ(c.gray, 216);
}

TEST_F(ColourTest, GrayScaleBoxGivesItsSpotSlotAndGraySixteenTimesBoxPlusEight) {
    set_buildmode(shell::kBuildGrayScale);
    for (int box = 0; box < kBoxCount; ++box) {
        const ColourSpec c = spec_of_box(box);
        EXPECT_EQ(c.gray, 16 * box + 8) << "box " << box;
        EXPECT_EQ(c.slot, kSpotBoxOrder[static_cast<std::size_t>(box)]);
        // Red is compared with spot, not live, because live holds the gray ramp here. A colour
        // picked in GrayScale therefore keeps its SpotColor components and is ready for a switch
        // back.
        EXPECT_EQ(c.red, colour_model().spot[c.slot].red);
        // The box is drawn in the slot whose level is its index.
        EXPECT_EQ(kGraySlotToLevel[static_cast<std::size_t>(box_slot(box))], box);
    }
}

TEST_F(ColourTest, EachRoleWritesItsOwnAttributesAndKeepsTheirExtraBytes) {
    DocumentState& doc = document();
    // Set once before the loop, so the bytes have to survive three mode resets as well as the
    // writes by role.
    doc.attr_fill.extra = {1, 2, 3, 4, 5, 6};
    doc.attr_back.extra = {9, 9, 9, 9, 9, 9};
    struct Case {
        int role;
        bool fill, stroke, back;
    };
    // The stroke role also writes the background, while the background role leaves the stroke
    // alone.
    for (const Case& c : {Case{kRoleFill, true, false, false}, Case{kRoleStroke, false, true, true},
                          Case{kRoleBackground, false, false, true}}) {
        // Needed in each round: set_buildmode resets the colours even when the mode is already in
        // force. Without it the fill would still be in slot 4 from the first round and the later
        // rounds would fail.
        set_buildmode(shell::kBuildSpotColor);  // fill slot 6, stroke and background slot 2
        spec_from_box(4, c.role);               // box 4 shows slot 4
        EXPECT_EQ(doc.attr_fill.slot == 4, c.fill) << "role " << c.role;
        EXPECT_EQ(doc.attr_stroke.slot == 4, c.stroke) << "role " << c.role;
        EXPECT_EQ(doc.attr_back.slot == 4, c.back) << "role " << c.role;
    }
    EXPECT_EQ(doc.attr_fill.extra, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(doc.attr_back.extra, (std::array<std::uint8_t, 6>{9, 9, 9, 9, 9, 9}));
}

TEST_F(ColourTest, AnUnknownBuildModeChangesNoColour) {
    // Written straight into the app state, so that spec_from_box meets a mode that is neither
    // GrayScale nor SpotColor. It must then leave the fill as it was rather than fall back to one
    // of the two.
    shell::app().build_mode = 2;
    const ColourSpec before = document().attr_fill;
    spec_from_box(3, kRoleFill);
    EXPECT_EQ(document().attr_fill, before);
    set_buildmode(2);
    EXPECT_EQ(shell::app().build_mode, 2);
}

TEST_F(ColourTest, ASwitchResetsTheColoursAndTheFinalWindowsFillMode) {
    // Moves fill and stroke away from their start values first; otherwise the slots 6 and 2
    // expected below would prove no reset.
    spec_from_box(3, kRoleFill);
    spec_from_box(5, kRoleStroke);
    shell::Window& final_win = shell::window(1);
    final_win.fill_mode = shell::kFillBilevel;
    shell::window(0).fill_mode = shell::kFillFlat;
    set_buildmode(shell::kBuildGrayScale);
    EXPECT_EQ(document().attr_fill.slot, 6);
    // The reset picks the start boxes again under the new mode, so the gray follows the box index:
    // 16 * 8 + 8 = 136 for the fill, 16 * 0 + 8 = 8 for the stroke.
    EXPECT_EQ(document().attr_fill.gray, 136);  // box 8 in GrayScale
    EXPECT_EQ(document().attr_stroke.slot, 2);
    EXPECT_EQ(document().attr_stroke.gray, 8);  // box 0 in GrayScale
    EXPECT_EQ(final_win.fill_mode, shell::kFillOutput);
    EXPECT_EQ(shell::window(0).fill_mode, shell::kFillFlat);  // only Final windows
}

TEST_F(ColourTest, ChoosingTheModeInForceDoesNothing) {
    EXPECT_TRUE(choose_buildmode(shell::kBuildGrayScale));
    // A marker: box 3 puts the fill in slot 12, and a reset would bring it back to 6. Finding 12
    // after the refused choice shows that choose_buildmode returns before it reaches the reset,
    // unlike a direct set_buildmode.
    spec_from_box(3, kRoleFill);
    EXPECT_FALSE(choose_buildmode(shell::kBuildGrayScale));
    EXPECT_EQ(document().attr_fill.slot, 12);  // no second reset
    EXPECT_TRUE(choose_buildmode(shell::kBuildSpotColor));
    EXPECT_EQ(document().attr_fill.slot, 6);
}

TEST_F(ColourTest, SetPalletColorWritesBothPalettesAndRebuildsTheColoursOfThatSlot) {
    spec_from_box(4, kRoleFill);    // slot 4
    spec_from_box(4, kRoleStroke);  // slot 4, background too
    document().attr_fill.extra = {7, 7, 7, 7, 7, 7};
    // The gray is passed in by the caller and stored as given. The display gets the six-bit form,
    // so green 20 reads back as 20 >> 2 = 5.
    set_pallet_color(4, 10, 20, 30, 19);
    const PaletteEntry want{10, 20, 30, 19};
    EXPECT_EQ(colour_model().spot[4], want);
    EXPECT_EQ(colour_model().live[4], want);
    EXPECT_EQ(platform::display().palette_entry(4).g, 5);
    // All three attributes sit in slot 4, since the stroke role took the background along. They
    // are matched by slot and rebuilt from the new entry, but their extra bytes must stay.
    for (const ColourSpec* c : {&document().attr_fill, &document().attr_stroke, &document().attr_back}) {
        EXPECT_EQ(c->slot, 4);
        EXPECT_EQ(c->red, 10);
        EXPECT_EQ(c->blue, 30);
        EXPECT_EQ(c->gray, 19);
    }
    EXPECT_EQ(document().attr_fill.extra[0], 7);
    set_pallet_color(9, 1, 1, 1, 1);  // no colour uses slot 9
    EXPECT_EQ(document().attr_fill.red, 10);
}

TEST_F(ColourTest, SetPalletColorOutsideSpotColorWarnsAndStillSetsTheColour) {
    set_buildmode(shell::kBuildGrayScale);
    // The notice is a warning and not a refusal: the call goes on and writes both palettes, so in
    // GrayScale it also replaces a step of the live ramp.
    set_pallet_color(5, 1, 2, 3, 4);
    EXPECT_STREQ(shell::last_notice(), "**ERR:set_pallet_color");
    EXPECT_EQ(colour_model().live[5], (PaletteEntry{1, 2, 3, 4}));
    EXPECT_EQ(colour_model().spot[5], (PaletteEntry{1, 2, 3, 4}));
}

// A small illustration: a group holding two paths, and a path after it; the
// Storage: one path. Every path carries colour ops of several slots.
class ColourTreeTest : public ColourTest {
protected:
    // The ops in order of creation, which the tests rely on by index: 0 and 1 in the first path, 2
    // and 3 in the second, 4 in the path after the group, 5 and 6 in the Storage. Ops 1 and 3 are
    // the ones not in slot 4. The vector holds plain pointers and frees nothing.
    std::vector<OpRecord*> ops;

    // Any type other than the two named gives a stroke colour op. The op is recorded in ops before
    // it is linked, so each call adds one index.
    OpRecord* colour_op(std::uint8_t type, const ColourSpec& c) {
        OpRecord* op = type == OpType::kSetincol    ? init_setincol(c)
                       : type == OpType::kSetbckcol ? init_setbckcol(c)
                                                    : init_setstkcol(c);
        ops.push_back(op);
        return op;
    }
    // Links moveto, the given ops in list order and a closing fill op into one chain, then wraps
    // it in a path node. An empty list still gives a valid chain of moveto and fill.
    TreeNode* path(std::initializer_list<OpRecord*> state) {
        OpRecord* first = init_moveto(0, 0, 0, 0, 0, 0);
        OpRecord* last = first;
        for (OpRecord* op : state) {
            op_set_next(last, op);
            last = op;
        }
        op_set_next(last, init_fill());
        return make_path_node(nullptr, first);
    }
    void SetUp() override {
        ColourTest::SetUp();
        // Slot 4 copies the current entry, and slot 7 is typed in with the values its entry has.
        // The ops thus start in agreement with the palette, and a refresh has nothing to do until
        // a test edits one side.
        const PaletteEntry& four = colour_model().spot[4];
        ColourSpec s4 = colour_spec(4, four.red, four.green, four.blue, four.gray);
        s4.extra = {1, 2, 3, 4, 5, 6};
        const ColourSpec s7 = colour_spec(7, 32, 68, 182, 69);
        const ColourSpec foreign = colour_spec(300, 1, 2, 3, 4);
        TreeNode* p1 = path({colour_op(OpType::kSetincol, s4), colour_op(OpType::kSetstkcol, s7)});
        TreeNode* p2 = path({colour_op(OpType::kSetbckcol, s4), colour_op(OpType::kSetincol, foreign)});
        // The two paths must be linked before the group takes the first as its child, and the
        // third is linked to the group itself. A walk has to go down into the group and then along
        // to its neighbour to meet all the ops.
        link_next(p1, p2);
        TreeNode* group = make_group_node(nullptr, p1);
        TreeNode* p3 = path({colour_op(OpType::kSetstkcol, s4)});
        link_next(group, p3);
        document().illustration_root = group;
        document().storage_root = path({colour_op(OpType::kSetincol, s4), colour_op(OpType::kSetbckcol, s4)});
    }
};

TEST_F(ColourTreeTest, EditingSlotFourRewritesEveryOpOfSlotFourInBothTrees) {
    set_pallet_color(4, 200, 100, 50, gray_of_rgb(200, 100, 50));
    // Five ops are in slot 4: three in the illustration and two in the Storage. The count also
    // shows that set_pallet_color had not rewritten them itself.
    EXPECT_EQ(refresh_colour_ops(), 5);
    int slot4 = 0;
    for (OpRecord* op : ops) {
        const ColourSpec c = op_colour(op);
        if (c.slot == 4) {
            ++slot4;
            EXPECT_EQ(c.red, 200);
            EXPECT_EQ(c.green, 100);
            EXPECT_EQ(c.blue, 50);
            EXPECT_EQ(c.gray, 124);
            EXPECT_EQ(c.extra, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
        } else if (c.slot == 7) {
            EXPECT_EQ(c.red, 32);
        } else {
            EXPECT_EQ(c.slot, 300);  // a slot without a palette entry is left alone
            EXPECT_EQ(c.red, 1);
        }
    }
    EXPECT_EQ(slot4, 5);
    // Only ops that differ from their entry are rewritten and counted, so a second run finds none.
    EXPECT_EQ(refresh_colour_ops(), 0);
}

TEST_F(ColourTreeTest, NoRefreshInGrayScale) {
    set_buildmode(shell::kBuildGrayScale);
    // Creates a real difference between palette and ops, so the 0 comes from the mode and not from
    // matching colours.
    colour_model().spot[4].red = 1;
    EXPECT_EQ(refresh_colour_ops(), 0);
    EXPECT_EQ(op_colour(ops[0]).red, 230);
}

// Answers the question box with a fixed choice and counts the questions.
struct Asked {
    std::vector<std::string> questions;
    int answer = 1;
};
// The static outlives a test, so each test that uses it must reset it first, or it would see the
// questions and the answer of an earlier one.
Asked& asked() {
    static Asked a;
    return a;
}
// An answer of 1 stands for Change and 0 for Ignore.
int answering_question_box(const char* text, const char*, const char*) {
    asked().questions.emplace_back(text);
    return asked().answer;
}

class PaletteCheckTest : public ColourTreeTest {
protected:
    void SetUp() override {
        ColourTreeTest::SetUp();
        asked() = Asked{};
        shell::app().hooks.question_box_hook = answering_question_box;
        // The file's colour of slot 4 differs from the display's.
        for (OpRecord* op : ops) {
            // op_colour gives the value to work on, and op_set_colour has to write it back. The
            // gray is left at the old entry's 80, so it no longer fits the new components.
            ColourSpec c = op_colour(op);
            if (c.slot == 4) {
                c.red = 11;
                c.green = 22;
                c.blue = 33;
                op_set_colour(op, c);
            }
        }
    }
};

TEST_F(PaletteCheckTest, ChangeTakesTheIllustrationsColoursIntoThePalette) {
    spec_from_box(3, kRoleFill);
    palette_check_after_load();
    ASSERT_EQ(asked().questions.size(), 1u);
    EXPECT_EQ(asked().questions[0], "Illustration's color palette does NOT MATCH display ..CHANGE display?");
    // The gray is worked out from the components taken over; the ops themselves still carried the
    // old 80.
    EXPECT_EQ(colour_model().spot[4], (PaletteEntry{11, 22, 33, gray_of_rgb(11, 22, 33)}));
    EXPECT_EQ(colour_model().live[4], colour_model().spot[4]);
    EXPECT_EQ(platform::display().palette_entry(4).r, 11 >> 2);
    EXPECT_EQ(colour_model().spot[7].red, 32);
    EXPECT_EQ(document().attr_fill.slot, 6);  // box 8 selected again
    EXPECT_EQ(op_colour(ops[0]).red, 11);
}

// After Change no colour op carries another colour than the palette entry of
// its slot: the Storage's ops (made under the old palette) and an earlier op
// of a slot whose last op the palette took both follow the new entry.
TEST_F(PaletteCheckTest, ChangeBringsTheOtherColourOpsOfBothTreesInLine) {
    const PaletteEntry old4 = colour_model().spot[4];
    for (OpRecord* op : {ops[5], ops[6]})  // the Storage's slot-4 ops
        op_set_colour(op, colour_spec(4, old4.red, old4.green, old4.blue, old4.gray));
    // Ops 0 and 2 still hold 11, 22, 33, so the illustration now disagrees with itself. The op met
    // last wins, and the palette must take 44, 55, 66.
    op_set_colour(ops[4], colour_spec(4, 44, 55, 66, gray_of_rgb(44, 55, 66)));  // the last slot-4 op
    palette_check_after_load();
    const PaletteEntry want{44, 55, 66, gray_of_rgb(44, 55, 66)};
    EXPECT_EQ(colour_model().spot[4], want);
    for (OpRecord* op : ops) {
        const ColourSpec c = op_colour(op);
        if (c.slot != 4) continue;
        EXPECT_EQ((PaletteEntry{c.red, c.green, c.blue, c.gray}), want);
    }
}

TEST_F(PaletteCheckTest, IgnoreConvertsTheColourOpsToThePalette) {
    asked().answer = 0;
    // With Ignore the change runs the other way: the palette keeps its red of 230 and the ops
    // holding 11 are overwritten.
    palette_check_after_load();
    EXPECT_EQ(asked().questions.size(), 1u);
    EXPECT_EQ(colour_model().spot[4].red, 230);
    for (OpRecord* op : ops) {
        if (op_colour(op).slot == 4) {
            EXPECT_EQ(op_colour(op).red, 230);
        }
    }
}

TEST_F(PaletteCheckTest, NoQuestionWhenTheColoursAgreeInGrayScaleOrWithoutIllustration) {
    // Brings the ops in line first, so the check that follows finds no difference to ask about.
    refresh_colour_ops();
    palette_check_after_load();
    EXPECT_TRUE(asked().questions.empty());
    // From here on the ops differ from the palette, so each silence below has its own cause: first
    // the mode, then the missing illustration.
    colour_model().spot[4].red = 1;
    set_buildmode(shell::kBuildGrayScale);
    palette_check_after_load();
    EXPECT_TRUE(asked().questions.empty());
    set_buildmode(shell::kBuildSpotColor);
    TreeNode* keep = document().illustration_root;
    // The Storage's slot 4 ops still differ from the entry, yet no question comes: the check looks
    // for differences in the illustration alone. The root is put back at the end so that the
    // document holds its tree again.
    document().illustration_root = nullptr;
    palette_check_after_load();
    EXPECT_TRUE(asked().questions.empty());
    document().illustration_root = keep;
}

TEST_F(PaletteCheckTest, WithoutAQuestionBoxTheAnswerIsChange) {
    shell::app().hooks.question_box_hook = nullptr;
    palette_check_after_load();
    EXPECT_EQ(colour_model().spot[4].red, 11);
}

TEST_F(ColourTest, BuildModeCheckAsksOnlyOnADifferenceAndSwitchesOnChange) {
    asked() = Asked{};
    shell::app().hooks.question_box_hook = answering_question_box;
    // The result tells whether the display's mode was switched: false when the modes agree, false
    // again when the user declines, and true after Change.
    EXPECT_FALSE(build_mode_check_after_load(shell::kBuildSpotColor));
    EXPECT_TRUE(asked().questions.empty());
    asked().answer = 0;
    EXPECT_FALSE(build_mode_check_after_load(shell::kBuildGrayScale));
    ASSERT_EQ(asked().questions.size(), 1u);
    EXPECT_EQ(asked().questions[0],
              "Illustration's BuildMode does NOT match DISPLAY's BuildMode ..CHANGE display's BuildMode?");
    EXPECT_EQ(shell::app().build_mode, shell::kBuildSpotColor);
    asked().answer = 1;
    EXPECT_TRUE(build_mode_check_after_load(shell::kBuildGrayScale));
    EXPECT_EQ(shell::app().build_mode, shell::kBuildGrayScale);
    EXPECT_TRUE(build_mode_check_after_load(shell::kBuildSpotColor));
    EXPECT_EQ(shell::app().build_mode, shell::kBuildSpotColor);
}

}  // namespace
}  // namespace kst::render
