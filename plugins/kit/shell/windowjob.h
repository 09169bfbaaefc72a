#pragma once
// A chip sequence too long for the GUI thread (a clock start-up with its pause, a reset followed by
// writes) runs on a worker of the window's job: the window takes no input and its status polling is
// paused until the worker has ended, then `done` runs on the window's thread. The window is greyed
// only once the job has lasted a frame, so a short job repaints nothing. One job at a time; the
// window joins it before its board or access objects go away.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/handover.h"

class IPluginWindow;

namespace vnt::ui {
class Timer;
}

// The job is the window's child named "windowJob"; its `inputBlocked` property is InputBlocked().
class CWindowJob : public vnt::CallReceiver {
    Q_OBJECT
    Q_PROPERTY(bool inputBlocked READ InputBlocked)
public:
    // How long a job runs before the window is greyed (a frame, on the UI clock).
    static constexpr int kGreyAfterMs = 16;

    explicit CWindowJob(IPluginWindow* window);
    ~CWindowJob() override;

    // False (nothing started) while another job runs, or while starts are refused.
    bool Start(std::function<void()> work, std::function<void()> done = {});
    // While the window has let go of its board (the host's word not to use it, a loss) no job starts,
    // whoever asks; a caller that cannot start follows its refused path.
    void RefuseStarts(bool refuse) { refused_ = refuse; }
    bool StartsRefused() const { return refused_; }
    bool Running() const { return worker_.joinable(); }
    // True from the start until the window is usable again: mouse, wheel, keyboard and shortcuts
    // aimed at the window or its children are dropped.
    bool InputBlocked() const { return blocking_; }
    // Waits for the worker; its `done` is dropped, the window usable again.
    void Join();
    // Returns at once: the job's `done` is dropped and what the worker has not begun is to be left
    // undone (its steps ask StopRequested, and a board access made with StopFlag makes no more
    // calls). The worker's end is handled as usual, then `Finished`. Cleared by the next Start.
    void RequestStop();
    bool StopRequested() const { return stop_.load(); }
    const std::atomic<bool>& StopFlag() const { return stop_; }

Q_SIGNALS:
    // After `done` (none for a stopped job), when the window is usable again; not sent for a job
    // that was joined.
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnWorkerEnded(std::uint64_t job);
    void Restore();

    IPluginWindow* window_;
    std::unique_ptr<vnt::ui::Timer> greyTimer_;
    bool blocking_ = false;
    std::thread worker_;
    std::function<void()> done_;
    std::atomic<bool> stop_{false};
    bool refused_ = false;
    // Numbers the jobs: the end a worker posts belongs to its own job, so one still queued when its
    // job was joined is ignored by the next.
    std::uint64_t jobNumber_ = 0;
};
