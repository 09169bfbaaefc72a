#pragma once
// Hand-overs between threads: an event or a call posted on one thread and taken on the thread its
// receiver lives in. Qt's event queue orders the two; in a ThreadSanitizer build the hand-over is
// also marked for the sanitizer, which cannot see the locks of a Qt not built for it: what the
// posting thread did before the post then counts as done before the receiver takes the event.
// Window messages, plug-in threads, device changes and the plug-in windows' jobs post through here.
#include <QEvent>
#include <QObject>
#include <functional>

#if defined(__SANITIZE_THREAD__)
#define VANTREL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTREL_TSAN 1
#endif
#endif

#ifdef VANTREL_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace vnt {

// An event carrying a payload filled in by the posting thread. A receiver takes every event it is
// given (Take) before reading anything of it, even its type; an event dropped unread (its receiver
// gone) is taken as it is destroyed.
class HandOverEvent : public QEvent {
public:
    explicit HandOverEvent(QEvent::Type type) : QEvent(type) {}
    ~HandOverEvent() override { Take(this); }
    HandOverEvent(const HandOverEvent&) = delete;
    HandOverEvent& operator=(const HandOverEvent&) = delete;

    // On the receiving thread; any event may be given (only hand-overs have anything to take).
    static void Take(const QEvent* e)
    {
#ifdef VANTREL_TSAN
        __tsan_acquire(const_cast<QEvent*>(e));
#else
        (void)e;
#endif
    }
};

// Queues `e` for `target` from any thread; Qt's queue owns it from then on.
void PostHandOver(QObject* target, HandOverEvent* e);

// Runs calls posted from any thread on the thread this object lives in, in the order posted. Calls
// still queued when the object is destroyed are dropped.
class CallReceiver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void Post(std::function<void()> fn);

protected:
    bool event(QEvent* e) override;
};

} // namespace vnt
