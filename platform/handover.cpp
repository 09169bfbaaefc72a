#include "platform/handover.h"

#include <QCoreApplication>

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
