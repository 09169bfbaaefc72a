#include "installers/boardsetup.h"

#include <fstream>

#include "installers/driverstore.h"
#include "platform/paths.h"

namespace vnt::installers {

std::filesystem::path BoardSetupLogFile()
{
    return vnt::paths::StateDir() / "boardsetup.log";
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
    if (!ds::SetupCopyOEMInfA(args[0], options.storeDir, ds::SPOST_PATH, ds::SP_COPY_NOOVERWRITE))
        return 1;
    log << "Success installed file " << args[0] << "\n";
    return 0;
}

} // namespace vnt::installers
