/*
 * Runs a modal dialog that programs, verifies, reads or tests a device's flash memory over a
 * parallel port. InitDialog fills the controls from the arguments and stored settings. OnOK checks
 * the input, prepares the memory image, queries the device and starts a worker thread. The worker
 * reports through ProgressCallback and ends by posting OnRunFinished, which joins it on the
 * dialog's thread, stores what is needed and frees the image. Meanwhile busy_ blocks a second run
 * or query, and abortRequested_ carries the user's abort to the worker.
 */
#include "pport/programdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/guicall.h"
#include "platform/userdialogs.h"
#include "pport/internal.h"

namespace {

using namespace vnt::ui;

// InitDialog adds these to the clock list in this order, and CheckClock uses an index into this
// array as the list index, so the two must stay in step. The ends match the accepted range of 3 to
// 24 MHz.
constexpr float kClocks[] = {3.0f,  3.6864f,  4.0f,  7.3728f, 8.0f,  11.0592f, 12.0f,
                             13.0f, 14.7456f, 16.0f, 18.432f, 20.0f, 22.1184f, 24.0f};
constexpr char kRegistryGroup[] = "Parallel Port SPI Programmer";
constexpr std::uint32_t kSerialClock = 300000;

// The dialog whose run is on, for the library's progress callback (one run at a time: the
// dialog is modal).
QPointer<CFlashProgrammerDlg> g_dialog;

// QSettings cannot be copied; returning the freshly built object by value relies on C++17
// constructing it directly in the caller.
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"),
                     QStringLiteral("Vantrel Studio"));
}

// Runs on the worker: the dialog's thread shows the step; the abort flag is read here.
int ProgressCallback(const char* text, int percent)
{
    CFlashProgrammerDlg* dlg = g_dialog.data();
    if (!dlg)
        return 1;
    // The QString holds its own copy of the text, so the posted call does not depend on the
    // caller's buffer.
    const QString t = QString::fromLatin1(text);
    vnt::PostCall(dlg, [dlg, t, percent] { dlg->ShowProgress(t, percent); });
    // 0 asks the library to stop and 1 to go on. Reading the flag also clears it, so one abort
    // request is reported once.
    return dlg->TakeAbort();
}

QString ResultText(std::uint32_t result, bool flashTest)
{
    switch (result) {
    case QXPPORT_SUCCESS: return QStringLiteral("Operation completed successfully!");
    case QXPPORT_USER_ABORT: return QStringLiteral("User aborted action!\nDevice in unknown state.");
    case QXPPORT_READ_PROTECTED: return QStringLiteral("Device is read-protected!");
    case QXPPORT_PROGRAM_FAILED:
        return flashTest ? QStringLiteral("Flash test failed due to programming failure!")
                         : QStringLiteral("Programming failed!");
    case QXPPORT_VERIFY_FAILED:
        return flashTest ? QStringLiteral("Flash test failed due to verification failure!")
                         : QStringLiteral("Verify failed!");
    case QXPPORT_NO_DEVICE: return QStringLiteral("Unable to contact a device on parallel port!");
    default: return QStringLiteral("Unknown error!");
    }
}

QString ClockText(float c)
{
    return QString::asprintf("%.4f", static_cast<double>(c));
}

} // namespace

namespace vnt::pport {

// Finds the baud rate the given clock can produce closely enough and stores its timer reload in
// the image. An image without the marker, or a null one, is left as it is.
void PatchBootLoader(Mem8051* mem, float c)
{
    static const char kMarker[] = "QX9345_BOOT 1.0"; // with its terminating zero: 16 bytes
    if (!mem || std::memcmp(mem->image + 0x6B, kMarker, sizeof kMarker) != 0)
        return;
    // The cast drops the fraction: 11.0592 MHz gives 14.824, stored as 14.
    const int clockByte = static_cast<int>(static_cast<double>(c) * 1.25 + 1.0);
    // This is twice the first rate to try, because the loop steps down before it tests. From
    // 11.0592 MHz up the first candidate is therefore 57600.
    int b = c >= 11.0592f ? 115200 : c >= 7.3728f ? 76800 : c >= 3.6864f ? 38400 : 19200;
    const double rate = static_cast<double>(c) * 15625;
    int reload = 0;
    for (;;) {
        // Halving 57600 would give 28800, so the step goes to 38400 instead; from there plain
        // halving gives 19200, 9600 and so on.
        b = b == 57600 ? 38400 : b / 2;
        // A clock for which no rate comes close enough is left unpatched rather than divided by 0.
        if (b < 1)
            return;
        // Adding 0.5 before the cast rounds the divisor to the nearest whole number. At 12 MHz
        // rate is 187500: for 57600 baud the reload is 253, the divisor 3 and the real rate 62500,
        // 8.5% off, so it is refused. For 38400 the reload is 251, the divisor 5 and the real rate
        // 37500, 2.3% off, which passes.
        reload = static_cast<int>(256.5 - rate / b);
        const int d = 256 - (reload & 0xFF);
        const double error = std::fabs(b - rate / d) / b;
        if (error <= 0.04)
            break;
    }
    const std::uint8_t reloadByte = static_cast<std::uint8_t>(reload & 0xFF);
    const std::uint8_t clockValue = static_cast<std::uint8_t>(clockByte);
    qxpportWriteTo8051Mem(mem, &reloadByte, 0x39, 1);
    qxpportWriteTo8051Mem(mem, &clockValue, 0x3A, 1);
    // Overwrites the first four marker bytes, so the comparison above fails for an image already
    // patched and a second call changes nothing.
    const std::uint8_t spoilt[4] = {0x00, 'x', 'F', 'F'};
    qxpportWriteTo8051Mem(mem, spoilt, 0x6B, 4);
}

} // namespace vnt::pport

CFlashProgrammerDlg::CFlashProgrammerDlg(const ProgramDialogArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    // An automatic run takes its choices from the arguments, so the flags are cleared before
    // InitDialog, whose call to RestoreControls applies them.
    if (args_.autoRun) {
        args_.enableHexFile = args_.enableActions = args_.enableGetFromDevice = 0;
        args_.enableLockOptions = args_.enablePortChoice = args_.enableClockChoice = 0;
    }
    setWindowTitle(QStringLiteral("Brelund QX9345 Flash Programmer"));
    BuildControls();
    InitDialog();
}

CFlashProgrammerDlg::~CFlashProgrammerDlg()
{
    // The order matters: the worker uses runImage_, so it must be told to stop and be joined
    // before ReleaseRun frees the image.
    abortRequested_ = true;
    if (worker_.joinable())
        worker_.join();
    ReleaseRun();
}

// Widgets are created without a parent; adding them to a layout that belongs to the dialog or a
// group box gives them one, and Qt deletes them with it.
void CFlashProgrammerDlg::BuildControls()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("HEX-file:")), 0, 0);
    hexFile = new QLineEdit;
    grid->addWidget(hexFile, 0, 1, 1, 2);
    browse = new QPushButton(QStringLiteral("&Browse"));
    grid->addWidget(browse, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Parallel port:")), 1, 0);
    portList = new QComboBox;
    grid->addWidget(portList, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Device Clock Frequency (MHz):")), 2, 0);
    clock = new QComboBox;
    clock->setEditable(true);
    // Keeps typed frequencies out of the list, which would otherwise no longer line up with
    // kClocks.
    clock->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(clock, 2, 1);

    auto* actions = new QGroupBox(QStringLiteral("Action to Perform"));
    auto* actionsBox = new QVBoxLayout(actions);
    actionProgramVerify = new QRadioButton(QStringLiteral("Erase, &Program && Verify"));
    actionProgram = new QRadioButton(QStringLiteral("Erase && Progra&m"));
    actionVerify = new QRadioButton(QStringLiteral("&Verify Device against HEX File"));
    actionRead = new QRadioButton(QStringLiteral("&Read Program Memory from Device and Write to HEX File"));
    actionTest = new QRadioButton(QStringLiteral("Perform Flash Memory &Test"));
    for (QRadioButton* r : {actionProgramVerify, actionProgram, actionVerify, actionRead, actionTest}) {
        actionsBox->addWidget(r);
        // The clicked signal comes from the user, not from setChecked, so the selection made in
        // InitDialog does not run OnActionChoice.
        connect(r, &QRadioButton::clicked, this, [this] { OnActionChoice(); });
    }
    grid->addWidget(actions, 3, 0, 1, 4);

    auto* locks = new QGroupBox(QStringLiteral("Memory Lock Options"));
    auto* locksBox = new QGridLayout(locks);
    bootLock = new QCheckBox(QStringLiteral("Write Protect &Boot Block"));
    readLock = new QCheckBox(QStringLiteral("Read Protect &Whole Memory"));
    writeProtect = new QComboBox;
    // The position of each entry is the value of the three-bit write protection field: 0 for
    // unlocked, 1 to 6 for 512 to 16384 bytes, 7 for everything. Reordering the entries would
    // change the bits sent to the device.
    writeProtect->addItem(QStringLiteral("All Memory Unlocked"));
    for (int bytes : {512, 1024, 2048, 4096, 8192, 16384})
        writeProtect->addItem(QStringLiteral("Lock Upper %1 Bytes").arg(bytes));
    writeProtect->addItem(QStringLiteral("All Memory Locked"));
    locksBox->addWidget(bootLock, 0, 0, 1, 2);
    locksBox->addWidget(readLock, 1, 0, 1, 2);
    locksBox->addWidget(new QLabel(QStringLiteral("Memory Write Protection:")), 2, 0);
    locksBox->addWidget(writeProtect, 2, 1);
    grid->addWidget(locks, 4, 0, 1, 2);

    auto* info = new QGroupBox(QStringLiteral("Device Information"));
    auto* infoBox = new QGridLayout(info);
    deviceId = new QLineEdit;
    deviceId->setReadOnly(true);
    lockStatus = new QPlainTextEdit;
    lockStatus->setReadOnly(true);
    getFromDevice = new QPushButton(QStringLiteral("&Get From Device"));
    infoBox->addWidget(new QLabel(QStringLiteral("Device ID:")), 0, 0);
    infoBox->addWidget(deviceId, 0, 1);
    infoBox->addWidget(new QLabel(QStringLiteral("Lock Status:")), 1, 0);
    infoBox->addWidget(lockStatus, 1, 1);
    infoBox->addWidget(getFromDevice, 2, 1);
    grid->addWidget(info, 4, 2, 1, 2);

    status = new QLabel;
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    status->setFont(bold);
    grid->addWidget(status, 5, 0, 1, 4);
    progress = new QProgressBar;
    progress->setRange(0, 100);
    grid->addWidget(progress, 6, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    doIt = new QPushButton(QStringLiteral("Do It"));
    doIt->setDefault(true);
    exitButton = new QPushButton(QStringLiteral("Exit"));
    buttons->addStretch();
    buttons->addWidget(doIt);
    buttons->addWidget(exitButton);
    grid->addLayout(buttons, 7, 0, 1, 4);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(getFromDevice, &QPushButton::clicked, this, [this] { GetFromDevice(); });
    connect(doIt, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CFlashProgrammerDlg::InitDialog()
{
    writeProtect->setCurrentIndex(0);
    actionProgramVerify->setChecked(true);
    hexFile->clear();
    for (int n = 1; n <= qxpportGetNumParPorts(); ++n)
        portList->addItem(QStringLiteral("LPT%1").arg(n));
    for (float c : kClocks)
        clock->addItem(ClockText(c));

    // The flash test cannot be preselected: 5 or any other unlisted value falls back to erase,
    // program and verify.
    switch (args_.initialAction) {
    case 2: actionProgram->setChecked(true); break;
    case 3: actionVerify->setChecked(true); break;
    case 4: actionRead->setChecked(true); break;
    default: actionProgramVerify->setChecked(true); break;
    }
    // Bit 4 is the boot lock, bit 0 the read lock and bits 1 to 3 the write protection entry. For
    // 0x15 both boxes are checked and the index is (21 >> 1) & 7 = 2, the upper 1024 bytes.
    bootLock->setChecked(args_.lockBits & 0x10);
    readLock->setChecked(args_.lockBits & 0x01);
    writeProtect->setCurrentIndex((args_.lockBits >> 1) & 7);

    QSettings store = Store();
    store.beginGroup(QString::fromLatin1(kRegistryGroup));
    const bool keyPresent = !store.childKeys().isEmpty();
    if (!args_.hexFile) {
        hexFile->setText(store.value(QStringLiteral("LastUsedHexFile")).toString());
    } else {
        const QFileInfo file(QString::fromLocal8Bit(args_.hexFile));
        // A path that does not exist leaves the field empty, which further down also cancels an
        // automatic run.
        if (file.exists()) {
            hexFile->setText(file.absoluteFilePath());
            QDir::setCurrent(file.absolutePath());
        }
    }
    hexFile->end(false);

    int port = args_.lptIndex;
    // Port 0 means the caller has no preference: the stored port is used, or port 1 when nothing
    // was stored.
    if (port == 0)
        port = keyPresent ? static_cast<int>(store.value(QStringLiteral("LastUsedPPort"), 0).toUInt() & 0xFFFF) : 1;
    // A stored port may no longer exist: 3 with two ports listed becomes 2. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    port = std::clamp(port, 1, std::max(portList->count(), 1));
    portList->setCurrentIndex(port - 1);

    float c = args_.clockMHz;
    if (c == 0.0f) {
        c = 14.7456f;
        if (keyPresent) {
            // The clock is stored as the four raw bytes of a float. A missing value, a wrong size
            // or a non-finite number ends up as 0, which the clamp below raises to 3 MHz.
            const QByteArray raw = store.value(QStringLiteral("LastUsedClkFreq")).toByteArray();
            c = 0.0f;
            if (raw.size() == 4)
                std::memcpy(&c, raw.constData(), 4);
            if (!std::isfinite(c))
                c = 0.0f;
        }
    }
    c = std::clamp(c, 3.0f, 24.0f);
    const int entry = clock->findText(ClockText(c));
    // The text has only four decimals, so a clock close to a listed one can print the same. Only
    // an exact match selects the list entry; otherwise the text is just typed in.
    bool listed = false;
    for (float v : kClocks)
        listed = listed || v == c;
    if (listed && entry >= 0)
        clock->setCurrentIndex(entry);
    else
        clock->setEditText(ClockText(c));

    RestoreControls();
    clock->setEnabled(true); // the clock choice flag applies after a query or a run
    status->setText(QStringLiteral("Ready."));
    progress->setValue(0);
    deviceId->setText(QStringLiteral("-"));
    lockStatus->setPlainText(QStringLiteral("-"));

    if (hexFile->text().isEmpty()) {
        hexFile->setFocus();
        args_.autoRun = 0;
    } else {
        doIt->setFocus();
    }
    // Queued, so that the click is handled by the event loop once the dialog runs and not inside
    // the constructor.
    if (args_.autoRun)
        QMetaObject::invokeMethod(
            this, [this] { doIt->click(); }, Qt::QueuedConnection);
}

// Lock options apply only when the device is programmed, and the flash test uses no HEX file. The
// caller's enable flags can narrow this further but a choice here never overrides them.
void CFlashProgrammerDlg::OnActionChoice()
{
    const bool programs = actionProgramVerify->isChecked() || actionProgram->isChecked();
    const bool test = actionTest->isChecked();
    const bool lockOn = programs && args_.enableLockOptions;
    bootLock->setEnabled(lockOn);
    readLock->setEnabled(lockOn);
    writeProtect->setEnabled(lockOn);
    hexFile->setEnabled(!test && args_.enableHexFile);
    browse->setEnabled(!test && args_.enableHexFile);
}

// Puts the accepted value in runClock_, in MHz, and rewrites the field in its standard form: "10"
// becomes "10.0000". On failure runClock_ keeps its old value.
bool CFlashProgrammerDlg::CheckClock()
{
    const QString text = clock->currentText().left(120).trimmed();
    bool ok = false;
    // The C locale expects a decimal point whatever the user's regional settings are, which
    // matches what ClockText writes.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || value < 3.0 || value > 24.0) {
        MessageBox(this,
                   QStringLiteral("The given device clock frequency is incorrect.\nThe clock frequency must be between "
                                  "3 and 24 MHz."),
                   QStringLiteral("Input Error!"), MB_OK | MB_ICONERROR);
        if (QLineEdit* edit = clock->lineEdit())
            edit->selectAll();
        return false;
    }
    runClock_ = static_cast<float>(value);
    int entry = -1;
    for (int i = 0; i < static_cast<int>(std::size(kClocks)); ++i)
        if (kClocks[i] == runClock_)
            entry = i;
    if (entry >= 0)
        clock->setCurrentIndex(entry);
    else
        clock->setEditText(ClockText(runClock_));
    return true;
}

// Also selects the port in the port library. With nothing chosen the index is -1, so 0 is passed
// and the library's current port is used.
std::uint16_t CFlashProgrammerDlg::PortBase() const
{
    return qxpportGetParPortBaseAdr(portList->currentIndex() + 1);
}

// The exit button is not disabled here, since it is the way to abort; run moves the focus to it
// for a real run but not for a short query.
void CFlashProgrammerDlg::SetBusyControls(bool run)
{
    busy_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{bootLock, readLock, writeProtect, actionProgramVerify,
                                                      actionProgram, actionVerify, actionRead, actionTest, hexFile,
                                                      browse, clock, portList, getFromDevice, doIt})
        w->setEnabled(false);
    exitButton->setText(QStringLiteral("Abort"));
    if (run)
        exitButton->setFocus();
}

void CFlashProgrammerDlg::RestoreControls()
{
    // Callers that go on to start work must set the busy state again afterwards, as OnOK does
    // after its query.
    busy_ = false;
    for (QRadioButton* r : {actionProgramVerify, actionProgram, actionVerify, actionRead, actionTest})
        r->setEnabled(args_.enableActions);
    // As at the opening, the enable flags alone decide; a radio click narrows them again.
    bootLock->setEnabled(args_.enableLockOptions);
    readLock->setEnabled(args_.enableLockOptions);
    writeProtect->setEnabled(args_.enableLockOptions);
    hexFile->setEnabled(args_.enableHexFile);
    browse->setEnabled(args_.enableHexFile);
    clock->setEnabled(args_.enableClockChoice);
    portList->setEnabled(args_.enablePortChoice);
    getFromDevice->setEnabled(args_.enableGetFromDevice);
    doIt->setEnabled(true);
    exitButton->setText(QStringLiteral("Exit"));
    exitButton->setEnabled(true);
}

int CFlashProgrammerDlg::GetFromDevice()
{
    // The port belongs to a run's worker until it ends.
    if (busy_)
        return -1;
    if (!CheckClock())
        return -1;
    SetBusyControls(false);
    const float hz = runClock_ * 1e6f;
    const std::uint32_t lock = qxpportQX9345SPItransaction(nullptr, PortBase(), hz, kSerialClock,
                                                           QXPPORT_ACTION_READ_LOCKBITS, 0, nullptr, nullptr);
    // Values below 0x100 are the device's lock byte; anything from 0x100 up is an error code.
    std::uint32_t failure = lock >= 0x100 ? lock : 0;
    if (!failure) {
        lockStatus->setPlainText(QString::asprintf("%s Read Lock, %s boot write lock,\r\nUpper %d bytes write locked.",
                                                   (lock & 1) ? "" : "No", (lock & 0x10) ? "" : "No",
                                                   ((1 << ((lock >> 1) & 7)) / 2) * 512));
        char* name = nullptr;
        const std::uint32_t signature = qxpportQX9345SPItransaction(nullptr, PortBase(), hz, kSerialClock,
                                                                    QXPPORT_ACTION_SIGNATURE, 0, nullptr, &name);
        if (signature >= 0x100) {
            failure = signature;
        } else {
            deviceId->setText(QString::asprintf("%02X: %s", signature, name ? name : ""));
            status->setText(QStringLiteral("Device information successfully obtained!"));
        }
        // The name is handed over through the pointer and released here; freeing null is harmless
        // when none was set.
        std::free(name);
    }
    if (failure) {
        // The box opens before the controls are restored, so no new query or run can start while
        // it is on screen.
        MessageBox(this,
                   failure == QXPPORT_NO_DEVICE ? QStringLiteral("Unable to contact a device on parallel port!")
                                                : QStringLiteral("Unknown error during communication with device!"),
                   QStringLiteral("Device Error!"), MB_OK | MB_ICONERROR);
        RestoreControls();
        status->setText(QStringLiteral("Unable to obtain device information!"));
        return -1;
    }
    RestoreControls();
    return static_cast<int>(lock & 1);
}

void CFlashProgrammerDlg::OnBrowse()
{
    QString folder;
    const QFileInfo current(hexFile->text());
    if (!hexFile->text().isEmpty() && current.absoluteDir().exists())
        folder = current.absolutePath();
    const QString filter = QStringLiteral("Hex Files (*.hex);;All Files (*)");
    // Reading from the device creates the file, so it needs a save dialog; the other actions need
    // a file to open. Cancelling keeps the present path.
    const auto chosen = actionRead->isChecked()
                            ? GetSaveFileName(this, QString(), folder, filter, QStringLiteral("hex"))
                            : GetOpenFileName(this, QString(), folder, filter);
    if (!chosen)
        return;
    hexFile->setText(*chosen);
    hexFile->end(false);
}

// Each early return after the busy test sets runFailed_, which becomes the result of
// qxpportProgramDialog. A later attempt clears it again.
void CFlashProgrammerDlg::OnOK()
{
    if (busy_)
        return;
    runFailed_ = false;
    if (!CheckClock()) {
        runFailed_ = true;
        return;
    }
    std::uint32_t action = 0;
    if (actionProgramVerify->isChecked())
        action = QXPPORT_ACTION_PROGRAM | QXPPORT_ACTION_VERIFY;
    else if (actionProgram->isChecked())
        action = QXPPORT_ACTION_PROGRAM;
    else if (actionVerify->isChecked())
        action = QXPPORT_ACTION_VERIFY;
    else if (actionRead->isChecked())
        action = QXPPORT_ACTION_READ;
    else if (actionTest->isChecked())
        action = QXPPORT_ACTION_FLASH_TEST;
    if (!action) {
        MessageBox(this, QStringLiteral("No action is selected!"), QStringLiteral("Input Error!"),
                   MB_OK | MB_ICONERROR);
        runFailed_ = true;
        return;
    }
    // The branches below overwrite runImage_, so an image still held has to be freed first.
    ReleaseRun();
    if (action == QXPPORT_ACTION_READ) {
        runFile_ = hexFile->text().left(255);
        if (QFileInfo::exists(runFile_) &&
            MessageBox(
                this, QStringLiteral("The specified HEX-file already exists.\n Are you sure you want to overwrite it?"),
                QStringLiteral("Input Error!"), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) {
            runFile_.clear();
            runFailed_ = true;
            return;
        }
        // Allocated with malloc because ReleaseRun gives the memory back with free.
        runImage_ = static_cast<Mem8051*>(std::malloc(sizeof(Mem8051)));
        Mem8051Init(runImage_, 7);
    } else if (action != QXPPORT_ACTION_FLASH_TEST) {
        runFile_ = hexFile->text().left(512);
        if (!QFileInfo(runFile_).isFile()) {
            MessageBox(this, QStringLiteral("Unable to find the specified HEX-file."), QStringLiteral("Input Error!"),
                       MB_OK | MB_ICONERROR);
            hexFile->selectAll();
            runFile_.clear();
            runFailed_ = true;
            return;
        }
        runImage_ = qxpportReadHexFile(runFile_.toLocal8Bit().constData(), 7);
        if (!runImage_) {
            runFile_.clear();
            runFailed_ = true;
            return;
        }
        // Done for a verify-only run too, so the image is compared in the form that programming at
        // this clock would have written.
        vnt::pport::PatchBootLoader(runImage_, runClock_);
    }
    runAction_ = action;
    // The reverse of the split in InitDialog: boot lock on, read lock off and entry 3 give 16 + 0
    // + 6 = 22. The max turns an index of -1 into 0 before it can spill into other bits.
    runLockBits_ = (bootLock->isChecked() ? 16u : 0u) + (readLock->isChecked() ? 1u : 0u) +
                   2u * static_cast<std::uint32_t>(std::max(writeProtect->currentIndex(), 0));

    // Checks that a device answers before the run starts, and tells whether it is read-locked.
    const int readLocked = GetFromDevice();
    if (readLocked < 0) {
        ReleaseRun();
        runFailed_ = true;
        return;
    }
    // Only reading and verifying depend on getting the memory contents back, so programming and
    // the flash test go on without asking.
    if (readLocked == 1 && (action == QXPPORT_ACTION_READ || action == QXPPORT_ACTION_VERIFY) &&
        MessageBox(this, QStringLiteral("The device has read lock enabled.\nAttempt to perform action anyway?"),
                   QStringLiteral("Error!"), MB_YESNO | MB_ICONERROR) == IDNO) {
        status->setText(QStringLiteral("Aborted due to read-locked device."));
        progress->setValue(100);
        ReleaseRun();
        runFailed_ = true;
        return;
    }

    // GetFromDevice has just restored the controls and cleared busy_, so both are set again for
    // the length of the run.
    SetBusyControls(true);
    exitButton->setEnabled(true);
    runFailed_ = false;
    // Clears a request left from before, which would otherwise stop the new run at its first
    // progress call.
    abortRequested_ = false;
    const std::uint16_t base = PortBase();
    const float hz = runClock_ * 1e6f;
    Mem8051* image = runImage_;
    const std::uint32_t lockBits = runLockBits_;
    // Set before the thread starts, because the callback needs it and tells the library to carry
    // on when it finds no dialog.
    g_dialog = this;
    // The inputs are captured as copies, so the worker does not read any controls. Assigning to a
    // thread that is still joinable would end the program; busy_ and the join in OnRunFinished
    // prevent that.
    worker_ = std::thread([this, action, base, hz, image, lockBits] {
        const std::uint32_t result =
            action == QXPPORT_ACTION_FLASH_TEST
                ? qxpportQX9345PerformFlashTest(16, base, hz, kSerialClock, ProgressCallback, nullptr)
                : qxpportQX9345SPItransaction(image, base, hz, kSerialClock, action, lockBits, ProgressCallback,
                                              nullptr);
        vnt::PostCall(this, [this, result] { OnRunFinished(result); });
    });
}

void CFlashProgrammerDlg::OnRunFinished(std::uint32_t result)
{
    if (worker_.joinable())
        worker_.join();
    g_dialog = nullptr;
    const bool flashTest = runAction_ == QXPPORT_ACTION_FLASH_TEST;
    const QString text = ResultText(result, flashTest);
    if (result == QXPPORT_SUCCESS) {
        // The image now holds what was read from the device, so it must be written out before
        // ReleaseRun frees it and clears the file name.
        if (runAction_ == QXPPORT_ACTION_READ)
            qxpportWriteHexFile(runImage_, runFile_.toLocal8Bit().constData());
        // The flash test uses no file and leaves the remembered file, port and clock as they were.
        if (!flashTest) {
            QSettings store = Store();
            store.beginGroup(QString::fromLatin1(kRegistryGroup));
            if (!runFile_.isEmpty())
                store.setValue(QStringLiteral("LastUsedHexFile"), runFile_);
            if (portList->currentIndex() + 1 != 0)
                store.setValue(QStringLiteral("LastUsedPPort"), portList->currentIndex() + 1);
            if (runClock_ != 0.0f) {
                QByteArray raw(4, '\0');
                std::memcpy(raw.data(), &runClock_, 4);
                store.setValue(QStringLiteral("LastUsedClkFreq"), raw);
            }
        }
    } else if (result != QXPPORT_USER_ABORT) {
        runFailed_ = true;
        // An automatic run shows no box that would wait for a click; its failure is reported
        // through runFailed_.
        if (!args_.autoRun)
            MessageBox(this, text, QStringLiteral("Error!"), MB_OK | MB_ICONERROR);
    }
    // GetFromDevice refuses to work while busy_ is set. Until here it stayed set, so the message
    // box above could not let a new run in.
    busy_ = false;
    GetFromDevice();
    // Written after the query, which puts its own message in the status line.
    status->setText(text);
    progress->setValue(0);
    vnt::pport::CloseTrace();
    if (!flashTest)
        ReleaseRun();
    RestoreControls();
    doIt->setFocus();
    if (args_.autoRun) {
        // Has to follow RestoreControls, which enables both buttons. The result stays visible for
        // a second before the dialog closes itself.
        doIt->setEnabled(false);
        exitButton->setEnabled(false);
        QTimer::singleShot(1000, this, [this] { done(QDialog::Accepted); });
    }
}

// Must not run while the worker still uses the image. Resetting the pointer makes repeated calls
// harmless.
void CFlashProgrammerDlg::ReleaseRun()
{
    if (runImage_) {
        Mem8051Destroy(runImage_);
        std::free(runImage_);
        runImage_ = nullptr;
    }
    runFile_.clear();
}

void CFlashProgrammerDlg::ShowProgress(const QString& text, int percent)
{
    status->setText(text);
    progress->setValue(percent);
}

void CFlashProgrammerDlg::OnCancel()
{
    // During a run this only leaves a request, which the worker picks up at its next progress
    // call. The dialog stays open, and closing it takes another press once the run has ended.
    if (busy_) {
        abortRequested_ = true;
        return;
    }
    done(QDialog::Rejected);
}

// QDialog calls this for Escape; its own version would close the dialog in the middle of a run.
void CFlashProgrammerDlg::reject()
{
    OnCancel();
}

void CFlashProgrammerDlg::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        abortRequested_ = true;
        // Ignoring the event keeps the dialog open, as the worker still uses its members and posts
        // its result to it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returns 1 when the last attempt failed and 0 otherwise, including when the user closes the
// dialog without starting anything.
extern "C" int qxpportProgramDialog(int initialAction, int lockBits, const char* hexFile, int lptIndex, float clockMHz,
                                    int autoRun, int enableHexFile, int enableActions, int enableGetFromDevice,
                                    int enableLockOptions, int enablePortChoice, int enableClockChoice)
{
    ProgramDialogArgs args{initialAction,     lockBits,         hexFile,
                           lptIndex,          clockMHz,         autoRun,
                           enableHexFile,     enableActions,    enableGetFromDevice,
                           enableLockOptions, enablePortChoice, enableClockChoice};
    auto* dlg = new CFlashProgrammerDlg(args);
    dlg->exec();
    // Read before the delete, since the flag lives in the dialog.
    const int failed = dlg->runFailed() ? 1 : 0;
    delete dlg;
    return failed;
}
