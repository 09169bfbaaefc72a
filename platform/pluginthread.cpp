/*
 * Runs a plug-in window's life as a chain of calls on the GUI thread: Begin creates the object and
 * moves it there, Resume posts Run, and the window's destroyed signal leads through WindowGone to
 * Finish. Finish sets finished_ under mutex_, where Wait and IsFinished read it. PluginLibrary
 * separately checks a library's path and loads it.
 */
#include "platform/pluginthread.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <dlfcn.h>
#include <filesystem>

namespace vnt {

PluginThread::PluginThread(WindowProc window, EndProc end) : windowProc_(std::move(window)), endProc_(std::move(end)) {}

PluginThread::~PluginThread() = default;

PluginThread* PluginThread::Begin(WindowProc window, EndProc end, bool createSuspended)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto* t = new PluginThread(std::move(window), std::move(end));
    // The object lives on the GUI thread whatever thread starts it.
    if (t->thread() != app->thread())
        t->moveToThread(app->thread());
    if (!createSuspended)
        t->Resume();
    return t;
}

void PluginThread::Resume()
{
    // The exchange lets one call win, so Run is posted once however often Resume is called.
    if (resumed_.exchange(true))
        return;
    // Usually started on the plug-in's start thread: the object was filled in there.
    Post([this] { Run(); });
}

void PluginThread::Run()
{
    QWidget* w = windowProc_ ? windowProc_() : nullptr;
    // Without a window there will be no destroyed signal, so the end is reached directly and the
    // end work still runs.
    if (!w) {
        Finish();
        return;
    }
    window_ = w;
    // Closing must destroy the window and not just hide it, since its destruction is what ends the
    // thread.
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    connect(w, &QObject::destroyed, this, [this] { WindowGone(); });
    w->show();
}

void PluginThread::WindowGone()
{
    window_ = nullptr;
    Finish();
}

void PluginThread::Finish()
{
    // Runs before finished_ is set, so a woken waiter finds the end work done, and outside the
    // lock, so it may call IsFinished without a deadlock.
    if (endProc_)
        endProc_();
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finishedCv_.notify_all();
    if (autoDelete_)
        deleteLater();
}

bool PluginThread::IsFinished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

bool PluginThread::Wait(int timeoutMs)
{
    // Blocking the GUI thread would stop the events that build and close the window, so they are
    // processed here until the end is seen.
    if (QThread::currentThread() == thread()) {
        QElapsedTimer timer;
        timer.start();
        while (!IsFinished()) {
            if (timeoutMs >= 0 && timer.elapsed() >= timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        }
        return true;
    }
    std::unique_lock lock(mutex_);
    if (timeoutMs < 0) {
        finishedCv_.wait(lock, [this] { return finished_; });
        return true;
    }
    return finishedCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return finished_; });
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& fileName, std::string* error,
                                                   const std::string& folder)
{
    namespace fs = std::filesystem;
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    // A bare name keeps the joined path in the folder; an absolute name would replace the folder
    // altogether.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
        return fail("not a plain library file name: " + fileName);
    std::error_code ec;
    const fs::path dir = fs::canonical(folder.empty() ? paths::LibraryDir() : fs::path(folder), ec);
    if (ec)
        return fail("library folder not found");
    const fs::path path = fs::canonical(dir / fileName, ec);
    if (ec)
        return fail("library not found: " + (dir / fileName).string());
    // Both sides are canonical, so a link in the folder that leads elsewhere shows its real parent
    // here and is refused.
    if (path.parent_path() != dir)
        return fail("library outside the program folder: " + path.string());
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message once read, so it is called once and kept.
        const char* why = ::dlerror();
        return fail(why ? why : "dlopen failed");
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(h, path.string()));
}

PluginLibrary::~PluginLibrary()
{
    // Kept loaded: threads and windows of the library may outlive this handle object.
}

void* PluginLibrary::Symbol(const char* name) const
{
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

} // namespace vnt
