// The calls the model makes into the shell and into later subsystems, as a
// plain table of function pointers (the model never includes them). The shell
// fills the table at start-up; each entry may be null and every call tests
// it first. Tests install capturing doubles.
#pragma once

#include <cstdint>
#include <string>

namespace kst {

struct TreeNode;

struct ModelHooks {
    // The notice line of the menu bar (internal error texts).
    void (*show_message)(const char* text) = nullptr;
    // Redraws the memory indicator with a value in whole thousands of bytes.
    void (*show_memory)(std::int32_t thousands) = nullptr;
    // The one-button notice box.
    void (*message_box)(const char* text) = nullptr;
    // The two-button question box: 1 for the first choice, 0 for the second.
    int (*question_box)(const char* text, const char* first, const char* second) = nullptr;
    // A message window without buttons, and its removal.
    void (*status_box)(const char* text) = nullptr;
    void (*close_status_box)() = nullptr;
    // The busy pause of n units.
    void (*pause_ticks)(int n) = nullptr;

    // Device errors: begin_device_errors before a file is opened;
    // set_text_buffer puts an operation's failure text into the shared text
    // buffer, append_device_error appends the device-error text to it, and
    // text_buffer reads it back for the message box.
    void (*begin_device_errors)() = nullptr;
    void (*set_text_buffer)(const char* text) = nullptr;
    void (*append_device_error)() = nullptr;
    const char* (*text_buffer)() = nullptr;

    // Steps of loading and saving owned by other subsystems.
    void (*close_file_requester)(bool cancel) = nullptr;
    void (*select_first_tool)() = nullptr;
    void (*rerender_windows)() = nullptr;  // both drawing windows
    // The display's BuildMode (0 SpotColor, 1 GrayScale).
    int (*display_build_mode)() = nullptr;
    // Asked when a loaded file's BuildMode differs from the display's: the
    // question and, on Change, the switch. True when the display was switched
    // (the re-render is then skipped).
    bool (*build_mode_question)(int file_build_mode) = nullptr;
    // The palette check after loading, in SpotColor only.
    void (*palette_check_after_load)() = nullptr;
    // Marks the glyph entries used by the text blocks of a tree and returns
    // their count; when null the model's own mark_used_glyphs runs.
    int (*mark_used_glyphs)(TreeNode* root) = nullptr;
    // Called before a tree is deleted (takes the selection markers off).
    void (*pre_delete)() = nullptr;
};

ModelHooks& model_hooks();
// Every hook back to null.
void reset_model_hooks();

// Calls show_message when installed.
void notice_line(const char* text);
// Calls message_box when installed.
void hooked_message_box(const std::string& text);
// An operation's failure text with the device-error text appended, shown in
// the message box (through the shell's text buffer when it is installed).
void hooked_device_error_box(const std::string& text);
// Marks the glyphs used by a tree through the mark_used_glyphs hook, or the
// model's own marking when none is installed; returns their count.
int hooked_mark_used_glyphs(TreeNode* root);

}  // namespace kst
