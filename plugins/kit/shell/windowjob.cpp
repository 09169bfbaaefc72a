#include "plugins/kit/shell/windowjob.h"

#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginwindow.h"

CWindowJob::CWindowJob(IPluginWindow* window) : CallReceiver(window->Widget()), window_(window) {}

CWindowJob::~CWindowJob()
{
    if (worker_.joinable())
        worker_.join();
}

bool CWindowJob::Start(std::function<void()> work, std::function<void()> done)
{
    if (worker_.joinable())
        return false;
    done_ = std::move(done);
    window_->Widget()->setEnabled(false);
    // Polling pauses, and a poll under way reads no more once the worker has the board.
    if (CChipStatusPanel* status = window_->StatusPanel())
        status->SetPollTimer(0);
    worker_ = std::thread([this, work = std::move(work)] {
        work();
        Post([this] { OnWorkerEnded(); });
    });
    return true;
}

void CWindowJob::Join()
{
    if (!worker_.joinable())
        return;
    worker_.join();
    done_ = nullptr;
    Restore();
}

void CWindowJob::OnWorkerEnded()
{
    // A Join may have come first.
    if (!worker_.joinable())
        return;
    worker_.join();
    Restore();
    if (auto done = std::exchange(done_, nullptr))
        done();
    Q_EMIT Finished();
}

void CWindowJob::Restore()
{
    window_->Widget()->setEnabled(true);
    if (CChipStatusPanel* status = window_->StatusPanel())
        status->EnableControls(window_->GetUIState());
}
