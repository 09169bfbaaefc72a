/*
 * Checks where the per-user and runtime folders lie and who may enter them. The runtime test
 * spoils the folder first, by wide permissions and then by a symbolic link, and asks for it again.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

TEST(Paths, PerUserFoldersFollowTheXdgVariables)
{
    const fs::path root = vnt::test::TempRoot();
    EXPECT_EQ(vnt::paths::StateDir(), root / "XDG_STATE_HOME" / "vantrel");
    EXPECT_EQ(vnt::paths::DataDir(), root / "XDG_DATA_HOME" / "vantrel");
    EXPECT_TRUE(fs::is_directory(vnt::paths::StateDir()));
    EXPECT_EQ(vnt::paths::ProgramDir().filename(), "bin");
}

TEST(Paths, RuntimeFolderIsPrivateEvenWhenItWasNot)
{
    const fs::path rt = vnt::paths::RuntimeDir();
    ASSERT_EQ(rt, vnt::test::TempRoot() / "XDG_RUNTIME_DIR" / "vantrel");
    ::chmod(rt.c_str(), 0777);
    // Asking again must bring mode 0777 back to 0700.
    EXPECT_EQ(vnt::paths::RuntimeDir(), rt);
    struct stat st {};
    ASSERT_EQ(::stat(rt.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A runtime folder that is not a folder of ours is not used.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Kept as a copy because setenv may invalidate what getenv returned.
    const std::string keep = saved ? saved : "";
    const fs::path bogus = vnt::test::FreshDir("bogus-runtime");
    fs::create_symlink("/tmp", bogus / "vantrel");
    ::setenv("XDG_RUNTIME_DIR", bogus.c_str(), 1);
    const fs::path fallback = vnt::paths::RuntimeDir();
    ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    EXPECT_NE(fallback, bogus / "vantrel");
    // lstat looks at the entry itself; stat would follow a link and report its target.
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
