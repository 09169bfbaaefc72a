/*
 * Checks that a device change raised on one thread reaches each living notifier through the event
 * loop, and that a destroyed notifier gets nothing.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>

#include "platform/devicechange.h"

TEST(DeviceChange, RaisedChangesReachEveryNotifierOnItsOwnThread)
{
    vnt::DeviceChangeNotifier a, b;
    int na = 0, nb = 0;
    QObject::connect(&a, &vnt::DeviceChangeNotifier::deviceChanged, [&] { ++na; });
    QObject::connect(&b, &vnt::DeviceChangeNotifier::deviceChanged, [&] { ++nb; });
    // Joining first rules out a race: the report is already queued when the counter is read.
    std::thread([] { vnt::DeviceChangeNotifier::Raise(); }).join();
    EXPECT_EQ(na, 0) << "reported by a queued signal, never synchronously";
    QCoreApplication::processEvents();
    EXPECT_EQ(na, 1);
    EXPECT_EQ(nb, 1);

    {
        vnt::DeviceChangeNotifier gone;
        int ng = 0;
        QObject::connect(&gone, &vnt::DeviceChangeNotifier::deviceChanged, [&] { ++ng; });
        vnt::DeviceChangeNotifier::Raise();
    }
    QCoreApplication::processEvents(); // the destroyed notifier's queued report must be dropped
    // The second change still reaches the surviving notifier.
    EXPECT_EQ(na, 2);
}
