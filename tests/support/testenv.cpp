/*
 * Gives each test process a private folder in the temporary directory, named after its process id,
 * and the helpers that make folders below it, read files back and wait on a started program. The
 * first TempRoot call clears what ended processes left and creates the folder; later calls return
 * the same path. FreshDir relies on it, as does OutputDir unless the environment names a folder.
 */
#include "tests/support/testenv.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace vnt::test {

namespace {

// What test processes that did not end normally (killed at a time-out, crashed) left in the
// temporary folder: their private folders and the GUI tests' agent sockets, both named after the
// test process's id. Removed once no process of that id runs.
void RemoveLeftovers(const std::filesystem::path& tmp)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
        const std::string name = entry.path().filename().string();
        for (const std::string prefix : {"vantrel-test-", "vantrel-gui-"}) {
            if (name.rfind(prefix, 0) != 0)
                continue;
            const char* digits = name.c_str() + prefix.size();
            char* end = nullptr;
            const long pid = std::strtol(digits, &end, 10);
            // strtol stops at the first non-digit, so text after the id is accepted. An id of 0 or
            // below is refused, since kill would take it for a process group.
            if (end == digits || pid <= 0 || pid == ::getpid())
                continue;
            // Signal 0 delivers nothing and only tests the id. ESRCH alone proves that no such
            // process exists; EPERM means one runs under another user.
            if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
                continue; // still running, or not ours to ask
            std::error_code removeError;
            std::filesystem::remove_all(entry.path(), removeError);
        }
    }
}

} // namespace

std::filesystem::path TempRoot()
{
    static const std::filesystem::path root = [] {
        RemoveLeftovers(std::filesystem::temp_directory_path());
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
        // The mask is hexadecimal with signal n at bit n-1: SIGTERM is 15, so 4002 shifted right
        // by 14 gives 1, caught.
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
    // An empty variable counts as unset. The fallback lies below TempRoot, which the test main
    // deletes at its end.
    std::filesystem::path p = env && *env ? env : (TempRoot() / "output");
    std::filesystem::create_directories(p);
    return p;
}

} // namespace vnt::test
