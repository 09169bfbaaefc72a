// The QX9345 normal view in the studio on a simulated QX9345: the adapter check with the
// programming dialog driven headless, the register writes through the adapter, power down, the
// bit-error-rate readout on the manual clock and the register source file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/qx9345view.h"
#include "pport/programdialog.h"
#include "sim/pport/simadapterimage.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

namespace {

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Runs the studio on lpt1 with a simulated chip behind its adapter program. The chip's flash
// decides whether Update Device has to program first. The adapter records the frames and holds the
// register bytes in sfr, and the tests compare both with what the document's register image should
// produce.
class QX9345ViewTest : public StudioTest {
protected:
    // With image set, the flash already holds the adapter program, so updates go through without
    // the dialog. Without it, call DriveDialog before Update Device, since the modal dialog would
    // otherwise wait for a user. ASSERT_NE returns from this helper only, not from the calling
    // test.
    void StartWith(bool image)
    {
        chip = lpt1->AttachQx9345();
        adapter = lpt1->Attach(std::make_unique<vnt::sim::SimQx9345Adapter>(lpt1->Time()));
        adapter->SetChip(chip);
        if (image) {
            const auto bytes = vnt::sim::SimAdapterImage();
            std::copy(bytes.begin(), bytes.end(), chip->flash.begin());
        }
        Start(kQX9345);
        ASSERT_NE(View(), nullptr);
    }
    CConfigViewQX9345* View() const { return dynamic_cast<CConfigViewQX9345*>(frame()->GetActiveView()); }
    // Keeps just the write frames, in recorded order and with repeats, so a comparison checks
    // order and number as well as values. It covers everything since the last ClearFrames and
    // needs StartWith first, because it reads through adapter.
    Writes Written() const
    {
        Writes w;
        for (const auto& f : adapter->Frames())
            if (f.kind == vnt::sim::SimFrame::Write)
                w.emplace_back(f.address, f.value);
        return w;
    }
    // The next programming dialog: "Do It" (or not), then Exit once its run has ended. With
    // `ticks` the status timer fires all through the run.
    void DriveDialog(bool run, bool ticks = false)
    {
        // Counts from zero for each call, so a test that drives two dialogs in turn expects 1
        // after each.
        dialogs = 0;
        // Kept by the fixture: a copy waits on each timer, none keeps the others alive.
        poll = [this, run, ticks] {
            // The cast gives null while no modal window is up, and also for a modal window of
            // another kind; in both cases the poll is queued again.
            auto* dlg = dynamic_cast<CFlashProgrammerDlg*>(QApplication::activeModalWidget());
            if (!dlg) {
                QTimer::singleShot(5, poll);
                return;
            }
            ++dialogs;
            EXPECT_FALSE(dlg->hexFile->isEnabled());
            EXPECT_TRUE(dlg->clock->isEnabled());
            if (run) {
                dlg->OnOK();
                // OnOK leaves the run in progress, so events are pumped here until busy() drops.
                // Leaving the dialog earlier would cut the run short.
                while (dlg->busy()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    if (ticks)
                        clock.Advance(500);
                }
            }
            // Ends the dialog in both cases, which lets the command that opened it return. Without
            // a run before it, this is the user's cancel.
            dlg->OnCancel();
        };
        // Only queues the poll. It first runs once an event loop turns, which is inside the dialog
        // opened by the command that follows.
        QTimer::singleShot(0, poll);
    }
    std::size_t Count(const QString& text) const
    {
        const QStringList m = script.Messages();
        return static_cast<std::size_t>(m.count(text));
    }

    // Both pointers stay null until StartWith, so a test on a bare port must not use them or
    // Written(). The adapter object itself is handed over to the port.
    vnt::sim::SimQx9345* chip = nullptr;
    vnt::sim::SimQx9345Adapter* adapter = nullptr;
    int dialogs = 0;
    std::function<void()> poll;
};

// Builds the expected frames from the studio's own write list, so the comparison shows that the
// list reaches the adapter complete and in order. The first argument matches the mode list's
// index: 2 for power down, 0 for RX.
Writes Expected(const CRegister& image, bool powerDown)
{
    const auto list = QX9345Writes(powerDown ? 2 : 0, ImageQX9345(image));
    Writes w;
    for (const auto& [sfr, v] : list)
        w.emplace_back(sfr, v);
    return w;
}

} // namespace

TEST_F(QX9345ViewTest, EmptyFlashIsProgrammedThenTheRegistersFollow)
{
    StartWith(false);
    DriveDialog(true);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(vnt::sim::HoldsSimAdapter(chip->flash));
    const Writes want = Expected(*doc()->m_pRegister, false);
    // Pins the length first, since two empty lists would also compare equal.
    ASSERT_EQ(want.size(), 32u);
    EXPECT_EQ(Written(), want);
    EXPECT_FALSE(app->adapterCheckDue);
    // The next update writes at once: no session with the chip.
    const int resets = chip->resets;
    adapter->ClearFrames();
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(chip->resets, resets);
    EXPECT_EQ(Written(), want);
}

// Cancelling drops the register writes too, and the flag stays set, so the second update brings
// the dialog up again and then writes all 32.
TEST_F(QX9345ViewTest, CancelledDialogWritesNothingAndTheCheckStaysDue)
{
    StartWith(false);
    DriveDialog(false);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(app->adapterCheckDue);
    DriveDialog(true);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Written().size(), 32u);
}

// Starts without StartWith, so nothing answers on the port. The update ends in one message, and
// the check remains due for a chip connected later.
TEST_F(QX9345ViewTest, BarePortWritesNothing)
{
    Start(kQX9345);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(Count(QStringLiteral("Unable to find a QX9345 device to communicate with!")), 1u);
    EXPECT_TRUE(app->adapterCheckDue);
}

TEST_F(QX9345ViewTest, PowerDownKeepsRfMainAndRemindsOfTheReset)
{
    StartWith(true);
    auto* mode = View()->findChild<QComboBox*>(QStringLiteral("1020"));
    // Setting the index from code does not emit activated, so the recalculation below is what
    // carries the mode into the document.
    mode->setCurrentIndex(2);
    Command(ID_RECALCULATE);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(Count(QStringLiteral("Please have in mind that you have to HW Reset\nQX9345 in order to wake it up "
                                   "from PD.")),
              1u);
    const Writes w = Written();
    // One write fewer than the 32 of a normal update.
    ASSERT_EQ(w.size(), 31u);
    EXPECT_EQ(w, Expected(*doc()->m_pRegister, true));
    // Read from the adapter after the whole update, so this is the value that remains in the
    // register, whatever was sent to it on the way.
    EXPECT_EQ(adapter->sfr[0xC8], 0x30);
    EXPECT_EQ(adapter->sfr[0xB7], doc()->m_pRegister->GetRegA(0));
}

TEST_F(QX9345ViewTest, BerEstimatorReadout)
{
    StartWith(true);
    auto* v = View();
    v->findChild<QComboBox*>(QStringLiteral("1199"))->setCurrentIndex(1);
    auto* enable = v->findChild<QCheckBox*>(QStringLiteral("1210"));
    enable->click();
    // The click starts a port job, and the register byte is settled only when that job has ended.
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_EQ(adapter->sfr[0xB4], 0x14);
    auto* ber = v->findChild<QLineEdit*>(QStringLiteral("1191"));
    auto* bits = v->findChild<QLineEdit*>(QStringLiteral("1196"));
    adapter->errorCount = 8;
    clock.Advance(500);
    EXPECT_EQ(ber->text(), QStringLiteral(" 2.00"));
    EXPECT_EQ(bits->text(), QStringLiteral("    8"));
    EXPECT_FALSE(doc()->IsCalculated());
    // This count is shown as a missing signal instead of a number, and the bit field is emptied
    // with it.
    adapter->errorCount = 0x8000;
    clock.Advance(500);
    EXPECT_EQ(ber->text(), QStringLiteral("no signal"));
    EXPECT_TRUE(bits->text().isEmpty());
    // A signal type is written at once.
    auto* sig = v->findChild<QComboBox*>(QStringLiteral("1203"));
    sig->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, the signal for a choice made by the user. The
    // register then goes from 0x14 to 0x16 with no Update Device.
    Q_EMIT sig->activated(2);
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_EQ(adapter->sfr[0xB4], 0x16);
    // In TX both fields stay empty.
    v->findChild<QComboBox*>(QStringLiteral("1020"))->setCurrentIndex(1);
    Command(ID_RECALCULATE);
    // Back to a count that gave " 2.00" above, so the empty fields can only come from TX and not
    // from a missing signal.
    adapter->errorCount = 8;
    clock.Advance(500);
    EXPECT_TRUE(ber->text().isEmpty());
    EXPECT_TRUE(bits->text().isEmpty());
    // Off: the fields empty and the estimator off in the chip.
    v->findChild<QComboBox*>(QStringLiteral("1020"))->setCurrentIndex(0);
    Command(ID_RECALCULATE);
    enable->click();
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    // Compared with 0x16 only bit 4 has gone; the chosen signal type stays in the low bits.
    EXPECT_EQ(adapter->sfr[0xB4], 0x06);
    // One more tick after switching off shows that the timer does not fill the fields again.
    clock.Advance(500);
    EXPECT_TRUE(ber->text().isEmpty());
}

TEST_F(QX9345ViewTest, LockDisplayFollowsTheChip)
{
    StartWith(true);
    // Switches the lock display on; the recalculation takes the choice over before the timer is
    // advanced.
    View()->findChild<QComboBox*>(QStringLiteral("1201"))->setCurrentIndex(1);
    Command(ID_RECALCULATE);
    adapter->locked = true;
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("In Lock"));
    adapter->locked = false;
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("Not Locked"));
}

// Here the lock display's timer fires while the flash is being programmed over the same port. The
// flash must still hold the complete image, and the register writes must follow as in an
// undisturbed run.
TEST_F(QX9345ViewTest, ProgrammingRunWithTheLockTimerFiringVerifies)
{
    StartWith(false);
    View()->findChild<QComboBox*>(QStringLiteral("1201"))->setCurrentIndex(1);
    Command(ID_RECALCULATE);
    DriveDialog(true, true);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(vnt::sim::HoldsSimAdapter(chip->flash));
    EXPECT_EQ(Written().size(), 32u);
    EXPECT_FALSE(app->adapterCheckDue);
}

TEST_F(QX9345ViewTest, PrintoutsByteForByte)
{
    StartWith(true);
    QTemporaryDir dir;
    const QString regs = dir.filePath(QStringLiteral("regs.txt"));
    // The file name is queued before the command, which asks for it while it runs.
    script.AnswerFile(regs);
    Command(ID_PRINT_REGISTERS);
    EXPECT_EQ(ReadAll(regs), "\r\n// X-tal frequency: 14.745600 MHz\r\n"
                             "// RF frequency A: 868.277200 MHz\tRx\r\n"
                             "// RF frequency B: 868.277200 MHz\tTx\r\n"
                             "// RX Mode: Low side LO\r\n"
                             "// Frequency separation: 64 kHz\r\n"
                             "// Data rate: 2.4 kBaud\r\n"
                             "// Data Format: Manchester\r\n"
                             "// RF output power: 0 dBm\r\n"
                             "// IF/RSSI: RSSI Enabled\r\n\r\n"
                             "RF_RXTXPAIR_SETTINGS code RF_SETTINGS = {\r\n"
                             "    0x4B, 0x2F, 0x15,    // Modem 0, 1 and 2\r\n"
                             "    0x75, 0xA0, 0x00,    // Freq A\r\n"
                             "    0x58, 0x32, 0x8D,    // Freq B\r\n"
                             "    0x01, 0xAB,          // FSEP 1 and 0\r\n"
                             "    0x40,                // PLL_RX\r\n"
                             "    0x30,                // PLL_TX\r\n"
                             "    0x6C,                // CURRENT_RX\r\n"
                             "    0xF3,                // CURRENT_TX\r\n"
                             "    0x32,                // FREND\r\n"
                             "    0xA0,                // PA_POW\r\n"
                             "    0x00,                // MATCH\r\n"
                             "    0x00,                // PRESCALER\r\n"
                             "    };");
    const QString settings = dir.filePath(QStringLiteral("settings.txt"));
    script.AnswerFile(settings);
    Command(ID_PRINT_SETTINGS);
    // Serves as a text buffer without a file name. The summary part is therefore compared with the
    // studio's own writer, and only the component values after it are fixed text.
    CStdioFile summary({});
    doc()->m_pConfig->WriteSummaryQX9345(summary);
    EXPECT_EQ(ReadAll(settings), summary.Text() + "\r\nComponent values, VCO inductor:\r\nL101 = 3.3 nH\r\n"
                                                  "\r\nComponent values, Match\r\nL32 = 12.0 nH\r\nL41 = 2.5 nH\r\n"
                                                  "C31 = 8.2 pF\r\nC41 = N.A pF\r\nC42 = 10.0 pF\r\n");
    const auto out = vnt::test::OutputDir() / "oldstudio_qx9345.png";
    // Checks only that the picture could be saved, not what it shows.
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}

TEST(QX9345AdapterFile, FoundByAbsolutePathNeverTheStandInForRealPorts)
{
    vnt::portio::InstallBackend(nullptr); // the real port layer
    QTemporaryDir data, share;
    // The environment belongs to the whole process, so the old values are kept and put back at the
    // end for the tests that follow.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldShare = qgetenv("VANTREL_SHARE_DIR");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("VANTREL_SHARE_DIR", share.path().toUtf8());
    EXPECT_EQ(FindAdapterHex(), "");
    const std::filesystem::path shipped = std::filesystem::path(share.path().toStdString()) / "vantrel_adapter.hex";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next lookup. Its single line is the Intel HEX end record.
    std::ofstream(shipped) << ":00000001FF\n";
    EXPECT_EQ(FindAdapterHex(), shipped.string());
    const std::filesystem::path own =
        std::filesystem::path(data.path().toStdString()) / "vantrel" / "vantrel_adapter.hex";
    std::filesystem::create_directories(own.parent_path());
    std::ofstream(own) << ":00000001FF\n";
    // The file in the share directory still exists, so this shows that the user's data directory
    // goes first.
    EXPECT_EQ(FindAdapterHex(), own.string());
    // On simulated ports: the stand-in, written fresh.
    vnt::portio::InstallBackend(std::make_shared<vnt::sim::SimPortBackend>());
    const std::string standIn = FindAdapterHex();
    ASSERT_TRUE(std::filesystem::path(standIn).is_absolute());
    Mem8051* mem = qxpportReadHexFile(standIn.c_str(), 7);
    ASSERT_NE(mem, nullptr);
    // The caller owns the returned memory. Mem8051Destroy still needs the structure, so free comes
    // after it.
    Mem8051Destroy(mem);
    std::free(mem);
    vnt::portio::InstallBackend(nullptr);
    for (auto [name, value] : {std::pair{"XDG_DATA_HOME", oldData}, std::pair{"VANTREL_SHARE_DIR", oldShare}}) {
        // qgetenv returns a null array for a variable that was not set. Writing that back would
        // leave an empty variable instead of none.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

// "Reset settings" asks with an exclamation icon; answered No it still recalculates, so a value
// typed since the last calculation reaches the document.
TEST_F(QX9345ViewTest, ResetSettingsAnsweredNoStillRecalculates)
{
    StartWith(true);
    const double before = doc()->m_pConfig->qx9345FreqSepKHz;
    View()->findChild<QLineEdit*>(QStringLiteral("1195"))->setText(QString::number(before * 2));
    // Drops messages from the start, so front() below is the question asked by this command.
    script.Clear();
    script.AnswerMessage(vnt::ui::IDNO);
    Command(ID_RESET_SETTINGS);
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().front().type, vnt::ui::MB_YESNO | vnt::ui::MB_ICONWARNING);
    // Asks only for a change, not for exactly twice the old value.
    EXPECT_NE(doc()->m_pConfig->qx9345FreqSepKHz, before);
}
