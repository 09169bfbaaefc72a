#pragma once
// Runs a test as on a loaded two-core machine: while it lives, the process is kept to two of the
// processors it may use and a thread of its own spins beside the test on them. Threads the test
// starts afterwards inherit the two processors. Tests of this kind that run at the same time (under
// ctest -j, or from other checkouts on the machine) each take a pair of processors of their own while
// one is free: stacked on one pair, n of them would load it n times over, and a step of the test
// could outlast its wait's limit however sound the code.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vnt::test {

class BusyTwoCores {
public:
    BusyTwoCores()
    {
        if (sched_getaffinity(0, sizeof saved_, &saved_) == 0) {
            std::vector<int> cpus;
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &saved_))
                    cpus.push_back(cpu);
            }
            if (cpus.size() >= 2) {
                const std::size_t pair = ClaimPair(cpus.size() / 2);
                cpu_set_t two;
                CPU_ZERO(&two);
                CPU_SET(cpus[2 * pair], &two);
                CPU_SET(cpus[2 * pair + 1], &two);
                pinned_ = sched_setaffinity(0, sizeof two, &two) == 0;
            }
        }
        spinner_ = std::thread([this] {
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~BusyTwoCores()
    {
        stop_ = true;
        spinner_.join();
        if (pinned_)
            sched_setaffinity(0, sizeof saved_, &saved_);
        if (pairLock_ >= 0)
            ::close(pairLock_);
    }
    BusyTwoCores(const BusyTwoCores&) = delete;
    BusyTwoCores& operator=(const BusyTwoCores&) = delete;

private:
    // The first pair no other running test holds, by a lock file per pair (let go when its holder
    // ends, even by a crash); with every pair taken, one by the process id.
    std::size_t ClaimPair(std::size_t pairs)
    {
        for (std::size_t p = 0; p < pairs; ++p) {
            const std::string path =
                (std::filesystem::temp_directory_path() / ("vantrel-busy-cores-" + std::to_string(p) + ".lock"))
                    .string();
            const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                pairLock_ = fd;
                return p;
            }
            ::close(fd);
        }
        return static_cast<std::size_t>(::getpid()) % pairs;
    }

    cpu_set_t saved_{};
    bool pinned_ = false;
    int pairLock_ = -1;
    std::atomic<bool> stop_{false};
    std::thread spinner_;
};

} // namespace vnt::test
