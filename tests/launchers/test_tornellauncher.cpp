// The probe launcher: its command line, and its run with a test plug-in against a simulated probe,
// from the board's open to the end on the plug-in's exit message.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "boards/probe/toraleb.h"
#include "launchers/tornel/tornellauncher.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/userdialogs.h"
#include "sim/probe/simprobe.h"

namespace {

// Chip IDs are read as hex with or without the 0x prefix, while the board type is decimal. In the
// row with "/CALC" and "/ChipId" neither flag is known, so 8217 is left over as a stray word and
// ignored. With "/pname", "/calc", "COM9" the port stays empty, calc is set and COM9 is stray. A
// device name of 300 characters is cut to 255.
TEST(TornelLauncherArgs, CommandLine)
{
    struct Case {
        QStringList args;
        bool calc;
        std::uint32_t chipId;
        const char* port;
        std::string device; // owned: a 255-character name is built in the table
        std::uint32_t ebType;
    } cases[] = {
        {{"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"}, false, 0x8217, "COM5", "QX583P2071", 0},
        {{"/calc", "/chipid", "8217", "/pname", "Offline", "/dname", "QX583Px07x"},
         true,
         0x8217,
         "Offline",
         "QX583Px07x",
         0},
        {{"-chipid", "0x8217", "-ebtype", "7302"}, false, 0x8217, "", "", 7302}, // ebtype is decimal
        {{"/CALC", "/ChipId", "8217", "stray"}, false, 0, "", "", 0},            // flags compare exactly
        {{"/pname", "/calc", "COM9"}, true, 0, "", "", 0},                       // a flag is never a value
        {{"/chipid"}, false, 0, "", "", 0},
        {{"/dname", QString(300, 'x')}, false, 0, "", std::string(255, 'x'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TornelLauncherArgs a = ParseTornelLauncherArgs(c.args);
        EXPECT_EQ(a.calc, c.calc);
        EXPECT_EQ(a.chipId, c.chipId);
        EXPECT_EQ(a.portName, c.port);
        EXPECT_EQ(a.deviceName, c.device);
        EXPECT_EQ(a.ebType, c.ebType);
    }
}

// The launcher with the test plug-in in place of the reference plug-in.
class TestLauncher : public CTornelLauncherDlg {
public:
    // The base class is built from the parsed command line first, and SetPlugin then replaces its
    // plug-in; this has to happen before Run. Tests of a faulty plug-in pass another file or
    // export name.
    TestLauncher(const QStringList& args, const char* file = "VNTSPROBETEST.so",
                 const char* startExport = "StartVNTSPROBETEST")
        : CTornelLauncherDlg(ParseTornelLauncherArgs(args))
    {
        SetPlugin(file, startExport, vnt::paths::ProgramDir().string());
    }
    // Asks the launcher to end right after it has started the plug-in, before the plug-in's window
    // is built.
    bool endOnceLaunched = false;

protected:
    bool event(QEvent* e) override
    {
        // Null for an event that is no window message, hence the check before msg is read.
        const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e);
        const bool launch = m && m->msg == UWM_LAUNCH_PLUGIN;
        // The base class handles the launch first. Asking for the end before this call would
        // instead test a request that comes before the plug-in is started.
        const bool handled = CTornelLauncherDlg::event(e);
        if (launch && endOnceLaunched)
            RequestEnd();
        return handled;
    }
};

// Each test starts with one simulated probe on COM5. The probe registry and the wait function are
// shared by the whole process, so both are reset in TearDown and do not carry over into other
// tests.
class TornelLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        vnt::sim::SimProbes::Instance().Clear();
        // The probe code's waits return at once, so a simulated run does not spend real time on
        // them.
        vnt::probe::SetWait([](int) {});
        vnt::sim::SimProbeConfig c;
        c.comNumber = 5;
        probe = vnt::sim::SimProbes::Instance().Add(c);
    }
    void TearDown() override
    {
        vnt::probe::SetWait(nullptr);
        vnt::sim::SimProbes::Instance().Clear();
    }
    // Runs the launcher, closing the plug-in's window once it is open; returns the exit code.
    int RunAndClose(CTornelLauncherDlg& launcher)
    {
        // Run does not return until the launcher ends, so the window can only be closed from a
        // timer that fires inside its event loop.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // Null until the plug-in has made its window; ticks before that do nothing. Everything
            // the tests need is copied before close, because the window may be gone afterwards.
            if (QWidget* w = launcher.Record().pDialog) {
                title = w->windowTitle();
                // The property is set by the test plug-in. If it were missing, toUInt would give
                // 0.
                stateAtStart = w->property("stateAtStart").toUInt();
                launcherText = launcher.findChild<QLabel*>() ? launcher.findChild<QLabel*>()->text() : QString();
                launcherShown = launcher.isVisible();
                w->close();
            }
        });
        closer.start(5);
        return launcher.Run();
    }

    std::shared_ptr<vnt::sim::SimProbe> probe;
    QString title;
    unsigned stateAtStart = 0;
    QString launcherText;
    bool launcherShown = false;
    vnt::ui::Script script;
};

TEST_F(TornelLauncher, RunsThePluginForTheBoardAndEndsOnItsExit)
{
    TestLauncher launcher({"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"});
    // A reference into the launcher, so the checks after Run see what the run left in the same
    // record.
    vnt_dlg_data_t& rec = launcher.Record();
    // The number is taken from the port name: "COM5" gives 5.
    EXPECT_EQ(rec.deviceNumber, 5u);
    EXPECT_EQ(rec.probeInfo.comNumber, 5u);
    EXPECT_EQ(rec.chipId, 0x8217u);
    EXPECT_EQ(rec.keepThread, 1u);
    EXPECT_EQ(rec.hHostWnd, &launcher);
    EXPECT_EQ(rec.probeInfo.probeKind, 1u);

    EXPECT_EQ(RunAndClose(launcher), 0);
    EXPECT_EQ(title, "QX583 COM5 0xC4") << "the plug-in reached the radio through the record";
    EXPECT_EQ(stateAtStart, VNT_STATE_OPEN) << "the record is open before the plug-in starts";
    EXPECT_TRUE(launcherShown);
    EXPECT_EQ(launcherText, "Launch RF Device connected via Tornel-UIF");
    EXPECT_EQ(launcher.windowTitle(), "tornelLauncher");
    // The whole list is compared, so the order counts and an additional message fails the test.
    // The exit message has to be the last, and the final notify value, 3, matches the state left
    // in the record.
    const std::vector<std::pair<unsigned, long long>> want = {
        {UWM_PLUGIN_NOTIFY, 2}, {UWM_PLUGIN_NOTIFY, 3}, {UWM_PLUGIN_EXITED, 0}};
    EXPECT_EQ(launcher.Received(), want);
    EXPECT_EQ(rec.state.load(), 3u);
    EXPECT_EQ(rec.pThread, nullptr) << "waited for and deleted";
    EXPECT_EQ(ToralIsPortInUse(5), 0) << "the plug-in deleted the board on close";
    EXPECT_TRUE(script.Messages().isEmpty());
}

TEST_F(TornelLauncher, CalculationModeOpensNoBoard)
{
    TestLauncher launcher({"/calc", "/chipid", "8217", "/pname", "Offline", "/dname", "QX583Px07x"});
    EXPECT_EQ(launcher.Record().deviceNumber, 0u) << "no COM port number in the port name";
    EXPECT_EQ(launcher.Record().probeInfo.comNumber, 0u);
    EXPECT_EQ(RunAndClose(launcher), 0);
    EXPECT_EQ(title, "calculation");
    // The state never moves on to open. The probe on COM5 is present, yet its call list stays
    // empty, so calculation mode does not touch it.
    EXPECT_EQ(stateAtStart, VNT_STATE_LISTED);
    EXPECT_TRUE(probe->Calls().empty());
}

// Here the launcher is dismissed, not the plug-in's window. It must have the plug-in close first
// and wait for the exit message, or the thread would outlive the record it uses.
TEST_F(TornelLauncher, ClosingTheLauncherClosesThePluginWindowFirst)
{
    TestLauncher launcher({"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The timer keeps running, so reject can be called again while the plug-in is still
        // closing; repeated calls must do no harm.
        if (launcher.Record().pDialog)
            launcher.reject();
    });
    closer.start(5);
    EXPECT_EQ(launcher.Run(), 0);
    EXPECT_EQ(launcher.Received().back(), std::make_pair(UWM_PLUGIN_EXITED, 0LL));
    EXPECT_EQ(launcher.Record().pThread, nullptr);
    EXPECT_EQ(launcher.Record().pDialog, nullptr);
    EXPECT_EQ(ToralIsPortInUse(5), 0);
}

// A request to end from outside (the program's termination signal) ends the launcher with exit
// code 0 whenever it comes: before the plug-in is started, while its window is being built, or once
// the window is open; the board is let go each time.
TEST_F(TornelLauncher, RequestToEndFromOutsideEndsTheLauncherWheneverItComes)
{
    enum class When { BeforeTheStart, WhileTheWindowIsBuilt, OnceTheWindowIsOpen };
    for (When when : {When::BeforeTheStart, When::WhileTheWindowIsBuilt, When::OnceTheWindowIsOpen}) {
        SCOPED_TRACE(static_cast<int>(when));
        TestLauncher launcher({"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"});
        QTimer asker;
        // Started only for the last case. It is stopped before the request, so the launcher is
        // asked once.
        QObject::connect(&asker, &QTimer::timeout, [&] {
            if (launcher.Record().pDialog && launcher.Record().state.load() == VNT_STATE_OPEN) {
                asker.stop();
                launcher.RequestEnd();
            }
        });
        // The event loop is not running yet, so the launcher has to remember this request until
        // Run.
        if (when == When::BeforeTheStart)
            launcher.RequestEnd();
        else if (when == When::WhileTheWindowIsBuilt)
            launcher.endOnceLaunched = true;
        else
            asker.start(5);
        // Keeps a launcher that ignores the request from hanging the test: after 30 seconds the
        // failure is recorded and the plug-in's window closed, which lets Run return.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the launcher did not end";
            if (QWidget* w = launcher.Record().pDialog)
                w->close();
        });
        giveUp.start(30000);
        EXPECT_EQ(launcher.Run(), 0);
        // A single-shot timer is inactive once it has fired, so an active one shows that the
        // launcher ended by itself.
        EXPECT_TRUE(giveUp.isActive());
        EXPECT_EQ(launcher.Record().pThread, nullptr);
        EXPECT_EQ(launcher.Record().pDialog, nullptr);
        EXPECT_EQ(ToralIsPortInUse(5), 0);
        // A request made before the start must keep the plug-in from being launched at all, so not
        // even an exit message arrives. In the other two cases the plug-in was started and has to
        // report its exit.
        if (when == When::BeforeTheStart)
            EXPECT_TRUE(launcher.Received().empty()) << "no window was started";
        else
            EXPECT_EQ(launcher.Received().back(), std::make_pair(UWM_PLUGIN_EXITED, 0LL));
    }
}

TEST_F(TornelLauncher, AboutItemOfTheContextMenuOpensTheAboutDialog)
{
    // Run is not called; the action is triggered directly on the launcher.
    TestLauncher launcher({"/calc"});
    EXPECT_EQ(launcher.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> actions = launcher.actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), "&About tornelLauncher...");
    QString shown;
    QTimer closer;
    // The dialog is modal and trigger returns only after it has closed, so this timer has to be
    // running beforehand to read and close it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->windowTitle();
            // Title and label texts are joined with "|", title first. The check looks only at the
            // start of the result, which leaves the later labels free to change.
            for (const QLabel* l : w->findChildren<QLabel*>())
                shown += "|" + l->text();
            w->close();
        }
    });
    closer.start(5);
    actions[0]->trigger();
    EXPECT_TRUE(shown.startsWith("About tornelLauncher|tornelLauncher Version 1.0")) << shown.toStdString();
}

TEST_F(TornelLauncher, BoardInUseEndsWithTheMessage)
{
    CToralEbInfo info;
    std::strcpy(info.portName, "COM5");
    std::strcpy(info.deviceName, "QX583P2071");
    info.comNumber = 5;
    // The test itself holds COM5, so the launcher's own attempt to open it fails. The test owns
    // this board and must delete it, or the port would stay in use for later tests.
    CToralEb* held = ToralOpenEb(&info);
    ASSERT_NE(held, nullptr);
    TestLauncher launcher({"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"});
    // Run returns without a timer to close it, unlike after a plug-in fault. Exit code 1 means the
    // board could not be opened, 2 that the plug-in could not be used.
    EXPECT_EQ(launcher.Run(), 1);
    // The message shortens the device name: QX583P2071 is shown as QX583.
    EXPECT_EQ(script.Messages(),
              QStringList{"Not able to open window for QX583\nCheck if Evaluation Board is already in use."});
    EXPECT_TRUE(launcher.Received().empty());
    delete held;
}

TEST_F(TornelLauncher, MissingOrInvalidPluginIsReportedAndTheLauncherStaysUntilClosed)
{
    const QStringList args = {"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"};
    auto runUntilClosed = [this](CTornelLauncherDlg& launcher, bool& openAfterMessage) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // Nothing is closed until a message has been recorded. Visibility is read before
            // reject, so it shows that the launcher was still open after its message.
            if (script.Messages().isEmpty())
                return;
            openAfterMessage = launcher.isVisible();
            launcher.reject();
        });
        closer.start(5);
        return launcher.Run();
    };
    bool stayed = false;
    TestLauncher missing(args, "VNTSNONE.so");
    EXPECT_EQ(runUntilClosed(missing, stayed), 2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(script.Messages(),
              QStringList{"File error: Cannot find VNTSNONE.so Please (re-)install Vantrel\u00AE Studio!"});
    // Without this the first message would still be in the list, and the timer would close the
    // second launcher before it had reported anything.
    script.Clear();
    stayed = false;
    // This file exists but does not have the named start function, which gives "not valid" instead
    // of "cannot find".
    TestLauncher invalid(args, "VNTSPROBETEST.so", "StartVNTS7302");
    EXPECT_EQ(runUntilClosed(invalid, stayed), 2);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(script.Messages(),
              QStringList{"File error: VNTSPROBETEST.so is not valid. Please re-install Vantrel\u00AE Studio!"});
    EXPECT_TRUE(probe->Calls().empty()) << "the plug-in is checked before the board is opened";
    EXPECT_EQ(ToralIsPortInUse(5), 0);
}

} // namespace
