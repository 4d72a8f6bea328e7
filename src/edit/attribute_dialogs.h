// The STROKE and FILL dialogs: their start texts, opening them with the
// switches in force, and what SAVE stores (stroke width, miter limit, join,
// cap, the two insert switches, the gradient angle and variant). The fill
// dialog's APPLY GRADIENT stores, closes and runs the gradient command.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/dialog.h"
#include "shell/dialog_table.h"

namespace kst::edit {

// Program-wide ids of the two dialogs' controls.
constexpr int kIdStrokeSave = 140;
constexpr int kIdStrokeCancel = 141;
constexpr int kIdAutoStroke = 142;
constexpr int kIdWeightField = 143;
constexpr int kIdMiterField = 144;
constexpr int kIdFirstCap = 145;   // caps 0, 1, 2: ids 145..147
constexpr int kIdFirstJoin = 148;  // joins 0, 1, 2: ids 148..150
constexpr int kIdFillSave = 370;
constexpr int kIdFillCancel = 371;
constexpr int kIdAutoFill = 372;
constexpr int kIdAngleField = 373;
constexpr int kIdFastGradient = 374;
constexpr int kIdApplyGradient = 375;

inline constexpr const char* kWeightStartText = "20";
inline constexpr const char* kMiterStartText = "10";
inline constexpr const char* kAngleStartText = "360";

// Limits of the stroke fields (points; the miter limit as a ratio).
constexpr std::int64_t kMaxWeight = 255;
constexpr std::int64_t kMinMiter = 1;
constexpr std::int64_t kMaxMiter = 10;

// A field's text as a number of 1/256 units: digits with an optional
// decimal point (decimals false: digits only), truncated. Empty when the
// text is no such number; huge values are held at kNumberCap.
constexpr std::int64_t kNumberCap = std::int64_t{1} << 40;
std::optional<std::int64_t> parse_field_value(std::string_view text, bool decimals);

// Puts the start texts into the fields and the start states into the check
// boxes (after the dialog table was built).
void init_attribute_dialog_fields();

// Options > StrokeDialog and Options > FillDialog.
void stroke_dialog();
void fill_dialog();

// What SAVE stores, without closing anything.
void stroke_dialog_save();
void fill_dialog_save();

// The dialogs' owner handlers.
void stroke_dialog_action(shell::Control& ctrl, shell::DialogAction action);
void fill_dialog_action(shell::Control& ctrl, shell::DialogAction action);

}  // namespace kst::edit
