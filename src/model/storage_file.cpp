// Saving and loading Storage files through the illustration file's stream
// writer, validator and reader.
#include "model/storage_file.h"

#include <array>
#include <vector>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/illustration_file.h"
#include "model/model_hooks.h"
#include "model/settings.h"
#include "model/storage.h"
#include "platform/byte_reader.h"
#include "platform/files.h"

namespace kst {

namespace {

constexpr int kSavedPause = 120;

std::array<std::uint8_t, kSettingsBlockSize> g_scratch{};

void close_requester() {
    if (model_hooks().close_file_requester) model_hooks().close_file_requester(false);
}

}  // namespace

std::span<const std::uint8_t> storage_settings_block() { return g_scratch; }

void reset_storage_file() { g_scratch.fill(0); }

int save_storage(const std::string& path) {
    DocumentState& d = document();
    const ModelHooks& h = model_hooks();
    if (!d.storage_root) {
        hooked_message_box("'Storage' area is empty.");
        return 0;
    }
    hooked_mark_used_glyphs(d.storage_root);
    d.io_count = 0;
    if (h.begin_device_errors) h.begin_device_errors();
    const std::vector<std::uint8_t> image =
        build_file_image(kKindStorage, g_scratch.data(), d.storage_root, d.glyph_cache);
    // Never report a file as saved that the reader would refuse.
    if (!check_and_write_image(path, image, "the Storage tree is damaged.")) return 0;
    d.io_count = static_cast<std::int32_t>(image.size());
    const std::string saved = "Storage is saved to " + path + ".";
    if (h.set_text_buffer) h.set_text_buffer(saved.c_str());
    if (h.status_box) h.status_box(saved.c_str());
    if (h.pause_ticks) h.pause_ticks(kSavedPause);
    if (h.close_status_box) h.close_status_box();
    close_requester();
    return 1;
}

int load_storage(const std::string& path) {
    const ModelHooks& h = model_hooks();
    if (h.begin_device_errors) h.begin_device_errors();
    {
        // A file larger than any Storage could be is not read at all.
        platform::File probe;
        if (probe.open(path, platform::OpenMode::ReadBinary) &&
            probe.size() > static_cast<long>(kMaxFileSize)) {
            hooked_message_box("Unable to LOAD " + path + ": the file is damaged (it is too large).");
            return 0;
        }
    }
    std::vector<std::uint8_t> image;
    int err = 0;
    if (!platform::read_whole_file(path, image, &err)) {
        hooked_device_error_box("Unable to FIND 'Storage' file on disk. " +
                               platform::system_error_text(err));
        return 0;
    }
    return load_storage_image(image, path);
}

int load_storage_image(std::span<const std::uint8_t> image, std::string_view name) {
    DocumentState& d = document();
    if (image.size() < kFileHeaderSize || image[0] != kFileMagic ||
        (image[1] != kKindIllustration && image[1] != kKindStorage)) {
        hooked_message_box("This is NOT a Kestrana file.");
        return 0;
    }
    StreamCheck check = validate_illustration_image(image);
    // A file without any object would cost the Storage in memory and then
    // be reported as a lack of memory.
    if (check.ok && check.nodes == 0) {
        check.ok = false;
        check.cause = "it holds no objects";
    }
    if (!check.ok) {
        hooked_message_box("Unable to LOAD " + std::string(name) + ": the file is damaged (" + check.cause +
                 ").");
        return 0;
    }
    std::copy_n(image.begin() + kFileHeaderSize, kSettingsBlockSize, g_scratch.begin());
    free_storage();
    d.io_count = 0;
    // Reading a tree points the build cursors at its last path and op. The
    // Storage is never drawn or edited: a path being built must go on in the
    // illustration, not grow in the Storage. Taken after the old Storage is
    // gone, so no cursor names a freed record.
    TreeNode* kept_path = d.last_path;
    OpRecord* kept_op = d.last_op;
    const PointLoc kept_start = d.subpath_start;
    const bool kept_start_loaded = d.subpath_start_loaded;

    platform::ByteReader reader(image);
    reader.seek(kFileHeaderSize + kSettingsBlockSize);
    TreeNode* root = read_tree(reader);
    d.last_path = kept_path;
    d.last_op = kept_op;
    d.subpath_start = kept_start;
    d.subpath_start_loaded = kept_start_loaded;
    if (root) append_glyph_entries(read_glyph_section(reader));
    d.io_count = static_cast<std::int32_t>(reader.pos() - (kFileHeaderSize + kSettingsBlockSize));
    close_requester();
    if (!root) {
        hooked_message_box("INSUFFICIENT MEMORY for 'Storage' load.");
        return 0;
    }
    d.storage_root = root;
    hooked_message_box(std::string(name) + "  is LOADED to Storage.");
    return 1;
}

}  // namespace kst
