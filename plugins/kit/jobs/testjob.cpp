#include "plugins/kit/jobs/testjob.h"

#include <chrono>

#include "platform/clock.h"

namespace vnt::kit {

bool TestJob::Context::Stopping() const
{
    return job_->stop_.load();
}

void TestJob::Context::Post(std::function<void()> fn) const
{
    TestJob* job = job_;
    const unsigned run = run_;
    job->receiver_.Post([job, run, fn = std::move(fn)] {
        if (job->IsCurrent(run))
            fn();
    });
}

void TestJob::Context::Wait(std::uint32_t ms) const
{
    clock::SleepUnlessStopped(ms);
}

TestJob::TestJob(QObject* owner) : owner_(owner), jobOwner_(dynamic_cast<ITestJobOwner*>(owner))
{
    if (owner)
        receiver_.moveToThread(owner->thread());
    if (jobOwner_)
        jobOwner_->AddJob(this);
}

TestJob::~TestJob()
{
    StopAndJoin();
    if (jobOwner_ && owner_)
        jobOwner_->RemoveJob(this);
}

void TestJob::Start(Body body, std::function<void()> onEnded, ThreadPriority priority)
{
    Join();
    stop_ = false;
    done_ = false;
    joined_ = false;
    const unsigned run = ++run_;
    worker_ = std::thread([this, run, body = std::move(body), onEnded = std::move(onEnded), priority] {
        if (priority != ThreadPriority::Normal)
            SetCurrentThreadPriority(priority);
        const Context context(this, run);
        {
            // The worker's waits that a stop may cut (pauses, receive timeouts, polls) end at once.
            const clock::StopFlagScope stopWakes(stop_);
            body(context);
        }
        // Marked first: the owner's join of the ended body only waits for this thread to return.
        {
            std::lock_guard lock(doneLock_);
            done_ = true;
        }
        doneWake_.notify_all();
        context.Post([this, onEnded] {
            Join();
            if (onEnded)
                onEnded();
            if (jobOwner_ && owner_)
                jobOwner_->JobEnded();
        });
    });
}

void TestJob::RequestStop()
{
    stop_ = true;
    clock::WakeStopped();
}

void TestJob::StopAndJoin()
{
    RequestStop();
    Join();
}

void TestJob::Join()
{
    if (worker_.joinable()) {
        // The body ends soon after the flag; a wait only a cancel ends is cancelled until then.
        std::unique_lock lock(doneLock_);
        while (!done_.load()) {
            if (cancel_) {
                lock.unlock();
                cancel_();
                lock.lock();
            }
            doneWake_.wait_for(lock, std::chrono::milliseconds(1), [this] { return done_.load(); });
        }
        lock.unlock();
        worker_.join();
    }
    joined_ = true;
}

} // namespace vnt::kit
