// Writing one PostScript file: the structuring comments, the dictionary and
// its parameters, the prolog, the page setup code, the illustration's objects
// (one emitter pass over the whole tree) and the trailer, then the
// completion notice. Six kinds: gray and colour print files, colour and gray
// EPS, one spot-colour plate and one process-colour plate.
#pragma once

#include <string>

#include "postscript/prolog.h"

namespace kst {
struct TreeNode;
}

namespace kst::postscript {

class PsStream;

constexpr const char* kCannotOpenForWrite = "ERROR: Can NOT OPEN disk file for write.";
// After the file name when writing failed part way (a full disk).
constexpr const char* kNotCompletelySaved = " is NOT completely SAVED. ";

// Process plates.
constexpr int kPlateCyan = 0;
constexpr int kPlateMagenta = 1;
constexpr int kPlateYellow = 2;
constexpr int kPlateBlack = 3;

// Writes the whole file `name` for the Illustration and shows the completion
// notice (or the open failure). `plate` is the spot colour's palette slot
// for a spot plate, the process plate 0..3 for a process plate, else 0.
// True when the file was created and written without error; a failed write
// shows the device error instead of the completion notice.
bool write_ps_file(const std::string& name, PsKind kind, int plate);

// The text of a file for `root` (no notice, no file): what write_ps_file
// writes, for tests and measurements. Date and user name are the current
// ones.
std::string ps_file_text(TreeNode* root, const std::string& name, PsKind kind, int plate);

// Writes the file's text for `root` to `out`.
void write_ps_text(PsStream& out, TreeNode* root, const std::string& name, PsKind kind, int plate);

// The notice after writing: empty for the device names that get none.
std::string completion_notice(const std::string& name, PsKind kind, int plate);

}  // namespace kst::postscript
