#pragma once
// The radio-SoC window's own register work over the kit's access objects: the clock set-up the
// test and write paths run before they program the radio, and the PATABLE as eight registers.
#include <cstdint>
#include <functional>
#include <vector>

#include "plugins/kit/sequence/chipsequence.h"

class CChipAccess;
struct vnt_dlg_data_t;

namespace vnt::radiosoc {

// Clock control SFRs of the 8051 core.
inline constexpr std::uint32_t kClkcon = 0xC6;
inline constexpr std::uint32_t kSleepSfr = 0xBE;

// CLKCON := 0x00, SFR 0xBE := 0x00, 700 ms, CLKCON := 0x80, SFR 0xBE := 0x04.
extern const std::vector<ChipStep> kClockSetUp;
// "Write all registers" first stops the clock: CLKCON := 0x00, then 100 ms.
extern const std::vector<ChipStep> kWriteAllPrologue;

// Runs the clock set-up straight to the chip, on a worker; the pause ends early once `stopping`
// says so (without it, the pause is one wait on the simulator's clock).
void RunClockSetUpOn(CChipAccess& chip, const std::function<bool()>& stopping = {});
// A reset into debug mode, in which the radio's registers can be written (the chip object of these
// chips is its debug interface too); nothing without a board.
void DebugReset(CChipAccess& chip, const vnt_dlg_data_t& record);
// A test's set-up straight to the chip: the writes (radio offsets) in order, then the PATABLE,
// PA_TABLE0 first.
void WriteSetUpOn(CChipAccess& chip, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& writes,
                  const std::uint8_t pa[8]);

// PA_TABLE0 first: entry i to 0xDF2E - i, straight to the chip (a command's exchange on the window
// job, whose read-back follows).
void WritePaTableOn(CChipAccess& chip, const std::uint8_t bytes[8]);
// Entry i from 0xDF2E - i.
void ReadPaTableOn(CChipAccess& chip, std::uint8_t bytes[8]);

} // namespace vnt::radiosoc
