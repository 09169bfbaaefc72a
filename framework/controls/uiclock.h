#pragma once
// The time and the cursor as the timed controls see them. Production uses Qt timers and the real
// cursor; a test installs a ManualClock, so that delays run on its command and need no sleeps.
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

namespace vnt::ui {

// One window timer (a Win32 timer id): restarting replaces the pending interval.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;

    std::function<void()> timeout; // called on every expiry; the timer repeats until stopped
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<Timer> MakeTimer() = 0;
    virtual QPoint CursorPos() const = 0;

    // The clock controls take when they are built: the real one unless a ManualClock is alive.
    static Clock& Current();
};

// A test clock: installs itself as Clock::Current() while it lives (the newest one wins); timers
// fire only in Advance(); the cursor is where SetCursorPos put it.
class ManualClock final : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::unique_ptr<Timer> MakeTimer() override;
    QPoint CursorPos() const override { return cursor_; }
    void SetCursorPos(QPoint p) { cursor_ = p; }

    // Moves time on by ms, firing every timer that falls due, in time order.
    void Advance(int ms);
    long long Now() const { return now_; }

private:
    class ManualTimer;
    friend class ManualTimer;

    Clock* previous_ = nullptr;
    long long now_ = 0;
    QPoint cursor_;
    std::vector<ManualTimer*> timers_;
};

} // namespace vnt::ui
