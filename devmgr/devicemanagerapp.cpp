#include "devmgr/devicemanagerapp.h"

#include "devmgr/devicemanagerdlg.h"

CDeviceManagerApp::CDeviceManagerApp(int& argc, char** argv) : QApplication(argc, argv) {}

int CDeviceManagerApp::InitInstance()
{
    setOrganizationName(QStringLiteral("Corvane"));
    setApplicationName(QStringLiteral("Vantrel Studio"));
    setApplicationDisplayName(QStringLiteral("Vantrel Studio"));
    CDeviceManagerDlg dlg;
    dlg.exec();
    return 0;
}
