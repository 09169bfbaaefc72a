// boardsetup <pathtoinf/inffile.inf>: installs a board driver package; reports in boardsetup.log.
#include <string>
#include <vector>

#include "installers/boardsetup.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return vnt::installers::RunBoardSetup(args, vnt::installers::SystemBoardSetupOptions());
}
