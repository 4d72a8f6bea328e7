// The model's table of calls into the shell and later subsystems.
#include "model/model_hooks.h"

#include "model/glyph_cache.h"

namespace kst {

// Keeps one table of function pointers, created with null entries on first use, and routes calls
// through it. A message call with no hook does nothing, while glyph marking falls back to the
// model's own function.
ModelHooks& model_hooks() {
    static ModelHooks hooks;
    return hooks;
}

void reset_model_hooks() { model_hooks() = ModelHooks{}; }

void notice_line(const char* text) {
    if (model_hooks().show_message) model_hooks().show_message(text);
}

void hooked_message_box(const std::string& text) {
    if (model_hooks().message_box) model_hooks().message_box(text.c_str());
}

void hooked_device_error_box(const std::string& text) {
    const ModelHooks& h = model_hooks();
    if (h.set_text_buffer && h.text_buffer) {
        // The order matters: append_device_error adds to the text just stored, and only then is
        // the buffer read back.
        h.set_text_buffer(text.c_str());
        if (h.append_device_error) h.append_device_error();
        hooked_message_box(h.text_buffer());
    } else {
        hooked_message_box(text);
    }
}

int hooked_mark_used_glyphs(TreeNode* root) {
    return model_hooks().mark_used_glyphs ? model_hooks().mark_used_glyphs(root)
                                          : mark_used_glyphs(root);
}

}  // namespace kst
