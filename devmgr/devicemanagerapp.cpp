#include "devmgr/devicemanagerapp.h"

#include "devmgr/devicemanagerdlg.h"
#include "platform/termination.h"

CDeviceManagerApp::CDeviceManagerApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CDeviceManagerApp::InitInstance()
{
    setOrganizationName(QStringLiteral("Corvane"));
    setApplicationName(QStringLiteral("Vantrel Studio"));
    setApplicationDisplayName(QStringLiteral("Vantrel Studio"));
    CDeviceManagerDlg dlg;
    // Asked to end from outside, the dialog ends without asking; going, it closes the open windows.
    vnt::OnTerminationRequest(&dlg, [&dlg] { dlg.done(0); });
    dlg.exec();
    return 0;
}
