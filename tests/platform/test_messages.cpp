/*
 * Checks posting of window-style messages to Qt objects. A Receiver registers itself as a target
 * and stores what its event function gets, and the tests run the main thread's event loop by hand
 * to decide when delivery happens. The list needs no lock, as it is filled and read on that one
 * thread.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/messages.h"

namespace {

struct Receiver : QObject {
    Receiver() { vnt::RegisterMessageTarget(this); }
    bool event(QEvent* e) override
    {
        // Null for other kinds of event, which go on to QObject.
        if (const auto* m = vnt::AsWindowMessage(e)) {
            got.push_back({m->msg, m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
    struct Msg {
        unsigned msg;
        vnt::WPARAM w;
        vnt::LPARAM l;
    };
    std::vector<Msg> got;
};

} // namespace

TEST(Messages, PostedFromAnyThreadArriveInOrderOnTheGuiThread)
{
    Receiver r;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(vnt::PostMessage(&r, vnt::WM_USER + 3, static_cast<vnt::WPARAM>(i), -i));
    });
    worker.join();
    EXPECT_TRUE(r.got.empty()) << "posting must never deliver synchronously";
    QCoreApplication::processEvents();
    ASSERT_EQ(r.got.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(r.got[i].msg, vnt::WM_USER + 3);
        EXPECT_EQ(r.got[i].w, static_cast<vnt::WPARAM>(i));
        EXPECT_EQ(r.got[i].l, -i);
    }
}

TEST(Messages, ReceiverThatIsGoneDropsTheMessage)
{
    auto* r = new Receiver;
    EXPECT_TRUE(vnt::PostMessage(r, vnt::WM_USER, 1, 2)); // queued, then discarded with r
    delete r;
    // The object is gone, so from here on the pointer serves only as an address to look up.
    EXPECT_FALSE(vnt::IsMessageTarget(r));
    EXPECT_FALSE(vnt::PostMessage(r, vnt::WM_USER, 1, 2));
    QCoreApplication::processEvents(); // must not touch the deleted receiver

    QObject unregistered;
    EXPECT_FALSE(vnt::PostMessage(&unregistered, vnt::WM_USER));
    EXPECT_FALSE(vnt::PostMessage(nullptr, vnt::WM_USER));
}

TEST(Messages, RacingDestructionNeverDeliversToADeadReceiver)
{
    for (int round = 0; round < 50; ++round) {
        auto* r = new Receiver;
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            while (!stop)
                vnt::PostMessage(r, vnt::WM_USER + 1);
        });
        QCoreApplication::processEvents();
        delete r;
        // Set only after the delete, so the worker's posts fall before, during and after the
        // destruction.
        stop = true;
        // The worker uses r and stop by reference, so it must end before the round does.
        worker.join();
        QCoreApplication::processEvents();
    }
}

TEST(Messages, RegisteredIdsAreStablePerText)
{
    const unsigned a = vnt::RegisterWindowMessage("UWM_TEST_A-{1234}");
    const unsigned b = vnt::RegisterWindowMessage("UWM_TEST_B-{1234}");
    // Win32 numbers registered messages from 0xC000 up, clear of those counted from WM_USER.
    EXPECT_GE(a, 0xC000u);
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(vnt::RegisterWindowMessage("UWM_TEST_A-{1234}"), a);
    EXPECT_EQ(vnt::RegisterWindowMessage(""), 0u);
}
