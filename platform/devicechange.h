#pragma once
// Device arrival and removal: a libudev monitor of the usb and tty subsystems on the GUI loop.
// Simulated backends call Raise() when a simulated board comes or goes, which every notifier
// reports the same way.
#include "platform/handover.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace vnt {

class DeviceChangeNotifier : public CallReceiver {
    Q_OBJECT
public:
    explicit DeviceChangeNotifier(QObject* parent = nullptr);
    ~DeviceChangeNotifier() override;

    // True when the system's device monitor is running (simulated changes are reported either way).
    bool IsMonitoring() const { return notifier_ != nullptr; }

    // Reports a device change to every notifier, from any thread, as a queued signal.
    static void Raise();

Q_SIGNALS:
    void deviceChanged();

private:
    void OnUdevReadable();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vnt
