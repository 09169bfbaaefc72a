// A second process for the tests: lists the boards it sees, opens one, or holds one open until its
// standard input closes. Its boards come from VANTREL_SIM.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "boards/koraleb.h"
#include "sim/simbus.h"

int main(int argc, char** argv)
{
    vnt::sim::InstallFromEnvironment();
    if (argc >= 2 && std::strcmp(argv[1], "list") == 0) {
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL);
        for (int i = 0; i < count; ++i)
            std::printf("%04X %04X %04X %04X\n", infos[i].ebType, infos[i].chipId, infos[i].deviceId, infos[i].fwRev);
        return 0;
    }
    if (argc >= 4 && (std::strcmp(argv[1], "open") == 0 || std::strcmp(argv[1], "hold") == 0)) {
        CKoralEbInfo info;
        info.ebType = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 16));
        info.deviceId = static_cast<std::uint16_t>(std::strtoul(argv[3], nullptr, 16));
        CKoralEb* board = KoralOpenEb(&info, 0);
        if (!board) {
            std::printf("busy\n");
            return 3;
        }
        std::printf("opened\n");
        std::fflush(stdout);
        if (argv[1][0] == 'h') {
            char c;
            while (::read(0, &c, 1) > 0) {
            }
        }
        delete board;
        return 0;
    }
    return 2;
}
