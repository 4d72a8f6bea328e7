// Jewel records, their shapes and the walks that build, hide, show and free
// them; see jewels.h.
#include "edit/jewels.h"

#include <array>
#include <new>
#include <utility>
#include <vector>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "model/pools.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

// A shape is a 9 x 9 pixel mask centred on the point: row r is dy = r - 4,
// bit c is dx = c - 4.
constexpr int kShapeRadius = 4;
constexpr int kShapeSide = 2 * kShapeRadius + 1;
using Shape = std::array<std::uint16_t, kShapeSide>;

// Equal to the shape radius, so a centre that passes well_inside has its whole 9 x 9 mask inside
// the clip rectangle.
constexpr int kJewelEdgeMargin = 4;
constexpr int kMarkerOutline = 3;  // the 7 x 7 outline of a selected point
constexpr int kMarkerFill = 2;     // its filled 5 x 5 square

constexpr void set_bit(Shape& s, int dx, int dy) {
    // Pixels outside the mask are dropped, which keeps the row index and the shift in range. The
    // corner dx = -4, dy = 4 lands in row 8, bit 0.
    if (dx < -kShapeRadius || dx > kShapeRadius || dy < -kShapeRadius || dy > kShapeRadius) return;
    s[static_cast<std::size_t>(dy + kShapeRadius)] |= static_cast<std::uint16_t>(1u << (dx + kShapeRadius));
}

constexpr Shape minus(Shape a, const Shape& b) {
    for (int i = 0; i < kShapeSide; ++i) a[static_cast<std::size_t>(i)] &= static_cast<std::uint16_t>(~b[static_cast<std::size_t>(i)]);
    return a;
}
constexpr Shape united(Shape a, const Shape& b) {
    for (int i = 0; i < kShapeSide; ++i) a[static_cast<std::size_t>(i)] |= b[static_cast<std::size_t>(i)];
    return a;
}

// Each corner is set by two of the four sides, which is harmless because set_bit ors.
constexpr Shape square_outline(int r) {
    Shape s{};
    for (int d = -r; d <= r; ++d) {
        set_bit(s, d, -r);
        set_bit(s, d, r);
        set_bit(s, -r, d);
        set_bit(s, r, d);
    }
    return s;
}

constexpr Shape filled_square(int r) {
    Shape s{};
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) set_bit(s, x, y);
    return s;
}

// Sets the pixels with |x| + |y| = r: for r = 4, column -1 gets rows 3 and -3.
constexpr Shape diamond(int r) {
    Shape s{};
    for (int x = -r; x <= r; ++x) {
        const int y = r - (x < 0 ? -x : x);
        set_bit(s, x, y);
        set_bit(s, x, -y);
    }
    return s;
}

// Midpoint circle.
constexpr Shape ring(int r) {
    Shape s{};
    // One octant is computed and mirrored eight ways. For r = 3 the steps are (3, 0), (3, 1) and
    // (2, 2), after which x drops to 1 while y is 3 and the loop ends, giving 16 pixels.
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                set_bit(s, sx * x, sy * y);
                set_bit(s, sx * y, sy * x);
            }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    return s;
}

// Bresenham line with both ends included and dy kept negative. Equal ends set a single pixel.
constexpr void line_bits(Shape& s, int x0, int y0, int x1, int y1) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int dy = y1 > y0 ? y0 - y1 : y1 - y0;
    const int step_x = x0 < x1 ? 1 : -1;
    const int step_y = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set_bit(s, x0, y0);
        if (x0 == x1 && y0 == y1) break;
        // Taken once per step, so both axis decisions use the error from before either change; a
        // diagonal step needs both.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += step_x;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += step_y;
        }
    }
}

// The flat edge lies at dy = -3 and the tip at dy = 4. Corners shared by two lines are simply set
// twice.
constexpr Shape triangle_outline() {
    Shape s{};
    line_bits(s, -4, -3, 4, -3);
    line_bits(s, 4, -3, 0, 4);
    line_bits(s, 0, 4, -4, -3);
    return s;
}

constexpr Shape small_triangle() {
    Shape s{};
    // The rows are 5, 5, 3 and 1 pixels wide.
    constexpr std::array<int, 4> half_width{2, 2, 1, 0};  // rows -2 ... 1
    for (int row = 0; row < 4; ++row)
        for (int x = -half_width[static_cast<std::size_t>(row)]; x <= half_width[static_cast<std::size_t>(row)]; ++x)
            set_bit(s, x, row - 2);
    return s;
}

constexpr Shape kCornerNormal = square_outline(3);
constexpr Shape kSmoothNormal = diamond(4);
constexpr Shape kControlNormal = triangle_outline();
// The grabbed additions leave out pixels of the normal look, so that the
// two exclusive-or draws together show their union.
constexpr Shape kCornerGrabbed = minus(filled_square(2), kCornerNormal);
// The ring meets the diamond at pixels such as (3, 1) and (2, 2). Drawn in both passes they would
// cancel out, so they are removed here and 25 pixels remain.
constexpr Shape kSmoothGrabbed = minus(united(ring(3), filled_square(2)), kSmoothNormal);
constexpr Shape kControlGrabbed = minus(small_triangle(), kControlNormal);
constexpr Shape kCornerDot = [] {
    Shape s{};
    set_bit(s, 0, 0);
    return s;
}();
// The same pixels as a grabbed smooth anchor in the full look, but drawn in one pass.
constexpr Shape kSmoothDot = united(kSmoothNormal, kSmoothGrabbed);
// The outline at radius 3 encloses the square of radius 2 without a gap, so the marker is a solid
// 7 x 7 block.
constexpr Shape kMarker = united(square_outline(kMarkerOutline), filled_square(kMarkerFill));

// Exclusive-or drawing with the cursor hidden; the colour state is put back.
class XorScope {
public:
    // The mode and colour are saved before anything changes them. The cursor goes away before the
    // first pixel is written, so that the drawing does not mix with its image.
    XorScope() : mode_(shell::app().write_mode), colour_(shell::app().draw_color) {
        shell::hide_cursor();
        shell::set_write_mode(shell::kWriteXor);
    }
    ~XorScope() {
        // The colour is restored only on a return to replace mode; for another mode the mode alone
        // is set again.
        if (mode_ == shell::kWriteReplace) {
            shell::set_draw_color(colour_);
            shell::set_write_mode(shell::kWriteReplace);
        } else {
            shell::set_write_mode(mode_);
        }
        // Shown last, once the caller's write mode is back.
        shell::show_cursor();
    }
    // A copy would run the destructor twice, restoring the state and showing the cursor once too
    // often.
    XorScope(const XorScope&) = delete;
    XorScope& operator=(const XorScope&) = delete;

private:
    int mode_;
    int colour_;
};

// True when the pixel lies more than the margin inside the clip rectangle.
bool well_inside(const shell::Window& win, std::int32_t px, std::int32_t py) {
    // The comparisons are strict: with a clip range of 0 to 100, centres from 5 to 95 pass and
    // their masks cover pixels 1 to 99.
    return px > (win.clip_x0 >> 8) + kJewelEdgeMargin && px < (win.clip_x1 >> 8) - kJewelEdgeMargin &&
           py > (win.clip_y0 >> 8) + kJewelEdgeMargin && py < (win.clip_y1 >> 8) - kJewelEdgeMargin;
}

// Does no clipping and sets no mode. The caller checks well_inside and holds an XorScope.
void xor_shape(const shell::Window& win, std::int32_t cx, std::int32_t cy, const Shape& shape) {
    for (int row = 0; row < kShapeSide; ++row) {
        const std::uint16_t bits = shape[static_cast<std::size_t>(row)];
        for (int col = 0; col < kShapeSide; ++col) {
            if (bits & (1u << col)) shell::put_window_pixel(win, cx + col - kShapeRadius, cy + row - kShapeRadius);
        }
    }
}

bool is_dot(JewelState s) { return s == JewelState::ShownDot || s == JewelState::HiddenDot; }
bool is_shown(JewelState s) { return s == JewelState::ShownFull || s == JewelState::ShownDot; }
bool is_anchor(JewelKind k) { return k == JewelKind::CornerAnchor || k == JewelKind::SmoothAnchor; }

// Null means there is nothing to draw, which is the case for a control jewel in the dot look.
const Shape* normal_shape(const Jewel& j) {
    const bool dot = is_dot(j.state);
    switch (j.kind) {
        case JewelKind::CornerAnchor: return dot ? &kCornerDot : &kCornerNormal;
        case JewelKind::SmoothAnchor: return dot ? &kSmoothDot : &kSmoothNormal;
        case JewelKind::StartControl:
        case JewelKind::EndControl: return dot ? nullptr : &kControlNormal;
    }
    return nullptr;
}

// The dot look has no grabbed addition, so grabbing a dot does not change its picture.
const Shape* grabbed_shape(const Jewel& j) {
    if (is_dot(j.state)) return nullptr;
    switch (j.kind) {
        case JewelKind::CornerAnchor: return &kCornerGrabbed;
        case JewelKind::SmoothAnchor: return &kSmoothGrabbed;
        case JewelKind::StartControl:
        case JewelKind::EndControl: return &kControlGrabbed;
    }
    return nullptr;
}

// Pixel of a jewel in the current window; false without a window.
bool jewel_pixel(const Jewel& j, const shell::Window*& win, std::int32_t& px, std::int32_t& py) {
    win = shell::current_window();
    if (win == nullptr || j.points == nullptr) return false;
    const shell::PixelPos p = shell::world_to_pixel(jewel_x(j), jewel_y(j), *win);
    px = p.x >> 8;
    py = p.y >> 8;
    return true;
}

void draw_look(const Jewel& j, const Shape* shape) {
    if (shape == nullptr) {
        // A dot without a shape is normal and passes silently; only a kind beyond the last
        // enumerator is reported.
        if (static_cast<int>(j.kind) > static_cast<int>(JewelKind::EndControl)) notice_line(" xor_jewelgp#1 ");
        return;
    }
    const shell::Window* win = nullptr;
    std::int32_t px = 0, py = 0;
    // A shape is drawn whole or not at all. Drawing and erasing both pass this test, so they agree
    // as long as neither the jewel nor the view has moved in between.
    if (!jewel_pixel(j, win, px, py) || !well_inside(*win, px, py)) return;
    XorScope scope;
    xor_shape(*win, px, py, *shape);
}

// --- records from the node pool ---

Jewel* new_jewel(JewelKind kind, JewelState state, TreeNode* path) {
    // The block comes from the node pool, so it has to go back through jfree with the same size,
    // as free_jewel does. The new jewel has no points and is not yet in the list.
    void* block = jalloc_mem(sizeof(Jewel));
    if (block == nullptr) return nullptr;
    Jewel* j = new (block) Jewel{};
    j->kind = kind;
    j->state = state;
    j->path = path;
    return j;
}

bool add_point(Jewel& j, PointLoc loc, OpRecord* op, TreeNode* path) {
    void* block = jalloc_mem(sizeof(JewelPoint));
    if (block == nullptr) return false;
    JewelPoint* p = new (block) JewelPoint{};
    p->loc = loc;
    p->op = op;
    p->path = path;
    // Appending keeps the first point in place, and that one gives the jewel its position. When
    // the pool is exhausted the chain stays as it was.
    JewelPoint** tail = &j.points;
    while (*tail) tail = &(*tail)->next;
    *tail = p;
    return true;
}

// Releases the whole chain from p on, so a caller that wants one point freed must cut its next
// link first.
void free_points(JewelPoint* p) {
    while (p) {
        JewelPoint* next = p->next;
        p->~JewelPoint();
        jfree(p, sizeof(JewelPoint));
        p = next;
    }
}

// Clears a drag reference that would otherwise dangle. It neither unlinks the jewel from the
// document's list nor erases it from the screen; both are up to the caller.
void free_jewel(Jewel* j) {
    DocumentState& d = document();
    if (d.drag_jewel == j) d.drag_jewel = nullptr;
    free_points(j->points);
    j->~Jewel();
    jfree(j, sizeof(Jewel));
}

// List order decides which jewel pick_jewel returns when several are within reach, so the earlier
// one wins.
void append_jewel(Jewel* j) {
    Jewel** tail = &document().jewels;
    while (*tail) tail = &(*tail)->next;
    *tail = j;
}

// The anchor jewel at exactly these stored coordinates, or null.
Jewel* find_anchor_jewel(std::int32_t sx, std::int32_t sy) {
    for (Jewel* j = document().jewels; j; j = j->next) {
        if (!is_anchor(j->kind) || j->points == nullptr) continue;
        // The stored x includes its low flag bit, so two points at the same place that differ in
        // that bit get separate jewels.
        if (point_x(j->points->loc) == sx && point_y(j->points->loc) == sy) return j;
    }
    return nullptr;
}

bool contains_path(const std::vector<TreeNode*>& paths, const TreeNode* p) {
    for (const TreeNode* q : paths)
        if (q == p) return true;
    return false;
}

void build_for_path(TreeNode* path, JewelLook look) {
    const JewelState state = look == JewelLook::Dot ? JewelState::ShownDot : JewelState::ShownFull;
    // Empty until the first drawing op has been handled, so a start control with no anchor before
    // it is left with its own point only.
    PointLoc previous_anchor{};
    for (OpRecord* op = path->ops; op; op = op_next(op)) {
        if (!is_drawing_op(op)) continue;
        const PointLoc anchor = op_point(op, 0);
        const std::int32_t sx = point_x(anchor), sy = point_y(anchor);
        // A place that already has an anchor jewel gains a point but is not drawn again, since a
        // second exclusive-or would erase it. This is how paths that meet, or a path that ends on
        // its start, share one jewel.
        if (Jewel* shared = find_anchor_jewel(sx, sy)) {
            add_point(*shared, anchor, op, path);
        } else if (Jewel* j = new_jewel(is_smooth(sx) ? JewelKind::SmoothAnchor : JewelKind::CornerAnchor, state,
                                        path)) {
            if (add_point(*j, anchor, op, path)) {
                append_jewel(j);
                xor_jewel(*j);
            } else {
                free_jewel(j);
            }
        }
        // Controls exist in the full look only. A moveto A followed by a curveto to B, all points
        // distinct, yields four jewels in the order A, B, start control, end control; the start
        // control is tied to A and the end control to B.
        if (op_type(op) == OpType::kCurveto && look == JewelLook::Full) {
            const std::array<std::pair<JewelKind, PointLoc>, 2> controls{
                std::pair{JewelKind::StartControl, previous_anchor}, std::pair{JewelKind::EndControl, anchor}};
            for (int k = 1; k <= 2; ++k) {
                const auto& [kind, tied] = controls[static_cast<std::size_t>(k - 1)];
                Jewel* j = new_jewel(kind, state, path);
                if (j == nullptr) continue;
                // The control's own point must go in first, because jewel_x, jewel_y and
                // move_jewel_to take the first point as the jewel's position.
                bool ok = add_point(*j, op_point(op, k), op, path);
                if (ok && tied) ok = add_point(*j, tied, op, path);
                if (!ok) {
                    free_jewel(j);
                    continue;
                }
                append_jewel(j);
                xor_jewel(*j);
            }
        }
        // Updated only after the controls are built; any earlier and the start control would be
        // tied to the curve's own end.
        previous_anchor = anchor;
    }
}

}  // namespace

// A path yields itself, a group yields the paths at every depth below it, and null or another kind
// of node yields an empty list.
std::vector<TreeNode*> paths_of(TreeNode* object) {
    std::vector<TreeNode*> paths;
    if (object == nullptr) return paths;
    if (!is_group(object)) {
        if (is_path(object)) paths.push_back(object);
        return paths;
    }
    // The group's own subtree only: its siblings are not part of it.
    std::vector<TreeNode*> pending{object->child};
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        while (n) {
            if (is_group(n)) {
                // The sibling is put aside before descending, so the walk resumes after the group.
                // Children P1, G(P2, P3), P4 come out as P1, P2, P3, P4.
                if (n->next) pending.push_back(n->next);
                n = n->child;
                continue;
            }
            if (is_path(n)) paths.push_back(n);
            n = n->next;
        }
    }
    return paths;
}

// Strict containment: an object does not contain itself. Nested groups are compared as well as
// paths, because the test comes before the descent.
bool object_contains(TreeNode* outer, const TreeNode* inner) {
    if (outer == nullptr || inner == nullptr || outer == inner || !is_group(outer)) return false;
    std::vector<TreeNode*> pending{outer->child};
    while (!pending.empty()) {
        TreeNode* n = pending.back();
        pending.pop_back();
        while (n) {
            if (n == inner) return true;
            if (is_group(n)) {
                if (n->next) pending.push_back(n->next);
                n = n->child;
                continue;
            }
            n = n->next;
        }
    }
    return false;
}

void jewel_walk(TreeNode* object, JewelWalk walk, JewelLook look) {
    const std::vector<TreeNode*> paths = paths_of(object);
    if (paths.empty()) return;
    DocumentState& d = document();
    switch (walk) {
        case JewelWalk::Build:
            // Build does not remove earlier jewels. A path should have none when it is built, as a
            // second pass would add its anchor points again and draw its controls twice, which
            // cancels them on the screen.
            for (TreeNode* p : paths) build_for_path(p, look);
            return;
        case JewelWalk::Hide:
        case JewelWalk::Show:
            for (Jewel* j = d.jewels; j; j = j->next) {
                // Only the owning path counts here, so an anchor shared by several paths is hidden
                // and shown with the path recorded in the jewel.
                if (!contains_path(paths, j->path)) continue;
                const bool shown = is_shown(j->state);
                // Skips jewels already in the wanted state. Drawing is a toggle, so touching them
                // would reverse what is on the screen.
                if ((walk == JewelWalk::Hide) != shown) continue;
                xor_jewel(*j);
                const bool dot = is_dot(j->state);
                if (walk == JewelWalk::Hide) {
                    j->state = dot ? JewelState::HiddenDot : JewelState::HiddenFull;
                } else {
                    j->state = dot ? JewelState::ShownDot : JewelState::ShownFull;
                }
            }
            return;
        case JewelWalk::Delete: {
            // Walks by the address of the link, so removing the head needs no special case. After
            // a removal the link already refers to the next jewel and must not advance.
            Jewel** link = &d.jewels;
            while (Jewel* j = *link) {
                bool any = false, all = true;
                for (const JewelPoint* p = j->points; p; p = p->next) {
                    if (contains_path(paths, p->path)) {
                        any = true;
                    } else {
                        all = false;
                    }
                }
                if (!any) {
                    link = &j->next;
                    continue;
                }
                // A control goes as soon as one of its points belongs to the object; an anchor
                // goes only when all of them do.
                if (all || !is_anchor(j->kind)) {
                    // Erased before it is freed, because the drawing position is read from the
                    // points.
                    if (is_shown(j->state)) xor_jewel(*j);
                    *link = j->next;
                    free_jewel(j);
                    continue;
                }
                // An anchor shared with a path outside the object stays for
                // that path, without the object's points.
                JewelPoint** pl = &j->points;
                while (JewelPoint* p = *pl) {
                    if (contains_path(paths, p->path)) {
                        *pl = p->next;
                        // Cut off from the chain so that free_points releases this point alone.
                        p->next = nullptr;
                        free_points(p);
                    } else {
                        pl = &p->next;
                    }
                }
                // At least one point is left here, since not all belonged to the object. Its path
                // becomes the owner, so later hide and show walks follow a path that remains. The
                // picture needs no redraw because the jewel keeps its place.
                j->path = j->points->path;
                link = &j->next;
            }
            return;
        }
    }
}

// The jewels stay in the list and remember whether they were dots, so a later show walk can bring
// back the same look.
void hide_all_jewels() {
    for (Jewel* j = document().jewels; j; j = j->next) {
        if (!is_shown(j->state)) continue;
        xor_jewel(*j);
        j->state = is_dot(j->state) ? JewelState::HiddenDot : JewelState::HiddenFull;
    }
}

// Nothing is erased from the screen, so jewels still shown must be hidden first or painted over
// afterwards.
void free_all_jewels() {
    DocumentState& d = document();
    Jewel* j = d.jewels;
    d.jewels = nullptr;
    while (j) {
        Jewel* next = j->next;
        free_jewel(j);
        j = next;
    }
    d.drag_jewel = nullptr;
}

// Its own inverse: a second call removes the picture, provided that position, look, grabbed flag
// and view are the same as at the first.
void xor_jewel(const Jewel& jewel) {
    draw_look(jewel, normal_shape(jewel));
    if (jewel.grabbed) draw_look(jewel, grabbed_shape(jewel));
}

// Toggles only the extra pixels of the grabbed look. The grabbed flag has to change along with it,
// or the next xor_jewel will not match the screen.
void xor_jewel_grabbed(const Jewel& jewel) {
    if (const Shape* s = grabbed_shape(jewel)) draw_look(jewel, s);
}

std::int32_t jewel_x(const Jewel& jewel) { return jewel.points ? world_of(point_x(jewel.points->loc)) : 0; }
std::int32_t jewel_y(const Jewel& jewel) { return jewel.points ? world_of(point_y(jewel.points->loc)) : 0; }

bool jewel_is_shown(const Jewel& jewel) { return is_shown(jewel.state); }
bool jewel_is_dot(const Jewel& jewel) { return is_dot(jewel.state); }
bool jewel_is_anchor(const Jewel& jewel) { return is_anchor(jewel.kind); }

int jewel_count() {
    int n = 0;
    for (const Jewel* j = document().jewels; j; j = j->next) ++n;
    return n;
}

void move_jewel_to(Jewel& jewel, std::int32_t x, std::int32_t y) {
    // A control jewel's second point is the anchor it belongs to, which stays.
    const bool anchor = is_anchor(jewel.kind);
    // An anchor moves every point it holds, so path ends that meet there stay together. A shown
    // jewel has to be erased before the move and drawn after it, because drawing uses the current
    // position.
    for (JewelPoint* p = jewel.points; p; p = anchor ? p->next : nullptr) {
        // The low bit of the stored x is a flag and not part of the position, so it is carried
        // over. With the bit set, a point moved to a place stored as 800 becomes 801.
        const std::int32_t flag = point_x(p->loc) & 1;
        set_point_x(p->loc, stored_of(x) | flag);
        set_point_y(p->loc, stored_of(y));
    }
}

// The same test as in xor_point_marker, so a caller can find out beforehand whether the marker
// would appear.
bool point_marker_fits(std::int32_t px, std::int32_t py) {
    const shell::Window* win = shell::current_window();
    return win != nullptr && well_inside(*win, px, py);
}

// A second call at the same pixel erases the marker. False means nothing was drawn, so there is
// nothing to erase later.
bool xor_point_marker(std::int32_t px, std::int32_t py) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr || !well_inside(*win, px, py)) return false;
    XorScope scope;
    xor_shape(*win, px, py, kMarker);
    return true;
}

}  // namespace kst::edit
