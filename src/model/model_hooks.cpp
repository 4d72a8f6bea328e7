// The model's table of calls into the shell and later subsystems.
#include "model/model_hooks.h"

namespace kst {

ModelHooks& model_hooks() {
    static ModelHooks hooks;
    return hooks;
}

void reset_model_hooks() { model_hooks() = ModelHooks{}; }

void notice_line(const char* text) {
    if (model_hooks().show_message) model_hooks().show_message(text);
}

}  // namespace kst
