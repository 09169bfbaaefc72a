#pragma once
// The radio-SoC plug-in's register description table: the 54 radio registers at XDATA
// 0xDF00-0xDF3D of the QX7318 family. Four kinds of rows differ between the 2.4 GHz chips (QX7318,
// QX7319) and the sub-GHz chips (QX8238, QX8241); each window patches its own copy
// (vnt::RegisterTable) for its chip before any view reads it.
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::radiosoc {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// The radio registers lie from here; value index i of a window is register kRegisterBase + i.
inline constexpr std::uint16_t kRegisterBase = 0xDF00;
// The radio block the window reads and writes in one range: 62 addresses.
inline constexpr std::uint16_t kLastRegister = 0xDF3D;

inline constexpr std::uint16_t kVersionRegister = 0xDF37;
// The status registers the status panel polls.
inline constexpr std::uint16_t kFreqEstRegister = 0xDF38;
inline constexpr std::uint16_t kRssiRegister = 0xDF3A;
inline constexpr std::uint16_t kMarcStateRegister = 0xDF3B;
inline constexpr std::uint16_t kPktStatusRegister = 0xDF3C;
// PA_TABLE0 has the highest address; entry i lies at kPaTable0 - i.
inline constexpr std::uint16_t kPaTable0 = 0xDF2E;

// The chips the table serves.
inline constexpr std::uint32_t kServedChips[] = {0x7318, 0x7319, 0x8238, 0x8241};

// The 2.4 GHz chips; every other chip id is taken for a sub-GHz one.
bool Is24GHz(std::uint32_t chipId);

// Rewrites the variant rows of `table` (a window's copy of kRegisterTable) for the chip: FREND0
// bits 2:0 and MCSM0 bits 1:0, the MOD_FORMAT options, and whether PA_TABLE1..7 are shown. The
// rows are found by their position after their register's header.
void PatchRegisterTableForChip(REG_DESC_ITEM* table, std::uint32_t chipId);

} // namespace vnt::radiosoc
