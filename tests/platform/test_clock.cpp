// Held virtual time: a worker's Sleep waits for the test thread to move the clock past its end;
// a stopped worker's waits end at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"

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

// A worker's receive timeouts, polls and pacing pauses end once its stop flag is set: in held
// virtual time, where nobody moves the clock for it, and in real time alike. A wait of a thread
// without a flag, or whose flag stays clear, is not cut by another thread's stop.
TEST(SimClock, AStopCutsTheWaitsOfTheStoppedWorkerOnly)
{
    for (const bool virtualHeld : {true, false}) {
        SCOPED_TRACE(virtualHeld ? "held virtual time" : "real time");
        clock::UseVirtualTime(virtualHeld);
        clock::HoldTime(virtualHeld);
        std::atomic<bool> stopMe{false};
        std::atomic<bool> stopOther{false};
        std::atomic<int> waiting{0};
        std::atomic<bool> cut{false};
        std::atomic<bool> otherCut{false};
        std::atomic<bool> ended{false};
        std::thread worker([&] {
            const clock::StopFlagScope scope(stopMe);
            ++waiting;
            cut = !clock::SleepUnlessStopped(60000);
            ended = true;
        });
        std::thread other([&] {
            const clock::StopFlagScope scope(stopOther);
            ++waiting;
            otherCut = !clock::SleepUnlessStopped(virtualHeld ? 60000 : 200);
        });
        while (waiting.load() < 2)
            std::this_thread::yield();
        stopMe = true;
        clock::WakeStopped();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended.load() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        EXPECT_TRUE(ended.load()) << "the stopped worker still waits";
        // Held time let go: the other wait ends as its time would have passed.
        clock::HoldTime(false);
        clock::UseVirtualTime(false);
        worker.join();
        other.join();
        EXPECT_TRUE(cut.load());
        EXPECT_FALSE(otherCut.load());
    }
}

} // namespace
} // namespace vnt::test
