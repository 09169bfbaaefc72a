#pragma once
// Dialog 145 "Programming the Demostration Board": the EEPROM buffer of the word chips'
// demonstration board (defaults, a file or the board itself; saved to a file, written to the
// board) and its flash buffer (a generic hex file, written to the board). Transfers to and from
// the board run as port jobs: the dialog is disabled meanwhile and its progress bars follow by
// queued calls.
#include <QDialog>

#include "oldstudio/core/demoboardfiles.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vnt::old {

class CVantrelDoc;

class CDemoBoardProgramDlg : public QDialog {
    Q_OBJECT
public:
    CDemoBoardProgramDlg(CVantrelDoc* doc, QWidget* parent = nullptr);
    ~CDemoBoardProgramDlg() override;

    void OnInfoEeprom();
    void OnInfoFlash();
    void OnDefaultSetting();
    void OnFromFile();
    void OnFromBoard();
    void OnLoadEeprom();
    void OnSaveEeprom();
    void OnReadEeprom();
    void OnProgramEeprom();
    void OnLoadFlash();
    void OnProgramFlash();

    // Closing waits for a running transfer: it owns the buffers until it ends.
    void reject() override;

    DemoFlash flashBuffer{};
    DemoEeprom eepromBuffer{};

private:
    void ShowResult(int result);

    CVantrelDoc* doc_;
    QPushButton *programFlash_, *programEeprom_, *save_, *read_, *load_;
    QProgressBar *flashProgress_, *eepromProgress_;
    QLabel *eepromStatus_, *flashStatus_;
};

} // namespace vnt::old
