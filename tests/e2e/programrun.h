#pragma once
// Starts a program of the program folder as a process on a simulated kit, with private settings,
// state, data and runtime folders, lets it run, asks it to end, and reports how it went.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/testenv.h"

namespace vnt::test {

struct ProgramRun {
    QString errors;
    bool stayedUp = false;
    bool endedCleanly = false;
};

// Runs the program of the program folder for a while on the kit, then asks it to end.
// `prepare` runs before the start with the run's private root (its XDG folders below it),
// `whileUp` once the program has been up for its two seconds.
inline ProgramRun RunFor(const QString& program, const QStringList& args, const QString& kit,
                         const std::string& dirName,
                         const std::function<void(const std::filesystem::path&)>& prepare = {},
                         const std::function<void(const std::filesystem::path&)>& whileUp = {})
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
    if (prepare)
        prepare(root);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + u'/' + program, args);
    ProgramRun run;
    if (!p.waitForStarted(30000))
        return run;
    // Up for two seconds of its own work: a crash or an early exit ends the wait sooner.
    run.stayedUp = !p.waitForFinished(2000);
    if (run.stayedUp && whileUp)
        whileUp(root);
    if (run.stayedUp)
        WaitUntilEndRequestHandled(p.processId());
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

} // namespace vnt::test
