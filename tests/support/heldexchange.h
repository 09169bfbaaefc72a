#pragma once
// Steps a held clock through a packet exchange between two windows. The sender paces itself on the
// held clock; each step waits until it is back in a pacing wait, and until the receiver has taken
// what the last step delivered, before the clock moves on by one slice. So a long run on a loaded
// machine loses nothing unless the program does.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace vnt::test {

// The core of the exchanges below: done: the exchange has reached its end; ready: every worker
// that paces itself is back in its wait and the receiver has taken what came; advance moves the
// held clock by a slice.
inline bool StepHeldClock(const std::function<bool()>& done, const std::function<bool()>& ready,
                          const std::function<void(std::uint32_t)>& advance, int steps = 200000,
                          std::uint32_t sliceMs = 10)
{
    // The event loop until pred holds; 30 s only matter when something is broken. Once pred has
    // held it is not asked again: readiness may lapse right after (a receiver told to stop leaves
    // its read), and the step it allowed is still due.
    auto pump = [](const std::function<bool()>& pred) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (pred())
                return true;
            if (t.elapsed() >= 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        }
    };
    for (int i = 0; i < steps && !done(); ++i) {
        if (!pump([&] { return done() || ready(); }))
            return false;
        if (done())
            break;
        advance(sliceMs);
        QCoreApplication::processEvents();
    }
    return pump(done);
}

// On the held simulator clock. rxTaken: the receiver has nothing left to take; paced: how many
// workers pace themselves on the held clock (0 while only a receiver runs).
inline bool RunHeldExchange(const std::function<bool()>& done, const std::function<bool()>& rxTaken, int paced,
                            int steps = 200000, std::uint32_t sliceMs = 10)
{
    return StepHeldClock(
        done, [&] { return sim::clock::HeldWaitsAhead() >= paced && rxTaken(); },
        [](std::uint32_t ms) { sim::clock::Advance(ms); }, steps, sliceMs);
}

// On the held simulator clock, where every worker of the exchange waits on it, the receiver's
// receive time-outs among them, and workers end during the exchange: live() counts those still
// running; the clock moves once each of them waits.
inline bool RunHeldWorkers(const std::function<bool()>& done, const std::function<int()>& live, int steps = 200000,
                           std::uint32_t sliceMs = 10)
{
    return StepHeldClock(
        done, [&] { return sim::clock::HeldWaitsAhead() >= live(); }, [](std::uint32_t ms) { sim::clock::Advance(ms); },
        steps, sliceMs);
}

// Holds the simulator's clock while it lives, so that a test that fails half-way lets the workers'
// waits end before its windows are closed.
class HeldTime {
public:
    HeldTime() { sim::clock::HoldTime(true); }
    ~HeldTime() { sim::clock::HoldTime(false); }
    HeldTime(const HeldTime&) = delete;
    HeldTime& operator=(const HeldTime&) = delete;
};

} // namespace vnt::test
