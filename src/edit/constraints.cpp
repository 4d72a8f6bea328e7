// Pointer constraints and the Restrict settings; see constraints.h.
#include "edit/constraints.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "edit/selection.h"
#include "model/document_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/fields.h"
#include "shell/view_mapping.h"
#include "shell/window.h"

namespace kst::edit {

namespace {

constexpr std::int32_t kUnitsPerPoint = 256;
// The largest grid the Restrict dialog accepts: the extent of world space.
constexpr std::int64_t kMaxGridDistance = 8192000;
constexpr std::int64_t kMaxFractionScale = 1000000;  // digits past the sixth are ignored

struct ConstraintState {
    int mode = kRestrictXYAxis;
    std::int32_t distance = kDefaultGridDistance;
    OpRecord* ref_op = nullptr;
    TreeNode* ref_path = nullptr;
    bool field_filled = false;  // the dialog's field has had its start text
};

ConstraintState g_con;

// The reference op is used only while it is still one of its path's ops
// (the point editor may have removed it since).
bool reference_usable() {
    const TreeNode* path = g_con.ref_path;
    if (g_con.ref_op == nullptr || path == nullptr || path != document().last_path || !is_path(path)) return false;
    for (const OpRecord* op = path->ops; op; op = op_next(op))
        if (op == g_con.ref_op) return is_drawing_op(op);
    return false;
}

bool inside_clip(const shell::Window& win, std::int32_t x, std::int32_t y) {
    return x >= win.clip_x0 && x <= win.clip_x1 && y >= win.clip_y0 && y <= win.clip_y1;
}

std::int32_t screen_offset_x(const shell::Window& win) { return (win.x + win.border) * 256; }
std::int32_t screen_offset_y(const shell::Window& win) { return (win.y + win.title_h) * 256; }

// "8.0" -> 2048: points with decimals, times 256, truncated; -1 when the
// text is no number.
std::int64_t parse_points(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::int64_t whole = 0;
    int digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole > kMaxGridDistance) return kMaxGridDistance + 1;
    }
    std::int64_t frac = 0, scale = 1;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            if (scale < kMaxFractionScale) {
                frac = frac * 10 + (text[i] - '0');
                scale *= 10;
            }
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (digits == 0 || i != text.size()) return -1;
    return whole * kUnitsPerPoint + frac * kUnitsPerPoint / scale;
}

}  // namespace

int restriction_mode() { return g_con.mode; }
void set_restriction_mode(int mode) {
    if (mode == kRestrictXYAxis || mode == kRestrictGridsnap) g_con.mode = mode;
}
std::int32_t grid_distance() { return g_con.distance; }
void set_grid_distance(std::int32_t d) {
    if (d > 0 && d <= kMaxGridDistance) g_con.distance = d;
}

void set_reference_point(OpRecord* op, TreeNode* path) {
    g_con.ref_op = op;
    g_con.ref_path = path;
}
void clear_reference_point() { set_reference_point(nullptr, nullptr); }
OpRecord* reference_op() { return g_con.ref_op; }
TreeNode* reference_path() { return g_con.ref_path; }

std::int32_t snap_to_grid(std::int32_t v, std::int32_t d) {
    if (d <= 0) return v;
    const std::int64_t q = v / d;
    std::int64_t snapped = q * d;
    if (std::int64_t{v} - snapped >= d / 2) snapped += d;
    if (snapped > INT32_MAX) snapped -= d;
    return static_cast<std::int32_t>(snapped);
}

void constrain_pointer(std::int32_t rel_fx, std::int32_t rel_fy, std::int32_t& screen_fx, std::int32_t& screen_fy,
                       std::int32_t& wx, std::int32_t& wy) {
    const shell::Window* win = shell::current_window();
    if (win == nullptr) return;
    if (g_con.mode == kRestrictXYAxis) {
        if (!reference_usable()) return;
        const PointLoc loc = op_point(g_con.ref_op, 0);
        const std::int32_t rx = world_of(point_x(loc)), ry = world_of(point_y(loc));
        const shell::PixelPos r = shell::world_to_pixel(rx, ry, *win);
        const std::int64_t dx = std::llabs(std::int64_t{rel_fx} - r.x);
        const std::int64_t dy = std::llabs(std::int64_t{rel_fy} - r.y);
        const bool keep_x = dx >= dy;
        const std::int32_t nx = keep_x ? rel_fx : r.x;
        const std::int32_t ny = keep_x ? r.y : rel_fy;
        if (!inside_clip(*win, nx, ny)) return;
        // The axis taken from the reference point gets its exact world
        // value; the other keeps the pointer's.
        screen_fx = nx + screen_offset_x(*win);
        screen_fy = ny + screen_offset_y(*win);
        if (keep_x) {
            wy = ry;
        } else {
            wx = rx;
        }
        return;
    }
    const std::int32_t sx = snap_to_grid(wx, g_con.distance);
    const std::int32_t sy = snap_to_grid(wy, g_con.distance);
    const shell::PixelPos p = shell::world_to_pixel(sx, sy, *win);
    if (!inside_clip(*win, p.x, p.y)) return;
    screen_fx = p.x + screen_offset_x(*win);
    screen_fy = p.y + screen_offset_y(*win);
    wx = sx;
    wy = sy;
}

void restrict_dialog_save() {
    const shell::FieldText* f = shell::field_text(kIdGridDistanceField);
    if (f == nullptr) return;
    const std::int64_t d = parse_points(f->text);
    // Zero would leave the snap without a grid (and divide by it); a value
    // that is no number or beyond world space keeps the distance in force.
    if (d <= 0 || d > kMaxGridDistance) return;
    g_con.distance = static_cast<std::int32_t>(d);
}

void open_restrict_dialog() {
    if (!g_con.field_filled) {
        if (shell::FieldText* f = shell::field_text(kIdGridDistanceField)) f->text = kGridDistanceStartText;
        g_con.field_filled = true;
    }
    shell::open_dialog(shell::dialog_of(shell::DialogKind::Restrict));
}

void reset_constraints() { g_con = ConstraintState{}; }

}  // namespace kst::edit
