// The programs themselves, started as processes on a simulated kit: they come up, stay up, say
// nothing on their error output and end when asked.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <string>

#include "devmgr/devicemanagerdlg.h"
#include "devmgr/probeboardpage.h"
#include "framework/controls/listctrlex.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "sim/probe/simprobe.h"
#include "tests/support/testenv.h"

namespace {

struct ProgramRun {
    QString errors;
    bool stayedUp = false;
    bool endedCleanly = false;
};

// Runs the program of the program folder for a while on the kit, then asks it to end.
ProgramRun RunFor(const QString& program, const QStringList& args, const QString& kit, const std::string& dirName)
{
    const std::filesystem::path root = vnt::test::FreshDir(dirName);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_SIM"), kit);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const std::filesystem::path dir = root / var;
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        env.insert(QString::fromLatin1(var), QString::fromStdString(dir.string()));
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + u'/' + program, args);
    ProgramRun run;
    if (!p.waitForStarted(30000))
        return run;
    // Up for two seconds of its own work: a crash or an early exit ends the wait sooner.
    run.stayedUp = !p.waitForFinished(2000);
    p.terminate();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(30000);
    }
    run.endedCleanly = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // The offscreen platform notes what it cannot do for a window; that is not the program's error.
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1String("This plugin does not support")))
            run.errors += line + u'\n';
    return run;
}

} // namespace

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
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.join(' ').toStdString());
        const ProgramRun run = RunFor(QString::fromLatin1(c.program), c.args, QString::fromLatin1(c.kit),
                                      "program_" + std::to_string(n++));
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
    c.comNumber = 5;
    vnt::sim::SimProbes::Instance().Add(c);
    QString program;
    QStringList args;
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
        auto row = [&] {
            for (int i = 0; i < page->List()->GetItemCount(); ++i)
                if (page->List()->GetItemText(i).contains(QStringLiteral("COM5")))
                    return i;
            return -1;
        };
        while ((page->RefreshRunning() || row() < 0) && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        ASSERT_GE(row(), 0);
        page->List()->SetCurSel(row());
        page->OnStart();
    }
    vnt::SetProcessStarter(nullptr);
    vnt::sim::SimProbes::Instance().Clear();
    ASSERT_TRUE(program.endsWith(QStringLiteral("/tornelLauncher"))) << program.toStdString();
    EXPECT_EQ(script.Messages(), QStringList());

    const ProgramRun run = RunFor(QStringLiteral("tornelLauncher"), args, QStringLiteral("uif5"), "program_probe_row");
    EXPECT_TRUE(run.stayedUp) << args.join(' ').toStdString();
    EXPECT_TRUE(run.endedCleanly);
    EXPECT_EQ(run.errors.toStdString(), "");
}
