#include "framework/controls/uiclock.h"

#include <QCursor>
#include <QTimer>
#include <algorithm>

namespace vnt::ui {
namespace {

class QtTimer final : public Timer {
public:
    QtTimer()
    {
        // Every window's timers share the one GUI thread. Coarse timers are drawn together onto
        // common boundaries, which would put all windows' status polls into one pass of the event
        // loop; precise ones keep the times at which each window started them.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    void Start(int ms) override { timer_.start(ms); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

class RealClock final : public Clock {
public:
    std::unique_ptr<Timer> MakeTimer() override { return std::make_unique<QtTimer>(); }
    QPoint CursorPos() const override { return QCursor::pos(); }
};

RealClock g_realClock;
Clock* g_current = &g_realClock;

} // namespace

Clock& Clock::Current()
{
    return *g_current;
}

class ManualClock::ManualTimer final : public Timer {
public:
    explicit ManualTimer(ManualClock* clock) : clock_(clock) { clock_->timers_.push_back(this); }
    ~ManualTimer() override
    {
        if (clock_)
            std::erase(clock_->timers_, this);
    }
    void Start(int ms) override
    {
        interval_ = std::max(ms, 0);
        due_ = (clock_ ? clock_->now_ : 0) + interval_;
        active_ = clock_ != nullptr;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    int Interval() const override { return interval_; }

    ManualClock* clock_;
    bool active_ = false;
    int interval_ = 0;
    long long due_ = 0;
};

ManualClock::ManualClock() : previous_(g_current)
{
    g_current = this;
}

ManualClock::~ManualClock()
{
    for (ManualTimer* t : timers_) {
        t->clock_ = nullptr;
        t->active_ = false;
    }
    g_current = previous_;
}

std::unique_ptr<Timer> ManualClock::MakeTimer()
{
    return std::make_unique<ManualTimer>(this);
}

void ManualClock::Advance(int ms)
{
    const long long end = now_ + std::max(ms, 0);
    for (;;) {
        // A handler may start, stop or destroy timers: pick the next due one afresh each time.
        ManualTimer* next = nullptr;
        for (ManualTimer* t : timers_)
            if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        now_ = std::max(now_, next->due_);
        // Repeating timers of 0 ms would never let time move; they fire once per Advance step.
        next->due_ = now_ + std::max(next->interval_, 1);
        if (next->timeout)
            next->timeout();
    }
    now_ = end;
}

} // namespace vnt::ui
