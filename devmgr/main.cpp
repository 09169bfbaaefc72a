// Vantrel Studio: the device manager.
#include <cstdio>
#include <cstdlib>

#include "devmgr/devicemanagerapp.h"
#include "sim/simbus.h"

namespace {

bool HaveDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true; // the user chose a platform (offscreen, vnc, ...) explicitly
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

} // namespace

int main(int argc, char** argv)
{
    if (!HaveDisplay()) {
        std::fprintf(stderr, "Vantrel Studio needs a graphical display, and none was found (DISPLAY and "
                             "WAYLAND_DISPLAY are not set).\n"
                             "Run it from a desktop session, or on a virtual display:\n"
                             "  xvfb-run -a ./build/bin/VantrelStudio\n");
        return 2;
    }
    CDeviceManagerApp app(argc, argv);
    // A simulated kit named by VANTREL_SIM stands in for the boards, installed before the first
    // walk over them.
    vnt::sim::InstallFromEnvironment();
    return app.InitInstance();
}
