/*
 * Runs one long piece of port work at a time on its own thread and marks the port as taken
 * meanwhile. RunPortJob stores the job in g_job under g_jobMutex, and its claim, counted in
 * g_claims, keeps Busy true. Both last until the call the worker posts has joined the thread, so a
 * new job is refused until then, even if the work itself has ended.
 */
#include "oldstudio/bus/portjob.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/guicall.h"

namespace vnt::old {

namespace {

std::atomic<int> g_claims{0};

struct Job {
    std::thread thread;
    std::unique_ptr<PortClaim> claim;
};
std::mutex g_jobMutex;
std::shared_ptr<Job> g_job;

} // namespace

PortClaim::PortClaim()
{
    ++g_claims;
}

PortClaim::~PortClaim()
{
    --g_claims;
}

bool PortClaim::Busy()
{
    return g_claims.load() > 0;
}

bool RunPortJob(QWidget* window, std::function<void()> work, std::function<void()> done)
{
    std::lock_guard<std::mutex> lock(g_jobMutex);
    if (g_job)
        return false;
    auto job = std::make_shared<Job>();
    job->claim = std::make_unique<PortClaim>();
    g_job = job;
    QPointer<QWidget> guarded(window);
    if (window)
        window->setEnabled(false);
    job->thread = std::thread([job, guarded, work = std::move(work), done = std::move(done)]() mutable {
        work();
        vnt::PostCall(nullptr, [job, guarded, done = std::move(done)] {
            {
                std::lock_guard<std::mutex> inner(g_jobMutex);
                // WaitForPortJob may have joined the thread already, and a second join would
                // throw.
                if (job->thread.joinable())
                    job->thread.join();
                job->claim.reset();
                if (g_job == job)
                    g_job.reset();
            }
            if (guarded)
                guarded->setEnabled(true);
            // The lock is released and g_job is empty by now, so `done` may start the next job.
            if (done)
                done();
        });
    });
    return true;
}

bool PortJobRunning()
{
    std::lock_guard<std::mutex> lock(g_jobMutex);
    return g_job != nullptr;
}

void WaitForPortJob()
{
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(g_jobMutex);
        job = g_job;
    }
    // A thread cannot join itself, so a call made from inside the work returns at once.
    if (job && job->thread.joinable() && job->thread.get_id() != std::this_thread::get_id())
        job->thread.join();
}

} // namespace vnt::old
