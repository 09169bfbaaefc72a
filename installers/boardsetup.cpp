#include "installers/boardsetup.h"

#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installers/driverstore.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace vnt::installers {
namespace {
constexpr const char* kRulesName = "60-vantrel.rules";

// Runs a system tool with an argument list and waits for it; its result does not matter.
void RunTool(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
        ::waitpid(pid, nullptr, 0);
}
} // namespace

std::filesystem::path BoardSetupLogFile()
{
    return vnt::paths::StateDir() / "boardsetup.log";
}

BoardSetupOptions SystemBoardSetupOptions()
{
    BoardSetupOptions options;
    options.logFile = BoardSetupLogFile();
    if (::geteuid() == 0) {
        options.installRules = true;
        options.rulesFile = vnt::paths::ShareDir() / kRulesName;
        options.rulesDir = "/etc/udev/rules.d";
        options.rulesInstalled = [] {
            // Boards attached now get their access at once rather than at their next plug-in.
            RunTool({"udevadm", "control", "--reload"});
            RunTool({"udevadm", "trigger", "--action=add", "--subsystem-match=usb", "--subsystem-match=tty"});
        };
    }
    return options;
}

int RunBoardSetup(const std::vector<std::string>& args, const BoardSetupOptions& options)
{
    namespace ds = vnt::driverstore;
    // The log is the program's only report; when it cannot be written the install still runs.
    std::ofstream log(options.logFile, std::ios::out | std::ios::trunc);
    if (args.size() != 1) {
        log << "Error missing command line argument.\n"
            << "Usage: boardsetup <pathtoinf\\inffile.inf>\n";
        return -2;
    }
    if (ds::CMP_WaitNoPendingInstallEvents(options.pendingWaitMs) != ds::WAIT_OBJECT_0) {
        log << "Error another installation is in progress.\n";
        return -1;
    }
    if (options.installRules) {
        const auto rules = vnt::io::ReadFile(options.rulesFile, 1u << 20);
        const std::filesystem::path target = options.rulesDir / kRulesName;
        if (!rules || !vnt::io::WriteFileAtomic(target, *rules))
            return 1;
        log << "Success installed file " << target.string() << "\n";
        if (options.rulesInstalled)
            options.rulesInstalled();
    }
    if (!ds::SetupCopyOEMInfA(args[0], options.storeDir, ds::SPOST_PATH, ds::SP_COPY_NOOVERWRITE))
        return 1;
    log << "Success installed file " << args[0] << "\n";
    return 0;
}

} // namespace vnt::installers
