// boardsetup: its exit code and log for each way a run can go.
#include <gtest/gtest.h>

#include "installers/boardsetup.h"
#include "installers/driverstore.h"
#include "platform/namedlock.h"
#include "tests/installers/packagefixture.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;
using vnt::test::ReadAll;

namespace {

// Gives each test a log and a store under a fresh folder and calls the program's entry function in
// this process, so negative results arrive unchanged. Tests may alter `options` between runs.
class BoardSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vnt::test::FreshDir("boardsetup");
        options.logFile = root / "boardsetup.log";
        options.storeDir = root / "store";
        // No waiting, so the test that holds the install lock gets its answer at once.
        options.pendingWaitMs = 0;
        // Old text in the log lets the exact comparisons below show that a run replaces the log
        // instead of appending to it.
        vnt::test::WriteFile(options.logFile, "an earlier run\n");
    }
    int Run(const std::vector<std::string>& args) { return vnt::installers::RunBoardSetup(args, options); }
    std::string Log() const { return ReadAll(options.logFile); }

    fs::path root;
    vnt::installers::BoardSetupOptions options;
};

TEST_F(BoardSetup, WrongNumberOfArguments)
{
    const std::string usage = "Error missing command line argument.\nUsage: boardsetup <pathtoinf\\inffile.inf>\n";
    EXPECT_EQ(Run({}), -2);
    EXPECT_EQ(Log(), usage);
    // Too many arguments count as the same mistake as none. The log holds the usage once, not
    // twice, after this second run.
    EXPECT_EQ(Run({"a.inf", "b.inf"}), -2);
    EXPECT_EQ(Log(), usage);
}

TEST_F(BoardSetup, InstallsAndLogsTheArgument)
{
    const std::string inf = vnt::test::WritePackage(root / "pkg", vnt::test::BoardInf()).string();
    EXPECT_EQ(Run({inf}), 0);
    EXPECT_EQ(Log(), "Success installed file " + inf + "\n");
    // The package's folder in the store takes its name from the .inf file without the extension.
    EXPECT_EQ(ReadAll(options.storeDir / "vantrelusb/vantrelusb.sys"), "driver");

    EXPECT_EQ(Run({inf}), 1) << "installed already: the copy does not overwrite";
    // The success line of the first run is gone: a refused install still empties the log.
    EXPECT_EQ(Log(), "");
}

TEST_F(BoardSetup, FailedInstallsExitOneAndLogNothing)
{
    vnt::test::WriteFile(root / "bad.inf", "[Strings]\nname=x\n");
    // This .inf has a valid Version section, so what gets it refused is the file name that leads
    // out of the package folder.
    const std::string outside =
        vnt::test::WritePackage(root / "evil", "[Version]\nSignature=$Windows NT$\n[SourceDisksFiles]\n../x=1\n")
            .string();
    for (const std::string& inf : {(root / "absent.inf").string(), (root / "bad.inf").string(), outside}) {
        SCOPED_TRACE(inf);
        EXPECT_EQ(Run({inf}), 1);
        EXPECT_EQ(Log(), "");
    }
    EXPECT_FALSE(fs::exists(options.storeDir / "vantrelusb"));
}

TEST_F(BoardSetup, AnotherInstallationInProgress)
{
    const std::string inf = vnt::test::WritePackage(root / "pkg", vnt::test::BoardInf()).string();
    // The name has to match the lock the installer looks at. `running` keeps the claim until the
    // test ends, and a claim within the same process counts as another installation.
    vnt::NamedLock running("VANTREL_DRIVER_INSTALL");
    ASSERT_TRUE(running.TryClaim());
    EXPECT_EQ(Run({inf}), -1);
    EXPECT_EQ(Log(), "Error another installation is in progress.\n");
    EXPECT_FALSE(fs::exists(options.storeDir / "vantrelusb"));
}

// Run as root, installing the boards' driver also installs the board access rules (first, so that
// a package installed already does not keep them out), and udev is asked to apply them.
TEST_F(BoardSetup, AsRootInstallsTheBoardAccessRules)
{
    const std::string inf = vnt::test::WritePackage(root / "pkg", vnt::test::BoardInf()).string();
    const std::string rules = "SUBSYSTEM==\"usb\", TAG+=\"uaccess\"\n";
    vnt::test::WriteFile(root / "share/60-vantrel.rules", rules);
    // Counts the calls to rulesInstalled, which stands in for telling udev.
    int applied = 0;
    options.installRules = true;
    options.rulesFile = root / "share/60-vantrel.rules";
    options.rulesDir = root / "rules.d";
    options.rulesInstalled = [&] { ++applied; };
    fs::create_directories(options.rulesDir);
    // An older copy is in place to show that rules are overwritten, unlike an installed package.
    vnt::test::WriteFile(options.rulesDir / "60-vantrel.rules", "an older version");

    EXPECT_EQ(Run({inf}), 0);
    const std::string target = (options.rulesDir / "60-vantrel.rules").string();
    EXPECT_EQ(ReadAll(target), rules);
    EXPECT_EQ(Log(), "Success installed file " + target + "\nSuccess installed file " + inf + "\n");
    EXPECT_EQ(applied, 1);

    EXPECT_EQ(Run({inf}), 1) << "the package is installed already";
    // The rules went in again although the package was refused, which raises `applied` to 2.
    EXPECT_EQ(Log(), "Success installed file " + target + "\n");

    options.rulesFile = root / "share/absent.rules";
    // An empty store, so that the result 1 cannot come from the package being installed already.
    options.storeDir = root / "store2";
    EXPECT_EQ(Run({inf}), 1) << "no rules shipped: the driver is not installed";
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(ReadAll(target), rules);
    EXPECT_FALSE(fs::exists(options.storeDir / "vantrelusb"));
    // Still the two calls from the earlier runs: the failed one added none.
    EXPECT_EQ(applied, 2);
}

} // namespace
