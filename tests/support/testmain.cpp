// Entry point of every test binary: a private environment, a headless QApplication, GoogleTest.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "tests/support/testenv.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path root = vnt::test::TempRoot();
    // Set before QApplication exists, so that path lookups from its start on already land below
    // root.
    for (const char* var : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        fs::path p = root / var;
        fs::create_directories(p);
        // The XDG rules want the runtime directory open to its owner only (0700); replace drops
        // whatever the umask left to others.
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv(var, p.c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::unsetenv("VANTREL_SIM");

    QApplication app(argc, argv);
    vnt::settings::SetStoreDirectory(QString::fromStdString((root / "settings").string()));
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // With an error code a failed removal does not throw, so the tests' result is still returned.
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
