#pragma once
// Runs a test as on a loaded two-core machine: while it lives, the process is kept to two of the
// processors it may use and a thread of its own spins beside the test on them. Threads the test
// starts afterwards inherit the two processors.
#include <sched.h>

#include <atomic>
#include <thread>

namespace vnt::test {

class BusyTwoCores {
public:
    BusyTwoCores()
    {
        if (sched_getaffinity(0, sizeof saved_, &saved_) == 0) {
            cpu_set_t two;
            CPU_ZERO(&two);
            for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu) {
                if (CPU_ISSET(cpu, &saved_)) {
                    CPU_SET(cpu, &two);
                    ++n;
                }
            }
            pinned_ = sched_setaffinity(0, sizeof two, &two) == 0;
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
    }
    BusyTwoCores(const BusyTwoCores&) = delete;
    BusyTwoCores& operator=(const BusyTwoCores&) = delete;

private:
    cpu_set_t saved_{};
    bool pinned_ = false;
    std::atomic<bool> stop_{false};
    std::thread spinner_;
};

} // namespace vnt::test
