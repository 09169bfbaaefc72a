#include "devmgr/devicemanagerapp.h"

#include "devmgr/devicemanagerdlg.h"
#include "platform/termination.h"

CDeviceManagerApp::CDeviceManagerApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CDeviceManagerApp::InitInstance()
{
    setOrganizationName(QStringLiteral("Corvane"));
    setApplicationName(QStringLiteral("Vantrel Studio"));
    setApplicationDisplayName(QStringLiteral("Vantrel Studio"));
    // A request to end that comes while the dialog is being built (boards discovered, pages filled)
    // is kept, and the program ends once the dialog exists instead of dying where it stands.
    bool endRequested = false;
    vnt::OnTerminationRequest(this, [&endRequested] { endRequested = true; });
    CDeviceManagerDlg dlg;
    // Asked to end from outside, the dialog ends without asking; going, it closes the open windows.
    vnt::OnTerminationRequest(&dlg, [&dlg] { dlg.done(0); });
    if (!endRequested)
        dlg.exec();
    return 0;
}
