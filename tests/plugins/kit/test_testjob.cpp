// The test-panel job machinery: a worker's results reach the owner's thread, stop and join from
// the owner, late results of a joined run are dropped, the end handler follows the join; a test
// panel's jobs tell it whether a worker runs and when the test has ended.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "plugins/kit/jobs/testjob.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {
namespace {

using vnt::ThreadPriority;
using vnt::kit::TestJob;

class TestJobTest : public ::testing::Test {
protected:
    void SetUp() override { sim::clock::UseVirtualTime(true); }
    void TearDown() override { sim::clock::UseVirtualTime(false); }
    QObject owner;
};

TEST_F(TestJobTest, ResultsAndTheEndArriveOnTheOwnersThreadInOrder)
{
    TestJob job(&owner);
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> seen;
    bool ended = false;
    bool allOnGui = true;
    job.Start(
        [&](const TestJob::Context& run) {
            for (int i = 0; i < 5; ++i) {
                run.Wait(100); // virtual time: no real pause
                run.Post([&, i] {
                    allOnGui = allOnGui && std::this_thread::get_id() == gui;
                    seen.push_back(i);
                });
            }
        },
        [&] {
            allOnGui = allOnGui && std::this_thread::get_id() == gui;
            ended = true;
            EXPECT_FALSE(job.IsRunning()) << "the end handler follows the join";
        });
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnGui);
    EXPECT_TRUE(job.BodyDone());
}

TEST_F(TestJobTest, StopAndJoinEndsTheRunAndDropsItsLateResults)
{
    TestJob job(&owner);
    std::atomic<int> loops{0};
    int delivered = 0;
    bool ended = false;
    job.Start(
        [&](const TestJob::Context& run) {
            while (!run.Stopping()) {
                ++loops;
                run.Post([&] { ++delivered; });
                std::this_thread::yield();
            }
        },
        [&] { ended = true; });
    while (loops.load() < 3)
        std::this_thread::yield();
    EXPECT_FALSE(job.StopRequested());
    job.StopAndJoin();
    EXPECT_TRUE(job.BodyDone());
    EXPECT_FALSE(job.IsRunning());
    Pump();
    EXPECT_EQ(delivered, 0) << "the owner joined the run before its results were handled";
    EXPECT_FALSE(ended) << "a run the owner stopped has no end handler";
}

TEST_F(TestJobTest, JoinCancelsAWaitThatOnlyACancelEnds)
{
    TestJob job(&owner);
    std::atomic<bool> cancelled{false};
    job.SetCancel([&] { cancelled = true; });
    job.Start([&](const TestJob::Context&) {
        while (!cancelled.load()) // a receive without end behind the probe
            std::this_thread::yield();
    });
    job.StopAndJoin();
    EXPECT_TRUE(cancelled.load());
    EXPECT_TRUE(job.BodyDone());
}

// The worker runs at the priority asked for: a lower one always; a higher one only as far as the
// system's nice limit lets the program, and never below the program's own.
TEST_F(TestJobTest, TheWorkerRunsAtTheAskedPriority)
{
    const int base = getpriority(PRIO_PROCESS, 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &limit), 0);
    const bool mayRaise =
        geteuid() == 0 || limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<int>(limit.rlim_cur) < base;
    for (const auto priority : {ThreadPriority::Lowest, ThreadPriority::Highest, ThreadPriority::Normal}) {
        TestJob job(&owner);
        std::atomic<int> nice{100};
        job.Start(
            [&](const TestJob::Context&) { nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); },
            {}, priority);
        job.Join();
        if (priority == ThreadPriority::Lowest)
            EXPECT_EQ(nice, std::min(base + 5, 19));
        else if (priority == ThreadPriority::Highest && mayRaise)
            EXPECT_LT(nice, base);
        else
            EXPECT_EQ(nice, base);
    }
    // The GUI thread keeps its own.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), base);
}

TEST_F(TestJobTest, ANewRunDropsThePreviousRunsEnd)
{
    TestJob job(&owner);
    int ends = 0;
    job.Start([](const TestJob::Context&) {}, [&] { ++ends; });
    while (!job.BodyDone())
        std::this_thread::yield();
    // The first run has ended on its own, its end not handled yet: a new start joins it.
    bool second = false;
    job.Start([](const TestJob::Context&) {}, [&] { second = true; });
    EXPECT_EQ(job.Run(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return second; }));
    EXPECT_EQ(ends, 0);
}

TEST_F(TestJobTest, DestroyingTheJobStopsAndJoinsItsWorker)
{
    std::atomic<bool> running{false};
    {
        TestJob job(&owner);
        job.Start([&](const TestJob::Context& run) {
            running = true;
            while (!run.Stopping())
                std::this_thread::yield();
            running = false;
        });
        while (!running.load())
            std::this_thread::yield();
    }
    EXPECT_FALSE(running.load());
    Pump();
}

// A panel of no family with two workers, as a panel with a send and a receive side has.
class TwoJobPanel : public CPluginPanel {
public:
    TwoJobPanel() : CPluginPanel(nullptr) {}
    TestJob first{this};
    TestJob second{this};
};

TEST_F(TestJobTest, APanelKnowsItsWorkersAndEndsItsTestAfterTheLastEnd)
{
    TwoJobPanel panel;
    EXPECT_FALSE(panel.WorkerRunning());
    int ended = 0;
    std::vector<const char*> order;
    QObject::connect(&panel, &CPluginPanel::TestEnded, [&] {
        ++ended;
        order.push_back("TestEnded");
        EXPECT_FALSE(panel.WorkerRunning());
    });
    std::atomic<bool> releaseFirst{false};
    const auto body = [](std::atomic<bool>& release) {
        return [&release](const TestJob::Context& run) {
            while (!release.load() && !run.Stopping())
                std::this_thread::yield();
        };
    };
    panel.first.Start(body(releaseFirst), [&] { order.push_back("first end"); });
    panel.second.Start([](const TestJob::Context&) {}, [&] { order.push_back("second end"); });
    EXPECT_TRUE(panel.WorkerRunning());
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 1; }));
    EXPECT_EQ(ended, 0) << "the first worker still runs";
    EXPECT_TRUE(panel.WorkerRunning());

    // A stopped run whose worker is still busy is running until its end has been handled.
    panel.first.RequestStop();
    EXPECT_TRUE(panel.WorkerRunning());
    ASSERT_TRUE(PumpUntil([&] { return ended == 1; }));
    EXPECT_EQ(order, (std::vector<const char*>{"second end", "first end", "TestEnded"}));

    // A run the owner stops and joins itself ends without the signal: the owner knows.
    panel.first.Start(body(releaseFirst));
    panel.first.StopAndJoin();
    EXPECT_FALSE(panel.WorkerRunning());
    Pump();
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace vnt::test
