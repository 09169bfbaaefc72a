#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "plugins/kit/shell/hostaccess.h"

namespace vnt::test {

// Holds a board's lock on a thread of its own until Release (at most 30 s): a status poll that falls
// due meanwhile waits in its first read.
class BoardHolder {
public:
    explicit BoardHolder(CChipAccess* chip)
        : thread_([this, chip] {
              const auto hold = chip->Hold();
              holding_ = true;
              std::unique_lock<std::mutex> lock(mutex_);
              released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_; });
              holding_ = false;
          })
    {
        while (!holding_ && thread_.joinable() && !release_)
            std::this_thread::yield();
    }
    ~BoardHolder() { Release(); }
    bool Holding() const { return holding_; }
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> holding_{false};
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::thread thread_;
};

} // namespace vnt::test
