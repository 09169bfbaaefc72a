#pragma once
// Steps the held simulator clock through a packet exchange between two windows. The sender paces
// itself on the held clock; each step waits until it is back in a pacing wait, and until the
// receiver has taken what the last step delivered, before the clock moves on by one slice. So a
// long run on a loaded machine loses nothing unless the program does.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace vnt::test {

// done: the exchange has reached its end; rxTaken: the receiver's FIFO is empty; paced: how many
// workers pace themselves on the held clock (0 while only a receiver runs).
inline bool RunHeldExchange(const std::function<bool()>& done, const std::function<bool()>& rxTaken, int paced,
                            int steps = 200000, std::uint32_t sliceMs = 10)
{
    // The event loop until pred holds; 30 s only matter when something is broken.
    auto pump = [](const std::function<bool()>& pred) {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        return pred();
    };
    for (int i = 0; i < steps && !done(); ++i) {
        if (!pump([&] { return done() || (sim::clock::HeldWaitsAhead() >= paced && rxTaken()); }))
            return false;
        if (done())
            break;
        sim::clock::Advance(sliceMs);
        QCoreApplication::processEvents();
    }
    return pump(done);
}

} // namespace vnt::test
