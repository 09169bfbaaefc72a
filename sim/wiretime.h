#pragma once
// The wall-clock time a simulated board's exchange takes on the wire. A full-speed board answers a
// request in about a millisecond, which is what keeps a program's poll loops from spinning and
// makes a long chip sequence felt by the thread that runs it. Spent outside the simulator's clock;
// 0 (instant) unless set, as for tests that step virtual time.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace vnt::sim {

// What the boards of a kit (VANTREL_SIM) take per exchange.
inline constexpr std::chrono::microseconds kKitTransferTime{1000};

class WireTime {
public:
    void Set(std::chrono::microseconds perTransfer) { us_ = perTransfer.count(); }
    std::chrono::microseconds Get() const { return std::chrono::microseconds(us_.load()); }
    // Called by the board before each exchange, outside its locks.
    void Spend() const
    {
        if (const std::int64_t us = us_.load(); us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

private:
    std::atomic<std::int64_t> us_{0};
};

} // namespace vnt::sim
