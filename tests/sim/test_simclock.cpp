// Held virtual time: a worker's Sleep waits for the test thread to move the clock past its end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sim/simclock.h"

namespace vnt::test {
namespace {

using namespace vnt::sim;

TEST(SimClock, HeldTimeMakesWorkersWaitForTheTestsAdvance)
{
    clock::UseVirtualTime(true);
    clock::HoldTime(true);
    const auto start = clock::NowMs();
    std::atomic<int> steps{0};
    std::atomic<bool> shortWait{false};
    std::thread worker([&] {
        for (int i = 0; i < 2; ++i) {
            const auto before = clock::NowMs();
            clock::Sleep(100);
            if (clock::NowMs() < before + 100)
                shortWait = true;
            ++steps;
        }
    });
    // However the two threads interleave, the worker's first wait cannot have ended yet.
    clock::Advance(50);
    EXPECT_EQ(steps.load(), 0);
    std::uint64_t advanced = 50;
    while (steps.load() < 2) {
        clock::Sleep(10); // the holder's own Sleep moves the clock
        advanced += 10;
    }
    worker.join();
    EXPECT_FALSE(shortWait.load());
    // Only the test moved the clock.
    EXPECT_EQ(clock::NowMs(), start + advanced);

    // Releasing the hold lets a waiting Sleep return.
    std::thread late([] { clock::Sleep(1000); });
    clock::HoldTime(false);
    late.join();
    clock::UseVirtualTime(false);
}

} // namespace
} // namespace vnt::test
