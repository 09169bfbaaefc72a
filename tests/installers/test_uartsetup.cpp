// uartsetup: the package it picks for each system, its messages, and its exit codes.
#include <gtest/gtest.h>

#include "installers/uartsetup.h"
#include "platform/userdialogs.h"
#include "tests/installers/packagefixture.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;
using vnt::installers::OsClass;
using vnt::installers::SystemVersion;
using vnt::installers::Wide64;

namespace {

TEST(UartSetupChoice, ClassAndFolderBySystem)
{
    struct Case {
        std::optional<SystemVersion> version;
        bool is64;
        int osClass;
        const char* folder;
    } cases[] = {
        {SystemVersion{5, 0}, false, 3, "XP32"},
        {SystemVersion{5, 2}, true, 4, "XP32"},
        {SystemVersion{5, 1}, false, 5, "XP32"},
        {SystemVersion{5, 1}, true, 6, "XP64"},
        {SystemVersion{6, 0}, false, 7, "VISTA32"},
        {SystemVersion{6, 0}, true, 8, "VISTA64"},
        {SystemVersion{6, 1}, false, 9, "XP32"},
        {SystemVersion{6, 1}, true, 10, "XP32"},
        {SystemVersion{6, 2}, true, 0, "XP32"},
        {SystemVersion{4, 0}, false, 0, "XP32"},
        {std::nullopt, true, 0, "XP32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osClass);
        EXPECT_EQ(OsClass(c.version, c.is64), c.osClass);
        EXPECT_EQ(vnt::installers::UartPackagePath(fs::path("/w"), c.osClass),
                  fs::path("/w") / c.folder / "usbuart7720.inf");
    }
}

class UartSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vnt::test::FreshDir("uartsetup");
        for (const char* folder : {"XP32", "XP64", "VISTA32", "VISTA64"})
            vnt::test::WritePackage(root / folder,
                                    "[Version]\nSignature=$Windows NT$\n[SourceDisksFiles]\nusbuart.sys=1\n",
                                    "usbuart7720.inf");
        for (const char* folder : {"XP32", "XP64", "VISTA32", "VISTA64"})
            vnt::test::WriteFile(root / folder / "usbuart.sys", folder);
        env.storeDir = root / "store";
        env.workingDir = [this] { return std::optional<fs::path>(root); };
        env.version = [this] { return version; };
        env.is64Bit = [this] { return wide; };
    }
    std::string Installed() const { return vnt::test::ReadAll(env.storeDir / "usbuart7720/usbuart.sys"); }

    fs::path root;
    std::optional<SystemVersion> version = SystemVersion{6, 0};
    Wide64 wide = Wide64::Yes;
    vnt::installers::UartSetupEnv env;
    vnt::ui::Script script;
};

TEST_F(UartSetup, InstallsThePackageForTheSystem)
{
    EXPECT_EQ(vnt::installers::RunUartSetup(env), 0);
    EXPECT_EQ(Installed(), "VISTA64");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "usbuart7720.inf installed.");
    EXPECT_EQ(script.shown()[0].caption, "Status");

    wide = Wide64::Unavailable; // no 64-bit query: 32-bit, without a message
    version = SystemVersion{5, 1};
    script.Clear();
    EXPECT_EQ(vnt::installers::RunUartSetup(env), 0) << "the same or a newer package replaces";
    EXPECT_EQ(Installed(), "XP32");
    EXPECT_EQ(script.Messages(), QStringList{"usbuart7720.inf installed."});
}

TEST_F(UartSetup, QueryFailuresAreShownAndTheDefaultPackageIsTried)
{
    wide = Wide64::Failed;
    version = std::nullopt;
    EXPECT_EQ(vnt::installers::RunUartSetup(env), 0);
    EXPECT_EQ(Installed(), "XP32");
    EXPECT_EQ(script.Messages(), (QStringList{"Not able to determine 32 or 64 bit operating system.",
                                              "Not able to retrieve Operating system", "usbuart7720.inf installed."}));
    EXPECT_EQ(script.shown()[0].caption, "Error");

    script.Clear();
    env.workingDir = [] { return std::optional<fs::path>(); };
    EXPECT_EQ(vnt::installers::RunUartSetup(env), -1) << "no package at the relative path";
    EXPECT_EQ(script.Messages(),
              (QStringList{"Not able to determine 32 or 64 bit operating system.",
                           "Not able to retrieve Operating system", "Can not get working directory",
                           "Installation of usbuart7720.inf failed with error: The system cannot find the file "
                           "specified."}));
}

TEST_F(UartSetup, FailureNamesTheSystemError)
{
    fs::remove(root / "VISTA64/usbuart.sys");
    EXPECT_EQ(vnt::installers::RunUartSetup(env), -1);
    EXPECT_EQ(script.Messages(),
              QStringList{"Installation of usbuart7720.inf failed with error: The system cannot find the file "
                          "specified."});
    EXPECT_EQ(script.shown()[0].caption, "Error");
    EXPECT_FALSE(fs::exists(env.storeDir / "usbuart7720"));
}

} // namespace
