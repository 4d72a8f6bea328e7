// The file requester: one dialog for every file command (illustration,
// Storage, bitmap, window and screen PCX, TIFF conversion), its title and
// button set per request, the file name fields each kind keeps between uses,
// running the operation, and the New or Quit that waits for it to close.
#pragma once

#include <string>

namespace kst::shell {

struct FieldText;

constexpr int kIdRequesterGo = 120;
constexpr int kIdRequesterCancel = 121;
constexpr int kIdRequesterField = 122;

// Request types.
constexpr int kRequestIllustration = 2;
constexpr int kRequestStorage = 3;
constexpr int kRequestBitmap = 4;
constexpr int kRequestWindow = 6;
constexpr int kRequestScreen = 8;
constexpr int kRequestTiff = 9;

// Opens the requester for `type`, with SAVE or LOAD; the name field is
// active with its whole text highlighted.
void file_requester(int type, bool save);
// The SAVE / LOAD button: runs the operation on the typed name.
void file_requester_go();
// Closes the requester (restoring the name on cancel), then runs the New or
// Quit that waited for it (a cancelled requester drops it).
void close_file_requester(bool cancel);

// The operation a request runs: 1 on success, 0 on failure (the operation
// shows its own notice). The illustration operations are installed by the
// dialog initialiser; the others by their modules.
using FileOperation = int (*)(const std::string& name);
void set_file_operation(int type, bool save, FileOperation op);

// The file name buffer of a request type (6 and 8 share one); null for an
// unknown type.
FieldText* requester_name(int type);
int requester_type();
// The default names of every type.
void init_default_file_names();

void reset_file_requester();

}  // namespace kst::shell
