#include "devmgr/devicemanagerapp.h"

#include "devmgr/devicemanagerdlg.h"
#include "platform/termination.h"

CDeviceManagerApp::CDeviceManagerApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CDeviceManagerApp::InitInstance()
{
    setOrganizationName(QStringLiteral("Corvane"));
    setApplicationName(QStringLiteral("Vantrel Studio"));
    // No display name: the window system would add it to every title, and the titles name the
    // studio already.
    // A request to end that comes while the dialog is being built (boards discovered, pages filled)
    // is kept, and the program ends once the dialog exists instead of dying where it stands.
    bool endRequested = false;
    vnt::OnTerminationRequest(this, [&endRequested] { endRequested = true; });
    // The program ends when the main dialog closes, not when its last window does (a window of a
    // lost board may still be open then; the dialog's pages close it as they go).
    setQuitOnLastWindowClosed(false);
    CDeviceManagerDlg dlg;
    connect(&dlg, &QDialog::finished, this, &QCoreApplication::quit, Qt::QueuedConnection);
    // Asked to end from outside, the dialog ends without asking; going, it closes the open windows.
    vnt::OnTerminationRequest(&dlg, [&dlg] { dlg.done(0); });
    if (endRequested)
        return 0;
    // Modeless, on the application's own loop: the plug-in windows share this thread and take
    // input beside the dialog.
    dlg.show();
    exec();
    return 0;
}
