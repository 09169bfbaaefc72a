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

class BoardSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vnt::test::FreshDir("boardsetup");
        options.logFile = root / "boardsetup.log";
        options.storeDir = root / "store";
        options.pendingWaitMs = 0;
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
    EXPECT_EQ(Run({"a.inf", "b.inf"}), -2);
    EXPECT_EQ(Log(), usage);
}

TEST_F(BoardSetup, InstallsAndLogsTheArgument)
{
    const std::string inf = vnt::test::WritePackage(root / "pkg", vnt::test::BoardInf()).string();
    EXPECT_EQ(Run({inf}), 0);
    EXPECT_EQ(Log(), "Success installed file " + inf + "\n");
    EXPECT_EQ(ReadAll(options.storeDir / "vantrelusb/vantrelusb.sys"), "driver");

    EXPECT_EQ(Run({inf}), 1) << "installed already: the copy does not overwrite";
    EXPECT_EQ(Log(), "");
}

TEST_F(BoardSetup, FailedInstallsExitOneAndLogNothing)
{
    vnt::test::WriteFile(root / "bad.inf", "[Strings]\nname=x\n");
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
    vnt::NamedLock running("VANTREL_DRIVER_INSTALL");
    ASSERT_TRUE(running.TryClaim());
    EXPECT_EQ(Run({inf}), -1);
    EXPECT_EQ(Log(), "Error another installation is in progress.\n");
    EXPECT_FALSE(fs::exists(options.storeDir / "vantrelusb"));
}

} // namespace
