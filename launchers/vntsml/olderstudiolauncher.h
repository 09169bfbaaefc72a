#pragma once
// VNTSML: the user picks one of the older chips; Start (or a double click) records its code as
// DeviceDefault and starts the older studio, which opens on that chip. The dialog stays open.
#include <QDialog>
#include <cstdint>

class QListWidget;
class QPushButton;

class COlderStudioLauncherDlg : public QDialog {
    Q_OBJECT
public:
    explicit COlderStudioLauncherDlg(QWidget* parent = nullptr);

    // DeviceDefault code of a list index; 0 (QX847) for no selection.
    static std::uint32_t CodeOfIndex(int index);

    QListWidget* List() const { return m_list; }
    QPushButton* StartButton() const { return m_start; }

    // Start: writes DeviceDefault and starts the studio from the program's folder. Failures are
    // not reported.
    void OnOK();

protected:
    // Enter closes the dialog, as Esc does; only Start and a double click start the studio.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QListWidget* m_list;
    QPushButton* m_start;
};
