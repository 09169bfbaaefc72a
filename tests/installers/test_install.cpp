// The installed tree: `cmake --install` of this build into a scratch prefix gives programs,
// libraries, plug-ins, data, rules and desktop entry where they belong, and the installed programs
// run from there with their own libraries, plug-ins and data.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/installers/packagefixture.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuildDir = VANTREL_BUILD_DIR;

// The prefix this test process installed into, installed once.
const fs::path& Installed()
{
    static const fs::path prefix = [] {
        const fs::path p = vnt::test::FreshDir("install");
        QProcess cmake;
        cmake.start(QStringLiteral(VANTREL_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QString::fromStdString(kBuildDir.string()),
                     QStringLiteral("--prefix"), QString::fromStdString(p.string())});
        if (!cmake.waitForFinished(120000) || cmake.exitCode() != 0)
            ADD_FAILURE() << cmake.readAllStandardOutput().toStdString() << cmake.readAllStandardError().toStdString();
        return p;
    }();
    return prefix;
}

// The files a running process has mapped from outside the system's folders.
std::set<std::string> MappedLibraries(qint64 pid)
{
    std::set<std::string> out;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        // The loader maps its cache while it looks a library up; that file is no library.
        if (path == "/etc/ld.so.cache")
            continue;
        if (path.find(".so") != std::string::npos && path.rfind("/usr/", 0) != 0 && path.rfind("/lib", 0) != 0)
            out.insert(path);
    }
    return out;
}

// Starts an installed program on a simulated kit, waits until it opens `watched` and has mapped
// `library`, then asks it to end.
struct InstalledRun {
    bool openedWatched = false;
    bool endedCleanly = false;
    std::set<std::string> libraries;
};

InstalledRun RunInstalled(const QString& program, const QStringList& args, const QString& kit, const fs::path& watched,
                          const fs::path& library)
{
    InstalledRun run;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, watched.c_str(), IN_OPEN) < 0) {
        ADD_FAILURE() << "cannot watch " << watched;
        return run;
    }
    const fs::path root = vnt::test::FreshDir("installed_run");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_SIM"), kit);
    env.remove(QStringLiteral("VANTREL_SHARE_DIR"));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const fs::path dir = root / var;
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all);
        env.insert(QString::fromLatin1(var), QString::fromStdString(dir.string()));
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString((Installed() / "bin").string()) + u'/' + program, args);
    if (p.waitForStarted(30000)) {
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] { run.openedWatched = true; });
        QElapsedTimer t;
        t.start();
        while (!run.openedWatched && p.state() == QProcess::Running && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // The file is opened before it is mapped.
        do {
            run.libraries = MappedLibraries(p.processId());
        } while (!run.libraries.count(library.string()) && p.state() == QProcess::Running && t.elapsed() < 30000);
        vnt::test::WaitUntilEndRequestHandled(p.processId());
        p.terminate();
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(30000);
        }
        run.endedCleanly = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    ::close(fd);
    return run;
}

TEST(Install, PutsEachKindOfFileInItsFolder)
{
    const fs::path& prefix = Installed();
    for (const char* program : {"VantrelStudio", "tornelLauncher", "VNTSML", "boardsetup", "uartsetup"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / program)) << program;
    for (const auto& entry : fs::directory_iterator(prefix / "bin")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("test_", 0) != 0 && name.rfind("bench_", 0) != 0 &&
                    name.find("helper") == std::string::npos)
            << "a test program was installed: " << name;
    }
    const fs::path lib = prefix / "lib/vantrel";
    for (const char* library : {"VNTS7302.so", "libvantrel_platform.so", "libVNTSCodeExport.so", "libQXEZUSB.so",
                                "libTornel.so", "libqxpport.so"})
        EXPECT_TRUE(fs::is_regular_file(lib / library)) << library;
    for (const auto& entry : fs::directory_iterator(lib))
        EXPECT_EQ(entry.path().filename().string().find("TEST"), std::string::npos)
            << "a test plug-in was installed: " << entry.path();

    // The data folder, reached from the library folder as the build folder reaches it.
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/vantrel/boards.tsv"));
    EXPECT_TRUE(fs::is_directory(prefix / "share/vantrel/firmware"));
    EXPECT_TRUE(fs::is_directory(prefix / "share/vantrel/templates"));
    EXPECT_EQ(fs::canonical(lib / "share"), fs::canonical(prefix / "share/vantrel"));

    const std::string rules = vnt::test::ReadAll(VANTREL_UDEV_RULES);
    EXPECT_NE(rules.find("uaccess"), std::string::npos);
    EXPECT_EQ(vnt::test::ReadAll(prefix / "lib/udev/rules.d/60-vantrel.rules"), rules);
    EXPECT_EQ(vnt::test::ReadAll(prefix / "share/vantrel/60-vantrel.rules"), rules);

    const std::string desktop = vnt::test::ReadAll(prefix / "share/applications/vantrel-studio.desktop");
    EXPECT_NE(desktop.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nExec=" + (prefix / "bin/VantrelStudio").string() + "\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=vantrel-studio\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/32x32/apps/vantrel-studio.png"));
}

// The installed studio reads the board table from the data folder and runs on the libraries of
// the installed tree only; the installed launcher loads its plug-in from the library folder.
TEST(Install, InstalledProgramsRunWithTheirOwnLibrariesPluginsAndData)
{
    const fs::path& prefix = Installed();
    const fs::path lib = fs::canonical(prefix / "lib/vantrel");
    auto onlyInstalled = [&](const std::set<std::string>& libraries) {
        for (const std::string& l : libraries)
            EXPECT_EQ(l.rfind(lib.string() + "/", 0), 0u) << "mapped from outside the installed tree: " << l;
    };

    const InstalledRun studio = RunInstalled(QStringLiteral("VantrelStudio"), {}, QStringLiteral("demo"),
                                             prefix / "share/vantrel/boards.tsv", lib / "libvantrel_boards.so");
    EXPECT_TRUE(studio.openedWatched) << "the installed studio did not read the shipped board table";
    EXPECT_TRUE(studio.endedCleanly);
    EXPECT_TRUE(studio.libraries.count((lib / "libvantrel_boards.so").string())) << "libraries not mapped";
    onlyInstalled(studio.libraries);

    const InstalledRun launcher = RunInstalled(
        QStringLiteral("tornelLauncher"), {QStringLiteral("/calc"), QStringLiteral("/chipid"), QStringLiteral("8217")},
        QString(), lib / "VNTS7302.so", lib / "VNTS7302.so");
    EXPECT_TRUE(launcher.openedWatched) << "the installed launcher did not load its plug-in";
    EXPECT_TRUE(launcher.endedCleanly);
    EXPECT_TRUE(launcher.libraries.count((lib / "VNTS7302.so").string()));
    onlyInstalled(launcher.libraries);
}

} // namespace
