#pragma once
// The QX6592's register description table: 66 8-bit registers at 0x00-0x5B. Every field name ends
// in one blank, and lookups by name include it. Windows work on their own copy (vnt::RegisterTable).
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::qx6592 {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// Register addresses the plug-in names in code.
enum : std::uint8_t {
    REG_FREQCTRL = 0x2E,
    REG_TXPOWER = 0x30,
    REG_FSMSTAT0 = 0x32,
    REG_FSMSTAT1 = 0x33,
    REG_RSSI = 0x38,
    REG_RSSISTAT = 0x39,
    REG_RXFIFOCNT = 0x3E,
    REG_TXFIFOCNT = 0x3F,
};

// The two register ranges the chip answers on; the rest of the 0x00-0x7F space is never read.
inline constexpr std::uint16_t kFirstRegister = 0x00;
inline constexpr std::uint16_t kLastRegister = 0x62;
inline constexpr std::uint16_t kFirstExtra = 0x7A;
inline constexpr std::uint16_t kLastExtra = 0x7E;

// Name of the radio state field of FSMSTAT0 as the table spells it (trailing blank included).
inline constexpr const char* kFsmStateField = "FSM_FFCTRL_STATE[5:0] ";

} // namespace vnt::qx6592
