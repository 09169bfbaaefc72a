#pragma once
// The output power the simulated sub-GHz radios send with. The chip's PA ends on the PATABLE entry
// that FREND0's PA_POWER names; its power is what the chip's output-power tables give that byte in
// the band of the carrier (with PA ramping, the step whose ramp ends there).
#include <array>
#include <cstdint>

namespace vnt::sim {

// carrierSteps: the carrier in steps of the chip's crystal frequency / 2^16. A byte that no step
// of the band lists, or a chip without tables, sends at 0 dBm.
double SubGhzOutputPowerDbm(std::uint16_t chipId, double carrierSteps, const std::array<std::uint8_t, 8>& paTable,
                            unsigned paPower);

} // namespace vnt::sim
