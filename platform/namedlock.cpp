/*
 * Turns a lock name into a file in the runtime folder and holds an exclusive flock on it through
 * an open descriptor. fd_ is the whole state, with -1 for not held, and Claim simply polls
 * TryClaim.
 */
#include "platform/namedlock.h"

#include "platform/paths.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace vnt {
namespace {

// Lock names may hold characters a file name cannot; keep letters, digits, '_' and '-'.
std::string FileNameFor(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            out += static_cast<char>(c);
        else {
            // Escaping keeps different names in different files: "a/b" becomes "a%2Fb.lock", and
            // '%' itself becomes "%25".
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + ".lock";
}

} // namespace

NamedLock::NamedLock(std::string name) : name_(std::move(name)) {}

NamedLock::~NamedLock()
{
    Release();
}

NamedLock::NamedLock(NamedLock&& other) noexcept : name_(std::move(other.name_)), fd_(other.fd_)
{
    // The source must forget the descriptor, or its destructor would close the lock this object
    // now holds.
    other.fd_ = -1;
}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept
{
    if (this != &other) {
        Release();
        name_ = std::move(other.name_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool NamedLock::TryClaim()
{
    if (fd_ >= 0)
        return false; // one claim per object; a second claim is a second object
    const std::string path = (paths::RuntimeDir() / FileNameFor(name_)).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool NamedLock::Claim(int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (TryClaim())
            return true;
        // Waiting cannot help when this very object holds the lock, so that fails at once, even
        // without a time limit. A timeout of 0 still gets one attempt.
        if (fd_ >= 0 || (timeoutMs >= 0 && clock::now() >= deadline))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void NamedLock::Release()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        // The lock file stays on disk; removing it could let two holders lock different files
        // under one name.
        fd_ = -1;
    }
}

} // namespace vnt
