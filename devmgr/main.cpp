// Vantrel Studio: the device manager.
#include <cstdio>
#include <cstdlib>

#include "devmgr/devicemanagerapp.h"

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
    return app.InitInstance();
}
