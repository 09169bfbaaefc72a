/*
 * Answers time queries from the steady clock or, in virtual mode, from a counter that Advance
 * moves before polling the bus on the same thread for boards due back.
 */
#include "sim/simclock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "sim/simbus.h"

namespace vnt::sim::clock {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<std::uint64_t> g_virtualNow{0};

std::uint64_t RealNowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

void UseVirtualTime(bool on)
{
    // Starting from real time keeps NowMs from jumping on the switch; repeating the call leaves a
    // running virtual clock as it is.
    if (on && !g_virtual)
        g_virtualNow = RealNowMs();
    g_virtual = on;
}

bool IsVirtual()
{
    return g_virtual;
}

std::uint64_t NowMs()
{
    return g_virtual ? g_virtualNow.load() : RealNowMs();
}

void Advance(std::uint32_t ms)
{
    if (!g_virtual)
        return;
    g_virtualNow += ms;
    SimBus::Instance().PollRestarts();
}

void Sleep(std::uint32_t ms)
{
    if (g_virtual) {
        Advance(ms);
        // Other threads get a moment, as they would while a real wait passes.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    } else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace vnt::sim::clock
