#pragma once
#include <QDialog>

class QTabWidget;

// The device manager's main dialog: a tab per kind of device.
class CVantrelStudioDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVantrelStudioDlg(QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
};
