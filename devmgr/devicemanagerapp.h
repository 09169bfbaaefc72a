#pragma once
// The application object: the program is its main dialog.
#include <QApplication>

class CDeviceManagerApp : public QApplication {
    Q_OBJECT
public:
    CDeviceManagerApp(int& argc, char** argv);

    // Names the settings store, runs the main dialog and returns 0 when it has closed. The command
    // line is not read.
    int InitInstance();
};
