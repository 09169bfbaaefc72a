/*
 * Turns udev events into a deviceChanged signal and keeps a mutex-guarded list of live notifiers,
 * so that Raise can reach them from another thread. The constructor lists the object before it
 * tries udev, and the destructor unlists it before tearing udev down.
 */
#include "platform/devicechange.h"

#include <QSocketNotifier>
#include <algorithm>
#include <libudev.h>
#include <mutex>
#include <vector>

namespace vnt {
namespace {

std::mutex g_mutex;
std::vector<DeviceChangeNotifier*> g_notifiers;

} // namespace

DeviceChangeNotifier::DeviceChangeNotifier(QObject* parent) : CallReceiver(parent)
{
    {
        std::lock_guard lock(g_mutex);
        g_notifiers.push_back(this);
    }
    udev_ = ::udev_new();
    if (udev_)
        monitor_ = ::udev_monitor_new_from_netlink(udev_, "udev");
    // The filters must be in place before receiving starts. A failed step leaves notifier_ null,
    // and the object still reports changes from Raise.
    if (monitor_ && ::udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", nullptr) >= 0 &&
        ::udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) >= 0 &&
        ::udev_monitor_enable_receiving(monitor_) >= 0) {
        const int fd = ::udev_monitor_get_fd(monitor_);
        if (fd >= 0) {
            notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { OnUdevReadable(); });
        }
    }
}

DeviceChangeNotifier::~DeviceChangeNotifier()
{
    {
        std::lock_guard lock(g_mutex);
        g_notifiers.erase(std::remove(g_notifiers.begin(), g_notifiers.end(), this), g_notifiers.end());
    }
    // Qt must stop watching the descriptor before the unref closes it.
    delete notifier_;
    if (monitor_)
        ::udev_monitor_unref(monitor_);
    if (udev_)
        ::udev_unref(udev_);
}

void DeviceChangeNotifier::OnUdevReadable()
{
    // Drain every pending event; one notification covers them all.
    bool any = false;
    while (udev_device* dev = ::udev_monitor_receive_device(monitor_)) {
        ::udev_device_unref(dev);
        any = true;
    }
    if (any)
        Q_EMIT deviceChanged();
}

void DeviceChangeNotifier::Raise()
{
    // Held for the whole loop, so a notifier's destructor has to wait; posting queues the signal,
    // so slots do not run under the lock.
    std::lock_guard lock(g_mutex);
    for (DeviceChangeNotifier* n : g_notifiers)
        n->Post([n] { Q_EMIT n->deviceChanged(); });
}

} // namespace vnt
