// Differential test against Ghostscript: generated illustrations (fills of
// several colours, holes, curves, thin and thick strokes with every join and
// cap) are rendered by full_display(false) and, written as plain PostScript,
// by gs at 72 dpi without anti-aliasing on a 640 x 480 page. Both pictures
// are reduced to colour classes; a pixel may differ only along an edge (both
// classes present within one pixel in both pictures) or inside a named zone
// where our rules differ from PostScript's on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/document_state.h"
#include "model/records.h"
#include "platform/display.h"
#include "render/display_list.h"
#include "render/fill_setup.h"
#include "render/random_table.h"
#include "render/stroke.h"
#include "shell/program.h"
#include "shell/view_mapping.h"
#include "shell/windows.h"

namespace kst::render {
namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kBackgroundSlot = 15;
// How far an edge may lie from gs's: our filler snaps vertices down to whole
// pixels and fills both end pixels of a span, gs paints every pixel a shape
// touches, and both flatten curves to about a pixel.
constexpr int kEdge = 2;

struct P {
    double x = 0, y = 0;  // points (screen pixels at 1:1)
};

struct Segment {
    P to;
    bool curve = false;
    P c1, c2;
};

struct Subpath {
    P start;
    std::vector<Segment> segs;
    bool closed = false;  // ends on its start
};

struct Shape {
    std::vector<Subpath> subpaths;
    bool stroke = false;
    int width = 0;  // points
    int join = kJoinMiter;
    int cap = kCapButt;
    double miter = 2.0;
};

// A zone where a difference is explained by a rule of ours.
struct Zone {
    const char* why;
    P centre;
    double radius;
};

struct Illustration {
    const char* name;
    std::vector<Shape> shapes;  // class k + 1 for shape k
    std::vector<Zone> zones;
};

std::int32_t world(double v) { return static_cast<std::int32_t>(std::lround(v * 256)); }
std::int32_t stored(double v) { return stored_of(world(v)); }

Segment line_to(P to) {
    Segment g;
    g.to = to;
    return g;
}

Subpath polygon(std::vector<P> pts, bool closed) {
    Subpath s;
    s.start = pts.front();
    for (std::size_t i = 1; i < pts.size(); ++i) s.segs.push_back(line_to(pts[i]));
    if (closed) s.segs.push_back(line_to(pts.front()));
    s.closed = closed;
    return s;
}

// Four Beziers from the top, as the ellipse tool draws them (an ellipse
// object), or from the right-hand side (an ordinary curved path).
Subpath circle(P c, double r, bool from_top = true) {
    const double k = r * 0.5523;
    Subpath s;
    if (!from_top) {
        s.start = {c.x + r, c.y};
        s.segs.push_back({{c.x, c.y + r}, true, {c.x + r, c.y + k}, {c.x + k, c.y + r}});
        s.segs.push_back({{c.x - r, c.y}, true, {c.x - k, c.y + r}, {c.x - r, c.y + k}});
        s.segs.push_back({{c.x, c.y - r}, true, {c.x - r, c.y - k}, {c.x - k, c.y - r}});
        s.segs.push_back({{c.x + r, c.y}, true, {c.x + k, c.y - r}, {c.x + r, c.y - k}});
        s.closed = true;
        return s;
    }
    s.start = {c.x, c.y - r};
    s.segs.push_back({{c.x + r, c.y}, true, {c.x + k, c.y - r}, {c.x + r, c.y - k}});
    s.segs.push_back({{c.x, c.y + r}, true, {c.x + r, c.y + k}, {c.x + k, c.y + r}});
    s.segs.push_back({{c.x - r, c.y}, true, {c.x - k, c.y + r}, {c.x - r, c.y + k}});
    s.segs.push_back({{c.x, c.y - r}, true, {c.x - r, c.y - k}, {c.x - k, c.y - r}});
    s.closed = true;
    return s;
}

Shape fill(std::vector<Subpath> subs) { return Shape{std::move(subs)}; }

Shape stroke(Subpath sub, int width, int join, int cap, double miter = 2.0) {
    Shape s{{std::move(sub)}};
    s.stroke = true;
    s.width = width;
    s.join = join;
    s.cap = cap;
    s.miter = miter;
    return s;
}

// ------------------------------------------------------------ our side

ColourSpec slot_colour(int slot) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(slot);
    return c;
}

OpRecord* build_chain(const Shape& shape, int slot) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    const auto widen = [&](P p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    for (const Subpath& s : shape.subpaths) {
        widen(s.start);
        for (const Segment& g : s.segs) {
            widen(g.to);
            if (g.curve) {
                widen(g.c1);
                widen(g.c2);
            }
        }
    }
    OpRecord* first = nullptr;
    OpRecord* last = nullptr;
    const auto append = [&](OpRecord* op) {
        if (first == nullptr) {
            first = op;
        } else {
            op_set_next(last, op);
        }
        last = op;
    };
    for (const Subpath& s : shape.subpaths) {
        append(init_moveto(stored(s.start.x), stored(s.start.y), world(x0), world(y0), world(x1),
                           world(y1)));
        for (const Segment& g : s.segs) {
            append(g.curve ? init_curveto(stored(g.to.x), stored(g.to.y), stored(g.c1.x),
                                          stored(g.c1.y), stored(g.c2.x), stored(g.c2.y))
                           : init_lineto(stored(g.to.x), stored(g.to.y)));
        }
    }
    if (shape.stroke) {
        append(init_setstkcol(slot_colour(slot)));
        append(init_setstkwid(static_cast<std::uint16_t>(shape.width * 256)));
        append(init_setstkatb(static_cast<std::uint8_t>(shape.join),
                              static_cast<std::uint8_t>(shape.cap),
                              static_cast<std::uint16_t>(std::lround(shape.miter * 256))));
        append(init_stroke());
    } else {
        append(init_setincol(slot_colour(slot)));
        append(init_fill());
    }
    return first;
}

// Slot of class k (1-based); 15 is the white background.
int slot_of_class(int k) { return k - 1; }

std::vector<int> render_ours(const Illustration& ill) {
    TreeNode* prev = nullptr;
    TreeNode* root = make_group_node(nullptr, nullptr);
    for (std::size_t i = 0; i < ill.shapes.size(); ++i) {
        TreeNode* node = make_path_node(nullptr, build_chain(ill.shapes[i], slot_of_class(static_cast<int>(i) + 1)));
        if (prev == nullptr) {
            link_child(root, node);
        } else {
            link_next(prev, node);
        }
        prev = node;
    }
    document().illustration_root = root;
    full_display(false);
    std::vector<int> classes(kW * kH, 0);
    const platform::Display& d = platform::display();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int slot = d.read_pixel(x, y);
            classes[static_cast<std::size_t>(y * kW + x)] = slot == kBackgroundSlot ? 0 : slot + 1;
        }
    }
    return classes;
}

// ------------------------------------------------------------ Ghostscript

double gray_of_class(int k, int n) { return k == 0 ? 1.0 : 0.8 * (k - 1) / std::max(1, n - 1); }

std::string postscript(const Illustration& ill) {
    std::ostringstream ps;
    ps << "%!PS\n0 480 translate 1 -1 scale\n1 setgray 0 0 640 480 rectfill\n";
    const int n = static_cast<int>(ill.shapes.size());
    for (std::size_t i = 0; i < ill.shapes.size(); ++i) {
        const Shape& s = ill.shapes[i];
        ps << "newpath\n";
        for (const Subpath& sub : s.subpaths) {
            ps << sub.start.x << ' ' << sub.start.y << " moveto\n";
            for (std::size_t j = 0; j < sub.segs.size(); ++j) {
                const Segment& g = sub.segs[j];
                if (s.stroke && sub.closed && j + 1 == sub.segs.size() && !g.curve) {
                    ps << "closepath\n";
                } else if (g.curve) {
                    ps << g.c1.x << ' ' << g.c1.y << ' ' << g.c2.x << ' ' << g.c2.y << ' ' << g.to.x
                       << ' ' << g.to.y << " curveto\n";
                } else {
                    ps << g.to.x << ' ' << g.to.y << " lineto\n";
                }
            }
            if (s.stroke && sub.closed && sub.segs.back().curve) ps << "closepath\n";
        }
        ps << gray_of_class(static_cast<int>(i) + 1, n) << " setgray\n";
        if (s.stroke) {
            ps << s.width << " setlinewidth " << s.join << " setlinejoin " << (s.cap == kCapSquare ? 2 : s.cap)
               << " setlinecap " << s.miter << " setmiterlimit stroke\n";
        } else {
            ps << "eofill\n";
        }
    }
    ps << "showpage\n";
    return ps.str();
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Runs gs on the illustration; the gray value of every pixel, or empty.
std::vector<int> render_gs(const Illustration& ill, const std::filesystem::path& dir) {
    const auto ps_file = dir / (std::string(ill.name) + ".ps");
    const auto bmp_file = dir / (std::string(ill.name) + ".bmp");
    std::ofstream(ps_file) << postscript(ill);
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bmpgray -r72 -g640x480 "
                            "-dTextAlphaBits=1 -dGraphicsAlphaBits=1 -sOutputFile=" +
                            bmp_file.string() + " " + ps_file.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(bmp_file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
    const std::uint32_t offset = le32(b, 10);
    const std::uint32_t dib = le32(b, 14);
    const auto width = static_cast<int>(le32(b, 18));
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    if (width != kW || std::abs(height) != kH || (b[28] | (b[29] << 8)) != 8) return {};
    const std::size_t palette = 14 + dib;
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    if (b.size() < offset + stride * kH) return {};
    std::vector<int> gray(kW * kH);
    for (int y = 0; y < kH; ++y) {
        const int row = height > 0 ? kH - 1 - y : y;
        for (int x = 0; x < kW; ++x) {
            const unsigned idx = b[offset + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)];
            gray[static_cast<std::size_t>(y * kW + x)] = b[palette + 4 * idx + 1];
        }
    }
    return gray;
}

std::vector<int> gs_classes(const std::vector<int>& gray, int n) {
    std::vector<int> classes(gray.size());
    for (std::size_t i = 0; i < gray.size(); ++i) {
        int best = 0;
        double best_d = 1e9;
        for (int k = 0; k <= n; ++k) {
            const double d = std::fabs(gray[i] / 255.0 - gray_of_class(k, n));
            if (d < best_d) {
                best_d = d;
                best = k;
            }
        }
        classes[i] = best;
    }
    return classes;
}

bool class_near(const std::vector<int>& c, int x, int y, int k, int r) {
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
            if (c[static_cast<std::size_t>(yy * kW + xx)] == k) return true;
        }
    }
    return false;
}

constexpr double kVertexRadius = 4.0;

bool near_fill_vertex(const Illustration& ill, int x, int y) {
    for (const Shape& s : ill.shapes) {
        if (s.stroke) continue;
        for (const Subpath& sub : s.subpaths) {
            if (std::hypot(x - sub.start.x, y - sub.start.y) <= kVertexRadius) return true;
            for (const Segment& g : sub.segs) {
                if (!g.curve && std::hypot(x - g.to.x, y - g.to.y) <= kVertexRadius) return true;
            }
        }
    }
    return false;
}

// Three or more shapes meet within kEdge: where their edges cross, each
// picture may give the corner pixels to another of them.
bool junction(const std::vector<int>& c, int x, int y) {
    bool seen[64] = {};
    int distinct = 0;
    for (int dy = -kEdge; dy <= kEdge; ++dy) {
        for (int dx = -kEdge; dx <= kEdge; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
            const int k = c[static_cast<std::size_t>(yy * kW + xx)] & 63;
            if (!seen[k]) {
                seen[k] = true;
                ++distinct;
            }
        }
    }
    return distinct >= 3;
}

// The pixel lies in a gap of our picture narrower than 2 x kEdge with shape k
// on both sides: gs paints every pixel a shape touches and closes such gaps.
bool thin_gap(const std::vector<int>& c, int x, int y, int k) {
    const auto is = [&](int xx, int yy) {
        return xx >= 0 && yy >= 0 && xx < kW && yy < kH && c[static_cast<std::size_t>(yy * kW + xx)] == k;
    };
    const auto side = [&](int sx, int sy) {
        for (int d = 1; d <= kEdge; ++d) {
            if (is(x + sx * d, y + sy * d)) return true;
        }
        return false;
    };
    return (side(0, -1) && side(0, 1)) || (side(-1, 0) && side(1, 0));
}

// With KST_ORACLE_DUMP=dir set, a picture of each comparison: white where
// both are background, gray where they agree, red where only we paint, blue
// where only gs paints, magenta where both paint different shapes.
void write_diff(const Illustration& ill, const std::vector<int>& ours, const std::vector<int>& theirs,
                const char* dir) {
    std::ofstream out(std::filesystem::path(dir) / (std::string(ill.name) + "_diff.ppm"), std::ios::binary);
    out << "P6\n" << kW << ' ' << kH << "\n255\n";
    for (std::size_t i = 0; i < ours.size(); ++i) {
        unsigned char rgb[3] = {255, 255, 255};
        if (ours[i] == theirs[i] && ours[i] != 0) rgb[0] = rgb[1] = rgb[2] = 160;
        if (ours[i] != theirs[i]) {
            if (theirs[i] == 0) { rgb[1] = rgb[2] = 0; }
            else if (ours[i] == 0) { rgb[0] = rgb[1] = 0; }
            else { rgb[1] = 0; }
        }
        out.write(reinterpret_cast<const char*>(rgb), 3);
    }
}

class GhostscriptOracle : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gs is not installed";
        dir_ = std::filesystem::temp_directory_path() /
               ("kst_gs_oracle_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        shell::reset_program();
        reset_fill_renderer();
        init_random_table();
        shell::init_window(0, shell::kKindDrawNew, shell::kRasterType16Colour, shell::kDrawWindowW,
                           shell::kDrawWindowH, shell::kDrawWindowX, shell::kDrawWindowY);
        shell::set_current_window(&shell::window(0));
    }
    void TearDown() override {
        shell::reset_program();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Differences not explained by an edge or a zone.
    void compare(const Illustration& ill) {
        const std::vector<int> ours = render_ours(ill);
        const std::vector<int> gray = render_gs(ill, dir_);
        ASSERT_FALSE(gray.empty()) << "gs failed on " << ill.name;
        const int n = static_cast<int>(ill.shapes.size());
        const std::vector<int> theirs = gs_classes(gray, n);
        int differ = 0, unexplained = 0;
        std::vector<int> zone_hits(ill.zones.size(), 0);
        std::string first;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const auto i = static_cast<std::size_t>(y * kW + x);
                const int a = ours[i], b = theirs[i];
                if (a == b) continue;
                ++differ;
                if (class_near(theirs, x, y, a, kEdge) && class_near(ours, x, y, b, kEdge)) continue;
                if (junction(theirs, x, y) || thin_gap(ours, x, y, b)) continue;
                // Our filler snaps vertices to whole pixels; at a vertex of
                // shallow edges that moves the edge by several pixels along a
                // row.
                if (near_fill_vertex(ill, x, y)) continue;
                bool zoned = false;
                for (std::size_t z = 0; z < ill.zones.size() && !zoned; ++z) {
                    const Zone& zn = ill.zones[z];
                    if (std::hypot(x - zn.centre.x, y - zn.centre.y) <= zn.radius) {
                        ++zone_hits[z];
                        zoned = true;
                    }
                }
                if (zoned) continue;
                if (unexplained++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") ours " +
                            std::to_string(a) + " gs " + std::to_string(b);
                }
            }
        }
        if (const char* dump = std::getenv("KST_ORACLE_DUMP")) write_diff(ill, ours, theirs, dump);
        EXPECT_EQ(unexplained, 0) << ill.name << ": first at " << first << "; " << differ
                                  << " pixels differ in all";
        // Every shape shows in both pictures.
        for (int k = 1; k <= n; ++k) {
            const auto count = [&](const std::vector<int>& c) {
                return std::count(c.begin(), c.end(), k);
            };
            EXPECT_GT(count(ours), 0) << ill.name << " shape " << k;
            EXPECT_GT(count(theirs), 0) << ill.name << " shape " << k;
        }
        // Each named exception is really met (otherwise it is not needed).
        for (std::size_t z = 0; z < ill.zones.size(); ++z) {
            EXPECT_GT(zone_hits[z], 0) << ill.name << ": zone '" << ill.zones[z].why << "' unused";
        }
    }

    std::filesystem::path dir_;
};

TEST_F(GhostscriptOracle, FillsOfSeveralColoursWithHolesAndCurves) {
    compare({"fills",
             {
                 fill({polygon({{20, 20}, {300, 20}, {300, 200}, {20, 200}}, true)}),
                 fill({polygon({{100, 60}, {420, 90}, {250, 300}}, true)}),
                 fill({polygon({{340, 40}, {620, 40}, {620, 260}, {340, 260}}, true),
                       polygon({{400, 90}, {560, 90}, {560, 210}, {400, 210}}, true)}),
                 fill({circle({160, 360}, 90)}),
                 fill({circle({470, 370}, 80, false), circle({470, 370}, 40, false)}),
                 fill({polygon({{300, 300}, {380, 460}, {220, 460}}, true)}),
             },
             {}});
}

TEST_F(GhostscriptOracle, ThickStrokesWithEveryJoinAndCap) {
    std::vector<Shape> shapes;
    const int joins[] = {kJoinMiter, kJoinRound, kJoinBevel};
    const int caps[] = {kCapButt, kCapRound, kCapSquare};
    for (int j = 0; j < 3; ++j) {
        for (int c = 0; c < 3; ++c) {
            const double x = 40 + 200 * c, y = 40 + 140 * j;
            shapes.push_back(stroke(polygon({{x, y + 80}, {x + 50, y}, {x + 100, y + 80}, {x + 150, y + 20}},
                                            false),
                                    16, joins[j], caps[c]));
        }
    }
    compare({"thick", shapes, {}});
}

TEST_F(GhostscriptOracle, ClosedStrokesAndCurves) {
    compare({"closed",
             {
                 stroke(polygon({{40, 40}, {200, 40}, {200, 180}, {40, 180}}, true), 20, kJoinMiter, kCapSquare),
                 stroke(polygon({{260, 40}, {420, 40}, {340, 180}}, true), 14, kJoinBevel, kCapButt),
                 stroke(circle({530, 110}, 70), 12, kJoinRound, kCapButt),
                 stroke([] {
                     Subpath s;
                     s.start = {40, 400};
                     s.segs.push_back({{300, 400}, true, {80, 220}, {260, 220}});
                     s.segs.push_back({{600, 300}, true, {340, 460}, {560, 460}});
                     return s;
                 }(), 18, kJoinRound, kCapRound),
             },
             {}});
}

// Butt caps and bevel joins shorten the pen sweep at the curve's ends; the
// stroke must still lie on the curve.
TEST_F(GhostscriptOracle, CurvesWithShortenedSweeps) {
    const auto s_curve = [](double dy) {
        Subpath s;
        s.start = {40, 140 + dy};
        s.segs.push_back({{300, 140 + dy}, true, {80, 20 + dy}, {260, 20 + dy}});
        s.segs.push_back({{600, 100 + dy}, true, {340, 260 + dy}, {560, 260 + dy}});
        return s;
    };
    compare({"shortened",
             {
                 stroke(s_curve(0), 18, kJoinBevel, kCapButt),
                 stroke(s_curve(220), 30, kJoinMiter, kCapButt),
             },
             {}});
}

TEST_F(GhostscriptOracle, ThinStrokes) {
    compare({"thin",
             {
                 stroke(polygon({{30, 30}, {600, 60}, {320, 200}, {40, 120}}, false), 1, kJoinMiter, kCapButt),
                 stroke(polygon({{30, 250}, {600, 280}, {320, 450}}, true), 2, kJoinMiter, kCapButt),
                 stroke(circle({480, 150}, 60), 1, kJoinRound, kCapButt),
             },
             {}});
}

TEST_F(GhostscriptOracle, RulesThatDifferFromPostScript) {
    // A 170-degree turn: past the miter limit PostScript bevels, we cut the
    // miter at the limit (width x limit / 2 from the joint).
    const double a = 10.0 * 3.14159265358979 / 180.0;
    const P joint{300, 100};
    const P back{joint.x - 250 * std::cos(a), joint.y + 250 * std::sin(a)};
    // Bevel joins of strokes 7 pixels wide or less are drawn round.
    const P corner{200, 300};  // a sharp V: the bevel stays near the joint, the disc does not
    compare({"rules",
             {
                 stroke(polygon({{40, 100}, joint, back}, false), 20, kJoinMiter, kCapButt, 2.0),
                 stroke(polygon({{180, 440}, corner, {220, 440}}, false), 7, kJoinBevel, kCapButt),
             },
             {
                 {"miter cut at the limit instead of a bevel", joint, 20 + 2},
                 {"narrow bevel join drawn round", corner, 3.5 + 2},
             }});
}

}  // namespace
}  // namespace kst::render
