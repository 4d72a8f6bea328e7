// The text tool, the text dialog's handler and the renderer's text hooks.
#include "text/text_setup.h"

#include <cstdio>
#include <string>

#include "model/document_state.h"
#include "model/model_hooks.h"
#include "platform/files.h"
#include "render/render_driver.h"
#include "shell/app_state.h"
#include "shell/dialog.h"
#include "shell/dialog_table.h"
#include "shell/graphics.h"
#include "shell/module_hooks.h"
#include "text/text_block.h"
#include "text/text_placement.h"
#include "text/type1_reader.h"

namespace kst::text {

namespace {

// Where the Name: line's text may reach: from its label to the frame.
constexpr int kNameLineRightInset = 8;
constexpr int kTextRowHeight = 16;

// Carries the insertion point from place_text to text_dialog_ok, which runs later, when the user
// confirms the dialog.
struct TextSetupState {
    std::int32_t point_x = 0;
    std::int32_t point_y = 0;
};

TextSetupState g_state;

// A field that isn't there reads as empty text, so callers need no null check.
std::string field(int id) {
    const shell::FieldText* f = shell::field_text(id);
    return f ? f->text : std::string();
}

// A file name as the user typed it, trailing blanks dropped.
std::string file_field() {
    std::string name = field(kTextFileField);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The shell's hook takes precedence and the model's is the fallback; with neither set the message
// is dropped.
void notice_box(const std::string& text) {
    if (auto fn = shell::app().hooks.message_box_hook) {
        fn(text.c_str());
    } else if (auto mb = model_hooks().message_box) {
        mb(text.c_str());
    }
}

// The label keeps the text even while the dialog is closed; only the drawing depends on its being
// open.
void show_name_line(const std::string& text) {
    shell::Label* line = shell::owner_label(shell::DialogKind::InsertText);
    if (line == nullptr) return;
    line->text = text;
    shell::Dialog& d = shell::dialog_of(shell::DialogKind::InsertText);
    if (!shell::dialog_is_open(d)) return;
    shell::hide_cursor();
    const int x = d.x + line->x;
    const int y = d.y + line->y;
    // Clears the whole row up to the frame first, since a shorter name would leave the end of a
    // longer one standing. In a dialog 300 wide with the label at x 20, the cleared width is 300 -
    // 20 - 8 = 272.
    shell::fill_rect(d.width - line->x - kNameLineRightInset, kTextRowHeight, x, y, shell::app().color_light,
                     shell::kWriteReplace);
    if (!text.empty()) shell::draw_text(x, y, text);
    shell::show_cursor();
}

// The control's id matters only when the action is neither Apply nor Cancel.
void text_dialog_action(shell::Control& ctrl, shell::DialogAction action) {
    if (action == shell::DialogAction::Apply) {
        text_dialog_ok();
    } else if (action == shell::DialogAction::Cancel) {
        shell::close_dialog(shell::dialog_of(shell::DialogKind::InsertText), true);
    } else if (ctrl.id == kFindFontNameId) {
        find_font_name();
    }
}

// The path a text block belongs to, for culling: the one the render
// traversal is at, or the one being built; null when neither holds it.
const OpRecord* path_of(const OpRecord* textblock) {
    // Compares op addresses, not contents, so two blocks with the same text are not confused. The
    // path being rendered is searched first.
    const DocumentState& d = document();
    for (const TreeNode* path : {static_cast<const TreeNode*>(d.render_path), static_cast<const TreeNode*>(d.last_path)}) {
        if (!is_path(path)) continue;
        for (const OpRecord* op = path->ops; op; op = op_next(op))
            if (op == textblock) return path->ops;
    }
    return nullptr;
}

// Passes no path because outline mode doesn't cull: glyphs outside the window must still widen the
// rendered bounds.
void outline_hook(const OpRecord* textblock, shell::Window& win) {
    render_textblock(textblock, nullptr, kTextOutline, win);
}

void paint_hook(const OpRecord* textblock, shell::Window& win) {
    render_textblock(textblock, path_of(textblock), kTextPaint, win);
}

void set_field_default(int id, const char* text) {
    if (shell::FieldText* f = shell::field_text(id)) f->text = text;
}

}  // namespace

// The point is stored before the dialog opens, because the OK handler reads it from there.
void place_text(std::int32_t x, std::int32_t y) {
    g_state.point_x = x;
    g_state.point_y = y;
    shell::open_dialog(shell::dialog_of(shell::DialogKind::InsertText));
}

void text_dialog_ok() {
    shell::Dialog& d = shell::dialog_of(shell::DialogKind::InsertText);
    int size = 0;
    // Reads a leading whole number, so "12.5" gives 12; text without one gives 0.
    if (std::sscanf(field(kTextSizeField).c_str(), "%d", &size) != 1) size = 0;
    const std::string file = file_field();
    const std::string text = field(kTextTextField);
    std::string name;
    int open_error = 0;
    const int kind = check_pfb(file, name, &open_error);
    if (kind == 1) {
        // Only a usable font closes the dialog. After the other two outcomes it stays open, so the
        // user can correct the file name.
        shell::close_dialog(d, false);
        // Nothing to set: no text block, no path.
        if (text.empty()) return;
        if (!insert_text(g_state.point_x, g_state.point_y, text, file, size, 0, 0, 0))
            notice_box("UNABLE to interpret " + name + " font file.");
    } else if (kind == -1) {
        notice_box("UNABLE to FIND " + file + ". " + platform::system_error_text(open_error));
    } else {
        notice_box("'" + file + "' is NOT a 'PostScript .pfb' file.");
    }
}

void find_font_name() {
    std::string name;
    const int kind = check_pfb(file_field(), name);
    // 1 shows the font's name, -1 says that the file was not found, and any other result that it
    // is not a PostScript font.
    show_name_line(kind == 1 ? name : kind == -1 ? kNameNotFound : kNameNotPostScript);
}

void init_text_blocks() {
    shell::module_hooks().place_text = place_text;
    shell::set_dialog_handler(shell::DialogKind::InsertText, text_dialog_action);
    // The defaults are filled in once, here; reset_text_blocks does not bring them back.
    set_field_default(kTextFileField, kDefaultFontFile);
    set_field_default(kTextTextField, kDefaultText);
    set_field_default(kTextSizeField, kDefaultSize);
    render::TextRenderHooks& h = render::text_render_hooks();
    h.outline = outline_hook;
    h.paint = paint_hook;
    shell::add_reset_function(reset_text_blocks);
}

// Forgets the insertion point only; what the user typed into the dialog's fields stays.
void reset_text_blocks() { g_state = TextSetupState{}; }

}  // namespace kst::text
