/*
 * Drives the flash programming dialog against a simulated chip, from the choices it opens with to
 * the bytes that end up in flash. A run begins with OnOK, which checks file and device and then
 * hands the port to a worker. The test must therefore pump events through WaitIdle before it looks
 * at the outcome. Results are read from the chip's fields, the dialog's widgets and the captured
 * message boxes. Stored settings outlive a dialog, so they are cleared before each dialog test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/userdialogs.h"
#include "pport/programdialog.h"
#include "simfixture.h"
#include "tests/support/testenv.h"

namespace {

using vnt::ui::Script;

// Keeps Init and Destroy paired for each image, with the same 128-byte pages (1 << 7) that the
// tests pass to the HEX reader.
struct Image {
    Image() { Mem8051Init(mem.get(), 7); }
    ~Image() { Mem8051Destroy(mem.get()); }
    std::unique_ptr<Mem8051> mem = std::make_unique<Mem8051>();
};

void PutMarker(Mem8051* mem)
{
    static const char kMarker[] = "QX9345_BOOT 1.0";
    // sizeof counts the closing zero, so 16 bytes are written, from 0x6B to 0x7A.
    qxpportWriteTo8051Mem(mem, reinterpret_cast<const uint8_t*>(kMarker), 0x6B, sizeof kMarker);
}

TEST(BootLoaderPatch, SetsReloadAndClockForEveryListedClock)
{
    struct Case {
        float clock;
        uint8_t clockByte, reload;
    };
    // Each row gives a clock in MHz, the byte expected at 0x3A and the byte expected at 0x39. For
    // 14.7456 these are 0x13 and 0xFC, the values the programming test later finds in the chip's
    // flash.
    const Case cases[] = {{3.0f, 0x04, 0xFB},     {3.6864f, 0x05, 0xFD},  {4.0f, 0x06, 0xF3},    {7.3728f, 0x0A, 0xFD},
                          {8.0f, 0x0B, 0xF3},     {11.0592f, 0x0E, 0xFD}, {12.0f, 0x10, 0xFB},   {13.0f, 0x11, 0xF5},
                          {14.7456f, 0x13, 0xFC}, {16.0f, 0x15, 0xF3},    {18.432f, 0x18, 0xFB}, {20.0f, 0x1A, 0xF8},
                          {22.1184f, 0x1C, 0xFA}, {24.0f, 0x1F, 0xF6}};
    for (const auto& c : cases) {
        Image img;
        PutMarker(img.mem.get());
        vnt::pport::PatchBootLoader(img.mem.get(), c.clock);
        EXPECT_EQ(img.mem->image[0x3A], c.clockByte) << c.clock;
        EXPECT_EQ(img.mem->image[0x39], c.reload) << c.clock;
        // Patching overwrites the start of the marker with a zero and the characters x, F, F. This
        // is what makes the patch a one-time step.
        EXPECT_EQ(img.mem->image[0x6B], 0);
        EXPECT_EQ(std::memcmp(img.mem->image + 0x6C, "xFF", 3), 0);
        // Patched bytes join the program.
        EXPECT_EQ(img.mem->spans.next->start, 0x39u);
        // A spoilt marker is never patched again.
        img.mem->image[0x3A] = 0;
        // The clock byte was zeroed by hand, so a second patch would show up as a non-zero value
        // here.
        vnt::pport::PatchBootLoader(img.mem.get(), c.clock);
        EXPECT_EQ(img.mem->image[0x3A], 0);
    }
    // Without the marker the image is taken as an ordinary program: no byte changes and no span
    // appears.
    Image plain;
    vnt::pport::PatchBootLoader(plain.mem.get(), 14.7456f);
    EXPECT_EQ(plain.mem->spans.next, nullptr);
    EXPECT_EQ(plain.mem->image[0x39], 0xFF);
}

class DialogTest : public vnt::test::SimPortTest {
protected:
    // The base set-up comes first, as it starts the library and attaches the chip. Removing the
    // settings group then keeps a file or clock remembered by an earlier test from replacing the
    // defaults.
    void SetUp() override
    {
        SimPortTest::SetUp();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Corvane", "Vantrel Studio")
            .remove("Parallel Port SPI Programmer");
        dir = vnt::test::FreshDir("programdialog");
    }
    std::string WriteHex(const std::string& name, Mem8051* mem)
    {
        const std::string path = (dir / name).string();
        EXPECT_EQ(qxpportWriteHexFile(mem, path.c_str()), 0);
        return path;
    }
    // Handles events until the run ends, for at most 60 seconds, so a hung worker fails the test
    // instead of blocking it. The extra pass at the end delivers events still queued when busy()
    // turned false. A failed ASSERT here leaves only this function, not the calling test.
    static void WaitIdle(CFlashProgrammerDlg& dlg)
    {
        QElapsedTimer timer;
        timer.start();
        while (dlg.busy() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        ASSERT_FALSE(dlg.busy());
    }
    std::filesystem::path dir;
};

TEST_F(DialogTest, OpensWithTheCallersChoicesOrTheDefaults)
{
    ProgramDialogArgs args;
    args.initialAction = 2;
    // 0x13 sets bits 0, 1 and 4, which the dialog shows as read lock, boot lock and the upper 512
    // bytes write protected.
    args.lockBits = 0x13;
    CFlashProgrammerDlg dlg(args);
    EXPECT_TRUE(dlg.actionProgram->isChecked());
    EXPECT_TRUE(dlg.bootLock->isChecked());
    EXPECT_TRUE(dlg.readLock->isChecked());
    EXPECT_EQ(dlg.writeProtect->currentText(), "Lock Upper 512 Bytes");
    EXPECT_EQ(dlg.clock->currentText(), "14.7456"); // no stored settings yet
    EXPECT_EQ(dlg.clock->count(), 14);
    EXPECT_EQ(dlg.portList->currentText(), "LPT1");
    EXPECT_EQ(dlg.status->text(), "Ready.");
    EXPECT_EQ(dlg.deviceId->text(), "-");
    EXPECT_TRUE(dlg.hexFile->text().isEmpty());

    // Both 1 and 5 select program and verify.
    for (int action : {1, 5}) {
        args.initialAction = action;
        CFlashProgrammerDlg other(args);
        EXPECT_TRUE(other.actionProgramVerify->isChecked());
    }
    args.initialAction = 4;
    args.enableLockOptions = 0;
    args.enableClockChoice = 0;
    args.enablePortChoice = 0;
    CFlashProgrammerDlg read(args);
    EXPECT_TRUE(read.actionRead->isChecked());
    EXPECT_FALSE(read.bootLock->isEnabled());
    EXPECT_FALSE(read.portList->isEnabled());
    EXPECT_TRUE(read.clock->isEnabled());
    // The test action needs no file, so the file field is disabled and comes back with the program
    // action. The lock boxes must stay disabled, because the caller switched them off.
    read.actionTest->click();
    EXPECT_FALSE(read.hexFile->isEnabled());
    read.actionProgram->click();
    EXPECT_TRUE(read.hexFile->isEnabled());
    EXPECT_FALSE(read.bootLock->isEnabled());
    // The caller's ban on changing the clock shows only after a device query; until then the field
    // is still enabled.
    EXPECT_EQ(read.GetFromDevice(), 0);
    EXPECT_FALSE(read.clock->isEnabled());
}

TEST_F(DialogTest, ChecksTheClockBeforeEveryDeviceAccess)
{
    Script script;
    CFlashProgrammerDlg dlg(ProgramDialogArgs{});
    // A clock that is not in the list is accepted if it lies between 3 and 24, and is rewritten
    // with four decimals.
    dlg.clock->setEditText("9");
    EXPECT_EQ(dlg.GetFromDevice(), 0);
    EXPECT_EQ(dlg.clock->currentText(), "9.0000");
    EXPECT_EQ(dlg.deviceId->text(), "01: Brelund QX9345 (Rev 1)");
    EXPECT_EQ(dlg.lockStatus->toPlainText(), "No Read Lock, No boot write lock,\nUpper 0 bytes write locked.");
    EXPECT_EQ(dlg.status->text(), "Device information successfully obtained!");
    dlg.clock->setEditText("14.7456");
    EXPECT_EQ(dlg.GetFromDevice(), 0);
    // A typed value equal to a list entry selects that entry; 14.7456 is the ninth, so its index
    // is 8.
    EXPECT_EQ(dlg.clock->currentIndex(), 8);
    EXPECT_TRUE(script.Messages().isEmpty());

    // One value below the range, one above it and one that is no number: all three end with the
    // same message and -1.
    for (const char* bad : {"2.5", "24.5", "fast"}) {
        script.Clear();
        dlg.clock->setEditText(bad);
        EXPECT_EQ(dlg.GetFromDevice(), -1) << bad;
        EXPECT_EQ(script.Messages(), QStringList{"The given device clock frequency is incorrect.\nThe clock frequency "
                                                 "must be between 3 and 24 MHz."})
            << bad;
    }
}

TEST_F(DialogTest, ProgramsAPatchedImageAndRemembersTheChoices)
{
    Image img;
    PutMarker(img.mem.get());
    std::vector<uint8_t> code(0x300, 0x12);
    // 0x300 bytes from 0x100 end at 0x3FF, the last address checked in the flash below.
    qxpportWriteTo8051Mem(img.mem.get(), code.data(), 0x100, static_cast<int>(code.size()));
    // The file is written with the marker intact, so the patched bytes found in flash later come
    // from the dialog.
    const std::string path = WriteHex("boot.hex", img.mem.get());

    Script script;
    ProgramDialogArgs args;
    args.hexFile = path.c_str();
    args.lockBits = 0x13;
    CFlashProgrammerDlg dlg(args);
    // OnOK returns while the worker is still running, so the busy state can be checked before any
    // events are handled.
    dlg.OnOK();
    EXPECT_TRUE(dlg.busy());
    EXPECT_EQ(dlg.exitButton->text(), "Abort");
    EXPECT_FALSE(dlg.getFromDevice->isEnabled());
    // While the worker owns the port, the dialog does not query the device.
    EXPECT_EQ(dlg.GetFromDevice(), -1);
    WaitIdle(dlg);
    EXPECT_FALSE(dlg.runFailed());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(dlg.status->text(), "Operation completed successfully!");
    EXPECT_EQ(dlg.exitButton->text(), "Exit");
    EXPECT_EQ(chip->flash[0x3A], 0x13);
    EXPECT_EQ(chip->flash[0x39], 0xFC);
    EXPECT_EQ(chip->flash[0x6B], 0x00);
    EXPECT_EQ(chip->flash[0x3FF], 0x12);
    // The chip keeps its five lock bits inverted: 0x13 is stored as 0x0C.
    EXPECT_EQ(chip->lockStore, static_cast<uint8_t>(~0x13 & 0x1F));
    EXPECT_EQ(dlg.lockStatus->toPlainText(), " Read Lock,  boot write lock,\nUpper 512 bytes write locked.");

    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Corvane", "Vantrel Studio");
    store.beginGroup("Parallel Port SPI Programmer");
    EXPECT_EQ(store.value("LastUsedHexFile").toString(), QString::fromStdString(path));
    EXPECT_EQ(store.value("LastUsedPPort").toInt(), 1);
    // These arguments name no file, so the path shown next can only come from the stored settings.
    ProgramDialogArgs again;
    CFlashProgrammerDlg next(again);
    EXPECT_EQ(next.hexFile->text(), QString::fromStdString(path));
    EXPECT_EQ(next.clock->currentText(), "14.7456");
}

TEST_F(DialogTest, AFailedVerifyIsShownAndReported)
{
    Image img;
    std::vector<uint8_t> code(0x100, 0x00);
    qxpportWriteTo8051Mem(img.mem.get(), code.data(), 0, 0x100);
    const std::string path = WriteHex("zeros.hex", img.mem.get());
    // The image is all zeros, so a bit stuck at one makes address 0x80 read 0x04 and the verify
    // fails.
    chip->StickBit(0x80, 0x04, true);

    Script script;
    ProgramDialogArgs args;
    args.hexFile = path.c_str();
    CFlashProgrammerDlg dlg(args);
    dlg.OnOK();
    WaitIdle(dlg);
    EXPECT_TRUE(dlg.runFailed());
    EXPECT_EQ(script.Messages(), QStringList{"Verify failed!"});
    EXPECT_EQ(dlg.status->text(), "Verify failed!");

    // Run by the caller with autoRun: the failure is returned, no box is shown.
    script.Clear();
    // The erase count proves that the automatic run reached the device and did not fail before
    // starting.
    const int erases = chip->erases;
    EXPECT_EQ(qxpportProgramDialog(1, 0, path.c_str(), 1, 14.7456f, 1, 1, 1, 1, 1, 1, 1), 1);
    EXPECT_EQ(chip->erases, erases + 1);
    EXPECT_TRUE(script.Messages().isEmpty());
}

TEST_F(DialogTest, AbortEndsTheRunWithoutABox)
{
    Image img;
    // 0x8000 bytes are 256 pages of 128 bytes, so fewer than 256 page writes at the end show that
    // the abort cut the run short.
    std::vector<uint8_t> code(0x8000, 0x5A);
    qxpportWriteTo8051Mem(img.mem.get(), code.data(), 0, 0x8000);
    const std::string path = WriteHex("full.hex", img.mem.get());
    Script script;
    ProgramDialogArgs args;
    args.hexFile = path.c_str();
    CFlashProgrammerDlg dlg(args);
    dlg.OnOK();
    dlg.OnCancel(); // "Abort": the dialog stays open
    EXPECT_TRUE(dlg.isVisible() || dlg.result() == 0);
    WaitIdle(dlg);
    // An abort by the user does not count as a failed run.
    EXPECT_FALSE(dlg.runFailed());
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(dlg.status->text(), "User aborted action!\nDevice in unknown state.");
    EXPECT_LT(chip->pageWrites, 256);
}

TEST_F(DialogTest, RefusedStartsSetTheFailure)
{
    Script script;
    ProgramDialogArgs args;
    CFlashProgrammerDlg dlg(args);
    dlg.hexFile->setText(QString::fromStdString((dir / "none.hex").string()));
    // The file is checked before the device, and a refusal at either point sets the failure
    // without ever becoming busy.
    dlg.OnOK();
    EXPECT_TRUE(dlg.runFailed());
    EXPECT_EQ(script.Messages(), QStringList{"Unable to find the specified HEX-file."});
    EXPECT_FALSE(dlg.busy());

    // No device behind the port: the run does not start.
    Image img;
    // An image without spans still gives a file with an end record, so the file check passes and
    // the missing chip is what stops the run.
    const std::string path = WriteHex("empty.hex", img.mem.get());
    chip->absent = true;
    script.Clear();
    dlg.hexFile->setText(QString::fromStdString(path));
    dlg.OnOK();
    EXPECT_TRUE(dlg.runFailed());
    EXPECT_EQ(script.Messages(), QStringList{"Unable to contact a device on parallel port!"});
    EXPECT_EQ(dlg.status->text(), "Unable to obtain device information!");
    EXPECT_EQ(chip->erases, 0);

    // autoRun with an empty file field stays open and idle.
    args.autoRun = 1;
    CFlashProgrammerDlg idle(args);
    // Pending events are handled first, so a start queued by the constructor would show up in the
    // next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(idle.busy());
    EXPECT_EQ(idle.status->text(), "Ready.");
}

TEST_F(DialogTest, ReadsTheFlashIntoAHexFileAndAsksAboutReadLock)
{
    // Neighbouring addresses get different values, so a shifted or repeated read would not compare
    // equal.
    for (std::size_t a = 0; a < chip->flash.size(); ++a)
        chip->flash[a] = static_cast<uint8_t>(a * 3);
    const std::string path = (dir / "read.hex").string();
    Script script;
    ProgramDialogArgs args;
    args.initialAction = 4;
    CFlashProgrammerDlg dlg(args);
    dlg.hexFile->setText(QString::fromStdString(path));
    dlg.OnOK();
    WaitIdle(dlg);
    EXPECT_EQ(dlg.status->text(), "Operation completed successfully!");
    Mem8051* back = qxpportReadHexFile(path.c_str(), 7);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back->image, chip->flash.data(), chip->flash.size()), 0);
    Mem8051Destroy(back);
    std::free(back);

    // A read-locked chip: the user is asked first; No leaves the run unstarted.
    chip->lockStore = 0x1E;
    // Answers are used in the order they are given: the file from the first run now exists, so the
    // overwrite question comes before the one about the read lock.
    script.AnswerMessage(vnt::ui::IDOK); // overwrite the file
    script.AnswerMessage(vnt::ui::IDNO);
    dlg.OnOK();
    EXPECT_EQ(script.Messages(),
              (QStringList{"The specified HEX-file already exists.\n Are you sure you want to overwrite it?",
                           "The device has read lock enabled.\nAttempt to perform action anyway?"}));
    EXPECT_FALSE(dlg.busy());
    EXPECT_TRUE(dlg.runFailed());
    EXPECT_EQ(dlg.status->text(), "Aborted due to read-locked device.");
    EXPECT_EQ(dlg.progress->value(), 100);
}

} // namespace
