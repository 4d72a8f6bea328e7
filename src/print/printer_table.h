// The raster printers the print dialog offers, and the print settings kept
// while the program runs (selected printer, port, scale).
#pragma once

#include <array>
#include <cstdint>

namespace kst::print {

// Printer protocols.
constexpr int kProtocolEpson = 0;
constexpr int kProtocolLaserJet = '2';
constexpr int kProtocolDeskJet = '<';
constexpr int kProtocolPostScript = 'F';

// Ports.
constexpr int kPortLpt1 = 1;
constexpr int kPortLpt2 = 2;
constexpr int kPortFile = 3;

inline constexpr const char* kPrintFileName = "prtfile.lpt";

struct PrinterEntry {
    const char* name;
    int protocol;
    int mode;       // Epson: the bit-image m; HP: resolution; PostScript: 0 gray, 1 colour
    int dpi_x;
    int dpi_y;
    float left_margin;  // inches
    float top_margin;
    int band;           // rows per pass: 8 (Epson pins) or 1
    int dots_per_line;
    int page_dots;      // printable height for Letter-class pages
};

constexpr int kPrinterCount = 13;
const std::array<PrinterEntry, kPrinterCount>& printer_table();
// The names in table order, for the dialog's list.
const char* const* printer_names();

struct PrintSettings {
    int printer = 0;
    int port = kPortLpt1;
    double scale = 1.0;  // 1.0 = 100 percent
};
PrintSettings& print_settings();
const PrinterEntry& selected_printer();

void reset_print_settings();

}  // namespace kst::print
