// VNTS: the older studio. The chip is the one DeviceDefault names; an argument names a document
// to open.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "oldstudio/app/mainframe.h"
#include "oldstudio/app/vantrelapp.h"
#include "platform/termination.h"
#include "sim/pport/simpport.h"

int main(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && !(x && *x) && !(wl && *wl)) {
        std::fprintf(stderr, "VNTS needs a graphical display, and none was found.\n");
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel Studio"));
    // Simulated parallel ports named by VANTREL_SIM stand in for the kernel's.
    vnt::sim::InstallParallelPortsFromEnvironment();
    vnt::old::CVantrelApp studio;
    // A termination request ends the program through its close path, without asking to save. It
    // is taken from before the port is opened: a request that comes while the studio starts runs
    // once the event loop does.
    vnt::OnTerminationRequest(&studio, [&studio] {
        if (studio.Frame())
            studio.Frame()->CloseWithoutAsking();
        else
            QCoreApplication::quit();
    });
    if (!studio.InitApplication())
        return 1;
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (!studio.InitInstance(args)) {
        studio.ExitInstance();
        return 1;
    }
    const int rc = app.exec();
    studio.ExitInstance();
    return rc;
}
