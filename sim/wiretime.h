#pragma once
// The wall-clock time a simulated board's exchange takes on the wire. A full-speed board answers a
// request in about a millisecond, which is what keeps a program's poll loops from spinning and
// makes a long chip sequence felt by the thread that runs it. Spent outside the simulator's clock;
// 0 (instant) unless set, as for tests that step virtual time. A board can also be held: it then
// answers nothing until released, as a board that has stopped answering keeps its caller waiting
// for its time-out.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vnt::sim {

// What the boards of a kit (VANTREL_SIM) take per exchange.
inline constexpr std::chrono::microseconds kKitTransferTime{1000};

class WireTime {
public:
    void Set(std::chrono::microseconds perTransfer) { us_ = perTransfer.count(); }
    std::chrono::microseconds Get() const { return std::chrono::microseconds(us_.load()); }
    // While held, every exchange waits for the release; at most 30 s of wall time, so that a test
    // that fails half-way leaves no thread waiting.
    void Hold(bool held)
    {
        {
            const std::lock_guard lock(holdLock_);
            held_ = held;
        }
        released_.notify_all();
    }
    // Exchanges waiting on the hold now.
    int Waiting() const
    {
        const std::lock_guard lock(holdLock_);
        return waiting_;
    }
    // Called by the board before each exchange, outside its locks.
    void Spend() const
    {
        {
            std::unique_lock lock(holdLock_);
            if (held_) {
                ++waiting_;
                released_.wait_for(lock, std::chrono::seconds(30), [this] { return !held_; });
                --waiting_;
            }
        }
        if (const std::int64_t us = us_.load(); us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

private:
    std::atomic<std::int64_t> us_{0};
    mutable std::mutex holdLock_;
    mutable std::condition_variable released_;
    bool held_ = false;
    mutable int waiting_ = 0;
};

} // namespace vnt::sim
