#pragma once
// The plug-in window runtime. A plug-in window's "user-interface thread" is a PluginThread: a
// queued call on the GUI thread builds the window, and the thread's life is the window's. When the
// window is gone the thread's end work runs once (the reference plug-in posts its "exited"
// message there), then the thread counts as finished: waiters wake, and an auto-delete thread
// object deletes itself. A plug-in library is loaded by file name from the program's own folder
// only, and its start export is found by its plain C name.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/handover.h"

namespace vnt {

class PluginThread : public CallReceiver {
    Q_OBJECT
public:
    // Builds the thread's window on the GUI thread and returns it (not yet shown); null when no
    // window could be built, which ends the thread at once.
    using WindowProc = std::function<QWidget*()>;
    // Runs once on the GUI thread after the window has been destroyed, before the thread ends.
    using EndProc = std::function<void()>;

    // Starts a thread from any thread. Created suspended, nothing happens until Resume(). The
    // object deletes itself when the thread ends unless SetAutoDelete(false) was called.
    // Returns null (and runs nothing) when there is no application to run it on.
    static PluginThread* Begin(WindowProc window, EndProc end, bool createSuspended = false);

    ~PluginThread() override;

    void Resume();
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    bool AutoDelete() const { return autoDelete_; }

    // True once the window is gone and the end work has run.
    bool IsFinished() const;
    // Waits for the end (negative: without limit); on the GUI thread it keeps the event loop
    // running meanwhile, so the window can close. False on time-out.
    bool Wait(int timeoutMs = -1);

    // The window while it exists.
    QWidget* Window() const { return window_; }

private:
    PluginThread(WindowProc window, EndProc end);
    void Run();
    void WindowGone();
    void Finish();

    WindowProc windowProc_;
    EndProc endProc_;
    QPointer<QWidget> window_;
    std::atomic<bool> autoDelete_{true};
    std::atomic<bool> resumed_{false};
    mutable std::mutex mutex_;
    std::condition_variable finishedCv_;
    bool finished_ = false;
};

// A plug-in library loaded for the life of the process (windows of it may be open at any time).
class PluginLibrary {
public:
    // Loads `fileName` (a bare file name such as "VNTS7302.so") from `folder` (default: the
    // program's library folder). Names with a path separator or "..", and files outside the folder, are
    // refused. Null on any failure; `error` says why.
    static std::unique_ptr<PluginLibrary> Load(const std::string& fileName, std::string* error = nullptr,
                                               const std::string& folder = std::string());
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The address of an exported plain C function, or null.
    void* Symbol(const char* name) const;
    const std::string& Path() const { return path_; }

private:
    PluginLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_;
    std::string path_;
};

// Signature of a plug-in's start export: one argument, the device record. Exports are defined with
// exactly this type (taking void*), since a call through a pointer of another function type is
// undefined.
using PluginStartFn = void (*)(void* record);

} // namespace vnt
