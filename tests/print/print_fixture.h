// Test bench for printing: the real program started headless, the notice
// and question boxes replaced by recorders, illustrations of filled
// rectangles and triangles, the print file read back and decoded, and the
// same illustration rendered in the Final window for comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../shell/shell_fixture.h"
#include "model/document_state.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/traverse.h"
#include "platform/files.h"
#include "print/band_printer.h"
#include "print/printer_table.h"
#include "raster_decoder.h"
#include "render/colour.h"
#include "render/render_driver.h"
#include "shell/notices.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::print::testing {

struct Recorded {
    std::vector<std::string> boxes;
    std::vector<std::string> questions;
    int answer = shell::kAnswerSecond;
};
inline Recorded& recorded() {
    static Recorded r;
    return r;
}

class PrintFixture : public shell::testing::ShellFixture {
protected:
    static constexpr int kBackground = 3;

    void SetUp() override {
        ShellFixture::SetUp();
        start();
        recorded() = Recorded{};
        shell::AppHooks& h = shell::app().hooks;
        h.message_box_hook = [](const char* t) { recorded().boxes.emplace_back(t); };
        h.question_box_hook = [](const char* t, const char*, const char*) {
            recorded().questions.emplace_back(t);
            return recorded().answer;
        };
        // A portrait 240 x 320 point image on Letter paper.
        DocumentSettings& s = document_settings();
        s.orientation = 1;
        s.image_width = 240;
        s.image_height = 320;
        s.output_page = kPageLetter;
        s.output_width = 612;
        s.output_height = 792;
        print_settings().port = kPortFile;
        // Tests share one scratch directory.
        platform::delete_file(kPrintFileName);
    }

    // A closed polygon (points) filled in black.
    static OpRecord* filled(const std::vector<std::pair<int, int>>& pts) {
        auto st = [](int v) { return stored_of(v * 256); };
        int x0 = pts[0].first, y0 = pts[0].second, x1 = x0, y1 = y0;
        for (const auto& [x, y] : pts) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        OpRecord* first = init_moveto(st(pts[0].first), st(pts[0].second), x0 * 256, y0 * 256, x1 * 256, y1 * 256);
        OpRecord* last = first;
        auto append = [&](OpRecord* op) {
            op_set_next(last, op);
            last = op;
        };
        for (std::size_t i = 1; i <= pts.size(); ++i) {
            const auto& p = pts[i % pts.size()];
            append(init_lineto(st(p.first), st(p.second)));
        }
        ColourSpec black;
        black.slot = render::kSlotBlack;
        black.gray = 0;
        append(init_setincol(black));
        append(init_fill());
        return first;
    }

    static void set_illustration(const std::vector<OpRecord*>& chains) {
        TreeNode* next = nullptr;
        for (auto it = chains.rbegin(); it != chains.rend(); ++it) next = make_path_node(next, *it);
        TreeNode* root = make_group_node(nullptr, nullptr);
        link_child(root, next);
        if (TreeNode* old = document().illustration_root) kill_TRAV(old, old);
        document().illustration_root = root;
    }

    // A rectangle, a triangle and a rectangle with a notch, all inside the
    // image and within the Final window at zoom 0.
    static void sample_illustration() {
        set_illustration({filled({{20, 20}, {120, 20}, {120, 90}, {20, 90}}),
                          filled({{140, 30}, {230, 150}, {150, 200}}),
                          filled({{30, 180}, {110, 180}, {110, 300}, {70, 240}, {30, 300}})});
    }

    // The illustration in the Final window at zoom 0, world (0, 0) at its
    // top-left pixel: one point per pixel.
    static void render_on_screen() {
        shell::Window& w = shell::window(1);
        w.origin_x = 0;
        w.origin_y = 0;
        shell::set_zoom(0, w);
        w.fill_mode = shell::kFillFlat;
        platform::display().set_write_mode(platform::WriteMode::Replace);
        platform::display().clear(kBackground);
        render::rerender_window(false, w);
    }
    // Ink at world point (x, y) points on the screen rendering; -1 outside.
    static int screen_ink(double x, double y) {
        const shell::Window& w = shell::window(1);
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (x < 0 || y < 0 || px >= w.inner_w || py >= w.inner_h) return -1;
        return pixel(w.x + w.border + px, w.y + w.title_h + py) != kBackground ? 1 : 0;
    }
    // Ink everywhere within `r` points of (x, y) agrees: not near an edge.
    static int interior_ink(double x, double y, double r) {
        const int c = screen_ink(x, y);
        for (double dy = -r; dy <= r; dy += 1.0)
            for (double dx = -r; dx <= r; dx += 1.0)
                if (screen_ink(x + dx, y + dy) != c) return -1;
        return c;
    }

    static std::vector<std::uint8_t> print_file() {
        std::vector<std::uint8_t> bytes;
        platform::read_whole_file(kPrintFileName, bytes);
        return bytes;
    }

    // Prints with printer `index` and decodes the file.
    Decoded print_and_decode(int index) {
        print_settings().printer = index;
        print_page();
        const auto bytes = print_file();
        return printer_table()[static_cast<std::size_t>(index)].protocol == kProtocolEpson ? decode_epson(bytes)
                                                                                          : decode_pcl(bytes);
    }

    // Compares the decoded page with the screen rendering: each printed dot
    // is mapped back to the world point it stands for (row 0 is band row
    // 16 of the first refill); dots away from edges must agree. Returns
    // the number of interior dots compared; mismatches go to *bad.
    static int compare_with_screen(const Decoded& d, const PrinterEntry& p, int* bad) {
        const DocumentSettings& s = document_settings();
        const double sc = print_settings().scale;
        const PageOrigin o = page_origin(p);
        const double dot_x = 72.0 / p.dpi_x / sc, dot_y = 72.0 / p.dpi_y / sc;
        const bool landscape = s.orientation != 1;
        int compared = 0;
        *bad = 0;
        for (int row = 0; row < static_cast<int>(d.page.rows.size()); ++row) {
            for (int x = 0; x < d.page.width; ++x) {
                const double across = o.x / 256.0 + (x + 0.5) * dot_x;
                const double down = o.y / 256.0 + (row + 16 + 0.5) * dot_y;
                const double wx = landscape ? s.image_width - down : across;
                const double wy = landscape ? across : down;
                const int want = interior_ink(wx, wy, 1.5);
                if (want < 0) continue;
                ++compared;
                if ((want == 1) != d.page.black(row, x)) ++*bad;
            }
        }
        return compared;
    }
};

}  // namespace kst::print::testing
