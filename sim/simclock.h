#pragma once
// The simulator's clock: real time by default; tests switch to virtual time, which moves only
// when they advance it or a simulated wait passes.
#include <cstdint>

namespace vnt::sim::clock {

void UseVirtualTime(bool on);
bool IsVirtual();
// Milliseconds since an arbitrary start.
std::uint64_t NowMs();
// Virtual time: moves the clock on and lets due events happen; real time: does nothing.
void Advance(std::uint32_t ms);
// Virtual time: Advance; real time: sleeps. With time held, a thread other than the holder waits
// until the holder's Advance (or Sleep) has moved the clock past the wait's end.
void Sleep(std::uint32_t ms);
// Held virtual time (opt-in, virtual time only): the calling thread alone moves the clock, so a
// worker paced by Sleep cannot run ahead of a test that polls between its steps. Off again, or
// leaving virtual time, lets every waiting Sleep return.
void HoldTime(bool on);

} // namespace vnt::sim::clock
