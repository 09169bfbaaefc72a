/*
 * Creates both folders on disk for one test and gives their paths; construct it before the dialog
 * that is to use them.
 */
#pragma once
// Points the user's and the shipped template folders of this test process at fresh folders.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "codeexport/files/templatefiles.h"
#include "platform/fileio.h"
#include "tests/support/testenv.h"

namespace vnt::test {

struct TemplateFolders {
    std::filesystem::path user;
    std::filesystem::path shipped;

    explicit TemplateFolders(const std::string& name)
    {
        const auto root = FreshDir(name);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("VANTREL_SHARE_DIR", (root / "share").c_str(), 1);
        // The paths are asked for only after the variables are set, since they are derived from
        // them.
        user = vnt::codeexport::UserTemplateDir();
        shipped = vnt::codeexport::ShippedTemplateDir();
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(shipped);
    }
    ~TemplateFolders() { ::unsetenv("VANTREL_SHARE_DIR"); }

    static void Write(const std::filesystem::path& p, const vnt::io::Bytes& b)
    {
        // A failed ASSERT returns from Write only, so the test itself runs on.
        ASSERT_TRUE(vnt::io::WriteFileAtomic(p, b));
    }
};

} // namespace vnt::test
