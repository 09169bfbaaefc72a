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
// Virtual time: Advance; real time: sleeps.
void Sleep(std::uint32_t ms);

} // namespace vnt::sim::clock
