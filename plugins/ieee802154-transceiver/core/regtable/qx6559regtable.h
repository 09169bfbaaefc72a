#pragma once
// The QX6559's register description table: its 33 16-bit registers at 0x10-0x30. Windows work on
// their own copy (vnt::RegisterTable).
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::qx6559 {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// Register addresses the plug-in names in code.
enum : std::uint8_t {
    REG_MAIN = 0x10,
    REG_MDMCTRL0 = 0x11,
    REG_MDMCTRL1 = 0x12,
    REG_RSSI = 0x13,
    REG_TXCTRL = 0x15,
    REG_RXCTRL1 = 0x17,
    REG_FSCTRL = 0x18,
    REG_MANAND = 0x21,
    REG_FSMSTATE = 0x2C,
    REG_DACTST = 0x2E,
    REG_TXFIFO = 0x3E,
    REG_RXFIFO = 0x3F,
};

// Command strobes: a write of 0 to the strobe's address.
enum : std::uint8_t {
    STROBE_SXOSCON = 0x01,
    STROBE_STXCAL = 0x02,
    STROBE_SRXON = 0x03,
    STROBE_STXON = 0x04,
    STROBE_STXONCCA = 0x05,
    STROBE_SRFOFF = 0x06,
    STROBE_SXOSCOFF = 0x07,
    STROBE_SFLUSHRX = 0x08,
    STROBE_SFLUSHTX = 0x09,
    STROBE_SACK = 0x0A,
    STROBE_SACKPEND = 0x0B,
    STROBE_SRXDEC = 0x0C,
    STROBE_STXENC = 0x0D,
    STROBE_SAES = 0x0E,
};

// MAIN values of a chip reset: all blocks held, then all released.
inline constexpr std::uint16_t kMainResetAll = 0x0000;
inline constexpr std::uint16_t kMainRunAll = 0xF800;

} // namespace vnt::qx6559
