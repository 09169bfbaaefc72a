#include "plugins/kit/shell/windowjob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "framework/controls/uiclock.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginwindow.h"

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

} // namespace

CWindowJob::CWindowJob(IPluginWindow* window)
    : CallReceiver(window->Widget()), window_(window), greyTimer_(vnt::ui::Clock::Current().MakeTimer())
{
    setObjectName(QStringLiteral("windowJob"));
    greyTimer_->timeout = [this] {
        greyTimer_->Stop();
        if (blocking_)
            window_->Widget()->setEnabled(false);
    };
}

CWindowJob::~CWindowJob()
{
    if (worker_.joinable())
        worker_.join();
    if (blocking_)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool CWindowJob::Start(std::function<void()> work, std::function<void()> done)
{
    if (worker_.joinable() || refused_)
        return false;
    stop_ = false;
    const std::uint64_t job = ++jobNumber_;
    done_ = std::move(done);
    // Input is dropped at once; greying the window costs a whole-window repaint (and another when it
    // comes back), so it waits until the job has lasted a frame.
    if (!blocking_) {
        blocking_ = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    greyTimer_->Start(kGreyAfterMs);
    // Polling pauses, and a poll under way reads no more once the worker has the board.
    if (CChipStatusPanel* status = window_->StatusPanel())
        status->SetPollTimer(0);
    worker_ = std::thread([this, job, work = std::move(work)] {
        work();
        Post([this, job] { OnWorkerEnded(job); });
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

void CWindowJob::RequestStop()
{
    if (!worker_.joinable())
        return;
    stop_ = true;
    done_ = nullptr;
}

void CWindowJob::OnWorkerEnded(std::uint64_t job)
{
    // A Join may have come first, and a job started since then has an end of its own.
    if (job != jobNumber_ || !worker_.joinable())
        return;
    worker_.join();
    Restore();
    if (auto done = std::exchange(done_, nullptr))
        done();
    Q_EMIT Finished();
}

void CWindowJob::Restore()
{
    greyTimer_->Stop();
    if (blocking_) {
        blocking_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
    }
    window_->Widget()->setEnabled(true);
    if (CChipStatusPanel* status = window_->StatusPanel())
        status->EnableControls(window_->GetUIState());
}

bool CWindowJob::eventFilter(QObject* watched, QEvent* event)
{
    // Events posted from workers (this job's own end among them) pass here before their receiver.
    vnt::HandOverEvent::Take(event);
    if (!blocking_ || !IsInput(event->type()))
        return false;
    // Widgets, and the window's actions and shortcuts, have the window among their ancestors.
    QObject* window = window_->Widget();
    for (QObject* o = watched; o; o = o->parent()) {
        if (o == window)
            return true;
    }
    return false;
}
