// Start-up in its fixed order, and the module initialisers of
// init_application. Each module whose initialiser runs at start-up adds its
// one call line at its slot below.
#include "shell/startup.h"

#include <string>

#include "bitmap/bitmap_layer.h"
#include "edit/attributes_setup.h"
#include "edit/edit_setup.h"
#include "edit/points_setup.h"
#include "edit/transform_setup.h"
#include "edit/storage_edit.h"
#include "model/document_state.h"
#include "model/model_hooks.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/input.h"
#include "print/print_dialog.h"
#include "postscript/output_commands.h"
#include "postscript/separations_setup.h"
#include "shell/app_state.h"
#include "shell/dialog_table.h"
#include "shell/event_loop.h"
#include "shell/file_requester.h"
#include "shell/graphics.h"
#include "shell/menus.h"
#include "shell/module_hooks.h"
#include "shell/pointer.h"
#include "shell/toolbox.h"
#include "render/colour.h"
#include "render/render_driver.h"
#include "render/fill_setup.h"
#include "text/type1_reader.h"
#include "text/text_setup.h"
#include "shell/windows.h"

namespace kst::shell {

namespace {

constexpr int kStartupPause = 100;
constexpr int kDisplayFailurePause = 200;
constexpr int kShowPicture = 1;

std::string& display_failure_hint() {
    static std::string hint;
    return hint;
}

void rerender_both_windows() {
    for (int n = 0; n < kWindowCount; ++n) refresh_window(false, window(n));
}

void select_first_tool() {
    if (auto fn = app().hooks.tool_button_hook) fn(0);
}

int display_build_mode() { return app().build_mode; }

// The model's calls into the shell. Entries a module has set for itself are
// kept; the notice boxes are linked only when their module installed them,
// so the model can tell that no question box exists.
void connect_model_hooks() {
    ModelHooks& m = model_hooks();
    const AppHooks& h = app().hooks;
    if (!m.show_message) m.show_message = show_message;
    if (!m.pause_ticks) m.pause_ticks = pause_ticks;
    if (!m.message_box) m.message_box = h.message_box_hook;
    if (!m.question_box) m.question_box = h.question_box_hook;
    if (!m.close_file_requester) m.close_file_requester = h.file_requester_hook;
    if (!m.select_first_tool && h.tool_button_hook) m.select_first_tool = select_first_tool;
    if (!m.rerender_windows) m.rerender_windows = rerender_both_windows;
    if (!m.display_build_mode) m.display_build_mode = display_build_mode;
}

}  // namespace

void set_display_failure_hint(const char* text) { display_failure_hint() = text ? text : ""; }

bool init_video() {
    auto* b = platform::backend();
    if (!b || !b->open()) return false;
    auto& d = platform::display();
    d.set_mode_flag(true);
    AppState& a = app();
    a.display_type = 'H';
    a.display_ready = 1;
    a.screen_width = platform::kScreenWidth;
    a.screen_height = platform::kScreenHeight;
    a.bits_per_pixel = 4;
    a.color_inactive = 1;
    a.color_highlight = 14;
    a.color_dark = 0;
    a.color_light = 15;
    a.color_image_final = 15;
    a.color_image_draw = 0;
    a.color_window_fill = 1;
    a.color_render_a = 15;
    a.color_render_b = 14;
    a.text_color = 15;
    a.text_back = 0;
    set_draw_color(0);
    set_write_mode(kWriteReplace);
    d.clear(kDesktopColour);
    return true;
}

void init_application() {
    // Halftoner: the table of 512 pseudo-random values.
    render::init_halftoner();

    // The window ScreenRects.
    init_screen_rects();

    // Selection hooks.
    edit::init_selection_hooks();

    // Constraint hooks.

    // Page-mark hooks.
    postscript::init_separations_module();

    // FullRender and renderer hooks.
    render::init_render_driver();

    // Transform-frame box tree.
    init_box_tree();

    // Bitmap-layer state and its hook.
    bitmap::init_bitmap_layer();

    // Toolbox hooks.
    init_toolbox_hooks();
    render::init_colour_hooks();

    // Menu hooks.
    init_menu_hooks();
    edit::init_point_editing();
    edit::init_storage_commands();
    edit::init_transforms();

    // Font reader's buffer.
    text::init_font_reader();

    // Dialog hooks.
    init_dialog_hooks();

    // Default file names.
    init_default_file_names();

    // Default field texts: PostScript output dialogs.
    postscript::init_postscript_output();

    // Default field texts: stroke, page and image-size fields.

    // Default field texts: text-block dialog.
    text::init_text_blocks();

    // Default field texts: SetValues spacing.

    // Default field texts: fill dialog.
    edit::init_attribute_commands();

    // Default field texts: print dialog.
    print::init_printing();

    connect_model_hooks();
}

void start_up() {
    // The fixed-point conversion constants (2^8, 2^16) are compile-time
    // constants of the modules that use them.
    AppLinks& links = app_links();
    links = AppLinks{};
    register_pointer_source();

    if (!platform::input().reset_mouse()) {
        platform::console_write("\n\nCan NOT run program because MOUSE DRIVER is not installed!!!\n");
        platform::console_write("   Refer to KESTRANA.DOC(section 'HARDWARE REQUIREMENTS') to\n");
        platform::console_write("   find out how to INSTALL your mouse DRIVER.\n");
        platform::console_write("\n\n");
        platform::exit_process(kExitNoMouse);
    }

    if (init_app_state()) links.app = &app();

    reset_document_state();
    links.document = &document();

    init_window(0, kKindDrawNew, kRasterType16Colour, kDrawWindowW, kDrawWindowH, kDrawWindowX, kDrawWindowY);
    set_current_window(&window(0));
    init_window(1, kKindFinal, kRasterType16Colour, kFinalWindowW, kFinalWindowH, kFinalWindowX, kFinalWindowY);

    if (!init_video()) {
        platform::console_write("***CANT set VIDEO_mode... \n");
        if (!display_failure_hint().empty()) platform::console_write(display_failure_hint());
        pause_ticks(kDisplayFailurePause);
        platform::exit_process(kExitNoDisplay);
    }

    init_application();

    if (auto fn = module_hooks().set_build_mode) {
        fn(kBuildSpotColor);
    } else {
        app().build_mode = kBuildSpotColor;
    }

    if (auto fn = app().hooks.full_render_hook) fn(kShowPicture);
    pause_ticks(kStartupPause);

    redraw_desktop();
}

}  // namespace kst::shell
