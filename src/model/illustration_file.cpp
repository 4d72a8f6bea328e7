// Saving and loading illustrations: the file operations with their notices,
// the safe write through a temporary file, and the steps after loading that
// belong to other subsystems (reached through the model hooks).
#include "model/illustration_file.h"

#include <cerrno>
#include <string>

#include "model/document_state.h"
#include "model/glyph_cache.h"
#include "model/model_hooks.h"
#include "model/pools.h"
#include "model/settings.h"
#include "model/traverse.h"
#include "platform/files.h"

namespace kst {

namespace {

constexpr int kSavedPause = 120;

int display_build_mode_or(int fallback) {
    return model_hooks().display_build_mode ? model_hooks().display_build_mode() : fallback;
}

}  // namespace

bool check_and_write_image(const std::string& path, std::span<const std::uint8_t> image,
                           const std::string& damaged) {
    if (!validate_illustration_image(image).ok) {
        hooked_message_box("ERROR:  " + path + "  is NOT saved: " + damaged);
        return false;
    }
    bool open_failed = false;
    int err = 0;
    if (!platform::replace_file(path, image, &open_failed, &err)) {
        if (open_failed)
            hooked_message_box("ERROR:  " + platform::system_error_text(err));
        else
            hooked_device_error_box("ERROR:  " + path + "  is NOT saved. ");
        return false;
    }
    return true;
}

int save_illustration(const std::string& path) {
    DocumentState& d = document();
    const ModelHooks& h = model_hooks();
    if (!d.illustration_root) {
        hooked_message_box("NO illustration is present to save.");
        return 0;
    }
    hooked_mark_used_glyphs(d.illustration_root);
    DocumentSettings& settings = document_settings();
    settings.build_mode = static_cast<std::uint8_t>(display_build_mode_or(settings.build_mode));
    d.io_count = 0;
    if (h.begin_device_errors) h.begin_device_errors();
    std::uint8_t block[kSettingsBlockSize];
    settings.store(block);
    const std::vector<std::uint8_t> image =
        build_file_image(kKindIllustration, block, d.illustration_root, d.glyph_cache);
    // A tree the writing walk cannot pass whole (a node that is neither
    // group nor path) gives a stream the reader refuses: never report such
    // a file as saved, and leave an earlier file of that name alone.
    if (!check_and_write_image(path, image, "its object tree is damaged.")) return 0;
    d.io_count = static_cast<std::int32_t>(image.size());
    const std::string saved = path + "  is SAVED to disk.";
    if (h.set_text_buffer) h.set_text_buffer(saved.c_str());
    if (h.status_box) h.status_box(saved.c_str());
    if (h.pause_ticks) h.pause_ticks(kSavedPause);
    if (h.close_status_box) h.close_status_box();
    if (h.close_file_requester) h.close_file_requester(false);
    return 1;
}

int load_illustration(const std::string& path) {
    const ModelHooks& h = model_hooks();
    if (h.begin_device_errors) h.begin_device_errors();
    std::vector<std::uint8_t> image;
    int err = 0;
    {
        // A file larger than any illustration could be is not read at all.
        platform::File probe;
        if (probe.open(path, platform::OpenMode::ReadBinary) && probe.size() > static_cast<long>(kMaxFileSize)) {
            hooked_message_box("Unable to LOAD " + path + ": the file is damaged (it is too large).");
            return 0;
        }
    }
    if (!platform::read_whole_file(path, image, &err)) {
        hooked_device_error_box("Unable to FIND file. " + platform::system_error_text(err));
        return 0;
    }
    return load_illustration_image(image, path);
}

int load_illustration_image(std::span<const std::uint8_t> image, std::string_view name) {
    DocumentState& d = document();
    const ModelHooks& h = model_hooks();
    if (image.size() < kFileHeaderSize || image[0] != kFileMagic ||
        (image[1] != kKindIllustration && image[1] != kKindStorage)) {
        hooked_message_box("This is NOT a Kestrana '.kst' file.");
        return 0;
    }
    // Nothing in memory changes until the whole stream is known to be sound.
    const StreamCheck check = validate_illustration_image(image);
    if (!check.ok) {
        hooked_message_box("Unable to LOAD " + std::string(name) + ": the file is damaged (" + check.cause +
                 ").");
        return 0;
    }
    // A Storage file's settings block is a scratch buffer without meaning
    // (all zeros from a program that never loaded a Storage file): taking it
    // would set the page setup to a page of no size and ask about a BuildMode
    // the file never had. Loading one keeps the document settings.
    const bool has_settings = image[1] == kKindIllustration;
    DocumentSettings& settings = document_settings();
    if (has_settings) settings = DocumentSettings::load(image.data() + kFileHeaderSize);
    if (d.illustration_root) delete_tree(d.illustration_root);
    d.io_count = 0;

    platform::ByteReader reader(image);
    reader.seek(kFileHeaderSize + kSettingsBlockSize);
    TreeNode* root = read_tree(reader);
    if (root) append_glyph_entries(read_glyph_section(reader));
    d.illustration_root = root;
    // The count started again when the old illustration was deleted, after
    // the header and the settings block.
    d.io_count += static_cast<std::int32_t>(reader.pos() - (kFileHeaderSize + kSettingsBlockSize));

    if (h.close_file_requester) h.close_file_requester(false);
    if (h.select_first_tool) h.select_first_tool();
    if (!root) {
        // The build cursors pointed into the old illustration or into the
        // partial tree; both are freed.
        d.last_path = nullptr;
        d.last_op = nullptr;
        hooked_message_box("Illustration is too BIG to load.");
        set_memory_level(0);
        return 0;
    }
    d.subpath_start = {};
    d.subpath_start_loaded = true;

    bool switched = false;
    if (has_settings && h.display_build_mode && settings.build_mode != h.display_build_mode() &&
        h.build_mode_question)
        switched = h.build_mode_question(settings.build_mode);
    if (display_build_mode_or(0) == 0 && h.palette_check_after_load) h.palette_check_after_load();
    if (!switched && h.rerender_windows) h.rerender_windows();
    return 1;
}

}  // namespace kst
