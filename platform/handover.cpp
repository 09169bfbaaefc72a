#include "platform/handover.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/guicall.h"

namespace vnt {
namespace {

class CallEvent final : public HandOverEvent {
public:
    explicit CallEvent(std::function<void()> fn) : HandOverEvent(EventType()), fn_(std::move(fn)) {}
    // Taken before the call is destroyed (the base class's destructor would come too late for it).
    ~CallEvent() override { Take(this); }

    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    void Run() const
    {
        if (fn_)
            fn_();
    }

private:
    std::function<void()> fn_;
};

} // namespace

void PostHandOver(QObject* target, HandOverEvent* e)
{
#ifdef VANTREL_TSAN
    // The event's own address is the token the receiver takes.
    __tsan_release(e);
#endif
    QCoreApplication::postEvent(target, e);
}

void CallReceiver::Post(std::function<void()> fn)
{
    PostHandOver(this, new CallEvent(std::move(fn)));
}

namespace {

// Made on the GUI thread as the application starts (Qt's dispatch reads the receiver before any
// hand-over is taken, so it must not be made by the first worker that posts).
CallReceiver* g_guiCalls = nullptr;

void MakeGuiCalls()
{
    g_guiCalls = new CallReceiver; // never deleted: calls may be posted until the process ends
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(MakeGuiCalls)

void PostCall(QObject* context, std::function<void()> fn)
{
    if (!g_guiCalls)
        return; // no application: there is no GUI thread to run it
    if (!context) {
        g_guiCalls->Post(std::move(fn));
        return;
    }
    g_guiCalls->Post([guard = QPointer<QObject>(context), fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

bool CallReceiver::event(QEvent* e)
{
    HandOverEvent::Take(e);
    if (e->type() == CallEvent::EventType()) {
        static_cast<const CallEvent*>(e)->Run();
        return true;
    }
    return QObject::event(e);
}

} // namespace vnt
