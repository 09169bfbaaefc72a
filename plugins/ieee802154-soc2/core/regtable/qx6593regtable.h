#pragma once
// The QX6593/QX6597 register description table: the 64 8-bit radio registers in XDATA
// 0x6180-0x61BF and TXFILTCFG at 0x61FA. Windows work on their own copy.
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::qx6593 {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// Radio registers the plug-in names in code (XDATA addresses) and the port SFRs.
enum : std::uint16_t {
    REG_FRMFILT0 = 0x6180,
    REG_FRMCTRL0 = 0x6189,
    REG_FRMCTRL1 = 0x618A,
    REG_FREQCTRL = 0x618F,
    REG_TXPOWER = 0x6190,
    REG_FSMSTAT0 = 0x6192,
    REG_FSMSTAT1 = 0x6193,
    REG_RSSI = 0x6198,
    REG_RSSISTAT = 0x6199,
    REG_RXFIFOCNT = 0x619B,
    REG_FSCAL1 = 0x61AE,
    REG_AGCCTRL1 = 0x61B2,
    REG_MDMTEST1 = 0x61B9,
    REG_TXFILTCFG = 0x61FA,
    SFR_P0 = 0x80,
    SFR_P1 = 0x90,
    SFR_P0DIR = 0xFD,
    SFR_P1DIR = 0xFE,
};

// The register base of the window's values; "read all" covers 0x6180-0x61BF and TXFILTCFG.
inline constexpr std::uint16_t kRegisterBase = 0x6180;
inline constexpr std::uint16_t kLastRegister = 0x61BF;

// The radio state field of FSMSTAT0.
inline constexpr const char* kFsmStateField = "FSM_FFCTRL_STATE[5:0]";

} // namespace vnt::qx6593
