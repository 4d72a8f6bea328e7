// Banded raster printing: the page fit check, the print-target window that
// the renderer draws into at the printer's resolution (the halftoner hands
// each dot's black-or-white decision to a 128-row band buffer), and the
// Epson bit-image and HP PCL raster passes streamed from that buffer.
//
// Band buffer rows 0-15 repeat the end of the band printed before, the next
// rows are printed pass by pass, the last 2 are spare; the illustration is
// rendered again from the start of the tree for every refill.
#pragma once

#include <cstdint>

#include "print/printer_table.h"

namespace kst::shell {
struct Window;
}

namespace kst::print {

constexpr int kBandRows = 128;
constexpr int kOverlapRows = 16;
constexpr int kSpareRows = 2;
constexpr int kBandLimit = kBandRows - kOverlapRows - kSpareRows;  // 110

// Rows printed between two refills for a band of `band` rows (104 or 110).
int rows_per_refill(int band);
// Rows the page prints for the output page size code, and passes of them.
int page_rows(const PrinterEntry& p, int output_page);
int page_passes(const PrinterEntry& p, int output_page);
// Printable width and height in points for the output page size code.
void printable_points(int output_page, double& width, double& height);

// The largest scale that fits the image on the printable page, less 2
// percent, for the current page setup.
double page_fit();
// 0.0 when printing may go ahead at the current scale, else the scale the
// user accepted ("Fit To Page"), which becomes the print scale.
double check_page_fit();

// The print-target window's origin for the current page setup and scale
// (world units), before the first refill moves it.
struct PageOrigin {
    std::int32_t x = 0, y = 0;
};
PageOrigin page_origin(const PrinterEntry& p);
// The refill advance in world units.
std::int32_t refill_advance(const PrinterEntry& p);

// Prints the illustration with the selected printer on the selected port.
void print_page();
// Sends one pass (refilling the band buffer first when it is used up).
void print_hor_band(std::int32_t advance, const PrinterEntry& p, shell::Window& win);

// The PostScript entries hand the job to the PostScript output options:
// kind 1 gray or 5 colour, destination "lpt1", "lpt2" or "prtfile.lpt".
using PostScriptPrintHook = void (*)(int ps_kind, const char* destination);
void set_postscript_print_hook(PostScriptPrintHook hook);

// Refills of the band buffer in the last print (tests).
int refill_count();

void reset_band_printer();

}  // namespace kst::print
