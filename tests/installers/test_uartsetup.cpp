// uartsetup: the package it picks (the newest, or the one the setting names), its messages, and
// its exit codes.
#include <gtest/gtest.h>

#include <map>

#include "installers/uartsetup.h"
#include "platform/userdialogs.h"
#include "tests/installers/packagefixture.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

// The package folders below a working directory, each with its DriverVer ("" for none, "bad" for
// an .inf that is no driver package).
fs::path WritePackages(const std::string& name, const std::map<std::string, std::string>& versions)
{
    const fs::path root = vnt::test::FreshDir(name);
    for (const auto& [folder, version] : versions) {
        // The "bad" text carries the same [SourceDisksFiles] section as the others and lacks only
        // [Version], so the missing section alone makes the chooser pass it over.
        std::string inf = version == "bad" ? "[Strings]\nx=1\n" : "[Version]\nSignature=$Windows NT$\n";
        if (!version.empty() && version != "bad")
            inf += "DriverVer=" + version + "\n";
        inf += "[SourceDisksFiles]\nusbuart.sys=1\n";
        vnt::test::WriteFile(root / folder / "usbuart7720.inf", inf);
        // The driver file's content is the name of its own folder. Reading the installed copy back
        // therefore tells which package was installed, which Installed() relies on.
        vnt::test::WriteFile(root / folder / "usbuart.sys", folder);
    }
    return root;
}

TEST(UartSetupChoice, NewestPackageUnlessTheSettingNamesOne)
{
    struct Case {
        const char* what;
        // A std::map runs in key order, so VISTA32 is written first however a row lists its
        // folders. VISTA64 in the all-alike row thus comes from the chooser's own order, not from
        // creation or alphabet.
        std::map<std::string, std::string> versions;
        // Empty leaves the choice to DriverVer. The match ignores case: "xp64" gives the path with
        // the folder's own spelling, XP64.
        QString setting;
        const char* folder; // nullptr: no package (the setting names none)
    } cases[] = {
        {"all alike: the first of the list",
         {{"XP32", "01/15/2008,1.0.0.0"},
          {"XP64", "01/15/2008,1.0.0.0"},
          {"VISTA32", "01/15/2008,1.0.0.0"},
          {"VISTA64", "01/15/2008,1.0.0.0"}},
         {},
         "VISTA64"},
        {"the newest date wins",
         {{"XP32", "03/01/2009,1.0.0.0"}, {"VISTA64", "12/31/2008,9.0.0.0"}, {"VISTA32", "01/15/2008"}},
         {},
         "XP32"},
        {"on one date the higher version wins",
         {{"XP64", "01/15/2008,1.2.0.10"}, {"VISTA64", "01/15/2008,1.2.0.9"}},
         {},
         "XP64"},
        {"a package without DriverVer is the oldest", {{"VISTA64", ""}, {"XP32", "01/01/2001"}}, {}, "XP32"},
        {"an .inf that is no package is passed over", {{"VISTA64", "bad"}, {"VISTA32", "01/01/2001"}}, {}, "VISTA32"},
        {"nothing there: XP32, whose failure is then reported", {}, {}, "XP32"},
        {"the setting names an older one",
         {{"XP64", "01/15/2008"}, {"VISTA64", "01/15/2009"}},
         QStringLiteral("xp64"),
         "XP64"},
        {"a setting that names no package folder", {{"XP32", "01/15/2008"}}, QStringLiteral("../XP32"), nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each row its own directory, so folders of an earlier row cannot take
        // part in a later choice.
        const fs::path root = WritePackages("uartchoice" + std::to_string(n++), c.versions);
        const auto path = vnt::installers::UartPackagePath(root, c.setting);
        if (!c.folder) {
            EXPECT_FALSE(path);
            continue;
        }
        // ASSERT rather than EXPECT, because the next line dereferences the optional; a failure
        // here ends the remaining rows too.
        ASSERT_TRUE(path);
        // Only the path is compared, not a file, which is why the row without packages can still
        // expect XP32.
        EXPECT_EQ(*path, root / c.folder / "usbuart7720.inf");
    }
}

// The callbacks in env capture the fixture and read root and setting when they are called, so a
// test can change either between two runs without setting env up again.
class UartSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // VISTA32 has the one later date, so it is the expected choice whenever setting is empty.
        root = WritePackages(
            "uartsetup",
            {{"XP32", "01/15/2008"}, {"XP64", "01/15/2008"}, {"VISTA32", "06/01/2008"}, {"VISTA64", "01/15/2008"}});
        env.storeDir = root / "store";
        env.workingDir = [this] { return std::optional<fs::path>(root); };
        env.namedPackage = [this] { return setting; };
    }
    std::string Installed() const { return vnt::test::ReadAll(env.storeDir / "usbuart7720/usbuart.sys"); }

    fs::path root;
    QString setting;
    vnt::installers::UartSetupEnv env;
    vnt::ui::Script script;
};

TEST_F(UartSetup, InstallsTheNewestPackageOrTheNamedOne)
{
    EXPECT_EQ(vnt::installers::RunUartSetup(env), 0);
    EXPECT_EQ(Installed(), "VISTA32");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "usbuart7720.inf installed.");
    EXPECT_EQ(script.shown()[0].caption, "Status");

    // The store still holds VISTA32 of 06/01/2008, and XP64 is of 01/15/2008. Naming a package
    // overrides the choice, but not the check against what is installed.
    setting = QStringLiteral("XP64");
    script.Clear();
    EXPECT_EQ(vnt::installers::RunUartSetup(env), -1) << "an older package does not replace a newer one";
    EXPECT_EQ(Installed(), "VISTA32");
    EXPECT_EQ(script.Messages(),
              QStringList{"Installation of usbuart7720.inf failed with error: A newer version of this driver package "
                          "is installed already."});

    // With the store gone there is no newer version to compare with, so the same setting now
    // succeeds.
    fs::remove_all(env.storeDir);
    script.Clear();
    EXPECT_EQ(vnt::installers::RunUartSetup(env), 0);
    EXPECT_EQ(Installed(), "XP64");
    EXPECT_EQ(script.Messages(), QStringList{"usbuart7720.inf installed."});
}

TEST_F(UartSetup, FailuresAreShown)
{
    // An absolute path is no package folder name. It has to fail as a bad name before anything is
    // put in the store.
    setting = QStringLiteral("/etc");
    EXPECT_EQ(vnt::installers::RunUartSetup(env), -1);
    EXPECT_EQ(script.Messages(), QStringList{"Installation of usbuart7720.inf failed with error: The filename, "
                                             "directory name, or volume label syntax is incorrect."});
    EXPECT_EQ(script.shown()[0].caption, "Error");
    EXPECT_FALSE(fs::exists(env.storeDir / "usbuart7720"));

    // Emptied so that the next failure can come only from the working directory.
    setting.clear();
    script.Clear();
    // An empty optional stands for a working directory that could not be read. The run reports it
    // and still goes on with a relative path, hence two messages in this order.
    env.workingDir = [] { return std::optional<fs::path>(); };
    EXPECT_EQ(vnt::installers::RunUartSetup(env), -1) << "no package at the relative path";
    EXPECT_EQ(script.Messages(), (QStringList{"Can not get working directory",
                                              "Installation of usbuart7720.inf failed with error: The system cannot "
                                              "find the file specified."}));

    env.workingDir = [this] { return std::optional<fs::path>(root); };
    // The .inf stays, so VISTA32 is still the newest and is chosen; the driver file it lists is
    // what is missing. The run fails instead of falling back to another package.
    fs::remove(root / "VISTA32/usbuart.sys");
    script.Clear();
    EXPECT_EQ(vnt::installers::RunUartSetup(env), -1);
    EXPECT_EQ(script.Messages(),
              QStringList{"Installation of usbuart7720.inf failed with error: The system cannot find the file "
                          "specified."});
    EXPECT_FALSE(fs::exists(env.storeDir / "usbuart7720"));
}

} // namespace
