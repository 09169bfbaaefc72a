/*
 * Builds a dialog that fills two buffers in memory, one for the EEPROM and one for the flash, and
 * programs them into a demonstration board through the parallel port. The radio buttons choose
 * where the EEPROM data comes from and thereby which buttons can be used; OnLoadFlash fills the
 * flash buffer from a hex file. Each transfer goes through RunPortJob with two functions: the
 * first does the port work on captured copies, the second updates the dialog from the shared
 * result. Closing is refused while a transfer runs.
 */
#include "oldstudio/app/demoboarddlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/demoboardport.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/regedit.h"
#include "platform/guicall.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

const char kNoBoard[] = "Vantrel Studio are unable to detect a Demonstration Board connected to\nthe Evaluation "
                        "Board. Please verify that the Demonstration Board is correctly\nconnected to the Edge "
                        "connector.";
const char kWrongPart[] = "The microcontroller in the demonstrator is not a tiny12 part from Atmel,\nand Vantrel "
                          "Studio can for this reason not program the flash";
const char kBadEepromFile[] = "Vantrel Studio are unable to dowload the selected file to the EEPROM Buffer.\nPlease "
                              "verify that the file is a correct register file.";
const char kInfoEeprom[] =
    "The data in the EEPROM buffer will be programmed to the EEPROM in the microcontroller\nwhen the program "
    "EEPROM-button is pushed. The EEPROM in the microcontroller is\ndedicated to the system parameters of the "
    "transceiver on the  Board, and the file can be\ngenerated in Vantrel Studio with the print register to file... "
    "All the information\nof the transceiver is stored in this file.\n\nThe demonstration Board is powered by the "
    "Evaluation board,\n and the battery should be removed before programming.";
const char kInfoFlash[] =
    "The data in the FLASH-buffer will be programmed to the Flash of the microcontroller when the\n program "
    "FLASH-button is pushed. The flash on the microcontroller is dedicated to the\noverall behaviour of the "
    "demostration board. Here is all the information of the\nfunctions of the demostration board stored.\n\nHave in "
    "mind that the chip is erased (both EEPROM and FLASH) before writing to the FLASH.\nFor this reason you must "
    "rewrite to the EEPROM after the Flash is updated. Have also \nin mind that there are different hex format and "
    "before programing the flash ensure that \nyou have the correnct format (generic). Please see user manual for the "
    "Vantrel Studio for details.\n\nThe demonstration Board is powered by the Evaluation board,\n and the battery "
    "should be removed before programming. ";

// The numeric id becomes the object name, so a button can be found with findChild, for example
// "1173" for programming the EEPROM. Auto-default is off so that Enter does not press such a
// button by accident.
QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

// Only the start value is set here; the range depends on the operation, and each handler sets it
// before its transfer begins.
QProgressBar* Progress(QWidget* parent, int id)
{
    auto* p = new QProgressBar(parent);
    p->setObjectName(QString::number(id));
    p->setTextVisible(false);
    p->setValue(0);
    return p;
}

QLabel* Status(QWidget* parent, int id)
{
    auto* l = new QLabel(QStringLiteral("No data in buffer"), parent);
    l->setObjectName(QString::number(id));
    return l;
}

// Progress of a worker, shown by a queued call on the dialog's thread.
std::function<void(int)> QueuedProgress(QProgressBar* bar)
{
    // A QPointer turns null when the bar is deleted, so a step still queued at that moment is
    // dropped. The test sits inside the posted call because the bar may go away between posting
    // and running.
    QPointer<QProgressBar> guarded(bar);
    return [guarded](int step) {
        vnt::PostCall(nullptr, [guarded, step] {
            if (guarded)
                guarded->setValue(step);
        });
    };
}

} // namespace

CDemoBoardProgramDlg::CDemoBoardProgramDlg(CVantrelDoc* doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setWindowTitle(QStringLiteral("Programming the Demostration Board"));
    auto* layout = new QVBoxLayout(this);

    // The three radio buttons share this group box as their parent, which is what makes them
    // exclude each other in Qt. None is checked at the start, so the user has to choose a source
    // first.
    auto* eeprom = new QGroupBox(QStringLiteral("EEPROM"), this);
    auto* eg = new QGridLayout(eeprom);
    auto* infoEeprom = Button(eeprom, 1163, "info");
    auto* byDefault = new QRadioButton(QStringLiteral("default setting"), eeprom);
    auto* byFile = new QRadioButton(QStringLiteral("from file..."), eeprom);
    auto* byBoard = new QRadioButton(QStringLiteral("from board..."), eeprom);
    byDefault->setObjectName(QStringLiteral("1165"));
    byFile->setObjectName(QStringLiteral("1166"));
    byBoard->setObjectName(QStringLiteral("1167"));
    load_ = Button(eeprom, 1170, "Load");
    save_ = Button(eeprom, 1171, "Save");
    read_ = Button(eeprom, 1172, "Read");
    programEeprom_ = Button(eeprom, 1173, "program EEPROM");
    eepromProgress_ = Progress(eeprom, 1174);
    eepromStatus_ = Status(eeprom, 1168);
    eg->addWidget(byDefault, 0, 0);
    eg->addWidget(byFile, 1, 0);
    eg->addWidget(byBoard, 2, 0);
    eg->addWidget(load_, 1, 1);
    eg->addWidget(save_, 1, 2);
    eg->addWidget(read_, 2, 1);
    eg->addWidget(infoEeprom, 0, 3);
    // The status line takes all four columns; the bar below takes three and leaves the last one to
    // the program button. The flash group follows the same pattern.
    eg->addWidget(eepromStatus_, 3, 0, 1, 4);
    eg->addWidget(eepromProgress_, 4, 0, 1, 3);
    eg->addWidget(programEeprom_, 4, 3);
    layout->addWidget(eeprom);

    auto* flash = new QGroupBox(QStringLiteral("FLASH"), this);
    auto* fg = new QGridLayout(flash);
    auto* infoFlash = Button(flash, 1164, "info");
    auto* loadFlash = Button(flash, 1175, "Load");
    programFlash_ = Button(flash, 1177, "program FLASH");
    flashProgress_ = Progress(flash, 1176);
    flashStatus_ = Status(flash, 1169);
    fg->addWidget(loadFlash, 0, 0);
    fg->addWidget(infoFlash, 0, 3);
    fg->addWidget(flashStatus_, 1, 0, 1, 4);
    fg->addWidget(flashProgress_, 2, 0, 1, 3);
    fg->addWidget(programFlash_, 2, 3);
    layout->addWidget(flash);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so the box emits rejected. The connection names
    // QDialog::reject, but the call is virtual and ends in the override with its check for a
    // running transfer.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);

    // The EEPROM buttons wait for a choice of source and programFlash_ waits for OnLoadFlash. The
    // flash Load button is not in this list, because it depends on no earlier step.
    for (QPushButton* b : {load_, save_, read_, programEeprom_, programFlash_})
        b->setEnabled(false);

    connect(infoEeprom, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnInfoEeprom);
    connect(infoFlash, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnInfoFlash);
    // The radio buttons use clicked, not toggled: a handler then runs only for the button pressed,
    // not for the one that loses its mark, and pressing "default setting" again loads the defaults
    // anew.
    connect(byDefault, &QRadioButton::clicked, this, &CDemoBoardProgramDlg::OnDefaultSetting);
    connect(byFile, &QRadioButton::clicked, this, &CDemoBoardProgramDlg::OnFromFile);
    connect(byBoard, &QRadioButton::clicked, this, &CDemoBoardProgramDlg::OnFromBoard);
    connect(load_, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnLoadEeprom);
    connect(save_, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnSaveEeprom);
    connect(read_, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnReadEeprom);
    connect(programEeprom_, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnProgramEeprom);
    connect(loadFlash, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnLoadFlash);
    connect(programFlash_, &QPushButton::clicked, this, &CDemoBoardProgramDlg::OnProgramFlash);
}

CDemoBoardProgramDlg::~CDemoBoardProgramDlg()
{
    // The buffers belong to the dialog: a transfer still running is waited for.
    WaitForPortJob();
}

// The Close button, Escape and the window's close box all lead here in a QDialog, so this one
// check covers them.
void CDemoBoardProgramDlg::reject()
{
    if (PortJobRunning())
        return; // the transfer owns the buffers until it ends
    QDialog::reject();
}

void CDemoBoardProgramDlg::OnInfoEeprom()
{
    vnt::ui::MessageBox(this, QString::fromLatin1(kInfoEeprom), QStringLiteral("Info: EEPROM"),
                        vnt::ui::MB_OK | vnt::ui::MB_ICONINFORMATION);
}

void CDemoBoardProgramDlg::OnInfoFlash()
{
    vnt::ui::MessageBox(this, QString::fromLatin1(kInfoFlash), QStringLiteral("Info: FLASH"),
                        vnt::ui::MB_OK | vnt::ui::MB_ICONINFORMATION);
}

// Choosing the defaults replaces the buffer at once, without a further button, and drops whatever
// was loaded or read before.
void CDemoBoardProgramDlg::OnDefaultSetting()
{
    programEeprom_->setEnabled(true);
    load_->setEnabled(false);
    save_->setEnabled(false);
    read_->setEnabled(false);
    // Cleared first, so that no bytes from an earlier source remain when the device has no
    // defaults.
    eepromBuffer.fill(0);
    const double code = doc_->m_pConfig->deviceCode;
    if (const auto defaults = DemoBoardDefaults(code)) {
        eepromBuffer = *defaults;
        // The exact comparison works because a small whole number has an exact value in a double.
        // Code 4 gives the QX847DB text; another code that has defaults gives the QX691DB text.
        eepromStatus_->setText(code == 4.0 ? QStringLiteral("Default data in buffer for QX847DB")
                                           : QStringLiteral("Default data in buffer for QX691DB"));
    } else {
        eepromStatus_->setText(QStringLiteral(" No default data in buffer"));
    }
}

// Changes only which buttons can be used; the buffer keeps its contents until a file has been
// loaded.
void CDemoBoardProgramDlg::OnFromFile()
{
    load_->setEnabled(true);
    save_->setEnabled(true);
    read_->setEnabled(false);
}

// The buffer and the program button stay as they were until OnReadEeprom succeeds. Load is turned
// off, since the board is now the source.
void CDemoBoardProgramDlg::OnFromBoard()
{
    load_->setEnabled(false);
    save_->setEnabled(true);
    read_->setEnabled(true);
}

void CDemoBoardProgramDlg::OnLoadEeprom()
{
    const auto path = vnt::ui::GetOpenFileName(this, QStringLiteral("Load"), QString(),
                                               QStringLiteral("Vantrel TXT Files (*.txt);;EEP files (*.eep)"));
    if (path) {
        // The file is first read, then converted, and eepromBuffer is assigned only after both
        // steps worked, so it never holds part of a file.
        if (const auto data = LoadRegisterFile(path->toStdString())) {
            if (const auto buffer = ReadDemoEepromFile(*data)) {
                eepromBuffer = *buffer;
                eepromStatus_->setText(QStringLiteral("File %1 in the Buffer").arg(*path));
            } else {
                // Neither format, or too short for its positions: the buffer is left as it was.
                vnt::ui::MessageBox(this, QString::fromLatin1(kBadEepromFile), CVantrelApp::Title());
            }
        }
    }
    programEeprom_->setEnabled(true);
}

void CDemoBoardProgramDlg::OnSaveEeprom()
{
    const auto path = vnt::ui::GetSaveFileName(this, QStringLiteral("Save"), QString(),
                                               QStringLiteral("EEP Files (*.eep)"), QStringLiteral("eep"));
    if (!path)
        return;
    // The status line is changed only after a successful write, so after a failure it still shows
    // the previous text.
    if (!SaveRegisterFile(path->toStdString(), DemoEepromText(eepromBuffer))) {
        vnt::ui::MessageBox(this, QStringLiteral("Could not write %1.").arg(*path), CVantrelApp::Title(),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
        return;
    }
    eepromStatus_->setText(QStringLiteral("Buffer saved to %1").arg(*path));
}

void CDemoBoardProgramDlg::OnReadEeprom()
{
    eepromProgress_->setRange(0, 42);
    eepromStatus_->setText(QStringLiteral("Reading 44 byte..."));
    // The job reads into a copy, so a transfer that fails halfway leaves eepromBuffer untouched.
    // Shared ownership keeps the copy and the result alive until both functions below are done
    // with them.
    auto buffer = std::make_shared<DemoEeprom>(eepromBuffer);
    auto result = std::make_shared<CDemoBoardPort::Result>();
    auto progress = QueuedProgress(eepromProgress_);
    // The first function captures no this and so cannot touch widgets or members; all work on the
    // dialog belongs in the second.
    RunPortJob(
        this,
        [buffer, result, progress] {
            CDemoBoardPort port(CVantrelApp::GetParallelPort());
            *result = port.ReadEeprom(*buffer, progress);
        },
        [this, buffer, result] {
            // Reset before the result is looked at, so the bar is cleared after a failure as well.
            eepromProgress_->setValue(0);
            if (*result != CDemoBoardPort::Result::Done) {
                ShowResult(static_cast<int>(*result));
                return;
            }
            // Reached only for Done: the complete copy becomes the dialog's buffer, and only then
            // may it be programmed.
            eepromBuffer = *buffer;
            eepromStatus_->setText(QStringLiteral("Demostration Board read to buffer"));
            programEeprom_->setEnabled(true);
        });
}

void CDemoBoardProgramDlg::OnProgramEeprom()
{
    eepromProgress_->setRange(0, 44);
    auto result = std::make_shared<CDemoBoardPort::Result>();
    auto progress = QueuedProgress(eepromProgress_);
    // The array is captured by value, so the job sends the bytes as they were when the button was
    // pressed, whatever happens to eepromBuffer afterwards. Only the result is shared between the
    // two functions.
    RunPortJob(
        this,
        [buffer = eepromBuffer, result, progress] {
            CDemoBoardPort port(CVantrelApp::GetParallelPort());
            *result = port.ProgramEeprom(buffer, progress);
        },
        [this, result] {
            eepromProgress_->setValue(0);
            // ShowResult stays silent for Done, so a successful run shows only as the bar moving
            // and going back to 0.
            ShowResult(static_cast<int>(*result));
        });
}

void CDemoBoardProgramDlg::OnLoadFlash()
{
    const auto path =
        vnt::ui::GetOpenFileName(this, QStringLiteral("Load"), QString(), QStringLiteral("GENERIC HEX Files (*.hex)"));
    if (path) {
        if (const auto data = LoadRegisterFile(path->toStdString())) {
            // A file that is too short gives no words, and flashBuffer then keeps its last
            // contents along with the matching status text.
            if (const auto words = ReadDemoFlashFile(*data)) {
                flashBuffer = *words;
                flashStatus_->setText(QStringLiteral("File %1 in the Buffer").arg(*path));
            } else {
                vnt::ui::MessageBox(
                    this, QStringLiteral("%1 is too short to hold the 505 lines of a generic hex file.").arg(*path),
                    CVantrelApp::Title());
            }
        }
    }
    programFlash_->setEnabled(true);
}

// According to the dialog's own info text, writing the flash first erases the whole chip, EEPROM
// included. Nothing here restores it: the user has to program the EEPROM again afterwards.
void CDemoBoardProgramDlg::OnProgramFlash()
{
    flashProgress_->setRange(0, 512);
    auto result = std::make_shared<CDemoBoardPort::Result>();
    auto progress = QueuedProgress(flashProgress_);
    // As with the EEPROM, the words are copied into the job, so loading another file later does
    // not change what is being sent.
    RunPortJob(
        this,
        [words = flashBuffer, result, progress] {
            CDemoBoardPort port(CVantrelApp::GetParallelPort());
            *result = port.ProgramFlash(words, progress);
        },
        [this, result] {
            // The bar is cleared before ShowResult, whose message box would otherwise leave the
            // old progress on screen until the user answers it.
            flashProgress_->setValue(0);
            ShowResult(static_cast<int>(*result));
        });
}

// Common end of the transfers: reading comes here only after a failure, the two programming jobs
// come here with each result. The int carries a CDemoBoardPort::Result, which the callers cast one
// way and the switch casts back.
void CDemoBoardProgramDlg::ShowResult(int result)
{
    switch (static_cast<CDemoBoardPort::Result>(result)) {
    case CDemoBoardPort::Result::NoBoard:
        vnt::ui::MessageBox(this, QString::fromLatin1(kNoBoard), CVantrelApp::Title());
        break;
    case CDemoBoardPort::Result::WrongPart:
        vnt::ui::MessageBox(this, QString::fromLatin1(kWrongPart), CVantrelApp::Title());
        break;
    // Listed although it does nothing: with no default label, a compiler can warn when a new
    // result is added to the enum and not handled here.
    case CDemoBoardPort::Result::Done: break;
    }
}

} // namespace vnt::old
