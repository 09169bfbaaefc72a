#pragma once
// A test panel's worker. The board side of a test (set-up, the receive or send loop, the stop
// steps) runs on a thread of its own while the window is in a test state; what it finds goes back
// to the owner's thread (the window's) as queued calls, so that widgets, files the panel writes and
// the UI state are touched there only. Stop only sets a flag; the owner joins the worker on its own
// thread: at the end of a run (then the run's end handler follows), and through the panel's
// StopTest, which the window calls at close, on UI state 0 and on loss before it leaves or frees
// the board. A run's queued calls are dropped once the owner has joined it. Pauses wait on the
// simulator's clock (real time unless a test runs the simulator in virtual time) and never run on
// the GUI thread. A job owned by a test panel reports to it: the panel answers WorkerRunning from
// its jobs and emits TestEnded once a run's end has been handled.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/handover.h"
#include "platform/threadpriority.h"
#include "plugins/kit/jobs/testjobowner.h"

namespace vnt::kit {

class TestJob {
public:
    // What the body of a run has: the stop flag, the way back to the owner and pauses.
    class Context {
    public:
        bool Stopping() const;
        // fn runs on the owner's thread unless the run has been joined by then.
        void Post(std::function<void()> fn) const;
        // A pause on the simulator's clock, cut short by a stop.
        void Wait(std::uint32_t ms) const;
        unsigned Run() const { return run_; }

    private:
        friend class TestJob;
        Context(TestJob* job, unsigned run) : job_(job), run_(run) {}
        TestJob* job_;
        unsigned run_;
    };
    using Body = std::function<void(const Context&)>;

    // owner: the object on whose thread posted calls and the end handler run (it owns the job);
    // an owner that is an ITestJobOwner (a test panel) also learns of the job's runs.
    explicit TestJob(QObject* owner);
    ~TestJob();
    TestJob(const TestJob&) = delete;
    TestJob& operator=(const TestJob&) = delete;

    // Starts a run on a new worker, after joining a previous run whose end was not handled yet.
    // onEnded runs on the owner's thread once the body has returned and the worker is joined,
    // unless the owner stopped and joined the run first. The worker runs at `priority` as far as
    // the system lets the program (SetCurrentThreadPriority).
    void Start(Body body, std::function<void()> onEnded = {}, ThreadPriority priority = ThreadPriority::Normal);
    // Asks the body to end; returns at once. The worker's waits on the simulator's clock that a
    // stop may cut (Context::Wait, clock::SleepUnlessStopped) end at once.
    void RequestStop();
    bool StopRequested() const { return stop_.load(); }
    // A worker that has not been joined yet.
    bool IsRunning() const { return worker_.joinable(); }
    // The body has returned (or no run was started).
    bool BodyDone() const { return done_.load(); }
    // For a wait inside the body that only a cancel ends (a receive behind the debug probe):
    // called, on the owner's thread, until the body has returned whenever the owner joins.
    void SetCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }
    // Sets the flag and joins (on the owner's thread). The run's end handler is not called.
    void StopAndJoin();
    // Joins a run whose body ends by itself (on the owner's thread); its end handler is not called.
    void Join();
    // The current run's number; 0 before the first.
    unsigned Run() const { return run_; }

private:
    bool IsCurrent(unsigned run) const { return run == run_ && !joined_; }

    // The posted calls' receiver on the owner's thread: the calls a run posted go with the job,
    // should it end before its owner.
    vnt::CallReceiver receiver_;
    QPointer<QObject> owner_;
    ITestJobOwner* jobOwner_; // the owner as ITestJobOwner, or null; used while owner_ lives

    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{true};
    std::mutex doneLock_;
    std::condition_variable doneWake_;
    std::function<void()> cancel_;
    unsigned run_ = 0;   // owner's thread only
    bool joined_ = true; // owner's thread only
};

} // namespace vnt::kit
