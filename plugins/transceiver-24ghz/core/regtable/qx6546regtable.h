#pragma once
// The QX6546's register description table: 35 16-bit registers addressed by one byte. Windows work
// on their own copy (vnt::RegisterTable).
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::qx6546 {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// Register addresses the plug-in names in code.
enum : std::uint8_t {
    REG_MAIN = 0x00,
    REG_FSCTRL = 0x01,
    REG_FSDIV = 0x02,
    REG_MDMCTRL = 0x03,
    REG_FREND = 0x05,
    REG_RSSI = 0x06,
    REG_FREQEST = 0x07,
    REG_IOCFG = 0x08,
    REG_FSMTC = 0x0B,
    REG_MANAND = 0x0D,
    REG_FSMSTATE = 0x0E,
    REG_LMTST = 0x12,
    REG_MDMTST0 = 0x14,
    REG_MDMTST1 = 0x15,
    REG_GRMDM = 0x20,
    REG_GRDEC = 0x21,
    REG_PKTSTATUS = 0x22,
    REG_INT = 0x23,
    // Hop generator: settings, start value, channel read-back (high byte), set-up word.
    REG_FHPRNG = 0x24,
    REG_FHPRNGV = 0x25,
    REG_HOPCHANNEL = 0x27,
    REG_HOPSETUP = 0x2B,
    REG_SYNCL = 0x2C,
    REG_SYNCH = 0x2D,
    // Data FIFO, read and written as 16-bit words, first byte high.
    REG_FIFO = 0x70,
};

// Command strobes: a write of 0 to the strobe's address.
enum : std::uint8_t {
    STROBE_SXOSCON = 0x60,
    STROBE_SFSON = 0x61,
    STROBE_SRX = 0x62,
    STROBE_STX = 0x63,
    STROBE_SRFOFF = 0x64,
    STROBE_SXOSCOFF = 0x65,
    STROBE_SHOPSTRB = 0x67,
    STROBE_SWOR = 0x68,
    STROBE_SWOROFF = 0x69,
};

// PKTSTATUS bits and FSCTRL's lock bit.
inline constexpr std::uint16_t kPktSyncWordReceived = 0x0400;
inline constexpr std::uint16_t kPktCrcOk = 0x0200;
inline constexpr std::uint16_t kFsctrlLockStatus = 0x0001;

// MAIN values of a chip reset: RESET_N low, then high.
inline constexpr std::uint16_t kMainReset = 0x0000;
inline constexpr std::uint16_t kMainRun = 0x8000;

} // namespace vnt::qx6546
