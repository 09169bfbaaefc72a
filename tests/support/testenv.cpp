#include "tests/support/testenv.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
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

std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::filesystem::path FreshDir(const std::string& name)
{
    auto p = TempRoot() / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

void WaitUntilEndRequestHandled(long long pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status(statusPath);
        if (!status)
            return; // gone
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("SigCgt:", 0) == 0 && ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1u))
                return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::filesystem::path OutputDir()
{
    const char* env = std::getenv("VANTREL_TEST_OUTPUT");
    std::filesystem::path p = env && *env ? env : (TempRoot() / "output");
    std::filesystem::create_directories(p);
    return p;
}

} // namespace vnt::test
