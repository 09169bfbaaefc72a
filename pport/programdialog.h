#pragma once
// The QX9345 flash programmer dialog: program, verify or read the flash through a HEX file, set
// the lock bits, query the device and run the flash test, over a chosen parallel port. A run
// works on a worker thread; device queries run on the dialog's thread and never while a run is on.
#include <QDialog>
#include <atomic>
#include <cstdint>
#include <thread>

#include "pport/qxpport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

struct ProgramDialogArgs {
    int initialAction = 1;
    int lockBits = 0;
    const char* hexFile = nullptr;
    int lptIndex = 0;
    float clockMHz = 0.0f;
    int autoRun = 0;
    int enableHexFile = 1;
    int enableActions = 1;
    int enableGetFromDevice = 1;
    int enableLockOptions = 1;
    int enablePortChoice = 1;
    int enableClockChoice = 1;
};

class CFlashProgrammerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFlashProgrammerDlg(const ProgramDialogArgs& args, QWidget* parent = nullptr);
    ~CFlashProgrammerDlg() override;

    bool busy() const { return busy_; }
    bool runFailed() const { return runFailed_; }

    // "Do It": starts the chosen action (the dialog stays open).
    void OnOK();
    // "Exit", Escape and closing: abort a run, else close.
    void OnCancel();
    // "Get From Device": the read-lock bit, or -1 when the device could not be queried (or a run
    // is on).
    int GetFromDevice();
    void OnBrowse();

    // The progress callback's work, on the dialog's thread.
    void ShowProgress(const QString& text, int percent);
    int TakeAbort() { return abortRequested_.exchange(false) ? 0 : 1; }

    // Controls, named after their roles.
    QLineEdit* hexFile = nullptr;
    QPushButton* browse = nullptr;
    QComboBox* portList = nullptr;
    QComboBox* clock = nullptr;
    QRadioButton* actionProgramVerify = nullptr;
    QRadioButton* actionProgram = nullptr;
    QRadioButton* actionVerify = nullptr;
    QRadioButton* actionRead = nullptr;
    QRadioButton* actionTest = nullptr;
    QCheckBox* bootLock = nullptr;
    QCheckBox* readLock = nullptr;
    QComboBox* writeProtect = nullptr;
    QLineEdit* deviceId = nullptr;
    QPlainTextEdit* lockStatus = nullptr;
    QPushButton* getFromDevice = nullptr;
    QPushButton* doIt = nullptr;
    QPushButton* exitButton = nullptr;
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void InitDialog();
    void OnActionChoice();
    bool CheckClock();
    std::uint16_t PortBase() const;
    void SetBusyControls(bool run);
    void RestoreControls();
    void OnRunFinished(std::uint32_t result);
    void ReleaseRun();

    ProgramDialogArgs args_;
    bool busy_ = false;
    std::atomic<bool> abortRequested_{false};
    bool runFailed_ = false;
    std::uint32_t runAction_ = 0;
    std::uint32_t runLockBits_ = 0;
    float runClock_ = 0.0f;
    Mem8051* runImage_ = nullptr;
    QString runFile_;
    std::thread worker_;
};

namespace vnt::pport {

// The boot-loader patch for a device clock in MHz: when the image carries the loader's marker at
// 0x6B, its baud-rate reload (0x39) and clock (0x3A) bytes are set and the marker is spoilt.
void PatchBootLoader(Mem8051* mem, float clockMHz);

} // namespace vnt::pport
