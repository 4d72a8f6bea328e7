// The document settings block: page setup, output options and the BuildMode
// that travel in an illustration file (280 bytes on disk). One global
// instance, used by the page-setup dialog and the print and PostScript
// writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kst {

constexpr std::size_t kSettingsBlockSize = 280;
constexpr std::size_t kSettingsTextSize = 70;

// Page-size codes.
constexpr std::uint8_t kPageCustom = 0;
constexpr std::uint8_t kPageLegal = 1;
constexpr std::uint8_t kPageLetter = 2;
constexpr std::uint8_t kPageA4 = 3;
constexpr std::uint8_t kPageB5 = 4;
constexpr std::uint8_t kPageTabloid = 5;

struct DocumentSettings {
    std::uint8_t build_mode = 0;
    std::uint8_t orientation = 0;  // 1 Portrait, 0 Landscape
    std::uint8_t spare2 = 10;
    std::uint8_t reg_marks = 1;   // the page setup's three guides start on
    std::uint8_t crop_marks = 1;
    std::uint8_t notes = 1;
    std::uint8_t image_page = kPageCustom;
    std::uint8_t output_page = kPageLetter;
    std::int32_t image_width = 640;
    std::int32_t image_height = 480;
    std::int32_t output_width = 792;
    std::int32_t output_height = 612;
    std::array<char, kSettingsTextSize> title{};     // NUL-terminated; "TestDocument"
    std::array<char, kSettingsTextSize> creator{};   // after "Creator: " in PostScript
    std::array<char, kSettingsTextSize> ps_text3{};  // "self"
    std::array<std::uint8_t, 6> spare234{};
    std::array<std::int32_t, 6> values{0, 4000, 8000, 4000, 4000, 4000};
    std::array<std::uint8_t, 16> spare264{};

    void store(std::uint8_t* dst) const;  // 280 bytes
    static DocumentSettings load(const std::uint8_t* src);
    // Start values: landscape, custom 640 x 480 image on Letter, all guides
    // on, the texts "TestDocument", "" and "self".
    static DocumentSettings defaults();

    static void set_text(std::array<char, kSettingsTextSize>& field, const std::string& text);
    static std::string text(const std::array<char, kSettingsTextSize>& field);
};

DocumentSettings& document_settings();
void reset_document_settings();

// Portrait size in points of a page code 1..5; false for any other code.
// Orientation 1 puts the smaller value in width, 0 swaps them.
bool page_size_points(std::uint8_t code, std::uint8_t orientation, std::int32_t& width,
                      std::int32_t& height);

}  // namespace kst
