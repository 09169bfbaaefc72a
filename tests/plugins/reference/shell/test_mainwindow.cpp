// The plug-in window on simulated boards and as a calculation window: what it shows, how it follows
// the host's messages, its polling, its register access and its close rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QWheelEvent>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "boards/koraleb.h"
#include "boards/probe/toraleb.h"
#include "framework/controls/splitterbar.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/registers/registerrow.h"
#include "plugins/kit/sequence/chipsequence.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/reference/ui/shell/statusreadouts.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "sim/chips/chipmodels.h"
#include "sim/chips/packetradiodata.h"
#include "sim/probe/simprobe.h"
#include "tests/plugins/reference/shell/fakefamily.h"
#include "tests/plugins/reference/shell/fakeradio.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/support/boardholder.h"
#include "tests/support/cursor.h"
#include "tests/support/heldexchange.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

const QString kProduct = QString::fromUtf8("Vantrel\u00AE Studio");

// Holds a job's worker until opened (at most 30 s, for when something is broken).
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
    }
    void Open()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
};

CReferenceStatusReadouts* Readouts(const CPluginMainDlg* dlg)
{
    return static_cast<CReferenceStatusReadouts*>(dlg->StatusPanel()->Readouts());
}

class MainWindowTest : public PluginWindowTest {
protected:
    void TearDown() override
    {
        if (dlg)
            dlg->close();
        Pump();
        EXPECT_TRUE(dlg.isNull());
        PluginWindowTest::TearDown();
    }

    CPluginMainDlg* Open(vnt_dlg_data_t* rec)
    {
        dlg = new CPluginMainDlg(rec, TheFakeFamily());
        dlg->show();
        Pump();
        return dlg.data();
    }
    FakeNormalView* Nv() const { return static_cast<FakeNormalView*>(dlg->NormalView()); }
    sim::SimPacketRadio& Radio() const { return dynamic_cast<sim::SimPacketRadioModel*>(sim->SpiDevice())->Radio(); }
    QAction* ToolbarButton(int command) const
    {
        // Buttons in order: reset, open, save, separator, read, write.
        const int index = command == ID_FILE_RESET_CONFIG  ? 0
                          : command == ID_FILE_OPEN_CONFIG ? 1
                          : command == ID_FILE_SAVE_CONFIG ? 2
                          : command == ID_READ_REGISTERS   ? 4
                                                           : 5;
        return dlg->ToolBar()->actions().at(index);
    }
    bool Checked(int command) const { return dlg->Action(command)->isChecked(); }
    void Save(const QString& name) const { dlg->grab().save((OutputDir() / name.toStdString()).c_str()); }
    void Post(unsigned msg, WPARAM w = 0, LPARAM l = 0)
    {
        PostMessage(dlg.data(), msg, w, l);
        Pump();
    }

    QPointer<CPluginMainDlg> dlg;
};

TEST_F(MainWindowTest, CalculationWindowOpensWithoutDeviceAndClosesBackToTheHost)
{
    auto rec = CalcRecord(0x7302);
    Open(rec);
    EXPECT_EQ(rec->pDialog, dlg.data());
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 2), 1);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Calculation Window - QX7302 - ") + kProduct);
    EXPECT_EQ(dlg->StatusPane(0)->text(), QStringLiteral("Device ID: Not Connected"));
    EXPECT_FALSE(ToolbarButton(ID_READ_REGISTERS)->isEnabled());
    EXPECT_FALSE(ToolbarButton(ID_WRITE_ALL_REGISTERS)->isEnabled());
    EXPECT_TRUE(ToolbarButton(ID_FILE_RESET_CONFIG)->isEnabled());
    EXPECT_EQ(dlg->Action(ID_FILE_EXPORT_CODE)->text(), QStringLiteral("Export QX7302 code..."));
    EXPECT_EQ(Nv()->entered.revision, 3) << "without a chip the QX7302 shows revision 3";
    EXPECT_FALSE(dlg->ReadAllRegisters());
    EXPECT_TRUE(dlg->WriteRegister(0x00, 1));
    EXPECT_FALSE(dlg->StatusPanel()->PollTimer()->IsActive());

    // Without a board "Slow speed" only moves the check mark.
    dlg->OnCommand(ID_SPI_SLOW);
    EXPECT_TRUE(Checked(ID_SPI_SLOW));
    EXPECT_FALSE(Checked(ID_SPI_FAST));
    Save(QStringLiteral("reference_calculation_window.png"));

    dlg->close();
    Pump();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(rec->pDialog, nullptr);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
}

TEST_F(MainWindowTest, BoardWindowReadsTheChipAndShowsItsBoard)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("0x0005 - QX7302 - ") + kProduct);
    EXPECT_EQ(dlg->StatusPane(0)->text(), QStringLiteral("Device ID: 0x0005"));
    EXPECT_TRUE(ToolbarButton(ID_READ_REGISTERS)->isEnabled());
    EXPECT_TRUE(ToolbarButton(ID_WRITE_ALL_REGISTERS)->isEnabled());
    EXPECT_EQ(sim->Mode(), 1u);
    // What the board shows for the window's text.
    const std::vector<std::uint8_t> display = sim->Display();
    rec->pEb->SetDisplayText("Vantrel Studio\n    DID 0005");
    EXPECT_EQ(display, sim->Display());
    for (std::uint32_t a = 0; a < sim::radio::kResetValues.size(); ++a)
        EXPECT_EQ(dlg->readValues[a], sim::radio::kResetValues[a]) << "register " << a;
    EXPECT_EQ(dlg->readValues[0x35], 1u) << "MARCSTATE idle";
    EXPECT_EQ(dlg->GetPollingInterval(), 100u);
    EXPECT_TRUE(dlg->StatusPanel()->PollTimer()->IsActive());
    Save(QStringLiteral("reference_board_window.png"));
}

// The reference family's own pages in the window: the defaults reach the Normal View and the status
// panel computes its readouts from it.
TEST_F(MainWindowTest, ReferenceFamilyWindowOnBoard)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 5);
    dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
    dlg->show();
    Pump();
    CNormalViewSettings nv;
    ReferenceNormalView(dlg)->SaveSettings(nv, false);
    EXPECT_EQ(nv.revision, 3);
    clock->Advance(100);
    EXPECT_TRUE(Readouts(dlg)->ObwText()->text().endsWith(QStringLiteral(" kHz")))
        << Readouts(dlg)->ObwText()->text().toStdString();
    EXPECT_TRUE(script->Messages().isEmpty());
    Save(QStringLiteral("reference_window_real_family.png"));
}

// With the family's packet RX panel: the window cannot close while it receives, and a board lost
// meanwhile ends the test in the no-device state.
TEST_F(MainWindowTest, BoardLostDuringAPacketTestLeavesTheWindowWithoutDevice)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 5);
    dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
    dlg->show();
    Pump();
    auto* rx = dynamic_cast<CPacketRxPanel*>(dlg->NormalView()->GetTestPanel(TEST_TAB_PACKET_RX));
    ASSERT_NE(rx, nullptr);
    rx->StartButton()->click();
    ASSERT_EQ(dlg->GetUIState(), UI_STATE_PACKET_TEST);
    EXPECT_FALSE(rx->IsStopped());
    dlg->close();
    Pump();
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(script->Beeps(), 1);

    sim->Unplug();
    rec->state = VNT_STATE_LOST;
    Post(UWM_DEVICE_LOST);
    ASSERT_TRUE(PumpUntil([&] { return rx->IsStopped(); }));
    Pump();
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_FALSE(ToolbarButton(ID_READ_REGISTERS)->isEnabled());
    dlg->close();
    Pump();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
}

TEST_F(MainWindowTest, RevisionComesFromTheChip)
{
    struct Case {
        std::uint16_t chip;
        int revision;
        const char* name;
    };
    for (const Case& c : {Case{0x7302, 3, "QX7302"}, Case{0x8214, 1, "QX8214"}, Case{0x8209, 1, "QX8203E"}}) {
        auto rec = BoardRecord(c.chip, 7);
        Open(rec);
        EXPECT_EQ(Nv()->entered.revision, c.revision) << std::hex << c.chip;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("0x0007 - %1 - ").arg(QLatin1String(c.name)) + kProduct);
        dlg->close();
        Pump();
        sim::SimBus::Instance().Clear();
    }
}

// The host's messages: stop using the board, lost, re-attached with a new board object, usable again.
TEST_F(MainWindowTest, FollowsTheHostThroughLossAndReattach)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);

    Nv()->Panel(TEST_TAB_PACKET_TX)->running = true;
    Post(UWM_DEVICE_STATE, 0);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_EQ(Nv()->Panel(TEST_TAB_PACKET_TX)->log.stopCalls, 1) << "the test lets go of the board";
    EXPECT_TRUE(Nv()->Panel(TEST_TAB_PACKET_TX)->IsStopped());
    EXPECT_FALSE(ToolbarButton(ID_READ_REGISTERS)->isEnabled());
    EXPECT_FALSE(dlg->StatusPanel()->PollTimer()->IsActive());
    Post(UWM_DEVICE_STATE, 1);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);

    // Unplugged: the host marks the record and tells the window.
    sim->Unplug();
    rec->state = VNT_STATE_LOST;
    rec->deviceNumber = 0xFFFFFFFF;
    Post(UWM_DEVICE_LOST);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Lost Device - QX7302 - ") + kProduct);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_EQ(Nv()->entered.revision, 2);

    // A test that ends now does not bring the window back to idle with a device.
    dlg->SetUIState(UI_STATE_IDLE);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);

    // Re-attach: a test worker still runs on the old access objects; it is joined before they go.
    Nv()->Panel(TEST_TAB_PER)->running = true;
    const int stopsBefore = Nv()->Panel(TEST_TAB_PER)->log.stopCalls;
    CChipAccess* oldAccess = dlg->GetChipAccess();
    auto board2 = AttachNewBoard(rec, 6);
    Post(UWM_PLUGIN_NOTIFY, RecordToWParam(rec), 0);
    EXPECT_EQ(Nv()->Panel(TEST_TAB_PER)->log.stopCalls, stopsBefore + 1);
    EXPECT_EQ(Nv()->Panel(TEST_TAB_PER)->accessAtStop, oldAccess);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE) << "re-attach alone does not enable the window";
    {
        // The revision is read on the window job: a board that keeps it waiting holds no other window.
        BoardHolder held(dlg->GetChipAccess());
        PostMessage(dlg.data(), UWM_DEVICE_STATE, 1, 0);
        ASSERT_TRUE(PumpUntil([&] { return dlg->Job()->Running(); }));
        EXPECT_TRUE(held.Holding()) << "the revision was read on the window's thread";
        EXPECT_EQ(Nv()->entered.revision, 2);
    }
    ASSERT_TRUE(WaitForJob(dlg));
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("0x0006 - QX7302 - ") + kProduct);
    EXPECT_EQ(Nv()->entered.revision, 3);

    ASSERT_TRUE(dlg->WriteRegisterAndRefresh(0x00, 0x2A));
    auto& radio2 = dynamic_cast<sim::SimPacketRadioModel*>(board2->SpiDevice())->Radio();
    EXPECT_EQ(radio2.Register(0x00), 0x2A) << "writes reach the new board";
    EXPECT_EQ(dlg->readValues[0x00], 0x2Au);
}

// The host's word that the board may be used again can come while a command still has the board:
// the revision read it asks for follows that command instead of being refused.
TEST_F(MainWindowTest, RevisionReadAskedDuringACommandFollowsIt)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    Nv()->entered.revision = 7;
    const int beeps = script->Beeps();
    {
        BoardHolder held(dlg->GetChipAccess());
        dlg->OnCommand(ID_READ_REGISTERS);
        ASSERT_TRUE(dlg->Job()->Running());
        PostMessage(dlg.data(), UWM_DEVICE_STATE, 1, 0);
        QCoreApplication::sendPostedEvents(dlg.data());
        EXPECT_TRUE(held.Holding());
        EXPECT_EQ(Nv()->entered.revision, 7);
    }
    ASSERT_TRUE(PumpUntil([&] { return Nv()->entered.revision == 3 && !dlg->Job()->Running(); }));
    EXPECT_EQ(script->Beeps(), beeps);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
}

// A revision read that waits for a command which is then joined (the board lost before the command's
// end was handled) goes with the board: the defaults it was to load do not come later, when the
// window has a board again and another command ends.
TEST_F(MainWindowTest, RevisionReadWaitingForAJoinedCommandGoesWithTheBoard)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    // The defaults set polling to 100 ms.
    dlg->OnCommand(ID_POLL_5S);
    {
        BoardHolder held(dlg->GetChipAccess());
        dlg->OnCommand(ID_READ_REGISTERS);
        ASSERT_TRUE(dlg->Job()->Running());
        script->AnswerMessage(ui::IDNO);
        dlg->OnCommand(ID_FILE_RESET_CONFIG);
        EXPECT_EQ(dlg->GetPollingInterval(), 5000u);
    }
    rec->state = VNT_STATE_LOST;
    PostMessage(dlg.data(), UWM_DEVICE_LOST, 0, 0);
    QCoreApplication::sendPostedEvents(dlg.data());
    EXPECT_FALSE(dlg->Job()->Running());

    sim->Unplug();
    auto board2 = AttachNewBoard(rec, 6);
    Post(UWM_PLUGIN_NOTIFY, RecordToWParam(rec), 0);
    Post(UWM_DEVICE_STATE, 1);
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running() && Nv()->entered.revision == 3; }));
    Pump();
    ASSERT_FALSE(dlg->Job()->Running());
    EXPECT_EQ(dlg->GetPollingInterval(), 5000u) << "the defaults were loaded after the board came back";
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
}

// Told to stop using the board, the window starts nothing new on it, whoever asks: a job started
// from the end of the one under way (as a pending clock start-up is) is refused too, until the host
// says the board may be used again.
TEST_F(MainWindowTest, NoJobStartsOnTheBoardUntilTheHostSaysItMayBeUsed)
{
    Open(BoardRecord(0x7302, 5));
    std::optional<bool> startedAtTheEnd;
    {
        BoardHolder held(dlg->GetChipAccess());
        dlg->OnCommand(ID_READ_REGISTERS);
        ASSERT_TRUE(dlg->Job()->Running());
        QObject::connect(
            dlg->Job(), &CWindowJob::Finished, dlg, [&] { startedAtTheEnd = dlg->Job()->Start([] {}); },
            Qt::SingleShotConnection);
        PostMessage(dlg.data(), UWM_DEVICE_STATE, 0, 0);
        QCoreApplication::sendPostedEvents(dlg.data());
    }
    ASSERT_TRUE(PumpUntil([&] { return startedAtTheEnd.has_value(); }));
    EXPECT_FALSE(*startedAtTheEnd);
    EXPECT_FALSE(dlg->Job()->Running());
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_FALSE(dlg->Job()->Start([] {}));

    // The revision read the host's 1 asks for comes first.
    Post(UWM_DEVICE_STATE, 1);
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running(); }));
    EXPECT_TRUE(dlg->Job()->Start([] {}));
    ASSERT_TRUE(WaitForJob(dlg));
}

// The host's word that the board may be used again, coming before the command it was waiting for
// has ended, calls the let-go off: a test started since is not stopped when the command ends.
TEST_F(MainWindowTest, BoardUsableAgainBeforeTheLetGoEndedKeepsLaterTests)
{
    Open(BoardRecord(0x7302, 5));
    Nv()->entered.revision = 7;
    FakeTestPanel* panel = Nv()->Panel(TEST_TAB_PACKET_TX);
    {
        BoardHolder held(dlg->GetChipAccess());
        dlg->OnCommand(ID_READ_REGISTERS);
        ASSERT_TRUE(dlg->Job()->Running());
        PostMessage(dlg.data(), UWM_DEVICE_STATE, 0, 0);
        PostMessage(dlg.data(), UWM_DEVICE_STATE, 1, 0);
        QCoreApplication::sendPostedEvents(dlg.data());
        EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
        panel->running = true;
    }
    // The stopped command ends, then the revision read the host's 1 asked for.
    ASSERT_TRUE(PumpUntil([&] { return Nv()->entered.revision == 3 && !dlg->Job()->Running(); }));
    Pump();
    EXPECT_EQ(panel->log.stopCalls, 0);
    EXPECT_TRUE(panel->running);
    panel->running = false;
}

// A job joined before its worker's posted end was handled: that end is the joined job's, not the
// next one's, which ends on its own worker with its own `done`.
TEST_F(MainWindowTest, EndOfAJoinedJobLeavesTheNextJobAlone)
{
    Open(BoardRecord(0x7302, 5));
    CWindowJob* job = dlg->Job();
    bool firstDone = false;
    ASSERT_TRUE(job->Start([] {}, [&] { firstDone = true; }));
    // Once joined, the worker has posted its end.
    job->Join();
    Gate gate;
    bool secondDone = false;
    ASSERT_TRUE(job->Start([&gate] { gate.Wait(); }, [&] { secondDone = true; }));
    QCoreApplication::sendPostedEvents(job);
    EXPECT_TRUE(job->Running());
    EXPECT_TRUE(job->InputBlocked());
    EXPECT_FALSE(secondDone);
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return secondDone; }));
    EXPECT_FALSE(job->Running());
    EXPECT_FALSE(job->InputBlocked());
    EXPECT_FALSE(firstDone);
}

// The board mode of a tab shown while a command has the board is set once the board may be used:
// not lost when the host says to stop using the board before that command has ended.
TEST_F(MainWindowTest, BoardModeOfATabShownDuringACommandSurvivesTheHostsStop)
{
    Open(BoardRecord(0x7302, 5));
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    dlg->ViewTabs()->SelectTab(VIEW_TAB_NORMAL);
    Pump();
    const auto modesSet = [&] {
        int n = 0;
        for (const sim::LoggedRequest& r : sim->Requests())
            n += r.request == KORAL_REQ_SET_MODE ? 1 : 0;
        return n;
    };
    sim->ClearLog();
    {
        BoardHolder held(dlg->GetChipAccess());
        dlg->OnCommand(ID_READ_REGISTERS);
        ASSERT_TRUE(dlg->Job()->Running());
        dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
        PostMessage(dlg.data(), UWM_DEVICE_STATE, 0, 0);
        QCoreApplication::sendPostedEvents(dlg.data());
    }
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running(); }));
    Pump();
    EXPECT_EQ(modesSet(), 0) << "the board was used after the host said not to";
    Post(UWM_DEVICE_STATE, 1);
    EXPECT_TRUE(PumpUntil([&] { return modesSet() == 1 && !dlg->Job()->Running(); }));
}

// Once lost, the board object is the host's to delete (a re-attach deletes it first and may then
// fail, leaving the window lost): the window no longer reaches it, whatever the user does.
TEST_F(MainWindowTest, LostWindowNoLongerReachesItsBoardObject)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    rec->state = VNT_STATE_LOST;
    Post(UWM_DEVICE_LOST);
    std::unique_ptr<CKoralEb> deletedByHost(rec->pEb); // kept alive here to see what reaches it
    rec->pEb = nullptr;
    sim->ClearLog();
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    dlg->ViewTabs()->SelectTab(VIEW_TAB_NORMAL);
    script->AnswerMessage(ui::IDNO);
    dlg->OnCommand(ID_FILE_RESET_CONFIG);
    dlg->close();
    Pump();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_TRUE(sim->Requests().empty());
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
}

// A board found gone on the bus counts as no device, whatever the host says.
TEST_F(MainWindowTest, BoardGoneFromTheBusKeepsTheWindowWithoutDevice)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    sim->Unplug();
    dlg->RefreshRegisters();
    Post(UWM_DEVICE_STATE, 1);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
}

TEST_F(MainWindowTest, PollsAtTheIntervalChosenInTheMenu)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    Nv()->rssiOffset = 71;
    CChipStatusPanel* panel = dlg->StatusPanel();
    CReferenceStatusReadouts* readouts = Readouts(dlg);

    dlg->OnCommand(ID_POLL_500MS);
    EXPECT_TRUE(Checked(ID_POLL_500MS));
    EXPECT_FALSE(Checked(ID_POLL_100MS));
    EXPECT_EQ(panel->PollTimer()->Interval(), 500);
    Radio().DoStrobe(0x34); // SRX: the radio receives noise
    clock->Advance(499);
    EXPECT_EQ(readouts->RssiText()->text(), QStringLiteral("RSSI: 0 dB"));
    clock->Advance(1);
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    EXPECT_EQ(readouts->RssiText()->text(), QStringLiteral("RSSI: -99.0 dBm"));
    EXPECT_TRUE(readouts->MarcStateText()->text().startsWith(QStringLiteral("MARCSTATE:\n")));
    EXPECT_TRUE(readouts->LockBox()->isChecked()) << "receiving means locked";

    // A packet test stops polling and shows "Never" without forgetting the interval.
    dlg->SetUIState(UI_STATE_PACKET_TEST);
    EXPECT_TRUE(Checked(ID_POLL_NEVER));
    EXPECT_FALSE(Checked(ID_POLL_500MS));
    EXPECT_FALSE(panel->PollTimer()->IsActive());
    EXPECT_FALSE(readouts->RssiText()->isEnabled());
    dlg->SetUIState(UI_STATE_SIMPLE_TEST);
    EXPECT_TRUE(Checked(ID_POLL_500MS));
    EXPECT_EQ(panel->PollTimer()->Interval(), 500) << "a simple test still polls";
    dlg->SetUIState(UI_STATE_IDLE);

    // "Never": no timer, and a manual read refreshes the readouts instead.
    dlg->OnCommand(ID_POLL_NEVER);
    EXPECT_FALSE(panel->PollTimer()->IsActive());
    Radio().DoStrobe(0x36); // SIDLE
    clock->Advance(20000);
    EXPECT_EQ(readouts->RssiText()->text(), QStringLiteral("RSSI: -99.0 dBm"));
    dlg->OnCommand(ID_READ_REGISTERS);
    Pump();
    EXPECT_EQ(readouts->RssiText()->text(), QStringLiteral("RSSI: NA"));

    dlg->OnCommand(ID_POLL_10S);
    EXPECT_EQ(panel->PollTimer()->Interval(), 10000);
}

// A poll reads on its worker while the board is busy elsewhere; ticks meanwhile are skipped, a
// poll called off by a packet test shows nothing, and a close waits for the poll's end.
TEST_F(MainWindowTest, StatusPollReadsOffTheWindowThread)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    Nv()->rssiOffset = 71;
    QLabel* rssi = Readouts(dlg)->RssiText();
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    ASSERT_EQ(rssi->text(), QStringLiteral("RSSI: NA"));
    int polls = 0;
    QObject::connect(dlg->StatusPanel(), &CChipStatusPanel::PollEnded, [&polls] { ++polls; });
    Radio().DoStrobe(0x34); // SRX

    {
        BoardHolder board(dlg->GetChipAccess());
        clock->Advance(100);
        EXPECT_TRUE(board.Holding()) << "the tick returned while the board was busy";
        EXPECT_TRUE(dlg->StatusPanel()->PollRunning());
        clock->Advance(300); // ticks while the poll runs are skipped, not queued
        QCoreApplication::processEvents();
        EXPECT_EQ(rssi->text(), QStringLiteral("RSSI: NA"));
    }
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    EXPECT_EQ(rssi->text(), QStringLiteral("RSSI: -99.0 dBm"));
    EXPECT_EQ(polls, 1);

    // Called off by a packet test: what it read is not shown.
    Radio().DoStrobe(0x36); // SIDLE
    {
        BoardHolder board(dlg->GetChipAccess());
        clock->Advance(100);
        // The window's own state change asks the board for its type: the status panel's part of it.
        dlg->StatusPanel()->EnableControls(UI_STATE_PACKET_TEST);
        EXPECT_TRUE(board.Holding());
    }
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    EXPECT_EQ(rssi->text(), QStringLiteral("RSSI: -99.0 dBm"));
    dlg->StatusPanel()->EnableControls(UI_STATE_IDLE);
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    EXPECT_EQ(rssi->text(), QStringLiteral("RSSI: NA"));

    // A close while a poll runs follows its end; the board is let go of once, after it.
    {
        BoardHolder board(dlg->GetChipAccess());
        clock->Advance(100);
        dlg->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(dlg.isNull());
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_FALSE(dlg->isEnabled());
        EXPECT_NE(rec->pEb, nullptr);
        EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 0);
    }
    EXPECT_TRUE(PumpUntil([&] {
        Pump();
        return dlg.isNull() && CountMessages(UWM_PLUGIN_NOTIFY, 3) > 0;
    }));
    EXPECT_EQ(rec->pEb, nullptr);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    EXPECT_EQ(script->Beeps(), 0);
}

// Counts the input that reaches it.
class InputProbe : public QWidget {
public:
    using QWidget::QWidget;
    int inputs = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++inputs; }
    void keyPressEvent(QKeyEvent*) override { ++inputs; }
    void wheelEvent(QWheelEvent*) override { ++inputs; }
};

// The window's job takes the window's input away at once, but greys it only once it has lasted a
// frame: a short job repaints nothing, a long one shows that the window is busy.
TEST_F(MainWindowTest, WindowJobBlocksInputAtOnceAndGreysTheWindowAfterAFrame)
{
    Open(BoardRecord(0x7302, 5));
    auto* probe = new InputProbe(Nv());
    probe->setGeometry(0, 0, 20, 20);
    probe->setFocusPolicy(Qt::StrongFocus);
    auto* action = new QAction(dlg);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    InputProbe other; // a widget of another window
    const auto sendInput = [&](QWidget* to) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(to, &press);
        QCoreApplication::sendEvent(to, &key);
        QCoreApplication::sendEvent(to, &wheel);
    };
    const auto sendShortcut = [&] {
        QShortcutEvent shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), 0);
        QCoreApplication::sendEvent(action, &shortcut);
    };

    Gate gate;
    bool done = false;
    ASSERT_TRUE(dlg->Job()->Start([&gate] { gate.Wait(); }, [&done] { done = true; }));
    EXPECT_TRUE(dlg->Job()->InputBlocked());
    EXPECT_FALSE(dlg->Job()->Start([] {})) << "one job at a time";
    sendInput(probe);
    sendShortcut();
    EXPECT_EQ(probe->inputs, 0);
    EXPECT_EQ(triggered, 0);
    sendInput(&other);
    EXPECT_EQ(other.inputs, 3) << "other windows keep their input";

    clock->Advance(CWindowJob::kGreyAfterMs - 1);
    EXPECT_TRUE(dlg->isEnabled()) << "no repaint for a job shorter than a frame";
    clock->Advance(1);
    EXPECT_FALSE(dlg->isEnabled());
    EXPECT_TRUE(dlg->Job()->Running());

    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_FALSE(dlg->Job()->InputBlocked());
    sendInput(probe);
    sendShortcut();
    EXPECT_EQ(probe->inputs, 3);
    EXPECT_EQ(triggered, 1);

    // A job that ends within the frame never greys the window, and its timer does not outlive it.
    ASSERT_TRUE(dlg->Job()->Start([] {}, [&done] { done = false; }));
    ASSERT_TRUE(PumpUntil([&] { return !done; }));
    clock->Advance(100);
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_FALSE(dlg->Job()->InputBlocked());
}

TEST_F(MainWindowTest, BoardThatDoesNotAnswerTheFirstPollClosesTheWindow)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    FailEverySpiRead();
    clock->Advance(100);
    // The poll's reads end on its worker; the close waits for it.
    EXPECT_TRUE(PumpUntil([&] {
        Pump();
        return dlg.isNull() && CountMessages(UWM_PLUGIN_NOTIFY, 3) > 0;
    }));
    ASSERT_EQ(script->Messages().size(), 1);
    EXPECT_EQ(script->Messages()[0], QStringLiteral("Problem with communication between PC and Vantrel04EB!\nRestart "
                                                    "Vantrel04EB!.\nSee user manual for detailed description."));
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    EXPECT_EQ(rec->pEb, nullptr);
}

// The close that follows the communication message asks nothing more of the board that did not
// answer: its display write would wait for the board on the thread every window shares.
TEST_F(MainWindowTest, CloseAfterTheCommunicationMessageLeavesTheBoardAlone)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    FailEverySpiRead();
    // The board is held from the end of the failed poll, before the close it asked for.
    const BoardLock lock = dlg->GetChipAccess()->Lock();
    std::unique_ptr<BoardHolder> held;
    QObject::connect(dlg->StatusPanel(), &CChipStatusPanel::PollEnded, [&] {
        if (!held)
            held = std::make_unique<BoardHolder>(dlg->GetChipAccess());
    });
    clock->Advance(100);
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dlg.isNull() && CountMessages(UWM_PLUGIN_NOTIFY, 3) > 0;
    }));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->Holding()) << "the close waited for the board";
    held.reset();
    EXPECT_EQ(script->Messages().size(), 1);
    EXPECT_EQ(rec->pEb, nullptr);
}

// A chip sequence's writes, pauses and read-back all run on the window's job: a board that is held
// once the pauses have passed holds the window's job, not the thread every window shares.
TEST_F(MainWindowTest, ChipSequenceReadsBackOnTheWindowJob)
{
    auto rec2 = BoardRecord(0x7302, 6);
    std::shared_ptr<sim::SimBoard> otherBoard = sim;
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    QPointer<CPluginMainDlg> other = new CPluginMainDlg(rec2, TheFakeFamily());
    other->show();
    Pump();
    sim::SimPacketRadio& otherRadio = dynamic_cast<sim::SimPacketRadioModel*>(otherBoard->SpiDevice())->Radio();
    HeldTime held;
    bool done = false;
    ASSERT_TRUE(RunChipSequence(*dlg, {{0x0B, 0x1D, 0}, {0x0C, 0x5E, 40}}, [&] { done = true; }));
    EXPECT_TRUE(PumpUntil([] { return sim::clock::HeldWaits() > 0; }));
    {
        BoardHolder board(dlg->GetChipAccess());
        sim::clock::Advance(40);
        // The other window reads its own chip meanwhile.
        otherRadio.SetRegister(0x0B, 0x27);
        other->OnCommand(ID_READ_REGISTERS);
        EXPECT_TRUE(PumpUntil([&] { return !other->Job()->Running() && other->readValues[0x0B] == 0x27; }));
        EXPECT_TRUE(board.Holding()) << "the window's thread waited for the board";
        EXPECT_TRUE(dlg->Job()->Running());
        EXPECT_FALSE(done);
    }
    ASSERT_TRUE(WaitForJob(dlg));
    EXPECT_TRUE(done);
    EXPECT_EQ(Radio().Register(0x0B), 0x1D);
    EXPECT_EQ(Radio().Register(0x0C), 0x5E);
    EXPECT_EQ(dlg->readValues[0x0B], 0x1Du);
    EXPECT_EQ(dlg->readValues[0x0C], 0x5Eu);
    other->close();
}

TEST_F(MainWindowTest, LaterInvalidStateOnlyShowsIt)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    FailEverySpiRead();
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    Pump();
    EXPECT_TRUE(script->Messages().isEmpty());
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(Readouts(dlg)->MarcStateText()->text(), QStringLiteral("MARCSTATE:\nNA (0xFF)"));
}

TEST_F(MainWindowTest, CloseIsRefusedWhileATestRuns)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    for (int tab : {TEST_TAB_PACKET_RX, TEST_TAB_PACKET_TX, TEST_TAB_PER}) {
        Nv()->Panel(tab)->running = true;
        dlg->close();
        Pump();
        ASSERT_FALSE(dlg.isNull()) << "tab " << tab;
        Nv()->Panel(tab)->running = false;
    }
    EXPECT_EQ(script->Beeps(), 3);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 0);
    EXPECT_NE(rec->pEb, nullptr);

    // The bytes a blank display takes on this board.
    rec->pEb->SetDisplayText("");
    const std::vector<std::uint8_t> blank = sim->Display();
    rec->pEb->SetDisplayText("shown");
    const QPointer<QWidget> statusPanel = dlg->StatusPanel();
    const QPointer<QWidget> viewTabs = dlg->ViewTabs();
    dlg->OnCommand(ID_FILE_CLOSE);
    // Off the screen at once; the panes' widgets are deleted after the close event, not in it.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(statusPanel.isNull());
    EXPECT_FALSE(viewTabs.isNull());
    Pump();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_TRUE(statusPanel.isNull());
    EXPECT_EQ(rec->pEb, nullptr);
    EXPECT_EQ(sim::SimBus::Instance().OpenHandles(), 0);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    EXPECT_EQ(sim->Display(), blank) << "the board's display is cleared";
}

// A window destroyed without its close (the program ends) still lets go of its board and tells
// the host, even with a test running.
TEST_F(MainWindowTest, DestroyedWindowLetsGoOfItsBoard)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 5);
    Open(rec);
    Nv()->Panel(TEST_TAB_PACKET_TX)->running = true;
    delete dlg.data();
    Pump();
    EXPECT_EQ(rec->pEb, nullptr);
    EXPECT_EQ(rec->pDialog, nullptr);
    EXPECT_EQ(sim::SimBus::Instance().OpenHandles(), 0);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
}

// During a packet test the worker has the board: menu commands that would reach it only beep.
TEST_F(MainWindowTest, MenuLeavesTheBoardAloneWhileAPacketTestRuns)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 5);
    Open(rec);
    dlg->SetUIState(UI_STATE_PACKET_TEST);
    EXPECT_FALSE(dlg->Action(ID_FILE_RESET_CONFIG)->isEnabled());
    EXPECT_FALSE(dlg->Action(ID_SPI_SLOW)->isEnabled());
    sim->ClearLog();
    dlg->OnCommand(ID_SPI_SLOW);
    dlg->OnCommand(ID_FILE_RESET_CONFIG);
    EXPECT_TRUE(sim->Requests().empty());
    EXPECT_TRUE(script->Messages().isEmpty());
    EXPECT_EQ(script->Beeps(), 2);
    EXPECT_TRUE(Checked(ID_SPI_FAST));

    dlg->SetUIState(UI_STATE_IDLE);
    EXPECT_TRUE(dlg->Action(ID_SPI_SLOW)->isEnabled());
    dlg->OnCommand(ID_SPI_SLOW);
    ASSERT_TRUE(WaitForJob(dlg));
    dlg->RefreshRegisters();
    EXPECT_EQ(sim->SpiSpeedBits(), 0x100) << "the next SPI transfers go slow";
    EXPECT_TRUE(Checked(ID_SPI_SLOW));
}

TEST_F(MainWindowTest, RegisterViewWriteReachesTheChip)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    Pump();
    CRegisterRow* bar = dlg->RegisterView()->Bar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetSelectedHeader(), nullptr);
    const std::uint32_t address = bar->GetSelectedHeader()->hi;
    bar->ValueEdit()->setText(QStringLiteral("5A"));
    bar->WriteButton()->click();
    Pump();
    EXPECT_EQ(Radio().Register(static_cast<std::uint8_t>(address)), 0x5A);
    EXPECT_EQ(dlg->readValues[address], 0x5Au);
    EXPECT_EQ(dlg->lastCommand.rfind("Write ", 0), 0u) << dlg->lastCommand;
    clock->Advance(100);
    EXPECT_EQ(dlg->StatusPane(1)->text(),
              QStringLiteral("Last executed command: ") + QString::fromStdString(dlg->lastCommand));
    EXPECT_TRUE(dlg->StatusPane(2)->text().startsWith(QStringLiteral("Date: ")));
    Save(QStringLiteral("reference_register_view.png"));
}

TEST_F(MainWindowTest, WriteAllSendsTheEditedValuesAfterAsking)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    dlg->editedValues[0x02] = 0x11;
    CRegisterViewSettings rv;
    dlg->RegisterView()->SaveSettings(rv);
    rv.edited[0x02] = 0x11;
    dlg->RegisterView()->LoadSettings(rv, false);
    script->AnswerMessage(ui::IDNO);
    dlg->OnCommand(ID_WRITE_ALL_REGISTERS);
    Pump();
    EXPECT_EQ(Radio().Register(0x02), sim::radio::kResetValues[2]);
    script->AnswerMessage(ui::IDYES);
    dlg->OnCommand(ID_WRITE_ALL_REGISTERS);
    Pump();
    EXPECT_EQ(Radio().Register(0x02), 0x11);
    EXPECT_EQ(dlg->readValues[0x02], 0x11u);
}

// The user's commands on the chip run their exchanges on the window job: while the board keeps
// them waiting only this window is held (its input at once, greyed after a frame); the values are
// shown once the job is back.
TEST_F(MainWindowTest, ChipCommandsWaitForTheBoardOffTheWindowThread)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    Pump();
    CRegisterRow* bar = dlg->RegisterView()->Bar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetSelectedHeader(), nullptr);
    const auto address = static_cast<std::uint8_t>(bar->GetSelectedHeader()->hi);
    struct Case {
        const char* what;
        std::function<void()> command;
        std::uint8_t value; // what the chip holds afterwards, and the window shows as read
    };
    const Case cases[] = {
        {"write all",
         [&] {
             CRegisterViewSettings rv;
             dlg->RegisterView()->SaveSettings(rv);
             rv.edited[address] = 0x3C;
             dlg->RegisterView()->LoadSettings(rv, false);
             script->AnswerMessage(ui::IDYES);
             dlg->OnCommand(ID_WRITE_ALL_REGISTERS);
         },
         0x3C},
        {"Register View write",
         [&] {
             bar->ValueEdit()->setText(QStringLiteral("A7"));
             bar->WriteButton()->click();
         },
         0xA7},
        {"read registers",
         [&] {
             Radio().SetRegister(address, 0x69);
             dlg->OnCommand(ID_READ_REGISTERS);
         },
         0x69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->readValues[address] = 0;
        {
            BoardHolder board(dlg->GetChipAccess());
            c.command();
            EXPECT_TRUE(board.Holding()) << "the command returned while the board was busy";
            EXPECT_TRUE(dlg->Job()->Running());
            EXPECT_TRUE(dlg->Job()->InputBlocked());
            clock->Advance(CWindowJob::kGreyAfterMs);
            EXPECT_FALSE(dlg->isEnabled());
            QCoreApplication::processEvents();
            EXPECT_EQ(dlg->readValues[address], 0u);
        }
        Pump();
        EXPECT_FALSE(dlg->Job()->Running());
        EXPECT_TRUE(dlg->isEnabled());
        EXPECT_EQ(Radio().Register(address), c.value);
        EXPECT_EQ(dlg->readValues[address], c.value);
    }
    EXPECT_EQ(dlg->lastCommand.rfind("Write ", 0), 0u) << dlg->lastCommand;
}

// A board that stops answering holds only its own window through a write-all; the window then
// closes with the communication message at its next poll.
TEST_F(MainWindowTest, WriteAllOnASilentBoardEndsWithTheCommunicationMessage)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    SilenceBoard();
    script->AnswerMessage(ui::IDYES);
    dlg->OnCommand(ID_WRITE_ALL_REGISTERS);
    EXPECT_TRUE(dlg->Job()->Running());
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running(); }));
    EXPECT_TRUE(dlg->isEnabled());
    clock->Advance(100);
    EXPECT_TRUE(PumpUntil([&] {
        Pump();
        return dlg.isNull() && CountMessages(UWM_PLUGIN_NOTIFY, 3) > 0;
    }));
    ASSERT_EQ(script->Messages().size(), 2);
    EXPECT_TRUE(
        script->Messages()[1].startsWith(QStringLiteral("Problem with communication between PC and Vantrel04EB")));
}

TEST_F(MainWindowTest, ResetConfigurationLoadsTheDefaultsUnlessCancelled)
{
    auto rec = CalcRecord(0x7302);
    Open(rec);
    const int loads = Nv()->loads;
    dlg->OnCommand(ID_POLL_5S);
    script->AnswerMessage(ui::IDCANCEL);
    dlg->OnCommand(ID_FILE_RESET_CONFIG);
    EXPECT_EQ(Nv()->loads, loads);
    EXPECT_EQ(dlg->GetPollingInterval(), 5000u);

    script->AnswerMessage(ui::IDNO);
    dlg->OnCommand(ID_FILE_RESET_CONFIG);
    EXPECT_EQ(Nv()->loads, loads + 1);
    EXPECT_EQ(dlg->GetPollingInterval(), 100u);
    const std::size_t sizes[TEST_TAB_COUNT] = {12, 12, 44, 344, 36};
    for (int tab = 0; tab < TEST_TAB_COUNT; ++tab)
        EXPECT_EQ(Nv()->Panel(tab)->log.loadedSizes.back(), sizes[tab]) << "tab " << tab;
    EXPECT_EQ(script->Messages().size(), 2);
    EXPECT_TRUE(TheFakeFamily().fileCommands.empty());

    // Yes saves first; whatever the save does, the defaults follow.
    dlg->OnCommand(ID_POLL_5S);
    script->AnswerMessage(ui::IDYES);
    dlg->OnCommand(ID_FILE_RESET_CONFIG);
    EXPECT_EQ(TheFakeFamily().fileCommands, std::vector<int>{ID_FILE_SAVE_CONFIG});
    EXPECT_EQ(dlg->GetPollingInterval(), 100u);
    TheFakeFamily().fileCommands.clear();
}

TEST_F(MainWindowTest, SplitterMovesTheBorderBetweenThePanes)
{
    vnt_dlg_data_t* rec = CalcRecord(0x7302);
    Open(rec);
    const int panelWidth = dlg->StatusPanel()->width();
    const int tabsLeft = dlg->ViewTabs()->x();
    SPLITTER_NMHDR nm;
    nm.delta = 40;
    Q_EMIT dlg->Splitter()->notify(nm);
    EXPECT_EQ(dlg->StatusPanel()->width(), panelWidth + 40);
    EXPECT_EQ(dlg->ViewTabs()->x(), tabsLeft + 40);
    EXPECT_EQ(dlg->Splitter()->GetMin(), 10);
    EXPECT_EQ(dlg->Splitter()->GetMax(), dlg->width() - 10);
}

TEST_F(MainWindowTest, ToolbarButtonsAndTabsShowTheirOwnHelpAfterTheDelay)
{
    vnt_dlg_data_t* rec = CalcRecord(0x7302);
    Open(rec);
    // The cursor rests on `w` at `local` until the delay has passed.
    auto restOn = [this](QWidget* w, QPoint local) {
        MoveCursorOver(w, *clock, local);
        clock->Advance(CToolTipCtrlEx::kDelayMs);
    };
    CToolBarCtrlEx* toolbar = dlg->ToolBar();
    // One after the other, as a person moves along the toolbar: each button shows its own text.
    const struct {
        int position;
        const char* text;
    } buttons[] = {
        {4, "This command will read the latest register values from the\nchip and update the status display "
            "accordingly."},
        {0, "This command will reset all parameter fields in Vantrel\u00AE Studio!"},
        {5, "This command will write all the register values, entered\nin Register View, into the corresponding "
            "chip registers."},
    };
    for (const auto& b : buttons) {
        QWidget* button = toolbar->widgetForAction(toolbar->actions().at(b.position));
        ASSERT_NE(button, nullptr);
        restOn(button, button->rect().center());
        EXPECT_TRUE(dlg->ToolTip()->isVisible()) << b.position;
        EXPECT_EQ(dlg->ToolTip()->GetText(), QString::fromUtf8(b.text)) << b.position;
    }

    QTabBar* tabs = dlg->ViewTabs()->TabCtrl()->tabBar();
    const struct {
        int tab;
        const char* start;
    } tabTips[] = {{VIEW_TAB_NOTES, "Text editor."},
                   {VIEW_TAB_NORMAL, "System configuration parameters."},
                   {VIEW_TAB_REGISTER, "This view allows manual access"}};
    for (const auto& t : tabTips) {
        restOn(tabs, tabs->tabRect(t.tab).center());
        EXPECT_TRUE(dlg->ViewTabs()->ToolTip()->GetText().startsWith(QString::fromUtf8(t.start))) << t.tab;
    }
}

TEST_F(MainWindowTest, EscapeNeverClosesTheWindow)
{
    Open(CalcRecord(0x7302));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg->ViewTabs()->Notes()->Edit(), &esc);
    QCoreApplication::sendEvent(dlg.data(), &esc);
    Pump();
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 0);
}

TEST_F(MainWindowTest, WindowSettingsRecordAndMenuChecks)
{
    auto rec = CalcRecord(0x8214);
    Open(rec);
    EXPECT_TRUE(Checked(ID_TXSPEED_NORMAL));
    EXPECT_EQ(dlg->GetPacketTxSpeed(), 100u) << "no speed chosen yet";
    dlg->OnCommand(ID_TXSPEED_RECEIVER);
    EXPECT_EQ(dlg->GetPacketTxSpeed(), 1u);
    dlg->OnCommand(ID_POLL_1S);
    const io::Bytes saved = dlg->SaveSettings();
    EXPECT_EQ(saved, (io::Bytes{1, 0, 0, 0, 0xE8, 3, 0, 0}));

    const io::Bytes old{100, 0, 0, 0, 0x10, 0x27, 0, 0};
    ASSERT_TRUE(dlg->LoadSettings(old.data(), old.size()));
    EXPECT_EQ(dlg->GetPacketTxSpeed(), 100u);
    EXPECT_FALSE(Checked(ID_TXSPEED_NORMAL));
    EXPECT_FALSE(Checked(ID_TXSPEED_RECEIVER));
    EXPECT_TRUE(Checked(ID_POLL_10S));
    EXPECT_FALSE(dlg->LoadSettings(old.data(), 7));

    dlg->OnCommand(ID_EM_0 + 5);
    EXPECT_EQ(dlg->GetEmNumber(), 5u);
    EXPECT_TRUE(Checked(ID_EM_0 + 5));
    EXPECT_FALSE(Checked(ID_EM_0));
}

TEST_F(MainWindowTest, PacketTxSpeedMenuIsEnabledOnlyWhereExpected)
{
    auto rec = CalcRecord(0x7302);
    Open(rec);
    QAction* speed = dlg->SettingsMenu()->actions().at(SETTINGS_POS_PACKET_TX_SPEED);
    EXPECT_FALSE(speed->isEnabled());
    dlg->EnablePacketTxSpeedMenu(true);
    EXPECT_TRUE(speed->isEnabled());
    EXPECT_TRUE(script->Messages().isEmpty());

    speed->setText(QStringLiteral("Packet TX rate"));
    dlg->EnablePacketTxSpeedMenu(false);
    EXPECT_TRUE(speed->isEnabled());
    ASSERT_EQ(script->Messages().size(), 1);
    EXPECT_EQ(script->Messages()[0], QStringLiteral("The Settings menu was not as expected!"));
}

TEST_F(MainWindowTest, TabsAreLockedWhileATestRuns)
{
    auto rec = BoardRecord(0x7302, 5);
    Open(rec);
    QTabBar* tabs = dlg->ViewTabs()->TabCtrl()->tabBar();
    for (int state : {UI_STATE_PACKET_TEST, UI_STATE_SIMPLE_TEST}) {
        dlg->SetUIState(state);
        EXPECT_FALSE(tabs->isEnabled());
        EXPECT_EQ(Nv()->states.back(), state);
    }
    // After a simple test "CRC OK" is left alone until the Register View or Notes is shown.
    dlg->StatusPanel()->SetTestMode(1);
    dlg->SetUIState(UI_STATE_IDLE);
    EXPECT_TRUE(tabs->isEnabled());
    EXPECT_EQ(dlg->StatusPanel()->GetTestMode(), 1);
    dlg->ViewTabs()->SelectTab(VIEW_TAB_NOTES);
    EXPECT_EQ(dlg->StatusPanel()->GetTestMode(), 0);
}

TEST_F(MainWindowTest, NotesKeepTheirTextUpToTheLimit)
{
    auto rec = CalcRecord(0x7302);
    Open(rec);
    CNotesPage* notes = dlg->ViewTabs()->Notes();
    QString text(CNotesPage::kMaxLength - 2, QLatin1Char('x'));
    text.insert(10, QStringLiteral("\n")); // stored as CR LF: 32,767 bytes in all
    notes->Edit()->setPlainText(text);
    const io::Bytes saved = notes->SaveSettings();
    ASSERT_EQ(saved.size(), CNotesPage::kRecordSize);
    EXPECT_EQ(saved[10], '\r');
    EXPECT_EQ(saved[11], '\n');
    EXPECT_EQ(saved[CNotesPage::kRecordSize - 2], 'x');
    EXPECT_EQ(saved.back(), 0);
    notes->Edit()->clear();
    ASSERT_TRUE(notes->LoadSettings(saved));
    EXPECT_EQ(notes->Edit()->toPlainText(), text);

    notes->Edit()->moveCursor(QTextCursor::End);
    notes->Edit()->insertPlainText(QStringLiteral("y"));
    EXPECT_EQ(notes->Edit()->toPlainText(), text) << "typing stops at the limit";

    // A record without its NUL still ends at the last byte.
    io::Bytes full(CNotesPage::kRecordSize, 'z');
    ASSERT_TRUE(notes->LoadSettings(full));
    EXPECT_EQ(notes->Edit()->toPlainText().size(), CNotesPage::kMaxLength);
    EXPECT_FALSE(notes->LoadSettings(full.data(), full.size() - 1));
}

// A QX583 part behind the debug probe, as the probe launcher hands it over.
class ProbeWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        sim::SimProbes::Instance().Clear();
        probe::SetWait([](int) {});
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        probe::SetWait(nullptr);
        sim::SimProbes::Instance().Clear();
    }
    vnt_dlg_data_t* ProbeRecord(std::uint8_t hwVersion)
    {
        sim::SimProbeConfig c;
        c.comNumber = 5;
        c.part->hwVersion = hwVersion;
        sim::SimProbes::Instance().Add(c);
        vnt_dlg_data_t* rec = records.emplace_back(std::make_unique<vnt_dlg_data_t>()).get();
        std::strcpy(rec->probeInfo.portName, "COM5");
        std::strcpy(rec->probeInfo.deviceName, "QX583P2071");
        rec->probeInfo.comNumber = 5;
        rec->deviceNumber = 5;
        rec->chipId = 0x8217;
        rec->hHostWnd = &host;
        rec->state = VNT_STATE_OPEN;
        rec->keepThread = 1;
        rec->pProbeEb = ToralOpenEb(&rec->probeInfo);
        return rec;
    }
};

TEST_F(ProbeWindowTest, PartBehindTheProbeOpensWithItsOwnSettings)
{
    vnt_dlg_data_t* rec = ProbeRecord(0x10);
    ASSERT_NE(rec->pProbeEb, nullptr);
    Open(rec);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("0x0005 - QX583P2071 - ") + kProduct);
    EXPECT_EQ(dlg->StatusPane(0)->text(), QStringLiteral("COM Port: COM5"));
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(dlg->GetPollingInterval(), 500u);
    EXPECT_TRUE(Checked(ID_POLL_500MS));
    EXPECT_EQ(dlg->StatusPanel()->PollTimer()->Interval(), 500);
    const QList<QAction*> settings = dlg->SettingsMenu()->actions();
    EXPECT_FALSE(settings.at(SETTINGS_POS_SPI_SPEED)->isEnabled());
    EXPECT_FALSE(settings.at(SETTINGS_POS_SELECT_EM)->isEnabled());
    EXPECT_TRUE(settings.at(SETTINGS_POS_POLLING)->isEnabled());
    EXPECT_EQ(Nv()->entered.revision, 1) << "hardware version 0x10";
    EXPECT_NE(dlg->readValues[0x35], 0xFFu) << "registers read through the probe";

    clock->Advance(500);
    Pump();
    EXPECT_TRUE(script->Messages().isEmpty()) << "the part answers the first poll";

    dlg->close();
    Pump();
    EXPECT_EQ(rec->pProbeEb, nullptr);
    EXPECT_EQ(ToralIsPortInUse(5), 0) << "the probe board was deleted";
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
}

TEST_F(ProbeWindowTest, OtherHardwareVersionGivesRevisionZero)
{
    Open(ProbeRecord(0x02));
    EXPECT_EQ(Nv()->entered.revision, 0);
}

// A probe board whose part is not connected. The probe layer's connected part is process-wide and
// stays once a part was connected (by an earlier test, say), so the board says so itself.
class PartlessProbeBoard : public CToralEb {
public:
    PartlessProbeBoard() : CToralEb(CToralEbInfo()) {}
    int IsChipPresent() override { return 0; }
};

TEST_F(MainWindowTest, UnreadableHardwareVersionIsReportedAndGivesRevisionZero)
{
    vnt_dlg_data_t* rec = CalcRecord(0x8217);
    rec->calcOnly = 0;
    auto* radio = new FakeRadio;
    radio->hwVersionOk = false;
    rec->pProbeEb = new PartlessProbeBoard;
    rec->pProbeEb->radio = radio;
    Open(rec);
    EXPECT_EQ(script->Messages(), QStringList{QStringLiteral("Not able to read HW version from QX583!")});
    EXPECT_EQ(Nv()->entered.revision, 0);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE) << "no part connected";
}

TEST(StatusReadouts, TextsFromSettingsAndRegisters)
{
    struct ObwCase {
        int modulation;
        double deviation;
        double rate;
        const char* text;
    };
    for (const ObwCase& c : {ObwCase{0, 38.0, 2.4, "OBW: 93.6 kHz"}, ObwCase{1, 5.2, 38.4, "OBW: 30.4 kHz"},
                             ObwCase{7, 0.0, 500.0, "OBW: 590.0 kHz"}, ObwCase{3, 5.2, 38.4, "OBW: NA"}}) {
        CNormalViewSettings s;
        s.modulation = c.modulation;
        s.deviation = c.deviation;
        s.dataRate = c.rate;
        EXPECT_EQ(CReferenceStatusReadouts::ObwText(s), QLatin1String(c.text)) << c.modulation;
    }
    EXPECT_EQ(CReferenceStatusReadouts::RssiText(0xC8, 71), QStringLiteral("RSSI: -99.0 dBm"));
    EXPECT_EQ(CReferenceStatusReadouts::RssiText(0x14, 74), QStringLiteral("RSSI: -64.0 dBm"));
    EXPECT_EQ(CReferenceStatusReadouts::FrequencyOffsetText(0xFF, 26.0), QStringLiteral("Frequency offset: -1.6 kHz"));
    EXPECT_EQ(CReferenceStatusReadouts::FrequencyOffsetText(0x10, 26.0), QStringLiteral("Frequency offset: 25.4 kHz"));
}

} // namespace
} // namespace vnt::test
