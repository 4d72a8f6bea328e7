// The output options of PostScript files (paper, marks, feed; not stored in
// illustration files) and the placement of the image on the page that the
// writer and the emitter derive from them and from the page setup.
#pragma once

#include <cstdint>
#include <string>

#include "postscript/prolog.h"

namespace kst::postscript {

// Feed codes.
constexpr int kFeedTray = 0;
constexpr int kFeedManual = 1;
constexpr int kFeedRoll = 2;
constexpr int kFeedDefault = 99;

struct OutputOptions {
    // Paper in points for the current orientation; 0 x 0 until the output
    // options dialog is confirmed.
    std::int32_t paper_w = 0, paper_h = 0;
    int outpagesiz = 0;  // 1 legal, 2 letter, 5 tabloid
    int regmarks = 0, cropmarks = 0, margnotes = 0, negimage = 0, emulsion_down = 0;
    int feed = kFeedTray;
};
OutputOptions& output_options();
void reset_output_options();

// The name in the Creator comment when the settings block holds none.
inline constexpr const char* kDefaultUserName = "Kestrana user";
std::string user_name();

// Where the image lands on the page, in whole points.
struct Placement {
    std::int32_t iw = 0, ih = 0;  // image size (page setup)
    std::int32_t pw = 0, ph = 0;  // paper (output options)
    std::int32_t xo = 0, yo = 0;  // offsets of the BoundingBox
    std::int32_t w = 0, h = 0;    // extent of the BoundingBox
    std::int32_t ew = 0;          // emulsion-down mirror width
    bool landscape = false;
    bool fits = false;            // the image fits the paper
};
Placement compute_placement(PsKind kind);
// The same from explicit values (orientation 1 portrait, 0 landscape).
Placement compute_placement(PsKind kind, int orientation, std::int32_t iw, std::int32_t ih,
                            std::int32_t ow, std::int32_t oh, std::int32_t pw, std::int32_t ph);

}  // namespace kst::postscript
