#pragma once
// The product's time source: real time by default; the simulator and tests switch to virtual time,
// which moves only when they advance it or a simulated wait passes. Every wait the product makes
// on a board goes through it, so a simulated board's timing follows the same clock.
#include <atomic>
#include <cstdint>

namespace vnt::clock {

void UseVirtualTime(bool on);
bool IsVirtual();
// Milliseconds since an arbitrary start.
std::uint64_t NowMs();
// Virtual time: moves the clock on and lets due events happen; real time: does nothing.
void Advance(std::uint32_t ms);
// Called after every move of virtual time (the simulator lets its boards' due restarts happen);
// null for none.
void SetAdvanceHook(void (*hook)());
// Virtual time: Advance; real time: sleeps. With time held, a thread other than the holder waits
// until the holder's Advance (or Sleep) has moved the clock past the wait's end.
void Sleep(std::uint32_t ms);
// Held virtual time (opt-in, virtual time only): the calling thread alone moves the clock, so a
// worker paced by Sleep cannot run ahead of a test that polls between its steps. Off again, or
// leaving virtual time, lets every waiting Sleep return.
void HoldTime(bool on);
// The threads waiting in held time for the clock to move (a test waits for a worker to get there).
int HeldWaits();
// Those of them whose end lies ahead of the clock: a wait the last Advance has ended no longer
// counts, even before its thread has run again (a test steps the clock once a paced worker is back
// in its next wait).
int HeldWaitsAhead();

// A worker thread's stop flag, for as long as the scope lives on that thread: its waits that a
// stop may cut (SleepUnlessStopped) end as soon as the flag is set and WakeStopped is called.
class StopFlagScope {
public:
    explicit StopFlagScope(const std::atomic<bool>& stop);
    ~StopFlagScope();
    StopFlagScope(const StopFlagScope&) = delete;
    StopFlagScope& operator=(const StopFlagScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};
// Sleep, cut short once the calling thread's stop flag is set (at once if it is already): for
// receive timeouts, polls and pacing pauses, never for a pause a chip needs. Returns false when
// cut short. A thread without a stop flag sleeps the whole time.
bool SleepUnlessStopped(std::uint32_t ms);
// Called after setting a stop flag: lets the waits of a thread whose flag is set return.
void WakeStopped();

} // namespace vnt::clock

// The name the simulator and older callers use.
namespace vnt::sim {
namespace clock = vnt::clock;
}
