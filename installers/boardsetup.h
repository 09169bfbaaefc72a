#pragma once
// boardsetup: installs the evaluation boards' driver package from the .inf file named on its
// command line and reports to its log file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vnt::installers {

struct BoardSetupOptions {
    std::filesystem::path logFile;  // created or truncated at start
    std::filesystem::path storeDir; // empty: the user's driver store
    std::uint32_t pendingWaitMs = 2000;
    // The board access rules (udev) that let the logged-in user open the boards: installing the
    // boards' driver on this platform means installing them, which only root may do.
    bool installRules = false;
    std::filesystem::path rulesFile;      // the rules shipped with the program
    std::filesystem::path rulesDir;       // where udev reads the system's own rules
    std::function<void()> rulesInstalled; // asks udev to apply the new rules to attached boards
};

// The options of the installed program: the user's log and store; as root also the rules,
// from the shipped data into /etc/udev/rules.d.
BoardSetupOptions SystemBoardSetupOptions();

// boardsetup.log in the user's state folder.
std::filesystem::path BoardSetupLogFile();

// Runs the installer on the arguments after the program name; returns its exit code: -2 wrong
// number of arguments, -1 another installation still running, 0 installed, 1 the install failed
// (the rules, when asked for, or the package).
int RunBoardSetup(const std::vector<std::string>& args, const BoardSetupOptions& options);

} // namespace vnt::installers
