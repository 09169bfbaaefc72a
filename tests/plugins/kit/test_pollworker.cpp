// The status poll worker: every poll of a window on one thread, the end on the owner's thread, a
// poll called off and joined leaving nothing behind.
#include <gtest/gtest.h>

#include <QObject>
#include <atomic>
#include <set>
#include <thread>

#include "platform/clock.h"
#include "plugins/kit/jobs/pollworker.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {
namespace {

using vnt::kit::PollWorker;

// Checks on which thread each piece of a poll runs by controlling when the owner handles its
// events. A body given to Start runs on the worker's thread, while what it posts and the end
// handler wait until the test pumps. One test pumps after each start, the other joins before
// pumping. Virtual time is switched off after each test so that it does not carry over.
class PollWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { clock::UseVirtualTime(true); }
    void TearDown() override { clock::UseVirtualTime(false); }
    QObject owner;
};

TEST_F(PollWorkerTest, EveryPollRunsOnTheOneThreadAndEndsOnTheOwnersThread)
{
    PollWorker worker(&owner);
    const std::thread::id ownerThread = std::this_thread::get_id();
    std::set<std::thread::id> threads;
    int shown = 0;
    int ended = 0;
    for (int poll = 0; poll < 5; ++poll) {
        // Written by the worker and read only once IsRunning is false, so it needs no atomic.
        std::thread::id ranOn;
        ASSERT_TRUE(worker.Start(
            [&](const PollWorker::Context& context) {
                ranOn = std::this_thread::get_id();
                context.Post([&] {
                    EXPECT_EQ(std::this_thread::get_id(), ownerThread);
                    ++shown;
                });
            },
            [&] { ++ended; }));
        // Nothing has been pumped since the first Start, so the refusal must hold even if the body
        // has already returned.
        EXPECT_FALSE(worker.Start([](const PollWorker::Context&) {})) << "one poll at a time";
        ASSERT_TRUE(PumpUntil([&] { return !worker.IsRunning(); }));
        threads.insert(ranOn);
    }
    EXPECT_EQ(threads.size(), 1u) << "a thread per poll";
    EXPECT_NE(*threads.begin(), ownerThread);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(ended, 5);
}

TEST_F(PollWorkerTest, APollCalledOffAndJoinedShowsNothingAndTheNextRuns)
{
    PollWorker worker(&owner);
    std::atomic<int> reads{0};
    int shown = 0;
    bool ended = false;
    worker.Start(
        [&](const PollWorker::Context& context) {
            while (!context.Stopping()) {
                ++reads;
                context.Post([&] { ++shown; });
                clock::SleepUnlessStopped(1000);
            }
        },
        [&] { ended = true; });
    // Yields instead of pumping: a pump here could run a posted increment and shown would no
    // longer be 0.
    while (reads.load() < 1)
        std::this_thread::yield();
    worker.StopAndJoin();
    EXPECT_FALSE(worker.IsRunning());
    Pump();
    EXPECT_EQ(shown, 0) << "the owner joined the poll before what it posted was handled";
    EXPECT_FALSE(ended);

    bool next = false;
    // A Start that succeeds shows that the join left the worker ready for use.
    ASSERT_TRUE(worker.Start([](const PollWorker::Context&) {}, [&] { next = true; }));
    EXPECT_TRUE(PumpUntil([&] { return next; }));
}

} // namespace
} // namespace vnt::test
