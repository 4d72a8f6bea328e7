// Render driver; see render_driver.h.
#include "render/render_driver.h"

#include "model/document_state.h"
#include "model/traverse.h"
#include "render/colour.h"
#include "render/display_list.h"
#include "render/ellipse.h"
#include "render/fill.h"
#include "render/geometry.h"
#include "render/gradient.h"
#include "render/halftone.h"
#include "render/outline.h"
#include "render/rendered_bounds.h"
#include "render/stroke.h"
#include "shell/app_state.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "shell/window.h"

namespace kst::render {

namespace {

// Turns the op chains of objects into drawing. rerender_window makes the target window current,
// sets its write mode and starts iter_RENDER with render_path_callback, which passes each object
// on to render_object. That walks the chain once and hands its paint ops to paint_fill,
// stroke_path or the text hooks. Colours and stroke attributes live in the shared document state,
// so the result depends on the order in which objects are visited, including those not painted.
// init_render_driver connects this to the shell's hooks.
TextRenderHooks text_hooks;

// What one object carries besides its geometry.
struct ObjectState {
    const OpRecord* textblock = nullptr;
    const OpRecord* gradfill = nullptr;
    bool mapfill = false;
    bool ellipse = false;
};

void paint_fill(const OpRecord* first_op, const ObjectState& obj, shell::Window& win) {
    const ColourSpec& colour = document().gs_fill;
    shell::set_draw_color(display_slot(colour));
    set_fill_darkness(colour.gray);
    const bool grayscale = shell::app().build_mode == shell::kBuildGrayScale;
    // A gradient is halftoned in bilevelFills, and in OUTPUTFills on a
    // GrayScale display; a map fill always shows as a plain fill.
    const OpRecord* grad = obj.gradfill;
    // A gradient survives in two cases: kBilevelFills passes it on as it is, while kOutputFills on
    // a GrayScale display also needs halftoning switched on. Otherwise grad becomes null and the
    // area is filled with the plain colour.
    bool force_halftone = false;
    if (grad != nullptr) {
        if (win.fill_mode == kOutputFills && grayscale) {
            force_halftone = true;
        } else if (win.fill_mode != kBilevelFills) {
            grad = nullptr;
        }
    }
    if (force_halftone) set_halftone_active(true);
    if (obj.ellipse) {
        fill_ellipse_object(first_op, grad, kEllipseFilled);
    } else {
        opchain_fill(first_op);
        fill_end(grad, nullptr);
    }
    // The switch outlives this call, so it is turned off again before the next object's fill.
    if (force_halftone) set_halftone_active(false);
}

}  // namespace

TextRenderHooks& text_render_hooks() { return text_hooks; }

// Ops take effect in chain order: a colour or width op counts for the paint ops after it, and
// whatever is set last carries over to the next object. With paint false the attribute ops still
// run but fill, stroke and text are skipped.
void render_object(OpRecord* first_op, int render_type, bool paint, shell::Window& win) {
    if (first_op == nullptr) return;
    reset_rendered_bounds();
    ObjectState obj;
    DocumentState& doc = document();
    const bool pick_off = doc.pick_state == kPickOff;
    const bool outline = render_type == kRenderOutline;
    const bool full = render_type == kRenderFull;

    // While picking, an ellipse goes through the loop below as ordinary curves. With picking off,
    // its outline is drawn as a whole and the walk is skipped, whereas a full render still needs
    // the walk for the colour ops and only marks the object for paint_fill.
    if (pick_off && is_ellipse_object(first_op)) {
        if (outline) {
            fill_ellipse_object(first_op, nullptr, kEllipseOutline);
            const WorldBox& b = rendered_bounds();
            write_region_bounds(first_op, b.min_x, b.min_y, b.max_x, b.max_y);
            return;
        }
        obj.ellipse = true;
    }

    const OpRecord* before = nullptr;
    for (OpRecord* op = first_op; op != nullptr; before = op, op = op_next(op)) {
        if (outline && !pick_off && doc.pick_state != kPicking) break;  // a hit ends the pick
        switch (op_type(op)) {
            case OpType::kMoveto:
                if (outline) outline_moveto(op);
                break;
            case OpType::kLineto:
                if (outline) {
                    if (partial_redraw_draws(op)) {
                        outline_lineto(op);
                    } else {
                        // A segment that is not redrawn still moves the current point to its end,
                        // so the next drawn segment starts in the right place.
                        outline_moveto(op);
                    }
                }
                break;
            case OpType::kCurveto:
                if (outline) {
                    if (partial_redraw_draws(op)) {
                        outline_curveto(op);
                    } else {
                        outline_moveto(op);
                    }
                }
                break;
            case OpType::kSetincol:
                if (full) doc.gs_fill = op_colour(op);
                break;
            case OpType::kSetbckcol:
                if (full) doc.gs_back = op_colour(op);
                break;
            case OpType::kSetstkcol:
                if (full) doc.gs_stroke = op_colour(op);
                break;
            case OpType::kSetstkwid:
                if (full) doc.gs_width = op_stroke_width(op);
                break;
            case OpType::kSetstkatb:
                if (full) {
                    doc.gs_miter = op_miter(op);
                    doc.gs_join = op_join(op);
                    doc.gs_cap = op_cap(op);
                }
                break;
            case OpType::kGradfill:
                obj.gradfill = op;
                break;
            case OpType::kMapfill:
                obj.mapfill = true;
                break;
            case OpType::kTextblock:
                if (outline) {
                    // Also while picking: the glyph outlines are what a click
                    // on a text block hits (pick mode draws nothing).
                    if (text_hooks.outline != nullptr) text_hooks.outline(op, win);
                } else if (full && paint) {
                    // Once this is set, later fill and stroke ops of the chain paint the text
                    // block instead of the path.
                    obj.textblock = op;
                }
                break;
            case OpType::kFill:
                if (obj.textblock != nullptr) {
                    if (text_hooks.paint != nullptr) text_hooks.paint(obj.textblock, win);
                } else if (paint && full) {
                    paint_fill(first_op, obj, win);
                }
                break;
            case OpType::kStroke:
                if (obj.textblock != nullptr) {
                    // A stroke directly after a fill paints nothing, as the fill has already
                    // painted the text; fill then stroke gives one call, a lone stroke also one.
                    // The op before cannot be null here, because an earlier op set textblock.
                    if (op_type(before) != OpType::kFill && text_hooks.paint != nullptr) {
                        text_hooks.paint(obj.textblock, win);
                    }
                } else if (paint && full) {
                    stroke_path(first_op, win);
                }
                break;
            default:
                break;
        }
    }
    // Bounds gathered while picking or for a final window are not stored, so the path keeps the
    // box it had.
    if (!shell::is_final(win) && pick_off) {
        const WorldBox& b = rendered_bounds();
        write_region_bounds(first_op, b.min_x, b.min_y, b.max_x, b.max_y);
    }
}

void render_path_callback(OpRecord* first_op, int mode, int reached, void* context) {
    if (context == nullptr) return;
    // Every mode other than outline counts as a full render. Objects reported as not reached are
    // still passed on, with paint false, to keep the attributes up to date.
    const int type = mode == kRenderOutline ? kRenderOutline : kRenderFull;
    render_object(first_op, type, reached != 0, *static_cast<shell::Window*>(context));
}

void rerender_window(bool storage, shell::Window& win) {
    const bool final_window = shell::is_final(win);
    if (!final_window && win.draw_mode == shell::kDrawBitmapOnly) return;
    // Fills, strokes and outlines draw into the current window.
    shell::Window* const previous = shell::current_window();
    // The previous window is put back at the end, so a caller's current window survives the
    // render.
    shell::set_current_window(&win);
    // Through the window's own mode byte: the cursor, hidden and shown again
    // by any notice during the render, puts that byte's mode back.
    shell::set_window_write_mode(win, final_window ? shell::kWriteReplace : shell::kWriteXor);
    DocumentState& doc = document();
    const int mode = win.render_pass == kRenderOutline ? kRenderOutline : kRenderFull;
    if (storage) {
        iter_RENDER(doc.storage_root, doc.storage_root, mode, render_path_callback, &win);
    } else {
        TreeNode* root = doc.illustration_root;
        // The start stays at the root when there is no last path or its group is not found, so the
        // whole illustration is rendered.
        TreeNode* start = root;
        if (win.render_scope == shell::kScopeLastGroup && doc.last_path != nullptr) {
            TreeNode* group = find_container(root, doc.last_path);
            if (group != nullptr) start = group;
        } else if (win.render_scope == shell::kScopeLastPath && doc.last_path != nullptr) {
            start = doc.last_path;
        }
        iter_RENDER(root, start, mode, render_path_callback, &win);
    }
    shell::set_window_write_mode(win, shell::kWriteXor);
    shell::set_current_window(previous);
}

void init_render_driver() {
    shell::AppHooks& h = shell::app().hooks;
    h.render_window_hook = rerender_window;
    h.full_render_hook = [](int show_picture) { full_display(show_picture != 0); };
    h.render_object_hook = render_object;
    shell::add_reset_function(reset_render_driver);
}

void reset_render_driver() {
    // This also drops the text hooks; until they are installed again, render_object passes over
    // text blocks without drawing them.
    text_hooks = TextRenderHooks{};
    reset_outline();
    reset_stroke();
    reset_gradient();
    reset_geometry();
}

}  // namespace kst::render
