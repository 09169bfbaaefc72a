/*
 * Runs polls one after another on a single lasting thread. Start leaves a body under the lock and
 * wakes Loop, which runs it unlocked and posts the end back to the owner's thread. Each posted
 * call carries its run number and is dropped once that run is joined or replaced.
 */
#include "plugins/kit/jobs/pollworker.h"

#include "platform/clock.h"

namespace vnt::kit {

void PollWorker::Context::Post(std::function<void()> fn) const
{
    PollWorker* worker = worker_;
    const unsigned run = run_;
    worker->receiver_.Post([worker, run, fn = std::move(fn)] {
        if (worker->IsCurrent(run))
            fn();
    });
}

PollWorker::PollWorker(QObject* owner)
{
    if (owner)
        receiver_.moveToThread(owner->thread());
}

PollWorker::~PollWorker()
{
    StopAndJoin();
    if (thread_.joinable()) {
        {
            // Setting quit_ under the lock keeps the wake-up from falling between the worker's
            // test and its sleep.
            std::lock_guard lock(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
}

bool PollWorker::Start(Body body, std::function<void()> onEnded)
{
    if (running_)
        return false;
    stop_ = false;
    running_ = true;
    onEnded_ = std::move(onEnded);
    const unsigned run = ++run_;
    {
        std::lock_guard lock(lock_);
        bodyDone_ = false;
        pending_ = std::move(body);
        pendingRun_ = run;
    }
    // Started with the first poll, so a window that never polls has no thread.
    if (!thread_.joinable())
        thread_ = std::thread([this] { Loop(); });
    wake_.notify_all();
    return true;
}

void PollWorker::Loop()
{
    std::unique_lock lock(lock_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || pending_; });
        // A poll already handed over is still run before the thread quits.
        if (!pending_)
            return;
        const Body body = std::exchange(pending_, nullptr);
        const unsigned run = pendingRun_;
        lock.unlock();
        const Context context(this, run);
        {
            // The poll's waits that a stop may cut end at once.
            const clock::StopFlagScope stopWakes(stop_);
            body(context);
        }
        lock.lock();
        // Marked first: the owner's join only waits for the body.
        bodyDone_ = true;
        wake_.notify_all();
        // running_ is cleared and the handler moved out before the call, so the handler may itself
        // start the next poll.
        context.Post([this] {
            running_ = false;
            if (auto onEnded = std::exchange(onEnded_, nullptr))
                onEnded();
        });
    }
}

void PollWorker::RequestStop()
{
    stop_ = true;
    clock::WakeStopped();
}

void PollWorker::StopAndJoin()
{
    if (!running_)
        return;
    RequestStop();
    std::unique_lock lock(lock_);
    wake_.wait(lock, [this] { return bodyDone_; });
    // From here IsCurrent fails for this run, so its calls still queued do nothing.
    running_ = false;
    onEnded_ = nullptr;
}

} // namespace vnt::kit
