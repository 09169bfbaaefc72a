// The probe board page against simulated probes: listing, arrival and removal, a probe held by
// another window, listing failures, starting the launcher, and the probe firmware update.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "boards/probe/toraleb.h"
#include "devmgr/probeboardpage.h"
#include "framework/controls/listctrlex.h"
#include "platform/process.h"
#include "platform/userdialogs.h"
#include "sim/probe/simprobe.h"
#include "tests/support/testenv.h"

namespace {

using vnt::sim::SimProbeConfig;
using vnt::sim::SimProbes;

bool Pump(const std::function<bool()>& done, int maxMs = 30000)
{
    QElapsedTimer t;
    t.start();
    // Probe listings finish on this thread through its event loop, so events are run in slices of
    // 5 ms until the condition holds or the time is up. The condition is asked once more at the
    // end, and that answer is returned.
    while (!done() && t.elapsed() < maxMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

QStringList Rows(const CProbeBoardPage& page)
{
    // Whole rows from top to bottom, cells still joined by tabs, so one comparison covers order,
    // text and count.
    QStringList rows;
    for (int i = 0; i < page.List()->GetItemCount(); ++i)
        rows << page.List()->GetItemText(i);
    return rows;
}

int Initializations(const char* port)
{
    // Counts from the simulated probe's call log how often it was initialized, which shows how
    // many listings really reached it. The port must exist, as the result of Find is used
    // directly.
    const auto calls = SimProbes::Instance().Find(port)->Calls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.function == "Tornel_Initialize"; }));
}

class ProbePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimProbes::Instance().Clear();
        page.resize(500, 300);
    }
    void TearDown() override { SimProbes::Instance().Clear(); }

    static std::shared_ptr<vnt::sim::SimProbe> Add(long com, bool withPart = true, bool oldFw = false)
    {
        SimProbeConfig c;
        c.comNumber = com;
        c.oldFirmware = oldFw;
        // Without a part the probe still appears on its port, but no chip can be identified behind
        // it.
        if (!withPart)
            c.part.reset();
        return SimProbes::Instance().Add(c);
    }
    void Refresh()
    {
        // The page must be shown first: a hidden page ignores the request, and this would return
        // at once with nothing listed. The function has to stay void because ASSERT_TRUE leaves it
        // with a plain return.
        page.RefreshList();
        ASSERT_TRUE(Pump([this] { return !page.RefreshRunning(); }));
    }

    vnt::ui::Script script;
    CProbeBoardPage page;
};

TEST_F(ProbePage, ListsProbesAsTheyComeAndGo)
{
    EXPECT_EQ(Rows(page), QStringList{"Calculation Window - QX583Px07x"});
    Add(5);
    Add(6, false);
    page.RefreshList();
    EXPECT_FALSE(page.RefreshRunning()) << "not while the tab is hidden";

    // Showing the page starts a refresh by itself, so the call that follows meets one already
    // running. The single initialization of COM5 below proves that it was not repeated.
    page.Show(true);
    page.RefreshList(); // a refresh is running: no second one
    ASSERT_TRUE(Pump([this] { return !page.RefreshRunning(); }));
    EXPECT_EQ(Initializations("COM5"), 1);
    // New probes go on top: COM5 is listed first and pushed down by COM6, and the calculation
    // entry stays last.
    EXPECT_EQ(Rows(page),
              (QStringList{"No chip - disconnected(?)\tCOM6\tCould not find device (or device not supported)",
                           "QX583Px07x - new device\tCOM5\tQX583P2071", "Calculation Window - QX583Px07x"}));
    EXPECT_EQ(page.StatusText(), "2 connected device(s)");
    page.grab().save(QString::fromStdString((vnt::test::OutputDir() / "probe_board_page.png").string()));
    vnt_dlg_data_t* r = page.FindRecord("COM5");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->deviceNumber, 5u);
    EXPECT_EQ(r->chipId, 0x8217u);
    // The position in the probe listing, not the row: COM5 is in row 1 but was listed first, so it
    // is 0. The calculation entry belongs to no probe and has -1.
    EXPECT_EQ(r->listIndex, 0);
    EXPECT_EQ(r->calcOnly, 0u);
    EXPECT_EQ(r->ebInfo.ebType, 0);
    EXPECT_EQ(r->hHostWnd, &page);
    EXPECT_EQ(page.FindRecord(6u)->chipId, 0u);
    vnt_dlg_data_t* calc = page.FindRecord(0xFFFFFFFFu);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->calcOnly, 1u);
    EXPECT_EQ(calc->listIndex, -1);

    // Both probes go before one refresh; a new one comes.
    for (const auto& p : SimProbes::Instance().List())
        SimProbes::Instance().Remove(p);
    Add(7);
    Refresh();
    EXPECT_EQ(Rows(page),
              (QStringList{"QX583Px07x - new device\tCOM7\tQX583P2071", "Calculation Window - QX583Px07x"}));
    // One record for COM7 and one for the calculation entry; those of the removed probes are gone.
    EXPECT_EQ(page.Records().size(), 2u);
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_TRUE(page.CanClose());
}

// A probe whose board is open elsewhere is listed and kept, not reported as a failed listing.
TEST_F(ProbePage, AHeldProbeIsListedWithoutAnError)
{
    Add(5);
    page.Show(true);
    ASSERT_TRUE(Pump([this] { return !page.RefreshRunning(); }));
    // A copy, because the record it comes from is removed further down while `info` is still
    // needed to open the board again.
    CToralEbInfo info = page.FindRecord("COM5")->probeInfo;
    // Keeps the probe in use until `board` is deleted, as another window with an open board would.
    CToralEb* board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);
    // Gives the refresh something new to list, so it has to do real work while COM5 is held.
    Add(6);
    Refresh();
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(page.StatusText(), "2 connected device(s)");
    EXPECT_EQ(Rows(page)[1], "QX583Px07x - new device\tCOM5\tQX583P2071") << "the held probe keeps its row";
    delete board;

    // Listed first while held: no name yet; named once it is free.
    page.RemoveDevice(page.FindRecord("COM5"));
    board = ToralOpenEb(&info);
    Refresh();
    EXPECT_EQ(Rows(page)[0], "No chip - new device\tCOM5\t");
    delete board;
    Refresh();
    EXPECT_EQ(Rows(page)[0], "QX583Px07x - new device\tCOM5\tQX583P2071");
}

TEST_F(ProbePage, AFailedListingKeepsTheRows)
{
    Add(5);
    page.Show(true);
    ASSERT_TRUE(Pump([this] { return !page.RefreshRunning(); }));
    SimProbes::Instance().SetCountFailure(true);
    Refresh();
    // The report puts the short status first and the library's reason after it, while the status
    // line shows the first part alone.
    EXPECT_EQ(script.Messages(), QStringList{"Enumeration failed.: the probe library could not count the probes"});
    EXPECT_EQ(page.StatusText(), "Enumeration failed.");
    // The calculation entry and COM5: a failed count must not be taken for "no probes", which
    // would drop the row.
    EXPECT_EQ(page.Records().size(), 2u);
}

TEST_F(ProbePage, StartRunsTheLauncherWithTheDevice)
{
    struct Started {
        QString program;
        QStringList args;
    };
    std::vector<Started> started;
    // Records the launch instead of starting a process, and returns true as for a successful
    // start. It refers to the local `started`, so it is taken out again before the test ends.
    vnt::SetProcessStarter([&](const QString& program, const QStringList& args, const QString&) {
        started.push_back({program, args});
        return true;
    });
    Add(5);
    Add(6, false);
    page.Show(true);
    ASSERT_TRUE(Pump([this] { return !page.RefreshRunning(); }));

    // Rows are 0 for COM6, 1 for COM5 and 2 for the calculation entry. The first start goes
    // through the button, the others call the handler directly.
    page.List()->SetCurSel(2); // the calculation entry
    page.StartButton()->click();
    page.List()->SetCurSel(1); // COM5
    page.OnStart();
    page.List()->SetCurSel(0); // COM6: its part was not identified
    page.OnStart();
    vnt::SetProcessStarter(nullptr);

    // Three starts but two launches: COM6 has chip id 0 and is refused with a message before the
    // launcher is reached.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[0].program.endsWith("/tornelLauncher"));
    // The chip id is passed in hexadecimal without a prefix, 0x8217 as "8217". A calculation entry
    // adds /calc and gives "Offline" where a probe gives its port.
    EXPECT_EQ(started[0].args, (QStringList{"/calc", "/chipid", "8217", "/pname", "Offline", "/dname", "QX583Px07x"}));
    EXPECT_EQ(started[1].args, (QStringList{"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"}));
    EXPECT_EQ(script.Messages(), QStringList{"Unknown chip id: 0x0000"});
    // The launcher is a separate process, so starting it does not mark a record as open.
    for (vnt_dlg_data_t* r : page.Records())
        EXPECT_EQ(r->state.load(), 0u);
}

// Drives the update dialog the page runs: each step acts once the dialog's status reads its text.
class DialogDriver {
public:
    struct Step {
        QString waitFor;
        std::function<void(CProbeFwUpdateDlg*)> act;
    };
    DialogDriver(QWidget* owner, std::vector<Step> steps) : steps_(std::move(steps))
    {
        // The page creates the dialog itself, so the driver looks for it among the owner's
        // children on each tick and does nothing until it is visible. An empty waitFor accepts
        // whatever text is shown.
        QObject::connect(&timer_, &QTimer::timeout, [this, owner] {
            auto* dlg = owner->findChild<CProbeFwUpdateDlg*>();
            if (!dlg || next_ >= steps_.size() || !dlg->isVisible())
                return;
            if (!steps_[next_].waitFor.isEmpty() && dlg->StatusText() != steps_[next_].waitFor)
                return;
            seen.push_back(dlg->StatusText());
            // `next_` moves on before the action is called. If a click runs events of its own, a
            // tick in between sees the next step and does not repeat this one.
            steps_[next_++].act(dlg);
        });
        timer_.start(2);
    }
    // True as soon as the last action has begun, so callers also wait for the dialog to go or the
    // refresh to end.
    bool Finished() const { return next_ >= steps_.size(); }
    QStringList seen;

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    // Declared last and so destroyed first: no tick can come once the steps are gone.
    QTimer timer_;
};

TEST_F(ProbePage, ProbeFirmwareUpdateThenRefresh)
{
    auto probe = Add(5, true, true);
    // Starts outside the range of a progress bar, so a second step that never ran is noticed.
    int progress = -1;
    // Has to exist before the page is shown, since showing it starts the refresh that brings up
    // the dialog.
    DialogDriver driver(&page, {
                                   {"1 device(s) needs to be updated.", [](auto* d) { d->UpdateButton()->click(); }},
                                   {"All devices has been updated.",
                                    [&](auto* d) {
                                        progress = d->Progress();
                                        d->DoneButton()->click();
                                    }},
                               });
    page.Show(true);
    // The update is followed by a refresh without a further call. Two records, the calculation
    // entry and COM5, show that this refresh has listed the probe.
    ASSERT_TRUE(Pump([&] { return driver.Finished() && !page.RefreshRunning() && page.Records().size() == 2; }));
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(probe->FirmwareUpdates(), 1);
    ASSERT_TRUE(Pump([this] { return page.StatusText() == "1 connected device(s)"; }));
    EXPECT_EQ(Rows(page)[0], "QX583Px07x - new device\tCOM5\tQX583P2071");
}

// A probe that does not answer keeps only the update dialog's listing waiting: the dialog says it
// collects and refuses Done meanwhile, and shows the count once the probe answers.
TEST_F(ProbePage, UpdateDialogListsTheProbesOffTheGuiThread)
{
    auto answering = Add(4, true, true);
    auto silent = Add(7, true, true);
    silent->Hold(true);
    CProbeFwUpdateDlg dlg(&page);
    dlg.show();
    {
        // A failed step still lets the probe answer, so the dialog's end does not wait for it.
        const std::unique_ptr<void, std::function<void(void*)>> answerAgain(silent.get(),
                                                                            [&](void*) { silent->Hold(false); });
        // `answerAgain` calls its deleter at the end of the block, also when an assertion returns
        // early. It is given the probe's address because a unique_ptr holding null would not call
        // its deleter.
        ASSERT_TRUE(Pump([&] { return silent->HeldCalls() > 0; })) << "the listing ran on the GUI thread";
        EXPECT_EQ(dlg.StatusText(), "Collecting information ...");
        dlg.DoneButton()->click();
        // Done has no effect while the listing runs; the check after it shows that the probe was
        // still waiting at the time of the click.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_GT(silent->HeldCalls(), 0);
    }
    ASSERT_TRUE(Pump([&] { return dlg.StatusText() == "2 device(s) needs to be updated."; }));
    EXPECT_FALSE(dlg.Busy());
    dlg.DoneButton()->click();
    // The same button closes the dialog now that it is idle, and neither probe has been updated.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(answering->FirmwareUpdates() + silent->FirmwareUpdates(), 0);
}

TEST_F(ProbePage, DoneBeforeUpdateEndsWithoutRefresh)
{
    auto probe = Add(5, true, true);
    DialogDriver driver(&page, {{"1 device(s) needs to be updated.", [](auto* d) { d->DoneButton()->click(); }}});
    page.Show(true);
    // The dialog must be gone as a child of the page too, so the page has finished dealing with
    // its result before the checks run.
    ASSERT_TRUE(Pump([&] { return driver.Finished() && !page.findChild<CProbeFwUpdateDlg*>(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.RefreshRunning());
    EXPECT_EQ(page.StatusText(), "FW update required...");
    EXPECT_EQ(probe->FirmwareUpdates(), 0);
    // Only the calculation entry: a probe that still needs new firmware is not listed when the
    // dialog ends without an update.
    EXPECT_EQ(page.Records().size(), 1u);
}

// A failed update is reported as failed and starts no further probe.
TEST_F(ProbePage, AFailedUpdateIsReported)
{
    auto first = Add(5, true, true);
    auto second = Add(6, true, true);
    // The first of two probes fails, so an update of the second would show that the run went on
    // after the failure.
    first->FailFirmwareUpdate(true);
    bool busyDone = false;
    DialogDriver driver(&page, {
                                   {"2 device(s) needs to be updated.", [](auto* d) { d->UpdateButton()->click(); }},
                                   {"Update failed.",
                                    [&](auto* d) {
                                        // Cancel after the failure must leave the dialog idle.
                                        // That is what lets the Done click below close it, since
                                        // Done is refused while it is busy.
                                        d->CancelButton()->click();
                                        busyDone = !d->Busy();
                                        d->DoneButton()->click();
                                    }},
                               });
    page.Show(true);
    ASSERT_TRUE(Pump([&] { return driver.Finished() && !page.findChild<CProbeFwUpdateDlg*>(); }));
    EXPECT_TRUE(busyDone);
    EXPECT_EQ(second->FirmwareUpdates(), 0);
    // A failed update has to close the board it opened, or the port would stay in use and could
    // not be opened again.
    EXPECT_EQ(ToralIsPortInUse(5), 0) << "the probe board was let go";
}

} // namespace
