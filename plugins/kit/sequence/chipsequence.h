#pragma once
// A register write sequence with pauses, such as a chip's clock set-up, run on the window's job: the
// writes, the pauses (on the simulator's clock) and then a read of every register run in order on the
// job's worker, while the window takes no input and is greyed once the job has lasted a frame; what
// was read is shown on the window's thread at the end, so a board that stops answering holds no
// window but its own. The writes go to the window's chip access as it is at the start; without one
// (a calculation window) they do nothing, nothing is read and the pauses still pass.
#include <cstdint>
#include <functional>
#include <vector>

class IPluginWindow;

struct ChipStep {
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t pauseMs; // after the write
};

// done runs on the window's thread once the last step has passed; not when the window joined the
// job first (loss, close). False, with nothing run, while the window's job runs something else.
bool RunChipSequence(IPluginWindow& window, std::vector<ChipStep> steps, std::function<void()> done = {});
