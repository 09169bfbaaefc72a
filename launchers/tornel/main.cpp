// tornelLauncher: opens the reference plug-in's window for a board behind the debug probe.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "launchers/tornel/tornellauncher.h"
#include "platform/termination.h"
#include "sim/simbus.h"

int main(int argc, char** argv)
{
    // Read before the application object takes the options it knows out of the list.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (!(platform && *platform) && !(x && *x) && !(wl && *wl)) {
        std::fprintf(stderr, "tornelLauncher needs a graphical display, and none was found.\n");
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel Studio"));
    // No display name: the window system would add it to every title, and the titles name the
    // studio already.
    // A simulated kit named by VANTREL_SIM stands in for the boards.
    vnt::sim::InstallFromEnvironment();

    CTornelLauncherDlg dlg(ParseTornelLauncherArgs(args));
    // Asked to end from outside, the plug-in's window closes as by its close box (now, or once it is
    // open); the launcher ends when the plug-in says it has exited.
    vnt::OnTerminationRequest(&dlg, [&dlg] { dlg.RequestEnd(); });
    return dlg.Run();
}
