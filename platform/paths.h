#pragma once
// Per-user folders and the program's own folders.
#include <filesystem>

namespace vnt::paths {

// Logs and dumps: $XDG_STATE_HOME/vantrel (else ~/.local/state/vantrel), created on demand.
std::filesystem::path StateDir();

// The user's own data (templates, ...): $XDG_DATA_HOME/vantrel (else ~/.local/share/vantrel).
std::filesystem::path DataDir();

// Lock files: $XDG_RUNTIME_DIR/vantrel, else a private folder in the temp folder; always mode 0700
// and owned by the user, so no other user can take or fake a claim.
std::filesystem::path RuntimeDir();

// The folder of the running program, where the other programs are too.
std::filesystem::path ProgramDir();

// The program's library folder: shared libraries and plug-ins. It is the folder the run path
// found this library in, so it is the program folder in the build tree and the private library
// folder of an installed tree.
std::filesystem::path LibraryDir();

// Read-only data shipped with the program (board table, templates, firmware images, board access
// rules): $VANTREL_SHARE_DIR, else <library dir>/share (in an installed tree a link to the data
// folder).
std::filesystem::path ShareDir();

} // namespace vnt::paths
