#pragma once
// Running the GUI thread's event loop in a benchmark: until a condition holds, or for a time.
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace vnt::bench {

// Runs the event loop until pred holds (checked every checkMs) or limitMs passes; returns pred.
inline bool SpinUntil(const std::function<bool()>& pred, int limitMs = 30000, int checkMs = 1)
{
    if (pred())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(checkMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return pred();
}

// Runs the event loop for ms milliseconds.
inline void SpinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace vnt::bench
