#pragma once
// A chip sequence too long for the GUI thread (a clock start-up with its pause, a reset followed by
// writes) runs on a worker of the window's job: the window is disabled and its status polling paused
// until the worker has ended, then `done` runs on the window's thread. One job at a time; the window
// joins it before its board or access objects go away.
#include <QObject>
#include <QPointer>
#include <functional>
#include <thread>

#include "platform/handover.h"

class IPluginWindow;

class CWindowJob : public vnt::CallReceiver {
    Q_OBJECT
public:
    explicit CWindowJob(IPluginWindow* window);
    ~CWindowJob() override;

    // False (nothing started) while another job runs.
    bool Start(std::function<void()> work, std::function<void()> done = {});
    bool Running() const { return worker_.joinable(); }
    // Waits for the worker; its `done` is dropped, the window enabled again.
    void Join();

Q_SIGNALS:
    // After `done`, when the window is usable again.
    void Finished();

private:
    void OnWorkerEnded();
    void Restore();

    IPluginWindow* window_;
    std::thread worker_;
    std::function<void()> done_;
};
