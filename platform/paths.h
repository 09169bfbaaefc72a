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

// The folder of the running program; programs, plug-ins and shared libraries all live there.
std::filesystem::path ProgramDir();

// Read-only data shipped with the program (board table, templates, firmware images):
// $VANTREL_SHARE_DIR, else <program dir>/share.
std::filesystem::path ShareDir();

} // namespace vnt::paths
