/*
 * Serves time from process-wide globals, either the steady clock or a counter that Advance moves.
 * A sleep takes one of three paths: a real wait, a jump through Advance, or, for a thread other
 * than the holder of held time, a wait on g_holdWake until the counter reaches its end. The hold
 * state and the wait counts are guarded by g_holdLock; the mode, counter and hook are atomics.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

namespace vnt::clock {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<void (*)()> g_advanceHook{nullptr};
std::atomic<std::uint64_t> g_virtualNow{0};

// Held time: the holding thread, and the waits of the others.
std::mutex g_holdLock;
std::condition_variable g_holdWake;
bool g_held = false;
std::thread::id g_holder;
int g_heldWaits = 0;                     // under g_holdLock
// A multiset, since two waits may end at the same millisecond; erasing by iterator removes just
// one entry.
std::multiset<std::uint64_t> g_heldEnds; // under g_holdLock: the ends of the held waits

// The calling worker's stop flag (StopFlagScope).
thread_local const std::atomic<bool>* t_stop = nullptr;

std::uint64_t RealNowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Taking the lock closes the gap between a waiter's test and its sleep, where a notification would
// be lost.
void WakeWaiters()
{
    std::lock_guard g(g_holdLock);
    g_holdWake.notify_all();
}
} // namespace

void UseVirtualTime(bool on)
{
    // The counter starts at real time, so NowMs does not jump; a repeated call keeps the counter.
    if (on && !g_virtual)
        g_virtualNow = RealNowMs();
    g_virtual = on;
    if (!on) {
        std::lock_guard g(g_holdLock);
        g_held = false;
        g_holdWake.notify_all();
    }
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
    WakeWaiters();
    if (const auto hook = g_advanceHook.load())
        hook();
}

void SetAdvanceHook(void (*hook)())
{
    g_advanceHook = hook;
}

void HoldTime(bool on)
{
    std::lock_guard g(g_holdLock);
    g_held = on;
    g_holder = std::this_thread::get_id();
    g_holdWake.notify_all();
}

int HeldWaits()
{
    std::lock_guard g(g_holdLock);
    return g_heldWaits;
}

int HeldWaitsAhead()
{
    std::lock_guard g(g_holdLock);
    // upper_bound leaves out ends equal to now, matching the waits' >= test: at 1000, ends of
    // 1000, 1005 and 1005 count as 2.
    return static_cast<int>(std::distance(g_heldEnds.upper_bound(g_virtualNow.load()), g_heldEnds.end()));
}

void Sleep(std::uint32_t ms)
{
    if (!g_virtual) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    {
        std::unique_lock g(g_holdLock);
        if (g_held && std::this_thread::get_id() != g_holder) {
            // Starting at 1000, a wait of 20 ends at 1020; an Advance of 10 wakes the thread,
            // which then waits on.
            const std::uint64_t end = g_virtualNow.load() + ms;
            ++g_heldWaits;
            const auto at = g_heldEnds.insert(end);
            g_holdWake.wait(g, [end] { return !g_held || !g_virtual || g_virtualNow.load() >= end; });
            g_heldEnds.erase(at);
            --g_heldWaits;
            return;
        }
    }
    // The lock must be released by now, since Advance takes it again and the mutex is not
    // recursive.
    Advance(ms);
    // Other threads get a moment, as they would while a real wait passes.
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// Keeps the flag's address, so the flag must outlive the scope; the saved pointer lets scopes
// nest.
StopFlagScope::StopFlagScope(const std::atomic<bool>& stop) : previous_(t_stop)
{
    t_stop = &stop;
}

StopFlagScope::~StopFlagScope()
{
    t_stop = previous_;
}

bool SleepUnlessStopped(std::uint32_t ms)
{
    const std::atomic<bool>* stop = t_stop;
    if (!stop) {
        Sleep(ms);
        return true;
    }
    {
        // The flag is read under the lock WakeStopped takes, so a stop between the check and the
        // wait still wakes it.
        std::unique_lock g(g_holdLock);
        if (stop->load())
            return false;
        // wait_for returns the flag's state, so the result is false for a stop and true once the
        // time has passed.
        if (!g_virtual)
            return !g_holdWake.wait_for(g, std::chrono::milliseconds(ms), [stop] { return stop->load(); });
        if (g_held && std::this_thread::get_id() != g_holder) {
            const std::uint64_t end = g_virtualNow.load() + ms;
            ++g_heldWaits;
            const auto at = g_heldEnds.insert(end);
            g_holdWake.wait(
                g, [end, stop] { return stop->load() || !g_held || !g_virtual || g_virtualNow.load() >= end; });
            g_heldEnds.erase(at);
            --g_heldWaits;
            return !stop->load();
        }
    }
    Advance(ms);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return true;
}

// Sets no flag itself; each woken wait tests its own condition again.
void WakeStopped()
{
    WakeWaiters();
}

} // namespace vnt::clock
