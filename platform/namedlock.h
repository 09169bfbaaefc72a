#pragma once
// Named locks shared by every process of the user: flock() on a lock file named after the lock, in
// the private runtime folder. Each claim opens the file anew, so a second claim fails even inside
// the process that holds the first; the kernel frees a claim when its holder ends, even by a crash.
#include <string>

namespace vnt {

class NamedLock {
public:
    explicit NamedLock(std::string name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;
    NamedLock(NamedLock&& other) noexcept;
    NamedLock& operator=(NamedLock&& other) noexcept;

    // Claims the lock at once; false when someone (this process included) holds it.
    bool TryClaim();
    // Waits up to `timeoutMs` for the lock (negative: without limit); false on time-out.
    bool Claim(int timeoutMs);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    int fd_ = -1;
};

} // namespace vnt
