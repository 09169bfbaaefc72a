#pragma once
// The transmitter plug-in's register description table (QX7372, QX8255, QX8257): 8-bit registers
// at SPI addresses 0x01..0x3A, the status registers 0x30..0x3A read at address | 0xC0.
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::transmitter {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

inline constexpr std::uint8_t kFirstRegister = 0x01;
inline constexpr std::uint8_t kLastRegister = 0x3A;
inline constexpr std::uint8_t kVersionRegister = 0x31;
inline constexpr std::uint8_t kMarcStateRegister = 0x35;

} // namespace vnt::transmitter
