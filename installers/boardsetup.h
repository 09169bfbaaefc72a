#pragma once
// boardsetup: installs the evaluation boards' driver package from the .inf file named on its
// command line and reports to its log file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vnt::installers {

struct BoardSetupOptions {
    std::filesystem::path logFile;  // created or truncated at start
    std::filesystem::path storeDir; // empty: the user's driver store
    std::uint32_t pendingWaitMs = 2000;
};

// boardsetup.log in the user's state folder.
std::filesystem::path BoardSetupLogFile();

// Runs the installer on the arguments after the program name; returns its exit code: -2 wrong
// number of arguments, -1 another installation still running, 0 installed, 1 the install failed.
int RunBoardSetup(const std::vector<std::string>& args, const BoardSetupOptions& options);

} // namespace vnt::installers
