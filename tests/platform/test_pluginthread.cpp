/*
 * Runs plug-in windows on threads of their own and checks what the host is told about them. The
 * test library's start function gets a record, begins a thread and posts messages to a Host, which
 * logs them in order. As window and host live on different threads, the tests run the event loop
 * until a condition holds and only then compare the log. A record and its host must outlive the
 * window, which uses both through plain pointers.
 */
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "platform/pluginthread.h"
#include "tests/platform/testplugin/testrecord.h"

namespace {

struct Host : QObject {
    Host() { vnt::RegisterMessageTarget(this); }
    bool event(QEvent* e) override
    {
        if (const auto* m = vnt::AsWindowMessage(e)) {
            log.push_back({m->msg, m->wParam, m->lParam});
            return true;
        }
        return QObject::event(e);
    }
    struct Msg {
        unsigned msg;
        vnt::WPARAM w;
        vnt::LPARAM l;
        // Lets a test compare a whole message in one go.
        bool operator==(const Msg&) const = default;
    };
    std::vector<Msg> log;
};

// Waits for a condition while delivering this thread's events, up to 10 ms at a time. The
// condition is asked once more after the loop, so one that comes true right at the time limit
// still counts.
template <typename Pred>
bool SpinUntil(Pred pred, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

vnt::PluginStartFn LoadTestPlugin()
{
    // Static, so the library loads once and its code stays mapped while window threads run in it.
    static std::unique_ptr<vnt::PluginLibrary> lib = vnt::PluginLibrary::Load("VNTSTEST.so");
    return lib ? reinterpret_cast<vnt::PluginStartFn>(lib->Symbol("StartVNTSTEST")) : nullptr;
}

// The host runs the start export on a thread of its own, which returns at once.
void StartOnNewThread(vnt::PluginStartFn start, TestPluginRecord* rec)
{
    std::thread([start, rec] { start(rec); }).join();
}

} // namespace

TEST(PluginThread, KeptThreadOutlivesItsWindowAndExitedArrivesOnceAfterClosing)
{
    vnt::PluginStartFn start = LoadTestPlugin();
    ASSERT_NE(start, nullptr);
    Host host;
    TestPluginRecord rec;
    rec.hHostWnd = &host;
    rec.keepThread = 1;
    StartOnNewThread(start, &rec);
    // With keepThread set, the plug-in begins the thread suspended, stores it in the record and
    // only then resumes it.
    ASSERT_NE(rec.pThread, nullptr) << "the thread object is stored before the export returns";
    EXPECT_FALSE(rec.pThread->IsFinished());

    ASSERT_TRUE(SpinUntil([&] { return rec.pDialog != nullptr; }));
    ASSERT_TRUE(SpinUntil([&] { return !host.log.empty(); }));
    // The window's messages carry the record's address as wParam, which tells the host whose
    // window it is.
    const auto r = reinterpret_cast<vnt::WPARAM>(&rec);
    EXPECT_EQ(host.log.front(), (Host::Msg{kNotify, r, 2}));

    static_cast<QWidget*>(rec.pDialog)->close();
    ASSERT_TRUE(rec.pThread->Wait(5000));
    // Three in all: opened from the dialog's constructor, closing from its destructor, exited from
    // the thread's end callback.
    ASSERT_TRUE(SpinUntil([&] { return host.log.size() >= 3; }));
    // One more round gives a second exited message the chance to show up.
    QCoreApplication::processEvents();
    ASSERT_EQ(host.log.size(), 3u) << "exited is posted once";
    EXPECT_EQ(host.log[1], (Host::Msg{kNotify, r, 3}));
    EXPECT_EQ(host.log[2], (Host::Msg{kExited, 0, 0}));
    EXPECT_EQ(rec.pDialog, nullptr);
    EXPECT_TRUE(rec.pThread->IsFinished()) << "a kept thread object stays valid after its window";
    EXPECT_TRUE(rec.pThread->Wait(0));
    // The plug-in switched auto-delete off, so the thread object is ours to free.
    delete rec.pThread;
}

TEST(PluginThread, TwoWindowsRunIndependently)
{
    vnt::PluginStartFn start = LoadTestPlugin();
    ASSERT_NE(start, nullptr);
    Host host;
    TestPluginRecord a, b;
    a.hHostWnd = b.hHostWnd = &host;
    // Without keepThread the record's thread field keeps whatever the caller put there.
    auto* const callerValue = reinterpret_cast<vnt::PluginThread*>(std::uintptr_t{0x1234});
    // A marker that is only compared, never followed.
    a.pThread = callerValue;
    StartOnNewThread(start, &a);
    StartOnNewThread(start, &b);
    EXPECT_EQ(a.pThread, callerValue);
    EXPECT_EQ(b.pThread, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return a.pDialog && b.pDialog; }));
    ASSERT_NE(a.pDialog, b.pDialog);

    static_cast<QWidget*>(a.pDialog)->close();
    ASSERT_TRUE(SpinUntil([&] { return a.pDialog == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_NE(b.pDialog, nullptr) << "closing one window leaves the other running";
    EXPECT_TRUE(static_cast<QWidget*>(b.pDialog)->isVisible());
    static_cast<QWidget*>(b.pDialog)->close();
    ASSERT_TRUE(SpinUntil([&] { return b.pDialog == nullptr; }));
    int exited = 0;
    ASSERT_TRUE(SpinUntil([&] {
        // SpinUntil calls this many times, so the count starts afresh or the same message would be
        // counted twice.
        exited = 0;
        for (const auto& m : host.log)
            exited += m.msg == kExited;
        return exited == 2;
    }));
}

TEST(PluginThread, SuspendedThreadWaitsForResumeAndNoWindowEndsAtOnce)
{
    int built = 0, ended = 0;
    vnt::PluginThread* t = vnt::PluginThread::Begin(
        [&]() -> QWidget* {
            ++built;
            return nullptr;
        },
        [&] { ++ended; }, /*createSuspended=*/true);
    ASSERT_NE(t, nullptr);
    // Must come before Resume: otherwise the thread could finish and free the object that is
    // waited on below.
    t->SetAutoDelete(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(t->Wait(20));
    t->Resume();
    // A second Resume must do nothing, which the counts of 1 below confirm.
    t->Resume();
    EXPECT_TRUE(t->Wait(5000));
    EXPECT_EQ(built, 1);
    // The end callback runs although no window was built.
    EXPECT_EQ(ended, 1);
    delete t;
}

TEST(PluginLibrary, LoadsOnlyPlainNamesFromTheProgramFolder)
{
    std::string why;
    // Refused for the path in it, though the file name is the one that loads below.
    EXPECT_EQ(vnt::PluginLibrary::Load("../bin/VNTSTEST.so", &why), nullptr);
    EXPECT_EQ(vnt::PluginLibrary::Load("/usr/lib/x86_64-linux-gnu/libc.so.6", &why), nullptr);
    EXPECT_EQ(vnt::PluginLibrary::Load("VNTSNONE.so", &why), nullptr);
    EXPECT_FALSE(why.empty());
    auto lib = vnt::PluginLibrary::Load("VNTSTEST.so", &why);
    ASSERT_NE(lib, nullptr) << why;
    EXPECT_NE(lib->Symbol("StartVNTSTEST"), nullptr);
    EXPECT_EQ(lib->Symbol("StartVNTSNONE"), nullptr);
}
