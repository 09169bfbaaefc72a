// uartsetup: installs the USB-UART bridge driver package for the running system.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "installers/uartsetup.h"

int main(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // Qt ends the process by itself when it finds no display, so this check has to come before
    // QApplication is built. A variable set to an empty string counts as not set.
    if (!(platform && *platform) && !(x && *x) && !(wl && *wl)) {
        std::fprintf(stderr, "uartsetup needs a graphical display for its messages, and none was found.\n");
        // A POSIX shell sees -1 as exit status 255, the same as after a failed installation.
        return -1;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel Studio"));
    return vnt::installers::RunUartSetup(vnt::installers::SystemUartSetupEnv());
}
