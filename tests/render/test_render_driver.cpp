// The render driver: RenderScope and the attributes carried across objects,
// fill and stroke painting, gradients and map fills on screen, text blocks,
// ellipse objects, Draw-window modes and outlines, rendered bounds, partial
// redraw, clipping, the full display and the start-up picture.
#include <gtest/gtest.h>

#include <vector>

#include "model/traverse.h"
#include "render/display_list.h"
#include "render/ellipse.h"
#include "render/outline.h"
#include "render/render_driver.h"
#include "shell/app_state.h"
#include "shell/cursor.h"
#include "shell/graphics.h"
#include "stroke_fixture.h"

namespace kst::render::testing {
namespace {

// Both arguments are narrowed, slot to 16 bits and gray to 8, so a gray above 255 would wrap.
// Fields not set here keep the defaults of ColourSpec.
ColourSpec slot_colour(int slot, int gray) {
    ColourSpec c;
    c.slot = static_cast<std::uint16_t>(slot);
    c.gray = static_cast<std::uint8_t>(gray);
    return c;
}

// Path points go into ops in stored form, while boxes, widths and window coordinates are given in
// plain units of px * kUnit. Mixing the two puts a shape in the wrong place.
std::int32_t st(int px) { return stored_of(px * kUnit); }

// Builds op chains and trees; the trees belong to the document and are freed
// by the program reset.
class RenderTest : public FillFixture {
protected:
    // The base set-up must run first, because it prepares the window whose fields are set here.
    // Tests that need a narrower scope change it afterwards.
    void SetUp() override {
        FillFixture::SetUp();
        win().render_pass = kRenderFull;
        win().render_scope = shell::kScopeIllustration;
    }

    // A closed rectangle path x0,y0 .. x1,y1 (pixels) followed by `tail` ops.
    static OpRecord* rect_chain(int x0, int y0, int x1, int y1, std::vector<OpRecord*> tail) {
        // The moveto carries the path's box as well as its first point. The box is taken straight
        // from the arguments, so x0 <= x1 and y0 <= y1 must hold.
        OpRecord* first = init_moveto(st(x0), st(y0), x0 * kUnit, y0 * kUnit, x1 * kUnit, y1 * kUnit);
        OpRecord* last = first;
        // The last lineto returns to the start, so the path is closed by a real segment. Counting
        // from the moveto, op_next gives (x1, y0), then (x1, y1), (x0, y1) and (x0, y0); tests
        // that pick out one segment rely on this order.
        for (auto [x, y] : {std::pair{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}) {
            OpRecord* op = init_lineto(st(x), st(y));
            op_set_next(last, op);
            last = op;
        }
        for (OpRecord* op : tail) {
            op_set_next(last, op);
            last = op;
        }
        return first;
    }

    // A root group holding the given paths in order; returns the path nodes.
    static std::vector<TreeNode*> tree(std::vector<OpRecord*> chains) {
        // Nodes are made from the last chain to the first, because each one is handed its
        // following sibling when it is made. Inserting at the front puts the returned vector back
        // in the caller's order. At least one chain is needed, since paths.front() is read below.
        std::vector<TreeNode*> paths;
        TreeNode* next = nullptr;
        for (auto it = chains.rbegin(); it != chains.rend(); ++it) {
            next = make_path_node(next, *it);
            if (next != nullptr && next->next != nullptr) link_next(next, next->next);
            paths.insert(paths.begin(), next);
        }
        // The document's root pointer is simply overwritten here, so a test that builds a second
        // tree must first delete the old one or reset the program.
        TreeNode* root = make_group_node(nullptr, nullptr);
        link_child(root, paths.front());
        document().illustration_root = root;
        return paths;
    }

    // Pass and scope are read from win(), so a test sets them before calling this.
    static void render() { rerender_window(false, win()); }
};

TEST_F(RenderTest, LastPathPaintsOnlyTheCurrentObjectWithEarlierAttributes) {
    // Only the first path sets a colour. The second can come out in 7 only if the render still
    // walks the first path's attribute ops while leaving out its painting.
    const auto paths = tree({rect_chain(10, 10, 60, 60, {init_setincol(slot_colour(7, 100)), init_fill()}),
                             rect_chain(100, 10, 150, 60, {init_fill()})});
    document().last_path = paths[1];
    win().render_scope = shell::kScopeLastPath;
    render();
    EXPECT_EQ(pixel(30, 30), kBackground);  // the earlier object is not painted
    EXPECT_EQ(pixel(120, 30), 7);           // but its colour op is in force
    // With the whole Illustration both are painted.
    clear_screen();
    // The colour left over from the first render is replaced by 9, so the 7 expected below has to
    // come from this render's own pass over the colour op.
    document().gs_fill = slot_colour(9, 0);
    win().render_scope = shell::kScopeIllustration;
    render();
    EXPECT_EQ(pixel(30, 30), 7);
    EXPECT_EQ(pixel(120, 30), 7);
}

TEST_F(RenderTest, LastGroupPaintsTheCurrentObjectsGroup) {
    OpRecord* a = rect_chain(10, 10, 60, 60, {init_setincol(slot_colour(7, 100)), init_fill()});
    OpRecord* b = rect_chain(100, 10, 150, 60, {init_fill()});
    OpRecord* c = rect_chain(100, 100, 150, 150, {init_fill()});
    // The tree is root -> pa, group and group -> pb, pc. The colour op sits in pa, outside the
    // group, so painting the group in 7 shows that attributes also carry across a group boundary.
    TreeNode* pc = make_path_node(nullptr, c);
    TreeNode* pb = make_path_node(nullptr, b);
    link_next(pb, pc);
    TreeNode* group = make_group_node(nullptr, nullptr);
    link_child(group, pb);
    TreeNode* pa = make_path_node(nullptr, a);
    link_next(pa, group);
    TreeNode* root = make_group_node(nullptr, nullptr);
    link_child(root, pa);
    document().illustration_root = root;
    document().last_path = pc;
    win().render_scope = shell::kScopeLastGroup;
    render();
    EXPECT_EQ(pixel(30, 30), kBackground);
    EXPECT_EQ(pixel(120, 30), 7);
    EXPECT_EQ(pixel(120, 120), 7);
}

TEST_F(RenderTest, FillAndStrokeObjectPaintsBoth) {
    tree({rect_chain(40, 40, 140, 140,
                     {init_setincol(slot_colour(7, 100)), init_setstkcol(slot_colour(9, 0)),
                      init_setstkwid(10 * kUnit), init_setstkatb(kJoinMiter, kCapButt, 512),
                      init_fill(), init_stroke()})});
    render();
    // The 10-pixel stroke is centred on the path and covers 5 pixels to each side, so x = 40 shows
    // the stroke painted over the fill. (36, 36) is 4 pixels out in both directions, about 5.7
    // from the corner: beyond a round join's radius of 5 but inside the miter.
    EXPECT_EQ(pixel(90, 90), 7);
    EXPECT_EQ(pixel(40, 90), 9);
    EXPECT_EQ(pixel(36, 36), 9);  // the miter corner
    EXPECT_EQ(pixel(30, 30), kBackground);
    // The attributes stay in force after the render.
    EXPECT_EQ(document().gs_width, 10 * kUnit);
    EXPECT_EQ(document().gs_join, kJoinMiter);
}

TEST_F(RenderTest, TextBlockWithFillAndStrokeIsDrawnOnceAtTheFill) {
    // The counter is static so that a hook without captures can reach it. It is zeroed separately
    // because a static keeps its value if the test is repeated in one process.
    static int paints = 0;
    paints = 0;
    text_render_hooks().paint = [](const OpRecord*, shell::Window&) { ++paints; };
    OpRecord* m = init_moveto(st(20), st(20), 20 * kUnit, 20 * kUnit, 80 * kUnit, 40 * kUnit);
    OpRecord* t = init_textblock(PlacementBox::axis_aligned(20 * kUnit, 20 * kUnit, 60 * kUnit, 20 * kUnit),
                                 12, nullptr, "Font", 0, 0, 0);
    OpRecord* f = init_fill();
    OpRecord* s = init_stroke();
    op_set_next(m, t);
    op_set_next(t, f);
    op_set_next(f, s);
    tree({m});
    render();
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(painted().empty());  // no path fill or stroke of its own
    // A stroke alone draws it as well.
    op_set_next(t, s);
    // The text block already links to the stroke at this point, so the tree no longer reaches the
    // fill op when it is freed.
    free_op(f);
    render();
    EXPECT_EQ(paints, 2);
    text_render_hooks().paint = nullptr;
}

TEST_F(RenderTest, GradientAndMapFillsOnScreen) {
    // The four corners share the path's x range and extend past it in y, so the whole filled
    // rectangle lies within the gradient.
    const std::array<std::int32_t, 8> corners = {40 * kUnit, 0, 200 * kUnit, 0,
                                                 200 * kUnit, 200 * kUnit, 40 * kUnit, 200 * kUnit};
    // Samples a box a few pixels inside the rectangle (40, 40)-(200, 140), so that neither its
    // edges nor the background add a colour to the set.
    const auto colours_in_box = [&] {
        std::set<int> seen;
        for (int y = 45; y < 135; ++y)
            for (int x = 45; x < 195; ++x) seen.insert(pixel(x, y));
        return seen;
    };
    struct Case {
        int build_mode;
        int fill_mode;
        bool gradient;  // otherwise a map fill
        bool flat;
    };
    // Of these combinations only the gradient in gray-scale build with output fill is expected to
    // be halftoned; the others must show the plain fill colour.
    const Case cases[] = {
        {shell::kBuildSpotColor, shell::kFillOutput, true, true},
        {shell::kBuildGrayScale, shell::kFillOutput, true, false},
        {shell::kBuildGrayScale, shell::kFillFlat, true, true},
        {shell::kBuildSpotColor, shell::kFillOutput, false, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh program, which also drops the previous case's tree. The
        // reset discards window settings too, so the pass, build mode and fill mode are set again
        // after it.
        shell::reset_program();
        FillFixture::SetUp();
        win().render_pass = kRenderFull;
        set_buildmode(c.build_mode);
        win().fill_mode = static_cast<std::uint8_t>(c.fill_mode);
        OpRecord* qualifier =
            c.gradient ? init_gradfill(0, corners, 0)
                       : init_mapfill(1, PlacementBox::axis_aligned(0, 0, 16, 16), 0, 0,
                                      std::vector<std::uint8_t>(
                                          static_cast<std::size_t>(mapfill_bitmap_size(16, 16, 1)), 0xAA));
        // rect_chain would link a null op into the chain, so a failed allocation has to end the
        // test here.
        ASSERT_NE(qualifier, nullptr);
        tree({rect_chain(40, 40, 200, 140,
                         {init_setincol(slot_colour(7, 0)), init_setbckcol(slot_colour(15, 255)),
                          qualifier, init_fill()})});
        render();
        const std::set<int> seen = colours_in_box();
        if (c.flat) {
            // Comparing whole sets also rules out the background colour op: neither slot 15 nor
            // the bitmap's pattern may show in a flat fill.
            EXPECT_EQ(seen, (std::set<int>{display_slot(slot_colour(7, 0))}))
                << c.build_mode << " " << c.fill_mode;
        } else {
            EXPECT_GE(seen.size(), 4u) << "a halftoned gradient shows several grays";
        }
    }
}

// Runs the render tests' helpers against window 0, set up as a Draw window with its origin at
// zero, so a point at px * kUnit lands on window pixel px. Outlines are drawn by exclusive-or,
// which makes the number of times a pixel is touched matter in these tests.
class DrawWindowTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        shell::init_window(0, shell::kKindDrawNew, shell::kRasterType16Colour, shell::kDrawWindowW,
                           shell::kDrawWindowH, shell::kDrawWindowX, shell::kDrawWindowY);
        draw().origin_x = 0;
        draw().origin_y = 0;
        // outline_line_to, draw_ellipse and clip_line take no window argument and work on the
        // current one, so the Draw window has to be made current.
        shell::set_current_window(&draw());
    }
    void TearDown() override {
        // The partial redraw list points at ops of the document's tree, so it is cleared before
        // the base tear-down. Left in place, it would also restrict later renders.
        clear_partial_redraw();
        RenderTest::TearDown();
    }
    static shell::Window& draw() { return shell::window(0); }
    static int draw_pixel(int x, int y) {
        // read_pixel takes screen coordinates. The inner area starts after the border horizontally
        // but after the title height vertically.
        return platform::display().read_pixel(draw().x + draw().border + x, draw().y + draw().title_h + y);
    }
    // Counts pixels that differ from the background, so a pixel drawn twice in exclusive-or mode
    // counts as not painted.
    static int draw_painted() {
        int n = 0;
        for (int y = 0; y < draw().inner_h; ++y)
            for (int x = 0; x < draw().inner_w; ++x) n += draw_pixel(x, y) != kBackground ? 1 : 0;
        return n;
    }
};

TEST_F(DrawWindowTest, EllipseObjectIsOutlinedAsAnEllipse) {
    shell::Window& draw = DrawWindowTest::draw();
    draw.draw_mode = shell::kDrawLineOnly;
    // As the ellipse tool builds it: box (40, 40)-(140, 100).
    const int cx = 90, cy = 70, hx = 50, hy = 30, kx = 28, ky = 17;
    OpRecord* m = init_moveto(st(cx), st(cy - hy), 40 * kUnit, 40 * kUnit, 140 * kUnit, 100 * kUnit);
    // init_curveto takes the end point first and then the two control points. The four curves run
    // from the top to the right, bottom, left and back to the top.
    OpRecord* c1 = init_curveto(st(cx + hx), st(cy), st(cx + kx), st(cy - hy), st(cx + hx), st(cy - ky));
    OpRecord* c2 = init_curveto(st(cx), st(cy + hy), st(cx + hx), st(cy + ky), st(cx + kx), st(cy + hy));
    OpRecord* c3 = init_curveto(st(cx - hx), st(cy), st(cx - kx), st(cy + hy), st(cx - hx), st(cy + ky));
    OpRecord* c4 = init_curveto(st(cx), st(cy - hy), st(cx - hx), st(cy - ky), st(cx - kx), st(cy - hy));
    op_set_next(m, c1);
    op_set_next(c1, c2);
    op_set_next(c2, c3);
    op_set_next(c3, c4);
    op_set_next(c4, init_stroke());
    ASSERT_TRUE(is_ellipse_object(m));
    tree({m});
    const auto draw_pixels = [&] {
        PixelSet s;
        for (int y = 0; y < draw.inner_h; ++y)
            for (int x = 0; x < draw.inner_w; ++x)
                if (platform::display().read_pixel(draw.x + draw.border + x, draw.y + draw.title_h + y) != kBackground)
                    s.insert({x, y});
        return s;
    };
    shell::set_write_mode(shell::kWriteXor);
    rerender_window(false, draw);
    const PixelSet outline = draw_pixels();
    // Without this clear, the second outline would cancel the first under exclusive-or and the
    // comparison would mean nothing.
    platform::display().clear(kBackground);
    shell::set_write_mode(shell::kWriteXor);
    draw_ellipse(40, 40, 140, 100, kEllipseOutline);
    EXPECT_EQ(outline, draw_pixels());
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(read_region_bounds(m, x0, y0, x1, y1));
    EXPECT_EQ(x0, 40 * kUnit);
    EXPECT_EQ(y1, 100 * kUnit);
}

// The path's colour op would set slot 7. Finding 4 still in force shows that outline rendering
// passes over attribute ops, unlike the painting render, which leaves its attributes behind.
TEST_F(DrawWindowTest, StateOpsChangeNothingInOutlineRendering) {
    tree({rect_chain(40, 40, 140, 140, {init_setincol(slot_colour(7, 100)), init_fill()})});
    document().gs_fill = slot_colour(4, 0);
    rerender_window(false, draw());
    EXPECT_EQ(document().gs_fill.slot, 4);
}

TEST_F(DrawWindowTest, PickModeTestsAnchorsAndSegmentsAndDrawsNothing) {
    static std::vector<const OpRecord*> anchors;
    static int segments = 0;
    static const OpRecord* hit_at = nullptr;
    anchors.clear();
    segments = 0;
    OpRecord* m = rect_chain(20, 20, 120, 80, {init_stroke()});
    hit_at = op_next(op_next(op_next(m)));  // the anchor (120, 80)
    tree({m});
    // A hit is reported in two ways, by the pick state and by the return value; the text block
    // test's segment hook does the same.
    pick_hooks().anchor = [](const OpRecord* op, std::int32_t, std::int32_t) {
        anchors.push_back(op);
        if (op != hit_at) return false;
        document().pick_state = kPickPointHit;
        return true;
    };
    pick_hooks().segment = [](const OpRecord*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        ++segments;
        return false;
    };
    // The box is read before the pick render so that it can be compared with the one found
    // afterwards.
    std::int32_t bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    read_region_bounds(m, bx0, by0, bx1, by1);
    document().pick_state = kPicking;
    render_object(m, kRenderOutline, true, draw());
    // For each op the anchor is tested before the segment that leads to it. The moveto has no
    // segment, the next two linetos miss on both tests, and the third lineto hits on its anchor,
    // so its segment and the closing lineto are never tested. That gives four anchors and two
    // segments.
    EXPECT_EQ(anchors.size(), 4u);  // moveto, two linetos, then the hit
    EXPECT_EQ(anchors.back(), hit_at);
    EXPECT_EQ(segments, 2);         // the two segments before the hit
    EXPECT_EQ(draw_painted(), 0);   // nothing reaches the screen
    std::int32_t ax0 = 0, ay0 = 0, ax1 = 0, ay1 = 0;
    read_region_bounds(m, ax0, ay0, ax1, ay1);
    EXPECT_EQ(ax0, bx0);            // bounds are not written while picking
    EXPECT_EQ(ay1, by1);
    // Pick state and hooks are global. They are put back so that later renders draw instead of
    // picking and do not call into this test.
    document().pick_state = kPickOff;
    pick_hooks() = PickHooks{};
}

// A text block is picked by its glyph outlines: the pick render draws them
// through the text renderer like the Draw window does, and only the pick
// hooks see the pieces.
TEST_F(DrawWindowTest, PickModeTestsTheOutlineOfATextBlock) {
    static int outlines = 0;
    static int segments = 0;
    static const OpRecord* segment_op = nullptr;
    outlines = 0;
    segments = 0;
    segment_op = nullptr;
    // One glyph edge from (30, 50) to (70, 50), window pixels.
    text_render_hooks().outline = [](const OpRecord*, shell::Window&) {
        ++outlines;
        // outline_line_to draws from the current point, so the hook has to set the start of the
        // edge first.
        set_outline_current_point({30 * kUnit, 50 * kUnit});
        outline_line_to(70 * kUnit, 50 * kUnit);
    };
    pick_hooks().segment = [](const OpRecord* op, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        ++segments;
        segment_op = op;
        document().pick_state = kPickSegmentHit;
        return true;
    };
    OpRecord* m = init_moveto(st(20), st(60), 20 * kUnit, 40 * kUnit, 80 * kUnit, 60 * kUnit);
    OpRecord* t = init_textblock(PlacementBox::axis_aligned(20 * kUnit, 40 * kUnit, 60 * kUnit, 20 * kUnit),
                                 12, nullptr, "Font", 0, 0, 0);
    op_set_next(m, t);
    op_set_next(t, init_fill());
    tree({m});
    document().pick_state = kPicking;
    render_object(m, kRenderOutline, true, draw());
    EXPECT_EQ(outlines, 1);
    EXPECT_EQ(segments, 1);
    // The edge comes from inside the text renderer and has no op of its own; the segment hook is
    // given the moveto of the chain, not the text block op.
    EXPECT_EQ(segment_op, m);  // the hit lands on the text's path
    EXPECT_EQ(document().pick_state, kPickSegmentHit);
    EXPECT_EQ(draw_painted(), 0);
    document().pick_state = kPickOff;
    pick_hooks() = PickHooks{};
    text_render_hooks().outline = nullptr;
}

TEST_F(DrawWindowTest, ModesLineOnlyAndBitmapOnly) {
    tree({rect_chain(20, 20, 120, 80, {init_setincol(slot_colour(7, 0)), init_fill()})});
    draw().draw_mode = shell::kDrawBitmapOnly;
    rerender_window(false, draw());
    EXPECT_EQ(draw_painted(), 0);
    draw().draw_mode = shell::kDrawLineOnly;
    rerender_window(false, draw());
    // The four sides, exclusive-or with colour 15, nothing inside.
    EXPECT_EQ(draw_pixel(70, 20), kBackground ^ 15);
    EXPECT_EQ(draw_pixel(120, 50), kBackground ^ 15);
    EXPECT_EQ(draw_pixel(20, 20), kBackground ^ 15);
    EXPECT_EQ(draw_pixel(70, 50), kBackground);
    // Each side leaves out its start pixel and draws its end pixel, so every corner is touched
    // exactly once: 100 + 60 + 100 + 60 = 320. If sides drew both ends, exclusive-or would erase
    // the corners again.
    EXPECT_EQ(draw_painted(), 2 * 100 + 2 * 60);
    // Drawing again erases.
    rerender_window(false, draw());
    EXPECT_EQ(draw_painted(), 0);
}

TEST_F(DrawWindowTest, RenderedBoundsIncludeControlPoints) {
    // The box starts as zeros, so the values checked below can only come from the render.
    OpRecord* m = init_moveto(st(20), st(100), 0, 0, 0, 0);
    op_set_next(m, init_curveto(st(200), st(100), st(60), st(10), st(150), st(30)));
    tree({m});
    rerender_window(false, draw());
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(read_region_bounds(m, x0, y0, x1, y1));
    EXPECT_EQ(x0, 20 * kUnit);
    // This is the y of the first control point. The curve itself stays well below it on screen: at
    // t = 0.5 it is at 12.5 + 3.75 + 11.25 + 12.5 = 40.
    EXPECT_EQ(y0, 10 * kUnit);
    EXPECT_EQ(x1, 200 * kUnit);
    EXPECT_EQ(y1, 100 * kUnit);
}

TEST_F(DrawWindowTest, PartialRedrawDrawsOnlyTheListedSegments) {
    OpRecord* m = rect_chain(20, 20, 120, 80, {});
    OpRecord* second = op_next(op_next(m));  // (120, 20) -> (120, 80)
    tree({m});
    set_partial_redraw(second, nullptr, nullptr);
    rerender_window(false, draw());
    // The listed side runs from y = 20 to y = 80 and leaves out its start pixel, which gives 60
    // pixels. The top side, checked below at (70, 20), is not listed and stays undrawn.
    EXPECT_EQ(draw_painted(), 60);
    EXPECT_EQ(draw_pixel(120, 50), kBackground ^ 15);
    EXPECT_EQ(draw_pixel(70, 20), kBackground);
}

TEST_F(DrawWindowTest, ClipLineCases) {
    // X and Y are the world coordinates of the last visible column and row, so the clip area
    // includes both 0 and these limits.
    const std::int32_t X = (draw().inner_w - 1) * kUnit, Y = (draw().inner_h - 1) * kUnit;
    struct Case {
        WorldPoint p, q;
        bool visible;
        WorldPoint cp, cq;
    };
    // In order: wholly inside, entering through the left edge, crossing top and bottom, and a
    // diagonal cut at two corners. The last two lie entirely left and entirely right of the window
    // although their y ranges overlap it.
    const Case cases[] = {
        {{256, 256}, {2560, 2560}, true, {256, 256}, {2560, 2560}},
        {{-2560, 1280}, {2560, 1280}, true, {0, 1280}, {2560, 1280}},
        {{1280, -2560}, {1280, Y + 2560}, true, {1280, 0}, {1280, Y}},
        {{-X, -Y}, {2 * X, 2 * Y}, true, {0, 0}, {X, Y}},
        {{-2560, 0}, {-256, Y}, false, {}, {}},
        {{X + 10, -10}, {X + 500, 300}, false, {}, {}},
    };
    for (const Case& c : cases) {
        const auto r = clip_line(c.p, c.q);
        ASSERT_EQ(r.has_value(), c.visible);
        if (!c.visible) continue;
        // The tolerance allows for rounding where an edge cuts the line. The ends must also keep
        // their order, with the first result belonging to p.
        EXPECT_NEAR(r->first.x, c.cp.x, 300);
        EXPECT_NEAR(r->first.y, c.cp.y, 300);
        EXPECT_NEAR(r->second.x, c.cq.x, 300);
        EXPECT_NEAR(r->second.y, c.cq.y, 300);
    }
}

TEST_F(DrawWindowTest, OutlineStepsOfTwoPixelsArePixels) {
    shell::set_write_mode(shell::kWriteXor);
    set_outline_current_point({10 * kUnit, 10 * kUnit});
    // A step of (2, 1) pixels is drawn as its middle and its end. The middle is (11, 10.5), which
    // lands on pixel (11, 10).
    outline_line_to(12 * kUnit, 11 * kUnit);
    EXPECT_EQ(draw_pixel(12, 11), kBackground ^ 15);
    EXPECT_EQ(draw_pixel(11, 10), kBackground ^ 15);  // the middle pixel
    EXPECT_EQ(draw_pixel(10, 10), kBackground);       // not the start
    // The move stays within pixel (12, 11), so nothing may be drawn; a second exclusive-or there
    // would erase the pixel. The current point still advances by the 100 units, as the check after
    // draw_world_line shows.
    outline_line_to(12 * kUnit + 100, 11 * kUnit + 100);  // same pixel
    EXPECT_EQ(draw_painted(), 2);
    // draw_world_line keeps the current point.
    draw_world_line({50 * kUnit, 50 * kUnit}, {90 * kUnit, 50 * kUnit});
    EXPECT_EQ(outline_current_point(), (WorldPoint{12 * kUnit + 100, 11 * kUnit + 100}));
    EXPECT_EQ(draw_painted(), 2 + 40);
}

// A notice during a render (here the fill's two-subpath notice) hides and
// shows the cursor; the objects after it must still paint in replace mode.
TEST_F(RenderTest, NoticeDuringARenderLeavesTheDrawingModeAlone) {
    shell::init_cursor_hooks();
    // The second rectangle is appended to this chain with its own moveto, which makes one path of
    // two subpaths. Its colour and fill ops at the end serve both.
    OpRecord* two = rect_chain(10, 10, 60, 60, {});
    OpRecord* tail = two;
    while (op_next(tail) != nullptr) tail = op_next(tail);
    OpRecord* second = rect_chain(20, 20, 30, 30, {init_setincol(slot_colour(7, 100)), init_fill()});
    op_set_next(tail, second);
    tree({two, rect_chain(100, 10, 150, 60, {init_setincol(slot_colour(9, 0)), init_fill()})});
    const int before = render_notice_count();
    render();
    EXPECT_GT(render_notice_count(), before);
    // (40, 40) is inside the outer rectangle and outside the inner one, so the check does not
    // depend on how the overlap is filled.
    EXPECT_EQ(pixel(40, 40), 7);
    // Had the notice left exclusive-or mode on, this pixel would be kBackground ^ 9 instead of 9.
    EXPECT_EQ(pixel(120, 30), 9);
    full_display(false);
    EXPECT_EQ(platform::display().read_pixel(120, 30), 9);
}

// A full render from a Draw window writes each path's rendered bounds: the
// box of its own points, whatever its stroke is drawn with.
TEST_F(RenderTest, StrokedPathsKeepTheBoxOfTheirPointsAfterAFullRender) {
    const auto polyline = [](std::vector<OpRecord*> tail) {
        // The box covers the control points too: the anchors only span y 250 to 300, while 200 and
        // 350 come from the curve's two control points.
        OpRecord* first = init_moveto(st(40), st(300), 40 * kUnit, 200 * kUnit, 140 * kUnit, 350 * kUnit);
        OpRecord* l1 = init_lineto(st(90), st(250));
        OpRecord* l2 = init_curveto(st(140), st(300), st(100), st(200), st(130), st(350));
        op_set_next(first, l1);
        op_set_next(l1, l2);
        OpRecord* last = l2;
        for (OpRecord* op : tail) {
            op_set_next(last, op);
            last = op;
        }
        return first;
    };
    // Covers a thin stroke and two thick ones. With 12 pixels and square caps the ink reaches 6
    // pixels past the path, so a box that took in the stroke would fail the checks below.
    struct Case {
        int width_px;
        int join;
    } cases[] = {{1, kJoinMiter}, {12, kJoinMiter}, {12, kJoinRound}};
    for (const Case& c : cases) {
        OpRecord* chain = polyline({init_setstkcol(slot_colour(9, 0)), init_setstkwid(c.width_px * kUnit),
                                    init_setstkatb(c.join, kCapSquare, 512), init_stroke()});
        delete_tree(document().illustration_root);
        tree({chain});
        win().kind = shell::kKindDraw;
        full_display(false);
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(read_region_bounds(chain, x0, y0, x1, y1));
        EXPECT_EQ(x0, 40 * kUnit) << "width " << c.width_px;
        EXPECT_EQ(y0, 200 * kUnit) << "width " << c.width_px;
        EXPECT_EQ(x1, 140 * kUnit) << "width " << c.width_px;
        EXPECT_EQ(y1, 350 * kUnit) << "width " << c.width_px;
        // (65, 275) is the midpoint of the first segment, (40, 300) to (90, 250). It shows that
        // the stroke was really painted and the box is not just the one the path was built with
        // after a skipped render.
        EXPECT_NE(platform::display().read_pixel(65, 275), 15) << "width " << c.width_px;
    }
}

TEST_F(RenderTest, FullDisplayShowsTheIllustrationAtOneToOne) {
    tree({rect_chain(100, 100, 200, 150, {init_setincol(slot_colour(7, 0)), init_fill()})});
    win().zoom = -2;
    shell::set_zoom(-2, win());
    win().origin_x = -51200;
    win().origin_y = -23040;
    // A full copy of the window, taken after zoom and origin are moved away from one to one, so
    // the checks at the end can tell whether full_display restored what it changed.
    const shell::Window before = win();
    full_display(false);
    const platform::Display& d = platform::display();
    EXPECT_EQ(d.read_pixel(150, 120), 7);
    // One pixel left of the rectangle's edge at x = 100, which pins the picture to screen position
    // as well as scale.
    EXPECT_EQ(d.read_pixel(99, 120), 15);
    EXPECT_EQ(d.read_pixel(5, 5), 15);
    EXPECT_EQ(d.read_pixel(639, 479), 15);
    EXPECT_EQ(win().zoom, before.zoom);
    EXPECT_EQ(win().origin_x, before.origin_x);
    EXPECT_EQ(win().inner_w, before.inner_w);
    EXPECT_EQ(win().to_pixel_x, before.to_pixel_x);
    // The illustration counts as shown full screen after this call, whereas the start-up picture
    // leaves the value at 0.
    EXPECT_EQ(shell::fullscreen_shown(), 1);
}

TEST_F(RenderTest, StartupPictureCoversTheScreen) {
    full_display(true);
    const platform::Display& d = platform::display();
    EXPECT_EQ(d.read_pixel(0, 0), 14);
    EXPECT_EQ(d.read_pixel(639, 0), 14);
    std::set<int> colours;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) colours.insert(d.read_pixel(x, y));
    EXPECT_GE(colours.size(), 4u);  // its shapes are drawn over the colour-14 screen
    EXPECT_EQ(shell::fullscreen_shown(), 0);
    // Its first shape alone is the colour-14 screen.
    platform::display().clear(kBackground);
    const auto list = startup_picture();
    std::vector<std::uint16_t> first;
    // Copies the words up to and including the first fill. The scan compares raw words without
    // skipping operands, so it relies on no earlier operand having the value of kFill.
    for (std::size_t i = 0; i < list.size(); ++i) {
        first.push_back(list[i]);
        if (list[i] == display_op::kFill) break;
    }
    first.push_back(display_op::kEnd);
    full_display(false);  // the 640 x 480 window for play_display_list
    // The call above has just painted the screen, so it is cleared again before the single shape
    // is played.
    platform::display().clear(kBackground);
    shell::set_write_mode(shell::kWriteReplace);
    // The fields below are overwritten by hand to form a borderless window over the whole screen.
    // Clip limits and largest pixels are inclusive, hence 639 and 479 beside the sizes 640 and
    // 480. The copy puts the window back afterwards.
    shell::Window saved = win();
    win().x = 0;
    win().y = 0;
    win().border = 0;
    win().title_h = 0;
    win().inner_w = 640;
    win().inner_h = 480;
    win().clip_x1 = 639 * kUnit;
    win().clip_y1 = 479 * kUnit;
    win().max_px = 639;
    win().max_py = 479;
    play_display_list(first);
    win() = saved;
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}, {0, 479}}) {
        EXPECT_EQ(d.read_pixel(x, y), 14);
    }
}

TEST_F(RenderTest, MalformedDisplayListsStopSafely) {
    // None of these lists is closed with kEnd, so the player also has to stop when the words run
    // out, whether in the middle of an operation or before the first one.
    const std::vector<std::vector<std::uint16_t>> lists = {
        {display_op::kBegin, display_op::kPoint, 10},                      // operand missing
        {display_op::kBegin, display_op::kCurve, 1, 2, 3},                 // curve cut short
        {display_op::kBegin, 77, display_op::kPoint, 1, 1},                // unknown word
        {display_op::kColour},                                             // colour missing
        {},
    };
    // There is no result to check: the test passes if every call returns.
    for (const auto& l : lists) play_display_list(l);
    SUCCEED();
}

}  // namespace
}  // namespace kst::render::testing
