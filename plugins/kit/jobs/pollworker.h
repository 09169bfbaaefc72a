#pragma once
// A window's status poll worker: one thread for the window's life that runs each poll it is handed,
// so a poll every 100 ms costs the window's thread a hand-over instead of a thread's start and join.
// One poll at a time; what a poll shows goes back to the owner's thread as a posted call. Calling a
// poll off only sets a flag (its waits that a stop may cut end at once); the owner's join waits for
// the poll's body only, never for the thread, and drops what the poll posted.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/handover.h"

namespace vnt::kit {

class PollWorker {
public:
    // What a poll's body has: whether it has been called off, and the way back to the owner.
    class Context {
    public:
        bool Stopping() const { return worker_->stop_.load(); }
        // fn runs on the owner's thread unless the poll has been joined by then.
        void Post(std::function<void()> fn) const;

    private:
        friend class PollWorker;
        Context(PollWorker* worker, unsigned run) : worker_(worker), run_(run) {}
        PollWorker* worker_;
        unsigned run_;
    };
    using Body = std::function<void(const Context&)>;

    // owner: the object on whose thread posted calls and the end handler run (it owns the worker).
    explicit PollWorker(QObject* owner);
    ~PollWorker();
    PollWorker(const PollWorker&) = delete;
    PollWorker& operator=(const PollWorker&) = delete;

    // Hands a poll to the worker; false (nothing started) while another poll's end is not handled
    // yet. onEnded runs on the owner's thread once the body has returned, unless the owner joined first.
    bool Start(Body body, std::function<void()> onEnded = {});
    // A poll whose end has not been handled (or joined) yet.
    bool IsRunning() const { return running_; }
    // Calls the poll off; returns at once.
    void RequestStop();
    bool StopRequested() const { return stop_.load(); }
    // Calls the poll off and waits for its body (on the owner's thread); its end handler is not called.
    void StopAndJoin();

private:
    void Loop();
    bool IsCurrent(unsigned run) const { return running_ && run == run_; }

    vnt::CallReceiver receiver_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    Body pending_;                  // under lock_: the poll handed over, not taken yet
    unsigned pendingRun_ = 0;       // under lock_
    bool bodyDone_ = true;          // under lock_
    bool quit_ = false;             // under lock_
    std::function<void()> onEnded_; // owner's thread only
    std::atomic<bool> stop_{false};
    unsigned run_ = 0;     // owner's thread only
    bool running_ = false; // owner's thread only
};

} // namespace vnt::kit
