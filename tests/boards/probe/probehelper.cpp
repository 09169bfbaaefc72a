// A second process for the tests: lists the probes it sees, or holds the board of a port open
// until its standard input closes. Its probes come from VANTREL_SIM.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "boards/probe/toraleb.h"
#include "sim/simbus.h"

int main(int argc, char** argv)
{
    vnt::sim::InstallFromEnvironment();
    CToralEbInfo infos[16];
    int count = 16;
    const int result = ToralEnumEbs(&count, infos);
    if (argc >= 2 && std::strcmp(argv[1], "list") == 0) {
        std::printf("%d\n", result);
        for (int i = 0; i < count; ++i)
            std::printf("%s %u %s\n", infos[i].portName, infos[i].status, infos[i].deviceName);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "hold") == 0) {
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(infos[i].portName, argv[2]) != 0)
                continue;
            CToralEb* board = ToralOpenEb(&infos[i]);
            if (!board) {
                std::printf("busy\n");
                return 3;
            }
            std::printf("opened\n");
            std::fflush(stdout);
            char c;
            while (::read(0, &c, 1) > 0) {
            }
            delete board;
            return 0;
        }
        return 4;
    }
    return 2;
}
