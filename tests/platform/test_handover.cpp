// Calls posted from workers: run on the receiver's thread in the order posted, with what the
// worker wrote before posting, and dropped with a receiver destroyed first.
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "platform/handover.h"

namespace {

TEST(HandOver, CallsPostedFromWorkersRunOnTheReceiversThreadInOrder)
{
    vnt::CallReceiver receiver;
    std::vector<int> payload; // filled by the worker, read by the calls
    std::vector<int> seen;
    bool onReceiversThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            payload.push_back(i);
            receiver.Post([&, i] {
                onReceiversThread = onReceiversThread && QThread::currentThread() == receiver.thread();
                seen.push_back(payload.at(static_cast<std::size_t>(i)));
            });
        }
    });
    worker.join();
    EXPECT_TRUE(seen.empty()) << "a post never runs the call on the spot";
    QCoreApplication::processEvents();
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(onReceiversThread);
}

TEST(HandOver, CallsQueuedForADestroyedReceiverAreDropped)
{
    auto receiver = std::make_unique<vnt::CallReceiver>();
    auto alive = std::make_shared<int>(0);
    int ran = 0;
    std::thread worker([&, alive] {
        for (int i = 0; i < 10; ++i)
            receiver->Post([&ran, alive] { ++ran; });
    });
    worker.join();
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(alive.use_count(), 1) << "the dropped calls are destroyed with their captures";
}

} // namespace
