// The older studio as users start it: the launcher VNTSML and the device manager's older-chip page
// record the chip and start the real VNTS, which comes up on the simulated port, holds the port
// library's guard, says nothing on its error output and ends with code 0 when asked.
#include <QListWidget>
#include <QStringList>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "devmgr/legacypages.h"
#include "framework/controls/listctrlex.h"
#include "launchers/vntsml/olderstudiolauncher.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "tests/e2e/programrun.h"

namespace {

struct Started {
    QString program;
    QStringList args;
    std::uint32_t deviceDefault = 99;
};

// Captures what a launcher starts and the chip it recorded.
template <class StartFn>
Started Capture(StartFn start)
{
    Started s;
    vnt::settings::SetDword(QStringLiteral("DeviceDefault"), 99);
    vnt::SetProcessStarter([&s](const QString& program, const QStringList& args, const QString&) {
        s.program = program;
        s.args = args;
        return true;
    });
    start();
    vnt::SetProcessStarter(nullptr);
    s.deviceDefault = vnt::settings::GetDword(QStringLiteral("DeviceDefault"), 99);
    return s;
}

// True when another process holds the named lock of that name below the run's runtime folder.
bool LockHeldElsewhere(const std::filesystem::path& root, const char* fileName)
{
    const std::string path = (root / "XDG_RUNTIME_DIR" / "vantrel" / fileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// Runs the program a launcher started, on an LPT1 with a QX847, with the chip it recorded.
void RunStarted(const Started& s, const std::string& dirName)
{
    ASSERT_TRUE(s.program.endsWith(QStringLiteral("/VNTS"))) << s.program.toStdString();
    EXPECT_TRUE(s.args.isEmpty());
    ASSERT_EQ(s.deviceDefault, 0u); // the QX847
    bool guardHeld = false;
    const auto prepare = [&s](const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "XDG_CONFIG_HOME" / "Corvane");
        std::ofstream(root / "XDG_CONFIG_HOME" / "Corvane" / "Vantrel Studio.conf")
            << "[Settings]\nDeviceDefault=" << s.deviceDefault << "\n";
    };
    // The studio takes the port's guard while it starts, which a loaded machine may not have
    // finished in the program's first two seconds.
    const auto whileUp = [&guardHeld](const std::filesystem::path& root) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(guardHeld = LockHeldElsewhere(root, "Brelund%20parallel%20port%20utility%20DLL.lock")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    const vnt::test::ProgramRun run =
        vnt::test::RunFor(QStringLiteral("VNTS"), s.args, QStringLiteral("lpt1/847"), dirName, prepare, whileUp);
    EXPECT_TRUE(run.stayedUp);
    EXPECT_TRUE(guardHeld);
    EXPECT_TRUE(run.endedCleanly);
    EXPECT_EQ(run.errors.toStdString(), "");
    // The studio kept the chip it was started on.
    std::ifstream conf(vnt::test::TempRoot() / dirName / "XDG_CONFIG_HOME" / "Corvane" / "Vantrel Studio.conf");
    const std::string text((std::istreambuf_iterator<char>(conf)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("DeviceDefault=0"), std::string::npos) << text;
}

} // namespace

TEST(OlderStudioPrograms, VntsmlStartsTheStudioOnTheChosenChip)
{
    vnt::ui::Script script;
    const Started s = Capture([] {
        COlderStudioLauncherDlg dlg;
        dlg.List()->setCurrentRow(0);
        dlg.OnOK();
    });
    RunStarted(s, "oldstudio_vntsml");
}

TEST(OlderStudioPrograms, DeviceManagerPageStartsTheStudioOnTheChosenChip)
{
    vnt::ui::Script script;
    const Started s = Capture([] {
        CLegacyDk01Page page;
        page.List()->SetCurSel(0);
        page.OnStart();
    });
    EXPECT_TRUE(script.Messages().isEmpty());
    RunStarted(s, "oldstudio_devmgr_page");
}
