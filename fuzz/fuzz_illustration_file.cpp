// libFuzzer target for the illustration-file reader: arbitrary bytes go
// through the same validation and tree building as a file loaded from disk.
// Whatever loads must save again into a stream the reader accepts, and that
// stream must be a fixed point: loading and saving it once more gives the
// same bytes; copying each top-level path's chain in memory gives the same
// record images. Every run frees what it built and resets the model.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model/settings.h"

namespace {

std::vector<std::uint8_t> save_image() {
    using namespace kst;
    DocumentState& d = document();
    mark_used_glyphs(d.illustration_root);
    std::uint8_t settings[kSettingsBlockSize];
    document_settings().store(settings);
    return build_file_image(kKindIllustration, settings, d.illustration_root, d.glyph_cache);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kst;
    const std::span<const std::uint8_t> bytes(data, size);
    if (load_illustration_image(bytes, "fuzz.kst") == 1) {
        const auto again = save_image();
        if (!validate_illustration_image(again).ok) __builtin_trap();
        if (load_illustration_image(again, "again.kst") != 1) __builtin_trap();
        if (save_image() != again) __builtin_trap();
        // The in-memory copy mode of the chain reader gives the same images.
        for (TreeNode* n = document().illustration_root->child; n; n = n->next) {
            if (!is_path(n)) continue;
            OpRecord* copy = read_op_chain(static_cast<const OpRecord*>(n->ops));
            const OpRecord* a = n->ops;
            const OpRecord* b = copy;
            for (; a && b; a = a->next, b = b->next)
                if (a->image_size != b->image_size ||
                    std::memcmp(a->image(), b->image(), a->image_size) != 0 ||
                    text_length(a) != text_length(b))
                    __builtin_trap();
            if (a || b) __builtin_trap();
            free_op_chain(copy);
        }
    }
    reset_model();
    return 0;
}
