// VNTSML: starts the older studio for a chosen older chip.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "launchers/vntsml/olderstudiolauncher.h"

int main(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && !(x && *x) && !(wl && *wl)) {
        std::fprintf(stderr, "VNTSML needs a graphical display, and none was found.\n");
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel Studio"));
    // No display name: the window system would add it to every title, and the titles name the
    // studio already.
    COlderStudioLauncherDlg dlg;
    dlg.exec();
    return 0;
}
