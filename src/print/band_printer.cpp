// Banded raster printing; see band_printer.h.
#include "print/band_printer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/document_state.h"
#include "model/pools.h"
#include "model/settings.h"
#include "model/traverse.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "print/printer_output.h"
#include "render/halftone.h"
#include "render/render_driver.h"
#include "shell/app_state.h"
#include "shell/device_errors.h"
#include "shell/event_loop.h"
#include "shell/notices.h"
#include "shell/window.h"

namespace kst::print {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kFixedOne = 65536.0;
constexpr double kFitReduction = 0.02;
// A fit may fall this far below the scale without a question. An image that exactly fills the page
// has a fit of 0.98 after the reduction, and 0.98 - 1.0 is still within the tolerance.
constexpr double kFitTolerance = -0.025;
constexpr int kWorldPerPoint = 256;
constexpr int kProgressEvery = 10;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kEpsonReset = 0x40;
constexpr std::uint8_t kEpsonFeed = 23;  // 23/216 inch after each pass
// Whole dots of a product such as 300 x 9.08, which a binary double holds
// a hair below its decimal value.
constexpr double kDotRounding = 1e-9;

struct BandState {
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    int bytes_per_row = 0;
    int dots_per_line = 0;
    // Starts past kBandLimit, so the first pass finds the buffer used up and renders it.
    int position = kBandRows;
    int refills = 0;
    // The render attributes as the print started: every refill renders
    // from them, so each band sees the same illustration.
    GState attributes;
};

BandState g_band;
PostScriptPrintHook g_ps_hook = nullptr;

// World values computed from the settings block, which a file supplies:
// an absurd image size saturates instead of overflowing.
std::int32_t saturate(double v) {
    constexpr double kMax = 2147483647.0, kMin = -2147483648.0;
    // A NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), kMin, kMax));
}

bool is_postscript(const PrinterEntry& p) { return p.protocol == kProtocolPostScript; }

void save_render_attributes() { g_band.attributes = render_state(document()); }

void restore_render_attributes() { set_render_state(document(), g_band.attributes); }

// The halftoner's per-dot output (cell size 1): black sets the dot, white
// clears it, so a later white object covers an earlier black one.
void band_dot(int x, int y, int black) {
    // The renderer draws the whole illustration for each band, so dots outside the band are
    // expected here and dropped.
    if (g_band.buffer == nullptr || x < 0 || y < 0 || x >= g_band.dots_per_line || y >= kBandRows) return;
    std::uint8_t& byte = g_band.buffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(g_band.bytes_per_row) +
                                       static_cast<std::size_t>(x >> 3)];
    // The leftmost dot is the high bit: x = 10 falls in byte 1 with mask 0x20.
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    if (black != 0) {
        byte |= bit;
    } else {
        byte &= static_cast<std::uint8_t>(~bit);
    }
}

bool dot_at(int row, int x) {
    const std::uint8_t byte = g_band.buffer[static_cast<std::size_t>(row) * static_cast<std::size_t>(g_band.bytes_per_row) +
                                            static_cast<std::size_t>(x >> 3)];
    return (byte & (0x80u >> (x & 7))) != 0;
}

void put_format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    put_string(text);
}

void put_escape(const char* rest) {
    put_byte(kEsc);
    put_string(rest);
}

// Sends what the printer needs before the first pass; a protocol not listed gets nothing. The PCL
// printers take the resolution from p.mode here, while the Epson gets its mode with each pass.
void send_start(const PrinterEntry& p) {
    switch (p.protocol) {
        case kProtocolEpson:
            put_byte(kEsc);
            put_byte(kEpsonReset);
            break;
        case kProtocolLaserJet:
            put_escape("E");
            put_format("\033*t%dR", p.mode);
            put_format("\033*p%dX", 9);
            put_format("\033*p%dY", 0);
            break;
        case kProtocolDeskJet:
            put_escape("E");
            put_escape("&l0O");
            // Portrait orientation and no perforation skip; a landscape page is turned by the
            // render window, not by the printer.
            put_escape("&l0L");
            put_format("\033*p%dX", 0);
            put_format("\033*p%dY", 132);
            put_string("\033*rbC");
            // PCL wants resolution and raster width set before raster graphics start, so the start
            // command comes last.
            put_format("\033*t%dR", p.mode);
            put_format("\033*r%dS", p.dots_per_line);
            put_string("\033*r1A");
            break;
        default:
            break;
    }
}

// Ends raster mode where the protocol has one and resets the printer, so the next job doesn't
// inherit these settings.
void send_end(const PrinterEntry& p) {
    switch (p.protocol) {
        case kProtocolEpson:
            put_byte(kEsc);
            put_byte(kEpsonReset);
            break;
        case kProtocolLaserJet:
            put_string("\033*rB");
            put_escape("E");
            break;
        case kProtocolDeskJet:
            put_string("\033*rbC");
            put_escape("E");
            break;
        default:
            break;
    }
}

void show_box(const std::string& text) {
    // Without a message hook the text is dropped and printing carries on.
    if (auto fn = shell::app().hooks.message_box_hook) fn(text.c_str());
}

// The notice for a port or file that failed, with the device-error text.
void show_output_error(std::string text, const std::string& system_text) {
    if (!system_text.empty()) text += " " + system_text;
    // The message goes through the shell's shared text buffer because append_device_error adds to
    // what is there, so the three calls must keep this order.
    shell::set_text_buffer(text.c_str());
    shell::append_device_error();
    show_box(shell::text_buffer());
}

const char* port_label(int port) {
    if (port == kPortLpt2) return "lpt2";
    if (port == kPortFile) return kPrintFileName;
    return "lpt1";
}

// The print target: a Final window in bilevelFills with cells of one dot,
// marked as the printer's render window, mapping points to dots at the
// printer's resolution times the print scale.
shell::Window make_print_window(const shell::Window& from, const PrinterEntry& p, double s) {
    // Works on a copy, so the window on screen keeps its own scale, size and fill mode.
    shell::Window w = from;
    w.kind = shell::kKindFinal;
    w.render_pass = render::kRenderFull;
    w.render_scope = shell::kScopeIllustration;
    w.fill_mode = shell::kFillBilevel;
    w.cell_size = 1;
    w.draw_mode = render::kPrinterRenderMode;
    w.x = 0;
    w.y = 0;
    w.border = 0;
    w.title_h = 0;
    w.raster_w = static_cast<std::int16_t>(p.dots_per_line);
    w.raster_h = kBandRows;
    w.inner_w = w.raster_w;
    w.inner_h = kBandRows;
    w.outer_w = w.inner_w;
    w.outer_h = w.inner_h;
    w.clip_x0 = 0;
    w.clip_y0 = 0;
    w.clip_x1 = (w.inner_w - 1) * 256;
    w.clip_y1 = (w.inner_h - 1) * 256;
    w.max_px = static_cast<std::int16_t>(w.inner_w - 1);
    w.max_py = static_cast<std::int16_t>(w.inner_h - 1);
    w.scratch = {};
    w.zoom = 0;
    // At 300 dpi and scale 1 this is 4.1667 dots per point, which gives to_pixel 273066 and
    // to_world 15728 in 16.16 fixed point. A scale of zero would divide by zero below;
    // print_dialog_go raises such a scale to 0.01 first.
    const double sx = p.dpi_x / kPointsPerInch * s;
    const double sy = p.dpi_y / kPointsPerInch * s;
    w.base_scale_x = static_cast<float>(sx);
    w.base_scale_y = static_cast<float>(sy);
    w.to_pixel_x = saturate(sx * kFixedOne);
    w.to_pixel_y = saturate(sy * kFixedOne);
    w.to_world_x = saturate(kFixedOne / sx);
    w.to_world_y = saturate(kFixedOne / sy);
    const DocumentSettings& set = document_settings();
    const bool landscape = set.orientation != 1;
    w.landscape = landscape ? 1 : 0;
    // The rotated page turns about the image width.
    w.landscape_extent = landscape ? saturate(static_cast<double>(set.image_width) * kWorldPerPoint) : 0;
    return w;
}

// Renders the whole tree into the cleared buffer; win.origin_y decides which strip of the page
// lands in it. The halftone output and the current window are global, so both are put back before
// returning, or later screen drawing would go to the band.
void render_band(shell::Window& win) {
    std::memset(g_band.buffer, 0, g_band.size);
    ++g_band.refills;
    restore_render_attributes();
    shell::Window* const previous = shell::current_window();
    shell::set_current_window(&win);
    render::set_halftone_output(band_dot);
    iter_RENDER(document().illustration_root, document().illustration_root, win.render_pass,
                render::render_path_callback, &win);
    render::set_halftone_output(nullptr);
    shell::set_current_window(previous);
}

}  // namespace

// Whole passes only: a band of 8 gives 13 * 8 = 104 rows, a band of 1 gives 110. print_hor_band
// refills after the same number of rows, so the two must agree, or strips would overlap or leave
// gaps.
int rows_per_refill(int band) { return band > 0 ? (kBandLimit / band) * band : 0; }

void printable_points(int output_page, double& width, double& height) {
    switch (output_page) {
        case kPageLegal: width = 576; height = 936; break;
        case kPageA4: width = 569; height = 792; break;
        case kPageB5: width = 464; height = 636; break;
        default: width = 576; height = 750; break;
    }
}

// Page codes without a length here use the printer's own page_dots.
int page_rows(const PrinterEntry& p, int output_page) {
    double inches = 0.0;
    switch (output_page) {
        case kPageLegal: inches = 13.25; break;
        case kPageA4: inches = 10.95; break;
        case kPageB5: inches = 9.08; break;
        default: return p.page_dots;
    }
    return static_cast<int>(std::floor(p.dpi_y * inches + kDotRounding));
}

int page_passes(const PrinterEntry& p, int output_page) {
    // Rows that don't fill a pass are left out: 954 rows in bands of 8 make 119 passes and leave 2
    // rows unsent.
    return p.band > 0 ? page_rows(p, output_page) / p.band : 0;
}

double page_fit() {
    const DocumentSettings& set = document_settings();
    double pw = 0, ph = 0;
    printable_points(set.output_page, pw, ph);
    const double iw = set.image_width, ih = set.image_height;
    // An image without extent fits at any scale.
    if (iw <= 0 || ih <= 0) return print_settings().scale;
    // A 612 by 792 upright image on a 576 by 750 page gives min(0.947, 0.941) = 0.941, or about
    // 0.922 after the reduction. In landscape the image's sides are swapped against the page.
    const double fit = set.orientation == 1 ? std::min(ph / ih, pw / iw) : std::min(ph / iw, pw / ih);
    return fit - fit * kFitReduction;
}

// A result of 0.0 means go ahead, also when the user chose to ignore the warning or no question
// hook is set. With a fit of 0.922 and a scale of 1.0 the gap is -0.078, so the user is asked
// about 92 percent.
double check_page_fit() {
    PrintSettings& ps = print_settings();
    if (is_postscript(selected_printer())) return 0.0;
    const double fit = page_fit();
    if (fit - ps.scale >= kFitTolerance) return 0.0;
    char text[96];
    std::snprintf(text, sizeof text, "Will NOT FIT page. Scale by %d percent to fit?", static_cast<int>(fit * 100));
    auto ask = shell::app().hooks.question_box_hook;
    if (ask != nullptr && ask(text, "Fit To Page", "Ignore") == shell::kAnswerFirst) {
        ps.scale = fit;
        return fit;
    }
    return 0.0;
}

// Centres the output area on the image, then shifts by the printer's margins, which are in inches.
// The overlap is taken off because printing starts 16 rows down the buffer. At 300 dpi the overlap
// is 3.84 points, so a top margin of 0.25 inch with equal sizes and scale 1 gives 14.16, cut to 14
// points or 3584 world units.
PageOrigin page_origin(const PrinterEntry& p) {
    const DocumentSettings& set = document_settings();
    const double s = print_settings().scale;
    const bool landscape = set.orientation != 1;
    // Across the printer and down it; the rotated page swaps them.
    const double iw = landscape ? set.image_height : set.image_width;
    const double ih = landscape ? set.image_width : set.image_height;
    const double ow = landscape ? set.output_height : set.output_width;
    const double oh = landscape ? set.output_width : set.output_height;
    // The overlap rows above the first printed row, in points.
    const double overlap = kOverlapRows * kPointsPerInch / p.dpi_y;
    double x = 0, y = 0;
    // An enlargement too big for the page isn't centred; it starts at the image's corner, so the
    // part that is lost lies at the far edges.
    if (s > 1.0 && page_fit() - s < kFitTolerance) {
        x = 0;
        y = -overlap / s;
    } else {
        x = (iw - ow / s) / 2 + p.left_margin * kPointsPerInch / s;
        y = (ih - oh / s) / 2 + (p.top_margin * kPointsPerInch - overlap) / s;
    }
    return {saturate(std::trunc(x) * kWorldPerPoint), saturate(std::trunc(y) * kWorldPerPoint)};
}

std::int32_t refill_advance(const PrinterEntry& p) {
    const double s = print_settings().scale;
    return saturate(rows_per_refill(p.band) * kPointsPerInch / p.dpi_y / s * kWorldPerPoint);
}

void print_hor_band(std::int32_t advance, const PrinterEntry& p, shell::Window& win) {
    int count = 0;
    // The count is in bytes. Eight-row passes send one byte per dot column; single-row passes pack
    // eight dots in a byte.
    if (p.band == 8) {
        count = p.dots_per_line;
    } else if (p.band == 1) {
        count = p.dots_per_line / 8;
    } else {
        shell::show_message("**ERR:print_hor_band");
        return;
    }
    if (g_band.buffer == nullptr) return;
    // With a band of 8, position 96 still fits (104 <= 110) but 104 doesn't (112), so a refill
    // comes after 13 passes. The origin must move before the band is rendered.
    if (g_band.position + p.band > kBandLimit) {
        win.origin_y = saturate(static_cast<double>(win.origin_y) + advance);
        g_band.position = 0;
        render_band(win);
    }
    const int top = kOverlapRows + g_band.position;
    if (p.protocol == kProtocolEpson) {
        put_byte(kEsc);
        put_byte('*');
        put_byte(static_cast<std::uint8_t>(p.mode));
        // The column count goes low byte first: 960 is sent as 0xC0, 0x03.
        put_byte(static_cast<std::uint8_t>(count & 0xFF));
        put_byte(static_cast<std::uint8_t>(count >> 8));
        for (int x = 0; x < count; ++x) {
            std::uint8_t column = 0;
            for (int r = 0; r < 8; ++r) {
                // Turns eight buffer rows into one vertical byte, with the top row in the high
                // bit.
                if (dot_at(top + r, x)) column |= static_cast<std::uint8_t>(0x80u >> r);
            }
            put_byte(column);
        }
        put_byte('\r');
        put_byte(kEsc);
        put_byte('J');
        put_byte(kEpsonFeed);
    } else {
        if (p.protocol == kProtocolDeskJet) {
            put_byte(kEsc);
            // Combines the unencoded compression mode and the byte count in a single escape
            // sequence.
            put_format("*b0m%dW", count);
        } else {
            put_format("\033*b%dW", count);
        }
        const std::uint8_t* row = g_band.buffer + static_cast<std::size_t>(top) * static_cast<std::size_t>(g_band.bytes_per_row);
        for (int i = 0; i < count; ++i) put_byte(row[i]);
    }
    g_band.position += p.band;
}

void print_page() {
    const PrinterEntry& p = selected_printer();
    const PrintSettings& ps = print_settings();
    // PostScript jobs leave before the port is opened or memory is taken: mode 0 asks for kind 1,
    // other modes for kind 5.
    if (is_postscript(p)) {
        if (g_ps_hook != nullptr) g_ps_hook(p.mode == 0 ? 1 : 5, port_label(ps.port));
        return;
    }
    shell::begin_device_errors();
    int err = 0;
    if (!open_output(ps.port, &err)) {
        show_output_error(std::string("ERROR: Can NOT OPEN  '") + port_label(ps.port) + "'  file for write.",
                          ps.port == kPortFile ? platform::system_error_text(err) : "");
        return;
    }
    // print_hor_band and band_dot work from these fields, so they are set before the first pass.
    g_band.bytes_per_row = p.dots_per_line / 8;
    g_band.dots_per_line = p.dots_per_line;
    g_band.size = static_cast<std::size_t>(kBandRows) * static_cast<std::size_t>(g_band.bytes_per_row);
    g_band.buffer = static_cast<std::uint8_t*>(platform::far_heap().allocate(g_band.size));
    if (g_band.buffer == nullptr) {
        // The port is already open here, so it has to be closed before giving up.
        close_output();
        show_box("Can NOT get memory for printer buffer.");
        return;
    }
    remeasure(0);

    shell::Window* cur = shell::current_window();
    shell::Window win = make_print_window(cur != nullptr ? *cur : shell::window(1), p, ps.scale);
    const PageOrigin origin = page_origin(p);
    const std::int32_t advance = refill_advance(p);
    win.origin_x = origin.x;
    // Set one advance too early, because the first pass adds the advance before it renders.
    win.origin_y = saturate(static_cast<double>(origin.y) - advance);
    // Must come before the first refill, since render_band restores from this copy.
    save_render_attributes();
    g_band.refills = 0;

    shell::status_box("Now printing...");
    send_start(p);
    g_band.position = kBandRows;
    const int passes = page_passes(p, document_settings().output_page);
    // A failed output ends the loop early, but the clean-up below still runs. With no passes the
    // body is skipped, so the percentage doesn't divide by zero.
    for (int pass = 0; pass < passes && !output_failed(); ++pass) {
        print_hor_band(advance, p, win);
        if (pass % kProgressEvery == 0) {
            char text[64];
            std::snprintf(text, sizeof text, "... %.0f percent printed.", pass * 100.0 / passes);
            shell::status_box(text);
        }
    }
    send_end(p);
    shell::close_status_box();
    platform::far_heap().release(g_band.buffer, g_band.size);
    g_band.buffer = nullptr;
    remeasure(0);
    // Undoes what the last band's rendering left in the document's render attributes.
    restore_render_attributes();

    // The outcome is known only once the output is closed, so the messages wait until then.
    const bool ok = close_output();
    if (!ok) {
        show_output_error(std::string("ERROR: printing to  '") + port_label(ps.port) + "'  FAILED.", "");
    } else if (ps.port == kPortFile) {
        show_box(" 'prtfile.lpt' is SAVED to current DISK directory.");
    }
}

void set_postscript_print_hook(PostScriptPrintHook hook) { g_ps_hook = hook; }

int refill_count() { return g_band.refills; }

void reset_band_printer() {
    // Releasing needs both the pointer and the size, so it comes before the state is replaced.
    if (g_band.buffer != nullptr) platform::far_heap().release(g_band.buffer, g_band.size);
    g_band = BandState{};
    g_ps_hook = nullptr;
}

}  // namespace kst::print
