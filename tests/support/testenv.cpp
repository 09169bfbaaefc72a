#include "tests/support/testenv.h"

#include <cstdlib>
#include <unistd.h>

namespace vnt::test {

std::filesystem::path TempRoot()
{
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("vantrel-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return root;
}

std::filesystem::path FreshDir(const std::string& name)
{
    auto p = TempRoot() / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path OutputDir()
{
    const char* env = std::getenv("VANTREL_TEST_OUTPUT");
    std::filesystem::path p = env && *env ? env : (TempRoot() / "output");
    std::filesystem::create_directories(p);
    return p;
}

} // namespace vnt::test
