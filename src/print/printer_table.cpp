// The printer table and the print settings.
#include "print/printer_table.h"

namespace kst::print {
namespace {

// Holds the fixed list of printers and the one set of print settings. print_settings() hands that
// object out by reference, so a change made through it shows at once in selected_printer(), which
// turns the stored index into a table row.
constexpr float kEpsonLeft = 0.25f, kEpsonTop = 0.33f;
constexpr float kHpLeft = 0.25f, kHpTop = 0.5f;

// A row's position is its printer number. dots_per_line is 8 inches at dpi_x: 60 * 8 = 480 in the
// first row, 300 * 8 = 2400 at 300 dpi. Rows and kPrinterCount must change together, since a
// missing row would be zero-filled and have a null name.
constexpr std::array<PrinterEntry, kPrinterCount> kTable{{
    {"Epson mode 0", kProtocolEpson, 0, 60, 75, kEpsonLeft, kEpsonTop, 8, 480, 768},
    {"Epson mode 5", kProtocolEpson, 5, 72, 75, kEpsonLeft, kEpsonTop, 8, 576, 768},
    {"Epson mode 6", kProtocolEpson, 6, 90, 75, kEpsonLeft, kEpsonTop, 8, 720, 768},
    {"HPLaserJet 75dpi", kProtocolLaserJet, 75, 75, 75, kHpLeft, kHpTop, 1, 600, 768},
    {"HPLaserJet 100dpi", kProtocolLaserJet, 100, 100, 100, kHpLeft, kHpTop, 1, 800, 1024},
    {"HPLaserJet 150dpi", kProtocolLaserJet, 150, 150, 150, kHpLeft, kHpTop, 1, 1200, 1538},
    {"HPLaserJet 300dpi", kProtocolLaserJet, 300, 300, 300, kHpLeft, kHpTop, 1, 2400, 3072},
    {"HPDeskJet500 75dpi", kProtocolDeskJet, 75, 75, 75, kHpLeft, kHpTop, 1, 600, 768},
    {"HPDeskJet500 100dpi", kProtocolDeskJet, 100, 100, 100, kHpLeft, kHpTop, 1, 800, 1024},
    {"HPDeskJet500 150dpi", kProtocolDeskJet, 150, 150, 150, kHpLeft, kHpTop, 1, 1200, 1538},
    {"HPDeskJet500 300dpi", kProtocolDeskJet, 300, 300, 300, kHpLeft, kHpTop, 1, 2400, 3072},
    {"PostScript Black&White", kProtocolPostScript, 0, 300, 300, kEpsonLeft, kEpsonTop, 1, 2400, 3072},
    {"PostScript Color", kProtocolPostScript, 1, 300, 300, kEpsonLeft, kEpsonTop, 1, 2400, 3072},
}};

// Built from kTable at compile time, so a list position and a table row cannot drift apart.
constexpr std::array<const char*, kPrinterCount> kNames = [] {
    std::array<const char*, kPrinterCount> n{};
    for (int i = 0; i < kPrinterCount; ++i) n[static_cast<std::size_t>(i)] = kTable[static_cast<std::size_t>(i)].name;
    return n;
}();

PrintSettings g_settings;

}  // namespace

const std::array<PrinterEntry, kPrinterCount>& printer_table() { return kTable; }
const char* const* printer_names() { return kNames.data(); }

PrintSettings& print_settings() { return g_settings; }

const PrinterEntry& selected_printer() {
    const int i = g_settings.printer;
    // An index outside the table falls back to row 0.
    return kTable[static_cast<std::size_t>(i >= 0 && i < kPrinterCount ? i : 0)];
}

void reset_print_settings() { g_settings = PrintSettings{}; }

}  // namespace kst::print
