#pragma once
// A register write sequence with pauses, such as a chip's clock set-up, run on the window's thread
// without blocking it: the writes run in order, each with a register read-back; a pause passes on
// the UI clock (vnt::ui::Clock, a ManualClock in tests) while the window takes no input, and the
// rest runs when it is over. Every write goes through the window as it is then: after a loss the
// writes do nothing, the pauses still pass.
#include <cstdint>
#include <functional>
#include <vector>

class IPluginWindow;

struct ChipStep {
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t pauseMs; // after the write
};

// done runs on the window's thread once the last step has passed; not when the window is gone.
void RunChipSequence(IPluginWindow& window, std::vector<ChipStep> steps, std::function<void()> done = {});
