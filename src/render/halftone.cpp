// Error-diffusion halftoning over cells, one cell row at a time.
#include "render/halftone.h"

#include <algorithm>
#include <array>

#include "platform/display.h"
#include "render/colour.h"
#include "render/gradient.h"
#include "render/random_table.h"
#include "render/render_notice.h"
#include "shell/view_mapping.h"

namespace kst::render {
namespace {

// Collects spans as bit masks for a single cell row, then gives each covered cell one tone and
// passes the rounding error on to its neighbours. halftone_begin fixes the box, cell size and fill
// kind; halftone_span marks pixels and, when the spans move on, has process_row dither the
// finished row; halftone_flush deals with the last one. Spans must come in ascending y, because
// the masks hold no more than one cell row. The functions share g_ht, while the tone of a plain
// fill is kept apart and must be set before its rows are dithered.
constexpr int kMaskRowPixels = kMaskRowBytes * 8;
// Error rows: one entry per cell of the widest row plus a margin each side.
constexpr int kErrorRowSize = kMaskRowPixels + 2;
constexpr int kThreshold = 67;
constexpr int kBlackSlot = kSlotBlack;
constexpr int kWhiteSlot = kSlotWhite;
constexpr int kFloydSteinberg = 5;
constexpr int kNoRow = -32768;

// Sixteenths of the error for the next cell in scan direction, the cell behind it in the next row
// and the cell straight below. Each triple sums to 15; the remaining sixteenth goes to the
// diagonal ahead.
constexpr std::array<std::array<int, 3>, 6> kWeights{{
    {7, 5, 3}, {5, 7, 3}, {5, 3, 7}, {3, 5, 7}, {3, 7, 5}, {7, 3, 5},
}};

enum class FillKind : std::uint8_t { Plain, Gradient };

struct HalftoneState {
    std::array<std::array<std::uint8_t, kMaskRowBytes>, kMaxCellSize> masks{};
    std::array<std::array<std::int8_t, kErrorRowSize>, 2> errors{};
    const shell::Window* window = nullptr;
    int left = 0, right = -1, top = 0, bottom = -1;
    int cells = 0;
    int cell = 1;
    FillKind kind = FillKind::Plain;
    bool bilevel = false;
    bool off = true;
    int last_row = kNoRow;
    // Span glue.
    bool pending = false;
    int first_marked = kNoRow;
    int last_marked = kNoRow;
    int base = kNoRow;
};

HalftoneState g_ht;
int g_fill_darkness = 0;
bool g_active = false;
HalftoneOutput g_output = nullptr;

// These sizes divide 8, so an aligned cell never straddles two mask bytes, which cell_bits and the
// coverage test depend on.
int cell_size_of(const shell::Window& w) {
    const int c = w.cell_size;
    return (c == 1 || c == 2 || c == 4 || c == 8) ? c : 1;
}


void clear_masks() {
    for (int e = 0; e < g_ht.cell; ++e) g_ht.masks[static_cast<std::size_t>(e)].fill(0);
}

// The top scanline of the cell row holding row y.
int row_base(int y) { return y - (y % g_ht.cell); }

// The masks are cleared after dithering, since paint_cell still reads them; left uncleared, their
// marks would show up in the next cell row.
void process_row(int base) {
    floyd_dith_cellrow(base);
    clear_masks();
    g_ht.pending = false;
    g_ht.base = base;
}

std::int8_t wrap8(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xFF)); }

// The bits a cell takes in its mask byte: for cell size 4 and x 12, 0xF0 shifted right by 4 gives
// 0x0F.
std::uint8_t cell_bits(int x) {
    const int c = g_ht.cell;
    return static_cast<std::uint8_t>(((0xFF00u >> c) & 0xFFu) >> (x & 7));
}

// The spread is widest around the middle tones: for t 68 a remainder of 0 gives 34 and 66 gives
// 100, while a tone such as 20 stays within 54 to 80.
int jittered_threshold(int t) {
    const int r = next_random();
    if (t >= 65 && t <= 71) return kThreshold + (r % 67) - 33;
    const bool near = (t >= 34 && t <= 36) || (t >= 60 && t <= 64) || (t >= 72 && t <= 76) ||
                      (t >= 99 && t <= 103);
    if (near) return kThreshold + (r % 45) - 22;
    return kThreshold + (r % 27) - 13;
}

int level_slot(int level) {
    return colour_model().level_to_slot[static_cast<std::size_t>(std::clamp(level, 0, kGrayLevels - 1))];
}

}  // namespace

// Keeps the low byte of the gray, so 256 counts as 0 here, whereas set_fill_darkness clamps it to
// 255.
int darkness_of_gray(int gray) { return kDarknessBlack - ((gray & 0xFF) >> 4) * kDarknessStep; }

int darkness_of_slot(int slot) {
    return kDarknessBlack - kDarknessStep * colour_model().slot_to_level[static_cast<std::size_t>(slot & 15)];
}

void set_fill_darkness(int gray) {
    g_fill_darkness = kDarknessBlack - (std::clamp(gray, 0, 255) / 16) * kDarknessStep;
}

int fill_darkness() { return g_fill_darkness; }

void set_halftone_active(bool on) { g_active = on; }
bool halftone_active() { return g_active; }

void halftone_begin(const OpRecord* fill_op, const TransformMatrix* map_matrix, int x1, int x2,
                    int y1, int y2, const shell::Window& window) {
    (void)map_matrix;  // a map fill shows as a plain fill on screen
    HalftoneState& h = g_ht;
    h.window = &window;
    h.pending = false;
    h.first_marked = h.last_marked = h.base = kNoRow;
    h.last_row = kNoRow;
    const int w = window.inner_w, ht = window.inner_h;
    h.off = x2 < 0 || x1 > w - 1 || y2 < 0 || y1 > ht - 1;
    h.kind = FillKind::Plain;
    if (fill_op != nullptr) {
        const std::uint8_t type = op_type(fill_op);
        if (type == OpType::kGradfill) {
            h.kind = FillKind::Gradient;
        } else if (type != OpType::kMapfill && type != OpType::kFill) {
            render_notice(" exit from floyd_dith_cellrow ");
            h.off = true;
        }
    }
    // The cell size must be set before clear_masks, which clears just that many mask rows.
    h.cell = cell_size_of(window);
    h.bilevel = window.fill_mode == kBilevelFills;
    clear_masks();
    if (h.off) return;
    const int c = h.cell;
    // Widens the box to cell boundaries with a pixel to spare: for c 4, 10 to 17 becomes 8 to 19
    // before clipping.
    x1 = ((x1 - 1) / c) * c;
    if (x1 < 0) x1 = 0;
    x2 = ((x2 + 1) / c + 1) * c - 1;
    x2 = std::min(x2, w - 1);
    if (x2 % c != 0) x2 = (x2 / c + 1) * c - 1;
    // The masks and error rows hold 2400 pixels; wider boxes are cut there.
    x2 = std::min(x2, kMaskRowPixels - 1);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, ht - 1);
    h.left = x1;
    h.right = x2;
    h.top = y1;
    h.bottom = y2;
    h.cells = std::max(0, (x2 - x1 + 1) / c);
    for (auto& row : h.errors) row.fill(0);
    if (h.kind == FillKind::Gradient) gradient_prepare(fill_op);
}

void halftone_begin(const OpRecord* fill_op, const TransformMatrix* map_matrix, int x1, int x2,
                    int y1, int y2) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) {
        g_ht.off = true;
        return;
    }
    halftone_begin(fill_op, map_matrix, x1, x2, y1, y2, *win);
}

void halftone_new_fill() {
    clear_masks();
    g_ht.pending = false;
    g_ht.first_marked = g_ht.last_marked = g_ht.base = kNoRow;
}

void halftone_span(int x1, int x2, int y) {
    HalftoneState& h = g_ht;
    if (h.off || h.window == nullptr || y < 0) return;
    const int c = h.cell;
    const int e = y % c;
    if (h.pending && y != h.first_marked) {
        // A gap ends the pending row at once: with c 4, marks up to y 6 and a span at 9, row 4 is
        // dithered. Without a gap, going from 7 to 8 does it through the branch below.
        if (y > h.last_marked + 1) {
            process_row(row_base(h.last_marked));
        } else if (e == 0 && row_base(h.last_marked) == y - c) {
            // The marks of the cell row above are still pending, also when
            // that row was processed once before a gap inside it: then the
            // rows after the gap are its rows, not this row's.
            process_row(y - c);
        }
    }
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min({x2, static_cast<int>(h.window->inner_w) - 1, kMaskRowPixels - 1});
    auto& mask = h.masks[static_cast<std::size_t>(e)];
    for (int x = x1; x <= x2;) {
        const int bit = x & 7;
        const int run = std::min(8 - bit, x2 - x + 1);
        // The bits of one byte: a span from 5 to 17 is marked as 0x07, 0xFF and 0xC0.
        const auto bits = static_cast<std::uint8_t>(((0xFF00u >> run) & 0xFFu) >> bit);
        mask[static_cast<std::size_t>(x >> 3)] |= bits;
        x += run;
    }
    h.pending = true;
    h.last_marked = y;
    if (h.first_marked == kNoRow) h.first_marked = y;
}

// No later span arrives to push out the last cell row, so call this before the next
// halftone_begin, which would clear its marks.
void halftone_flush() {
    if (g_ht.pending) process_row(row_base(g_ht.last_marked));
}

void floyd_dith_cellrow(int y) {
    HalftoneState& h = g_ht;
    if (h.off || h.window == nullptr || y < 0) return;
    const shell::Window& win = *h.window;
    const int c = h.cell;
    // Cell rows alternate both in scan direction and in the error row they read, so what is
    // written to next here is current for the cell row below.
    const int parity = (y / c) % 2;
    auto& current = h.errors[static_cast<std::size_t>(parity)];
    auto& next = h.errors[static_cast<std::size_t>(1 - parity)];
    const int dir = parity == 0 ? 1 : -1;
    // Only the cells of this fill and their margins are ever read.
    std::fill_n(next.begin(), h.cells + 2, std::int8_t{0});
    const bool printer = win.draw_mode == kPrinterRenderMode;
    for (int i = 0; i < h.cells; ++i) {
        const int k = dir > 0 ? i : h.cells - 1 - i;
        const int b = k + 1;
        const int x = h.left + c * k;
        const std::uint8_t bits = cell_bits(x);
        bool covered = false;
        for (int e = 0; e < c && !covered; ++e) {
            covered = (h.masks[static_cast<std::size_t>(e)][static_cast<std::size_t>(x >> 3)] & bits) != 0;
        }
        // Uncovered cells draw no random number and pass on no error, so tone does not leak across
        // holes in the shape.
        if (!covered) continue;
        int t = g_fill_darkness;
        if (h.kind == FillKind::Gradient) {
            const shell::WorldPos wp = shell::pixel_to_world(x * 256, y * 256, win);
            t = gradient_darkness({wp.x, wp.y});
        }
        const int v = t + current[static_cast<std::size_t>(b)];
        const int th = h.bilevel ? jittered_threshold(t) : kThreshold;
        int err = 0;
        if (printer) {
            const int black = v > th ? 1 : 0;
            if (g_output != nullptr) g_output(x, y, black);
            err = black ? kDarknessBlack - v : -v;
        } else if (h.bilevel) {
            const bool black = v > th;
            paint_cell(x, y, black ? kBlackSlot : kWhiteSlot);
            err = black ? kDarknessBlack - v : -v;
        } else {
            const int f = v < 0 ? 0 : std::min(v / kDarknessStep, kGrayLevels - 1);
            const int colour = level_slot(kGrayLevels - 1 - f);
            paint_cell(x, y, colour);
            err = darkness_of_slot(colour) - v;
        }
        int wi = kFloydSteinberg;
        // In light bilevel tones an even random number swaps in one of the first five triples,
        // which breaks up regular dot patterns.
        if (h.bilevel && t < 30) {
            if ((next_random() & 1) == 0) wi = next_random() % 5;
        }
        const auto& w = kWeights[static_cast<std::size_t>(wi)];
        const auto at = [](int idx) { return static_cast<std::size_t>(idx); };
        // The error is the tone drawn minus the tone wanted, hence the subtraction. In printer
        // mode with t 50 and nothing carried, white gives -50; 7 * -50 >> 4 is -22, so the next
        // cell sees 72, passes 67 and turns black.
        current[at(b + dir)] = wrap8(current[at(b + dir)] - ((w[0] * err) >> 4));
        next[at(b - dir)] = wrap8(next[at(b - dir)] - ((w[1] * err) >> 4));
        next[at(b)] = wrap8(next[at(b)] - ((w[2] * err) >> 4));
        next[at(b + dir)] = wrap8(next[at(b + dir)] - (err >> 4));
    }
    h.last_row = y;
}

// The tone belongs to the whole cell, but only marked pixels are painted, so the outline keeps
// pixel precision. The display's colour is put back afterwards.
void paint_cell(int x, int y, int colour) {
    const HalftoneState& h = g_ht;
    if (h.window == nullptr) return;
    const shell::Window& win = *h.window;
    const int ox = win.x + win.border;
    const int oy = win.y + win.title_h;
    const std::uint8_t bits = cell_bits(x);
    platform::Display& d = platform::display();
    const int saved = d.color();
    d.set_color(colour);
    for (int e = 0; e < h.cell; ++e) {
        if (y + e > win.inner_h - 1) break;
        const std::uint8_t m = h.masks[static_cast<std::size_t>(e)][static_cast<std::size_t>(x >> 3)] & bits;
        if (m != 0) d.put_byte_mask(ox + (x & ~7), oy + y + e, m);
    }
    d.set_color(saved);
}

void set_halftone_output(HalftoneOutput output) { g_output = output; }

// The output callback is dropped too and must be installed again; with no window set, spans are
// ignored until the next halftone_begin.
void reset_halftone() {
    g_ht = HalftoneState{};
    g_fill_darkness = 0;
    g_active = false;
    g_output = nullptr;
}

}  // namespace kst::render
