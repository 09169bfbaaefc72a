// The programs themselves, started as processes on a simulated kit: they come up, stay up, say
// nothing on their error output and end when asked.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <string>

#include "devmgr/devicemanagerdlg.h"
#include "devmgr/probeboardpage.h"
#include "framework/controls/listctrlex.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "sim/probe/simprobe.h"
#include "tests/e2e/programrun.h"

// Runs the cases one after another through RunFor, each as its own process. The checks are
// EXPECTs, so a failing case doesn't keep the later ones from running.
TEST(StudioPrograms, RunOnASimulatedKitAndEndWhenAsked)
{
    struct Case {
        const char* program;
        QStringList args;
        const char* kit;
    };
    const Case cases[] = {
        {"VantrelStudio", {}, "demo"},
        {"tornelLauncher", {"/chipid", "8217", "/pname", "COM5", "/dname", "QX583P2071"}, "uif5"},
        {"tornelLauncher", {"/calc", "/chipid", "8217"}, ""},
    };
    // Numbers the run folders program_0, program_1 and program_2, so the two tornelLauncher cases
    // don't share settings or state.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.join(' ').toStdString());
        const vnt::test::ProgramRun run = vnt::test::RunFor(
            QString::fromLatin1(c.program), c.args, QString::fromLatin1(c.kit), "program_" + std::to_string(n++));
        // A program that can't be started leaves both flags false and the error text empty, so the
        // flags report that failure, not the text.
        EXPECT_TRUE(run.stayedUp);
        EXPECT_TRUE(run.endedCleanly);
        EXPECT_EQ(run.errors.toStdString(), "");
    }
}

// The device manager's probe page starts the launcher; the launcher, run with what the page gave it,
// opens its window on the probe.
TEST(StudioPrograms, ProbeRowStartsTheLauncherOnItsProbe)
{
    vnt::sim::SimProbes::Instance().Clear();
    vnt::sim::SimProbeConfig c;
    // The row search below looks for this number as "COM5".
    c.comNumber = 5;
    vnt::sim::SimProbes::Instance().Add(c);
    QString program;
    QStringList args;
    // Records the start request instead of launching anything; returning true reports success to
    // the page.
    vnt::SetProcessStarter([&](const QString& p, const QStringList& a, const QString&) {
        program = p;
        args = a;
        return true;
    });
    vnt::ui::Script script;
    {
        vnt::settings::SetDword(QStringLiteral("activePanel"), 5);
        CDeviceManagerDlg dlg;
        CProbeBoardPage* page = dlg.ProbeBoardPage();
        QElapsedTimer t;
        t.start();
        // Gives the index of the first row naming the port, or -1 while there is none.
        auto row = [&] {
            for (int i = 0; i < page->List()->GetItemCount(); ++i)
                if (page->List()->GetItemText(i).contains(QStringLiteral("COM5")))
                    return i;
            return -1;
        };
        // A row may show up while the refresh still runs, so both conditions must settle; after 30
        // seconds the loop gives up and the assertion below decides.
        while ((page->RefreshRunning() || row() < 0) && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        ASSERT_GE(row(), 0);
        page->List()->SetCurSel(row());
        page->OnStart();
    }
    // The starter holds references to this test's locals, so it must not outlive them.
    vnt::SetProcessStarter(nullptr);
    vnt::sim::SimProbes::Instance().Clear();
    ASSERT_TRUE(program.endsWith(QStringLiteral("/tornelLauncher"))) << program.toStdString();
    EXPECT_EQ(script.Messages(), QStringList());

    // The simulated probe added above exists only in this process; the child gets its own through
    // the kit name.
    const vnt::test::ProgramRun run =
        vnt::test::RunFor(QStringLiteral("tornelLauncher"), args, QStringLiteral("uif5"), "program_probe_row");
    EXPECT_TRUE(run.stayedUp) << args.join(' ').toStdString();
    EXPECT_TRUE(run.endedCleanly);
    EXPECT_EQ(run.errors.toStdString(), "");
}
