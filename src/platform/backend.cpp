// The registry of the one backend in use.
#include "platform/backend.h"

namespace kst::platform {

namespace {
std::unique_ptr<Backend>& slot() {
    static std::unique_ptr<Backend> current;
    return current;
}
}  // namespace

Backend* backend() { return slot().get(); }

void set_backend(std::unique_ptr<Backend> b) { slot() = std::move(b); }

}  // namespace kst::platform
