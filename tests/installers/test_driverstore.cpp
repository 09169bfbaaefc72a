// The driver store: what an install puts into it, which .inf files and package names it refuses,
// and how the copy styles treat a package that is installed already.
#include <gtest/gtest.h>

#include "installers/driverstore.h"
#include "platform/namedlock.h"
#include "tests/installers/packagefixture.h"
#include "tests/support/testenv.h"

namespace ds = vnt::driverstore;
namespace fs = std::filesystem;
using vnt::test::ReadAll;
using vnt::test::WriteFile;
using vnt::test::WritePackage;

namespace {

// Every file below `dir`, relative, sorted.
std::vector<std::string> Tree(const fs::path& dir)
{
    // Folders are listed as well as files. A missing `dir` gives an empty list, so "nothing
    // installed" holds whether or not the store was created.
    std::vector<std::string> out;
    if (fs::exists(dir))
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).generic_string());
    // Directory iteration has no set order, and the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DriverStore, InstallsTheInfAndTheFilesItNames)
{
    const fs::path src = vnt::test::FreshDir("ds_src");
    const fs::path store = vnt::test::FreshDir("ds_store");
    WriteFile(src / "unrelated.txt", "not part of the package");
    const fs::path inf = WritePackage(src, vnt::test::BoardInf());

    // NOOVERWRITE suffices here because the store starts out empty.
    ASSERT_TRUE(ds::SetupCopyOEMInfA(inf, store, ds::SPOST_PATH, ds::SP_COPY_NOOVERWRITE));
    EXPECT_EQ(ds::GetLastError(), ds::ERROR_SUCCESS);
    // The folder itself is an entry. The list also shows that the quoted name in the x86 section
    // and the catalogue name followed by a comment are both understood, and that unrelated.txt
    // stays behind.
    const std::vector<std::string> want = {"vantrelusb", "vantrelusb/vantrelco.dll", "vantrelusb/vantrelusb.cat",
                                           "vantrelusb/vantrelusb.inf", "vantrelusb/vantrelusb.sys"};
    EXPECT_EQ(Tree(store), want);
    EXPECT_EQ(ReadAll(store / "vantrelusb/vantrelusb.sys"), "driver");
    EXPECT_EQ(ReadAll(store / "vantrelusb/vantrelusb.inf"), vnt::test::BoardInf());
}

TEST(DriverStore, RefusesBadInfFilesAndNamesOutsideThePackageFolder)
{
    // A signature the store accepts. Cases built on it get past the style check and fail for the
    // line added after it.
    const std::string version = "[Version]\nSignature=$Chicago$\n";
    // `what` labels a failure in the test output. The junk case passes its length, 7, because its
    // first byte is zero and a plain C string would end there. In the sub-folder case the file
    // name is fine and the field after the disk number is what leads outside.
    struct Case {
        const char* what;
        std::string inf;
        std::uint32_t error;
    } cases[] = {
        {"no Version section", "[SourceDisksFiles]\nvantrelusb.sys=1\n", ds::ERROR_WRONG_INF_STYLE},
        {"wrong signature", "[Version]\nSignature=\"$Linux$\"\n", ds::ERROR_WRONG_INF_STYLE},
        {"binary junk", std::string("\x00\x01\x02[Ver", 7), ds::ERROR_WRONG_INF_STYLE},
        {"parent folder", version + "[SourceDisksFiles]\n..\\secret.sys=1\n", ds::ERROR_INVALID_NAME},
        {"forward slash", version + "[SourceDisksFiles]\nsub/x.sys=1\n", ds::ERROR_INVALID_NAME},
        {"absolute path", version + "[SourceDisksFiles]\n/etc/passwd=1\n", ds::ERROR_INVALID_NAME},
        {"dot-dot alone", version + "[SourceDisksFiles]\n\"..\"=1\n", ds::ERROR_INVALID_NAME},
        {"sub-folder field", version + "[SourceDisksFiles]\nvantrelusb.sys=1,..\\..\n", ds::ERROR_INVALID_NAME},
        {"catalogue outside", version + "CatalogFile=../../x.cat\n", ds::ERROR_INVALID_NAME},
        {"missing file", version + "[SourceDisksFiles]\nabsent.sys=1\n", ds::ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so files from one cannot affect the next.
        const fs::path root = vnt::test::FreshDir("ds_bad");
        const fs::path inf = WritePackage(root / "pkg", c.inf);
        // Makes "..\secret.sys" name a file that exists: the expected error is then about the name
        // and not about a missing file.
        WriteFile(root / "secret.sys", "outside");
        const fs::path store = root / "store";
        EXPECT_FALSE(ds::SetupCopyOEMInfA(inf, store, ds::SPOST_PATH, ds::SP_COPY_NOOVERWRITE));
        EXPECT_EQ(ds::GetLastError(), c.error);
        // Also covers partial installs: when a listed file is absent, the .inf and the other files
        // must not stay in the store.
        EXPECT_EQ(Tree(store), std::vector<std::string>{}) << "nothing was installed";
    }
}

TEST(DriverStore, InfNameThatWouldNameTheStoreItself)
{
    const fs::path root = vnt::test::FreshDir("ds_dotname");
    const fs::path store = root / "store";
    const fs::path inf = WritePackage(root / "pkg", vnt::test::BoardInf(), "..inf"); // its stem is "."
    // Stands for another installed package. A stem of "." makes the target folder the store
    // itself, so replacing the target would take this one with it.
    fs::create_directories(store / "other");
    // NEWER is the style that may replace what is there, which makes it the one to try here.
    EXPECT_FALSE(ds::SetupCopyOEMInfA(inf, store, ds::SPOST_PATH, ds::SP_COPY_NEWER));
    EXPECT_EQ(ds::GetLastError(), ds::ERROR_INVALID_NAME);
    EXPECT_EQ(Tree(store), std::vector<std::string>{"other"});
}

TEST(DriverStore, UnreadableInf)
{
    const fs::path root = vnt::test::FreshDir("ds_unreadable");
    // Two ways of being unreadable with different errors: a path that does not exist, then a path
    // that exists but is a folder.
    EXPECT_FALSE(ds::SetupCopyOEMInfA(root / "absent.inf", root / "store", ds::SPOST_PATH, ds::SP_COPY_NEWER));
    EXPECT_EQ(ds::GetLastError(), ds::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(ds::SetupCopyOEMInfA(root, root / "store", ds::SPOST_PATH, ds::SP_COPY_NEWER)) << "a folder";
    EXPECT_EQ(ds::GetLastError(), ds::ERROR_ACCESS_DENIED);
    EXPECT_EQ(ds::FormatMessage(ds::ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.");
}

TEST(DriverStore, ReadsUtf16InfFiles)
{
    const std::string text = "[Version]\r\nSignature=\"$Windows NT$\"\r\n[SourceDisksFiles]\r\nvantrelusb.sys=1\r\n";
    // The byte order mark for little-endian UTF-16.
    std::string utf16 = "\xFF\xFE";
    // ASCII characters become UTF-16 by adding a zero high byte, so the file begins FF FE 5B 00 56
    // 00 for "[V". This would not do for other characters.
    for (char c : text)
        utf16 += std::string{c, '\0'};
    const fs::path root = vnt::test::FreshDir("ds_utf16");
    const fs::path inf = WritePackage(root / "pkg", utf16);
    ASSERT_TRUE(ds::SetupCopyOEMInfA(inf, root / "store", ds::SPOST_PATH, ds::SP_COPY_NOOVERWRITE));
    // The driver file is copied only if the section naming it was decoded, so this checks the
    // content and not just the signature.
    EXPECT_EQ(ReadAll(root / "store/vantrelusb/vantrelusb.sys"), "driver");
}

// The installs build on one another in a single store, so their order matters. DriverVer is
// compared by date first and by version when the dates are equal.
TEST(DriverStore, CopyStylesWithAPackageInstalledAlready)
{
    const fs::path root = vnt::test::FreshDir("ds_styles");
    const fs::path store = root / "store";
    const fs::path sys = store / "vantrelusb/vantrelusb.sys";
    ASSERT_TRUE(ds::SetupCopyOEMInfA(WritePackage(root / "v12", vnt::test::BoardInf()), store, ds::SPOST_PATH,
                                     ds::SP_COPY_NOOVERWRITE));

    const fs::path v13 = WritePackage(root / "v13", vnt::test::BoardInf("01/15/2008,1.3.0.0"));
    // Written after WritePackage, which puts "driver" there. The different text shows which
    // package the store holds.
    WriteFile(root / "v13/vantrelusb.sys", "driver 1.3");
    EXPECT_FALSE(ds::SetupCopyOEMInfA(v13, store, ds::SPOST_PATH, ds::SP_COPY_NOOVERWRITE));
    EXPECT_EQ(ds::GetLastError(), ds::ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadAll(sys), "driver");

    ASSERT_TRUE(ds::SetupCopyOEMInfA(v13, store, ds::SPOST_PATH, ds::SP_COPY_NEWER)) << "newer replaces";
    EXPECT_EQ(ReadAll(sys), "driver 1.3");

    const fs::path older = WritePackage(root / "old", vnt::test::BoardInf("12/01/2009,1.0.0.0"));
    ASSERT_TRUE(ds::SetupCopyOEMInfA(older, store, ds::SPOST_PATH, ds::SP_COPY_NEWER)) << "a later date wins";
    const fs::path oldest = WritePackage(root / "oldest", vnt::test::BoardInf("06/01/2007,9.0.0.0"));
    EXPECT_FALSE(ds::SetupCopyOEMInfA(oldest, store, ds::SPOST_PATH, ds::SP_COPY_NEWER));
    EXPECT_EQ(ds::GetLastError(), ds::ERROR_NEWER_PACKAGE_INSTALLED);
    EXPECT_EQ(ReadAll(sys), "driver");
    // The package folder and its four files.
    EXPECT_EQ(Tree(store).size(), 5u) << "no staging left behind";
}

// A timeout of 0 asks for the present state without waiting: free, then held, then free again.
TEST(DriverStore, PendingInstallWait)
{
    EXPECT_EQ(ds::CMP_WaitNoPendingInstallEvents(0), ds::WAIT_OBJECT_0);
    vnt::NamedLock running("VANTREL_DRIVER_INSTALL");
    ASSERT_TRUE(running.TryClaim());
    EXPECT_EQ(ds::CMP_WaitNoPendingInstallEvents(0), ds::WAIT_TIMEOUT);
    // Released by hand, since the destructor would act too late for the last check.
    running.Release();
    EXPECT_EQ(ds::CMP_WaitNoPendingInstallEvents(0), ds::WAIT_OBJECT_0);
}

} // namespace
